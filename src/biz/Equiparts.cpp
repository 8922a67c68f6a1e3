/*
 * Describes the fitted-part rows (equiparts) as a table joined to parts, equipments and
 * department, and provides the set that lists, saves and deletes them. Save and Delete write
 * through TTableWriter and then call the RecalcFixedQty hook inside the same TTransaction,
 * committing only when both succeed, so the part's fitted quantity follows every change. Blank and
 * Asset read the list's joined columns before any equiparts row exists, using a left join on
 * d.dlId=-1 so the d columns of the select list resolve. Step and NextAsset move between
 * equipment, either by the order of their latest fitted part or by id.
 */
#include "Equiparts.h"

#include "Errors.h"
#include "RowSource.h"
#include "Stock.h"

namespace {
using S = QString;

// A string column taken from a joined table: the list shows the value of expression under the name
// column. The width defaults to 0 unless it is given; the part columns pass 100 or 200.
TFieldDesc joined(const QString &column, const QString &label, const QString &expression,
                  int width = 0)
{
    TFieldDesc f = Joined(Fld(column, label, TFieldType::String, 50), expression);
    f.width = width;
    return f;
}

// A part's user field whose caption comes from the numbered label option labelKey, not from a
// fixed text, so the label argument is left empty.
TFieldDesc partLabel(const QString &column, int labelKey, const QString &expression)
{
    TFieldDesc f = joined(column, QString(), expression, 100);
    f.labelKey = labelKey;
    return f;
}

// The left joins keep an equiparts row even when its part, equipment or department is missing; the
// aliases d, p, e and m are the ones every joined expression and criterion uses.
const QString EquipartsFrom =
    S("equiparts d left join parts p on d.PartId=p.Id left join equipments e on "
      "d.AssetId=e.Id left join department m on m.Id=e.UseDeptId");

// An unset std::function counts as success, so saving still works when no hook is installed.
bool recalc(TDatabase &db, int partId)
{
    return !Equiparts::RecalcFixedQty || Equiparts::RecalcFixedQty(db, partId);
}
} // namespace

// The default hook recomputes the one part through TStock and always reports success; only a
// replacement can return false.
Equiparts::TRecalcFixedQty Equiparts::RecalcFixedQty = [](TDatabase &db, int partId) {
    TStock::RecalcFixedQty(db, {partId});
    return true;
};

QString Equiparts::DeleteQuestion()
{
    return S("\r\n确定要删除备件记录吗?\t");
}

const TTableDesc &Equiparts::Table()
{
    // Column order here is also the select-list order, and dlId, the last argument, is the key.
    static const TTableDesc desc(S("equiparts"), S("d"),
                                 {HiddenFld(S("dlId")),
                                  HiddenFld(S("AssetId")),
                                  joined(S("AssetCode"), S("设备编号"), S("e.Code")),
                                  joined(S("AssetName"), S("设备名称"), S("e.EqiName")),
                                  joined(S("AssetPartno"), S("型号规格"), S("e.PartNo")),
                                  joined(S("AssetManufactory"), S("制造厂家"), S("e.Manufactory")),
                                  joined(S("AssetUseDept"), S("使用部门"), S("m.Name")),
                                  joined(S("AssetFixplace"), S("安装地点"), S("e.Fixplace")),
                                  joined(S("AssetFunctionary"), S("操作员"), S("e.Functionary")),
                                  HiddenFld(S("PartId")),
                                  joined(S("PartCode"), S("备件编号"), S("p.Code"), 100),
                                  joined(S("PartName"), S("备件名称"), S("p.Name"), 200),
                                  joined(S("PartNo"), S("型号规格"), S("p.Partno"), 200),
                                  joined(S("PartFactory"), S("制造厂商"), S("p.Manufactory"), 200),
                                  partLabel(S("PartBrand"), 55, S("p.Brand")),
                                  partLabel(S("PartUnitx"), 56, S("p.Unitx")),
                                  partLabel(S("PartS7"), 57, S("p.S7")),
                                  partLabel(S("PartS8"), 58, S("p.S8")),
                                  Fld(S("Qty"), S("数量"), TFieldType::Float),
                                  Fld(S("dlNote"), S("备注"), TFieldType::String, 250)},
                                 S("dlId"));
    return desc;
}

const TCriteriaDesc &Equiparts::Criteria()
{
    using C = TCriterionDesc;
    // The id criteria have no caption and match exactly, while the codes are searched with
    // Contains.
    static const TCriteriaDesc desc({
        {S("AssetId"), QString(), C::Equals, {S("d.AssetId")}},
        {S("AssetCode"), S("设备编号"), C::Contains, {S("e.Code")}},
        {S("PartId"), QString(), C::Equals, {S("d.PartId")}},
        {S("PartCode"), S("备件编号"), C::Contains, {S("p.Code")}},
    });
    return desc;
}

TEquipartWhere::TEquipartWhere(QObject *parent)
    : TCustomWhere(parent)
{
    Equiparts::Criteria().DeclareFields(*this);
}

// d.AssetId is the column through which TAttachmentSet ties the rows to one equipment.
TEquipartSet::TEquipartSet(QObject *parent)
    : TAttachmentSet(Equiparts::Table(), EquipartsFrom, S("d.AssetId"), parent)
{
}

int TEquipartSet::Query(const TEquipartWhere &where)
{
    const TRowSource source(From());
    // The where object's values become conditions and parameters, and both go into the same
    // OpenSql call.
    const TWhereBuilder builder = source.Where(Equiparts::Criteria(), where);
    return OpenSql(source.Select(Equiparts::Table().SelectList(), builder, S("order by d.dlId")),
                   builder.Params());
}

TRecord TEquipartSet::Blank(int assetId, int partId)
{
    // The part's and the equipment's columns read as the list shows them.
    TRecord r =
        TRecord::Read(Equiparts::Table(),
                      S("select %1 from parts p left join equipments e on e.Id=:AssetId left join "
                        "department m on "
                        "m.Id=e.UseDeptId left join equiparts d on d.dlId=-1 where p.Id=:PartId")
                          .arg(Equiparts::Table().SelectList()),
                      {DBParam(S("AssetId"), assetId), DBParam(S("PartId"), partId)});
    // When the part id matches no row the read returns no columns; the record then starts from the
    // bare descriptor, so the values set below still have fields to go into.
    if (r.Columns().isEmpty())
        r = TRecord(&Equiparts::Table());
    // Id 0 marks the record as new, so Save inserts it.
    r.SetId(0);
    r.SetValue(S("AssetId"), assetId);
    r.SetValue(S("PartId"), partId);
    r.SetValue(S("Qty"), 1.0);
    r.SetValue(S("dlNote"), QString());
    return r;
}

bool TEquipartSet::Save(TRecord &record)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction tr(db);
    TTableWriter writer(Equiparts::Table(), db);
    // Works on a copy, so a failed write or recalculation leaves the caller's record and id
    // untouched; the new id is copied back only after commit.
    TRecord written = record;
    // Insert gives written its new id; an Update that matches no row returns before commit.
    if (written.Id() < 1)
        writer.Insert(written);
    else if (!writer.Update(written))
        return false;
    // The recomputation runs on the same db inside tr, so it sees the row just written.
    if (!recalc(db, written.AsInteger(S("PartId"))))
        return false;
    tr.commit();
    record.SetId(written.Id());
    // The open list changes only after commit, so it never shows a row the database did not keep.
    Put(record);
    return true;
}

bool TEquipartSet::Delete(const TRecord &record)
{
    TDatabase &db = TDatabase::Instance();
    TTransaction tr(db);
    // False when no row had that id; the recomputation is then skipped and nothing is committed.
    if (!TTableWriter(Equiparts::Table(), db).Delete(record.Id()))
        return false;
    if (!recalc(db, record.AsInteger(S("PartId"))))
        return false;
    tr.commit();
    Remove(record.Id());
    return true;
}

int TEquipartSet::Step(int assetId, int how)
{
    QList<int> ids;
    const TRowSource source(EquipartsFrom);
    const TWhereBuilder where = source.Where();
    // The result is one id per equipment that has fitted parts, ordered by its highest dlId.
    auto q = TDatabase::Instance().CreateCommand(
        source.Select(S("d.AssetId"), where, S("group by d.AssetId order by max(d.dlId)")));
    q->Bind(where.Params());
    q->Exec();
    while (q->Next())
        ids << int(q->Int(0));
    if (ids.isEmpty())
        return 0;
    // Example with ids [7, 3, 9]: from 3 (at 1), how 1 gives 7 and how 2 gives 9; from 9, how 2
    // stays on 9; from an id not in the list (at -1), how 1 gives 7 and how 2 gives 9.
    const int at = int(ids.indexOf(assetId));
    switch (how) {
    case 0:
        return ids.first();
    case 1:
        return at > 0 ? ids.at(at - 1) : ids.first();
    case 2:
        return at >= 0 && at + 1 < ids.size() ? ids.at(at + 1) : ids.last();
    default:
        return ids.last();
    }
}

TRecord TEquipartSet::Asset(int assetId)
{
    // The query starts from equipments, so an equipment with no fitted parts still yields a row;
    // the d and p joins only make the part columns of the select list resolvable.
    const TRowSource source(S("equipments e left join department m on m.Id=e.UseDeptId left join "
                              "equiparts d on d.dlId=-1 left join parts p on p.Id=d.PartId"));
    TWhereBuilder where = source.Where();
    where.Add(S("e.Id=:AssetId"), {DBParam(S("AssetId"), assetId)});
    return TRecord::Read(Equiparts::Table(), source.Select(Equiparts::Table().SelectList(), where),
                         where.Params());
}

int TEquipartSet::NextAsset(int assetId, bool forward)
{
    // Through the register the operator may see.
    const TRowSource source(S("equipments e"));
    TWhereBuilder where = source.Where();
    where.Add(forward ? S("e.Id>:Id") : S("e.Id<:Id"), {DBParam(S("Id"), assetId)});
    // min over the larger ids steps forward and max over the smaller ids steps back; when no id
    // qualifies the scalar is null and toInt gives 0.
    return source.Scalar(forward ? S("min(e.Id)") : S("max(e.Id)"), where).toInt();
}
