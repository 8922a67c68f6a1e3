#pragma once
// TCoderFrm in its two modes: the auto numbering ("自动编号"), which builds an equipment code from
// one chosen item per segment of the numbering rules, and the rule settings ("编号规则"), a grid
// over the rules saved whole on "确定".

#include "CoderSet.h"
#include "aDlg.h"

#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;
class TEditGrid;

class TCoderFrm : public TADlgFrm
{
    Q_OBJECT
public:
    enum TMode { Numbering, Settings };
    TCoderFrm(TMode mode, QWidget *parent = nullptr);
    ~TCoderFrm() override;

    TCoderSet *Set() const { return m_set; }
    // The numbering's caller: gets the code; false keeps the dialog open.
    std::function<bool(const QString &code)> OnCode;
    // The combo box of a segment's row in the numbering list.
    QComboBox *ValueBox(int row) const;

    void AddRule();
    void DeleteRule();

    QLabel *lblNote1;
    QTableWidget *ListView1; // "段" / "值"
    TEditGrid *Grid1;
    QPushButton *SetupBtn1;  // "设置"
    QPushButton *AddBtn1;    // "+"
    QPushButton *DeleteBtn1; // "-"

    // The numbering dialog run modally: the code made, or an empty text when cancelled.
    static QString MakeCode(QWidget *parent);

protected:
    bool Validate() override;

private:
    void fillSegments();
    void setup();

    TMode m_mode;
    TCoderSet *m_set;
};
