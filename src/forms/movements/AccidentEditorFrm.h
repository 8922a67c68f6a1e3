#pragma once
// The accident report "事故报告": an equipment's accident, where and when it happened, its class,
// nature and loss, and the three texts of its course, investigation and lessons.

#include "RecordEditFrm.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TdzComboBox;

class TAccidentEditorFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    explicit TAccidentEditorFrm(QWidget *parent = nullptr);
    ~TAccidentEditorFrm() override;

    // A new report of the equipment, ready to be typed into.
    void NewFor(int assetId);
    // "...": the department picked becomes the accident's.
    void PickDepartment();

    QLabel *lblNo1;            // "NO." and the code
    QPushButton *btnDept1;     // 事故部门 "..."
    TdzComboBox *cbxAccClass1; // 事故级别 (pick list 110)
    TdzComboBox *cbxAccProp1;  // 事故性质 (pick list 111)
    QTabWidget *Tabs1;         // 事故经过, 事故调查, 防范总结

protected:
    // The equipment picked for the new report, with its department, place, operator and state.
    bool PrepareNew(TRecord &record) override;
    void LoadDetails(int id) override;
    // A save the database refuses shows "保存失败" and keeps the report being edited.
    bool SaveRecord(TRecord &record) override;

private:
    // The equipment's columns, today and an empty loss on a new report; false when there is no
    // such equipment.
    static bool fillNew(TRecord &record, int assetId);
};
