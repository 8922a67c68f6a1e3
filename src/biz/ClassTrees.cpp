/*
 * Tree descriptors for the equipment catalog and for departments, with hooks the tree save runs on
 * inserted and removed nodes. A catalog node gets a box of its own on insert, and on remove its
 * box goes and its equipment loses the catalog. A department still used by equipment or by an
 * operator's data restriction cannot be removed, and the save is refused with the reason.
 * Departments also convert to plain data and load as a list.
 */
#include "ClassTrees.h"

#include "BoxSet.h"

namespace {
// What still names a department the user removed: its equipment and the operators whose data
// restriction lists it. Orphaning them would hide that equipment from every restricted operator
// and leave restrictions pointing nowhere, so the save is refused with the reason.
void refuseDepartmentInUse(TDatabase &db, const TRecord &removed)
{
    // Equipment is checked before operators, so only one reason is reported.
    const TDBParameters id{DBParam(QStringLiteral("Id"), removed.Id())};
    const QString name = removed.AsString(QStringLiteral("Name"));
    const int assets =
        db.Scalar(QStringLiteral("select count(*) from equipments where UseDeptId=:Id"), id)
            .toInt();
    if (assets > 0) {
        // The lowest equipment code serves as the example in the message, e.g. 3 devices with
        // codes A02 and A07 name A02.
        const QString code =
            db.Scalar(QStringLiteral("select min(Code) from equipments where UseDeptId=:Id"), id)
                .toString();
        throw EUserError(QStringLiteral("\r\n部门\"%1\"有 %2 台设备在用(如 %3), 不能删除.")
                             .arg(name)
                             .arg(assets)
                             .arg(code));
    }
    // With no restriction row min gives null, read as an empty text, and the department may be
    // removed.
    const QString login =
        db.Scalar(QStringLiteral("select min(OperatorId) from deptrights where DeptId=:Id"), id)
            .toString();
    if (!login.isEmpty())
        throw EUserError(
            QStringLiteral("\r\n部门\"%1\"在操作员 %2 的设备权限中, 不能删除.").arg(name, login));
}
} // namespace

const TTreeDesc &EquiCatas::Tree()
{
    // Built once on first call, then shared by every later caller.
    static const TTreeDesc desc = [] {
        TTreeDesc d;
        d.table = TTableDesc(
            QStringLiteral("equicatas"), QStringLiteral("c"),
            {HiddenFld(QStringLiteral("Id")),
             Fld(QStringLiteral("Code"), QStringLiteral("编码"), TFieldType::String, 100),
             Fld(QStringLiteral("Name"), QStringLiteral("分类名称"), TFieldType::String, 50),
             Fld(QStringLiteral("Note"), QStringLiteral("备注"), TFieldType::String, 250),
             HiddenFld(QStringLiteral("SlfId")), HiddenFld(QStringLiteral("PrtId")),
             HiddenFld(QStringLiteral("BoxId"))});
        d.right = EditRight;
        d.caption = QStringLiteral("设备分类");
        d.parentLabel = QStringLiteral("上级分类");
        d.nameLabel = QStringLiteral("分类名称");
        d.editColumns = {QStringLiteral("Note")};
        d.noSelectionMessage = QStringLiteral("\r\n请选择分类...");
        d.lastNodeKey = LastNodeKey;
        // BoxId is listed so the removed record carries it; onRemove below reads it.
        d.removedColumns = {QStringLiteral("BoxId")};
        d.onRemove = [](TDatabase &db, const TRecord &removed) {
            // A node whose box is gone cannot be removed: the whole save fails.
            if (!TBoxSet::DeleteBox(removed.AsInteger(QStringLiteral("BoxId"))))
                throw EUserError(TTreeSet::SaveFailedMessage());
            // Equipment of the removed node keeps no catalog rather than pointing at a missing
            // one.
            db.ExecSQL(QStringLiteral("update equipments set CataId=null where CataId=:Id"),
                       {DBParam(QStringLiteral("Id"), removed.Id())});
        };
        d.onInsert = [](TRecord &node) {
            // The new node's box is made for the equipment table; CreateBox joins the save's open
            // transaction.
            node.SetValue(QStringLiteral("BoxId"), TBoxSet::CreateBox(EquipmentTable));
        };
        return d;
    }();
    return desc;
}

const TTreeDesc &Departments::Tree()
{
    static const TTreeDesc desc = [] {
        TTreeDesc d;
        d.table = TTableDesc(
            QStringLiteral("department"), QStringLiteral("d"),
            {HiddenFld(QStringLiteral("Id")),
             Fld(QStringLiteral("Code"), QStringLiteral("编码"), TFieldType::String, 50),
             Fld(QStringLiteral("Name"), QStringLiteral("名称"), TFieldType::String, 50),
             Fld(QStringLiteral("Linkman"), QStringLiteral("联系人"), TFieldType::String, 50),
             Fld(QStringLiteral("LinkTel"), QStringLiteral("联系电话"), TFieldType::String, 50),
             Fld(QStringLiteral("Address"), QStringLiteral("地址"), TFieldType::String, 50),
             Fld(QStringLiteral("Note"), QStringLiteral("备注"), TFieldType::Memo),
             HiddenFld(QStringLiteral("SlfId")), HiddenFld(QStringLiteral("PrtId"))});
        d.right = EditRight;
        d.caption = QStringLiteral("部门");
        d.parentLabel = QStringLiteral("上级部门");
        d.nameLabel = QStringLiteral("部门名称");
        d.editColumns = {QStringLiteral("Linkman"), QStringLiteral("LinkTel"),
                         QStringLiteral("Address"), QStringLiteral("Note")};
        d.noSelectionMessage = QStringLiteral("\r\n请选择部门...");
        // Name is kept on removed records because refuseDepartmentInUse puts it in its message.
        d.removedColumns = {QStringLiteral("Name")};
        d.onRemove = refuseDepartmentInUse;
        // Equipment of a department another workstation removed earlier loses it here, before a
        // new department could take the old id.
        d.afterRemove = [](TDatabase &db, const QString &keptIds) {
            // keptIds is dropped straight into the "not in" list, so it must be a comma-separated
            // list of ids.
            db.ExecSQL(
                QStringLiteral("update equipments set UseDeptId=null where UseDeptId not in (%1)")
                    .arg(keptIds));
        };
        return d;
    }();
    return desc;
}

TDeptData Departments::ToData(const TRecord &r)
{
    TDeptData d;
    d.Id = r.Id();
    d.Code = r.AsString(QStringLiteral("Code"));
    d.Name = r.AsString(QStringLiteral("Name"));
    d.Linkman = r.AsString(QStringLiteral("Linkman"));
    d.LinkTel = r.AsString(QStringLiteral("LinkTel"));
    d.Address = r.AsString(QStringLiteral("Address"));
    d.Note = r.AsString(QStringLiteral("Note"));
    d.SlfId = r.AsInteger(QStringLiteral("SlfId"));
    d.PrtId = r.AsInteger(QStringLiteral("PrtId"));
    return d;
}

TDeptDataList TDeptSet::LoadAll()
{
    // Departments come out in the order DepthFirst yields the tree's nodes.
    TTree tree = LoadTree();
    TDeptDataList list;
    for (int node : tree.DepthFirst())
        list << Departments::ToData(tree.Data(node));
    return list;
}
