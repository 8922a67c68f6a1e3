#pragma once
// The extension window "扩展": an equipment's user-defined fields on the layout of a style. The
// styles ("样式") are named layouts the user makes, renames, deletes and designs; the chosen one
// is stored with the values.

#include "BoxFields.h"
#include "aDlg.h"

class QComboBox;
class TFieldLayoutPanel;

class TEquiEditFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // Opening requires the right to change equipment.
    explicit TEquiEditFrm(int assetId, QWidget *parent = nullptr);
    ~TEquiEditFrm() override;

    static constexpr int DesignRight = 216;

    // The style drop-down's styles, in their stored order.
    const QList<TEquiStyleData> &Styles() const { return m_styles; }
    // Draws the chosen style's layout with the equipment's values.
    void SelectStyle(int index);

    void NewStyle();
    void RenameStyle();
    void DeleteStyle();
    void DesignStyle();

    QComboBox *cbxStyle1;      // 样式
    QPushButton *btnNew1;      // 新建
    QPushButton *btnDelete1;   // 删除
    QPushButton *btnRename1;   // 重命名
    QPushButton *btnDesign1;   // 设计
    TFieldLayoutPanel *Panel1;

protected:
    // "保存": the values with the chosen style; the window closes when they were stored.
    bool Validate() override;

private:
    void loadStyles(int selectId);
    const TEquiStyleData *current() const;

    int m_assetId;
    QList<TEquiStyleData> m_styles;
    REditStyle m_shown;
};
