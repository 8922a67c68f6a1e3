#pragma once
// The installation editor "备件安装": the equipment and the part (each chosen with "..."), when and
// by whom the part was fitted and how many, a remark, and — with "卸载" ticked — when, by whom and
// why it came off. A record not yet removed opens with the current date and time ready in the
// removal pickers; without "卸载" the removal is saved empty.

#include "equipment/RecordDlgFrm.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class TdzComboBox;
class TdzDateTimePicker;

class TPartfixEditFrm : public TRecordDlgFrm
{
    Q_OBJECT
public:
    explicit TPartfixEditFrm(QWidget *parent = nullptr);
    // Shows the installation and runs the editor; true when save accepted it.
    static bool Edit(const TRecord &fix, TSave save, QWidget *parent = nullptr);
    // The equipment's and the part's columns of the record, as "..." fills them.
    void SetAsset(int assetId);
    void SetPart(int partId);

    // When the part was fitted and when it came off, each as a date and a time picker.
    QVariant FixTime() const;
    QVariant UnfixTime() const;

    QPushButton *btnAsset1, *btnPart1;
    TdzDateTimePicker *dtpFixdate1, *dtpFixtime1;     // "安装日期", "安装时间"
    TdzDateTimePicker *dtpUnfixdate1, *dtpUnfixtime1; // "卸载日期", "卸载时间"
    QCheckBox *chkUnfix1;
    QGroupBox *grpUnfix1;
    TdzComboBox *cbbFixman1, *cbbUnfixman1;

protected:
    void Prepare(TRecord &record) override;

private:
    void load(const TRecord &fix);
};
