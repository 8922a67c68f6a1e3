#pragma once
// The label definitions "标签定义": the captions of the generic built-in fields of the equipment
// register, the spare parts, the accessories and the spot inspection, by group.

#include "FieldLabels.h"
#include "aDlg.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TdzEdit;

class TOptionLabelsFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TOptionLabelsFrm(QWidget *parent = nullptr);
    ~TOptionLabelsFrm() override;

    static bool Execute(QWidget *parent = nullptr);
    // Selects the leaf of an option number.
    void SelectLabel(int number);
    const QList<TLabelGroup> &Groups() const { return m_groups; }

    QTreeWidget *TreeView1;
    QLabel *lblCaption1; // the generic name of the selected label
    TdzEdit *edtLabel1;
    QLabel *lblNote1;

protected:
    bool Validate() override;

private:
    void showItem(QTreeWidgetItem *item);
    TLabelDef *labelOf(QTreeWidgetItem *item);
    QList<TLabelGroup> m_groups;
};
