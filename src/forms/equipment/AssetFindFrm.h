#pragma once
// The equipment list's find dialog "查找": the criteria it shows, empty each time it opens; "确定"
// writes them all (empty ones too) into the list's criteria and leaves the others (a reminder
// group's equipment) as they were.

#include "Assets.h"
#include "aDlg.h"

class QLineEdit;
class QTabWidget;
class TdzComboBox;
class TdzDateTimePicker;

class TAssetFindFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TAssetFindFrm(TAssetWhere *where, QWidget *parent = nullptr);
    ~TAssetFindFrm() override;

    // "重置": every field empty.
    void Reset();
    void PickDepartment();
    void PickStates();
    void PickCatalog();
    void PickFlags();

    QTabWidget *Tabs1;
    QLineEdit *edtCode1, *edtEqiName1, *edtPartNo1, *edtMainCode1, *edtManufactory1, *edtDept1,
        *edtStates1, *edtFixPlace1, *edtCata1, *edtKinds1, *edtKeyword1;
    TdzComboBox *cbxAbcKind1, *cbxFundSource1, *cbxChkAcpt1;
    TdzDateTimePicker *dtpBuyDate1, *dtpBuyDate2;

protected:
    bool Validate() override;

private:
    TAssetWhere *m_where;
    QString m_deptCode, m_cataCode;
    QList<TEquiStateData> m_states;
    QStringList m_kinds;
};
