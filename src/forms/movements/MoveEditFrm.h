#pragma once
// The transfer editor "设备调拨": one equipment moved to another department, install place and
// operator; the departments are chosen with the department picker.

#include "MovementEditFrm.h"

class QPushButton;

class TMoveEditFrm : public TMovementEditFrm
{
    Q_OBJECT
public:
    explicit TMoveEditFrm(QWidget *parent = nullptr);
    ~TMoveEditFrm() override;

    QPushButton *btnDept1; // 调出部门 "..."
    QPushButton *btnDept2; // 调入部门 "..."

protected:
    // The register's department, install place and operator as the "before" values.
    bool StartNew(TRecord &record, int assetId) override;

private:
    // Picks a department into UseDeptId<n> and UseDeptName<n>.
    void pickDepartment(int n);
};
