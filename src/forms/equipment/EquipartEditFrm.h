#pragma once
// The equipment parts window "设备备件": one equipment's header and the spare parts fitted to it,
// with the equipment chosen by the picker or stepped through by id. It opens on the equipment
// that most recently received a part.

#include "AttachmentFrm.h"

class QLineEdit;
class TEquipartSet;

class TEquipartEditFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TEquipartEditFrm(QWidget *parent = nullptr);
    ~TEquipartEditFrm() override;

    // Shows the equipment (0: none).
    Q_INVOKABLE void SetAssetId(int assetId);
    int AssetId() const { return m_assetId; }
    TEquipartSet *Set() const { return m_set; }

    void OpenClick();  // 打开: the equipment picker
    void PriorClick(); // 前一个
    void NextClick();  // 后一个
    void QueryClick(); // 查询: the list of equipment and parts
    void AddClick();
    void ChangeClick();
    void DeleteClick();

    QAction *btnOpen1, *btnPrior1, *btnNext1, *btnQuery1, *btnExit1;
    QPushButton *AddBtn1, *ChangeBtn1, *DeleteBtn1;
    QLineEdit *edtAssetCode, *edtAssetName, *edtAssetPartno, *edtAssetFixplace, *edtAssetUseDept,
        *edtAssetFunctionary;

private:
    void updateCommands();

    TEquipartSet *m_set;
    int m_assetId = 0;
};
