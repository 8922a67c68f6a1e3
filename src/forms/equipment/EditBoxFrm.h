#pragma once
// The layout designer "自定义": the visible fields of one box as captions and edits, each dragged
// with the mouse to its place. "项目选择" chooses the box's fields in the field list; "确定"
// stores the positions.

#include "BoxFields.h"
#include "aDlg.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class TEditBoxFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // Makes the field set of the bound table (for the equipment: a TEquiFieldSet).
    using TFieldSetFactory = std::function<std::unique_ptr<TFieldSet>()>;
    TEditBoxFrm(TFieldSetFactory factory, const REditStyle &style, QWidget *parent = nullptr);
    ~TEditBoxFrm() override;

    // Designs the style's box; true when the positions were stored (the style then holds them).
    static bool Execute(const TFieldSetFactory &factory, REditStyle &style,
                        QWidget *parent = nullptr);
    // The fields with the positions their controls have now.
    REditStyle Style();
    void SelectFields();
    // The caption and the edit of a visible field (null when the box shows none).
    QLabel *Caption(const QString &fldName) const;
    QLineEdit *Edit(const QString &fldName) const;

    QScrollArea *sbxBox1;
    QWidget *pnlBox1;        // the layout area
    QPushButton *btnSelect1; // 项目选择
    QLabel *lblHint1;

protected:
    bool Validate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    TFieldSetFactory m_factory;
    REditStyle m_style;
    QList<QLabel *> m_captions; // per field, null for a hidden one
    QList<QLineEdit *> m_edits;
    QPoint m_grab; // where the dragged control was taken, in its own coordinates
};
