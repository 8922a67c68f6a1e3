#pragma once
// The equipment catalog ("设备分类") and the department tree ("部门"): the tree set's two
// descriptors. A catalog node owns a layout box and is named by equipments.CataId; a department
// is named by equipments.UseDeptId and by the operators' data restrictions.

#include "DeptData.h"
#include "TreeSet.h"

namespace EquiCatas {
constexpr int EditRight = 199;
constexpr int LastNodeKey = 119;  // key-value entry: the editor's last selected node
constexpr int EquipmentTable = 1; // the layout boxes' table number of the equipment register
const TTreeDesc &Tree();
} // namespace EquiCatas

namespace Departments {
constexpr int EditRight = 108;
const TTreeDesc &Tree();
TDeptData ToData(const TRecord &record);
} // namespace Departments

class TEquiCataSet : public TTreeSet
{
    Q_OBJECT
public:
    explicit TEquiCataSet(QObject *parent = nullptr)
        : TTreeSet(EquiCatas::Tree(), parent)
    {
    }
};

class TDeptSet : public TTreeSet
{
    Q_OBJECT
public:
    explicit TDeptSet(QObject *parent = nullptr)
        : TTreeSet(Departments::Tree(), parent)
    {
    }
    // Every department, in tree order.
    TDeptDataList LoadAll();
};
