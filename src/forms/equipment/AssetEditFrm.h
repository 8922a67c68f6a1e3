#pragma once
// The equipment registration card "设备登记": one equipment of the register created, changed,
// deleted, walked through and printed. The card reads and saves through the equipment's
// business commands, which check the rights and the code prefix; the facts the operator's data
// restriction hides (model, maker, value) show as stars and cannot be typed into.

#include "RecordEditFrm.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class TdzComboBox;
class TdzEdit;
class TdzMemo;

namespace Assets {
// The card's record: the equipment's kind, rights and report group from the business table.
const TWorkflowDesc &CardWorkflow();
} // namespace Assets

class TAssetEditFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    explicit TAssetEditFrm(QWidget *parent = nullptr);
    ~TAssetEditFrm() override;

    // The equipment with the largest id (the card opened from the menu).
    void LoadLast();

    // The pickers of the card ("..." beside the field).
    void PickCode();
    void EditStates();
    void PickDepartment();
    void PickCatalog();
    void PickFlags();
    // "图片", "文档", "记事", "附件": the attachment window of this equipment (an open one is
    // reused and shown this equipment).
    void OpenAttachment(const QString &operation);
    // "自定义": the extension window of this equipment.
    void EditExtension();

    QLabel *lblTitle1; // "设备台账登记卡"
    QLabel *lblNo1;    // "NO.%d"
    TdzEdit *edtCode1, *edtEqiName1, *edtPartNo1, *edtManufactory1, *edtOriginalValue1;
    TdzComboBox *cbxStatus1, *cbxChkAcpt1, *cbxFunctionary1, *cbxAbcKind1, *cbxFundSource1;
    QLineEdit *edtUseDept1, *edtCata1;
    TdzMemo *memKinds1;
    QAction *btnCustom1, *btnExit1;
    QPushButton *btnCode1, *btnStatus1, *btnUseDept1, *btnCata1, *btnKinds1;

protected:
    // A new equipment shows who adds it and when; the save stamps both again.
    bool PrepareNew(TRecord &record) override;
    TRecord ReadRecord(int id) override;
    bool SaveRecord(TRecord &record) override;
    bool DeleteRecord(const TRecord &record) override;

private:
    void loadStates();
    void showNumber();
    // The first of code, name and model that is empty after trimming: its message and focus.
    bool validate();

    QHash<QString, QPointer<QWidget>> m_attachments;
};
