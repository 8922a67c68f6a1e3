/*
 * Builds repair-order lists as a union of one select per order source, and defines the spare-part
 * consumption detail on top of it. Sources gives, per kind, the order column that points at the
 * source, the joins to its equipment e, its shown number and a per-equipment test. Statement walks
 * that list and writes each branch's select list with branchColumns. It applies the criteria
 * record to every branch through a TRowSource and gathers the bound values once by name.
 * PartuseTable, PartuseUnion and PartuseCriteria supply what TPartuseUnionSet::Query passes in.
 */
#include "RepairUnion.h"

#include "Database.h"
#include "RowSource.h"

#include <algorithm>

namespace {
using S = QString;

TFieldDesc joinedText(const QString &column, const QString &label, const QString &expression,
                      int size = 50)
{
    return Joined(Fld(column, label, TFieldType::String, size), expression);
}

// A criterion as a window's panel shows it.
TCriterionDesc shown(const QString &name, const QString &label, int pickList = -1,
                     const QString &picker = QString())
{
    TCriterionDesc c;
    c.name = name;
    c.label = label;
    c.pickList = pickList;
    c.picker = picker;
    return c;
}

TFieldDesc joined(TFieldDesc f, const QString &expression)
{
    return Joined(std::move(f), expression);
}

TFieldDesc wide(TFieldDesc f, int width)
{
    f.width = width;
    return f;
}

// The select list of one branch: the columns as the descriptor names them, the source columns
// with this source's values.
QString branchColumns(const TTableDesc &columns, const RepairUnion::TSource &source)
{
    QStringList parts;
    // Stored columns are qualified with the descriptor's alias, rp for the consumption detail; a
    // descriptor without an alias leaves them bare.
    const QString prefix = columns.Alias().isEmpty() ? QString() : columns.Alias() + QLatin1Char('.');
    for (const TFieldDesc &f : columns.Fields()) {
        QString expression;
        // The four source columns are matched by name, ignoring case, and take this source's
        // values: the kind as a number, the name as a quoted literal, the source's number column,
        // and the order's pointer column.
        if (f.column.compare(QLatin1String("SourceKind"), Qt::CaseInsensitive) == 0)
            expression = QString::number(source.kind);
        else if (f.column.compare(QLatin1String("SourceName"), Qt::CaseInsensitive) == 0)
            expression = QLatin1Char('\'') + source.name + QLatin1Char('\'');
        else if (f.column.compare(QLatin1String("SourceCode"), Qt::CaseInsensitive) == 0)
            expression = source.code;
        else if (f.column.compare(QLatin1String("SourceId"), Qt::CaseInsensitive) == 0)
            expression = source.column;
        else
            expression = f.Stored() ? prefix + f.column : f.expression;
        // A field not stored is written as "expression as column" so that every branch yields the
        // same output names; in branch 2, SourceKind comes out as "2 as SourceKind".
        parts << (f.Stored() ? expression : expression + S(" as ") + f.column);
    }
    return parts.join(S(", "));
}
} // namespace

// Each kind equals its entry's index. Each joins chain ends at the equipment alias e, which the
// department join and AssetFields need. Each ofAsset keeps %1 for Statement's parameter name.
const QList<RepairUnion::TSource> &RepairUnion::Sources()
{
    // The names are constants of the program, written into the statement as they stand.
    static const QList<TSource> sources = {
        {0, S("点检问题"), S("r.DianId"),
         S(" left join dianblems sb on sb.DianId=r.DianId left join diancords sc on sc.Id=r.DianId "
           "left join dianitems si on si.Id=sc.ItemId left join equipments e on e.Id=si.AssetId"),
         S("sb.Code"),
         S("r.DianId in (select c.Id from dianitems i join diancords c on c.ItemId=i.Id "
           "where i.AssetId=%1)")},
        {1, S("定期保养"), S("r.DingId"),
         S(" left join ding sg on sg.Id=r.DingId left join equipments e on e.Id=sg.AssetId"), S("sg.Code"),
         S("r.DingId in (select Id from ding where AssetId=%1)")},
        {2, S("检修计划"), S("r.HaulId"),
         S(" left join overhauldl sh on sh.dlId=r.HaulId left join overhaul so on so.Id=sh.BillId "
           "left join equipments e on e.Id=sh.AssetId"),
         S("so.Code"), S("r.HaulId in (select dlId from overhauldl where AssetId=%1)")},
        {3, S("临修申请"), S("r.AppId"),
         S(" left join repairapps sp on sp.Id=r.AppId left join equipments e on e.Id=sp.AssetId"),
         S("sp.Code"), S("r.AppId in (select Id from repairapps where AssetId=%1)")},
        {4, S("事故维修"), S("r.AccId"),
         S(" left join accidents sa on sa.Id=r.AccId left join equipments e on e.Id=sa.AssetId"),
         S("sa.Code"), S("r.AccId in (select Id from accidents where AssetId=%1)")},
        {5, S("其他维修"), S("r.EqiId"), S(" left join equipments e on e.Id=r.EqiId"), S("''"),
         S("r.EqiId=%1")},
    };
    return sources;
}

QStringList RepairUnion::SourceNames()
{
    QStringList names;
    for (const TSource &s : Sources())
        names << s.name;
    return names;
}

QList<TFieldDesc> RepairUnion::SourceFields()
{
    // The expressions are placeholders: every branch writes its own source's values.
    return {Hidden(joined(Fld(S("SourceKind"), S("SourceKind"), TFieldType::Integer), S("0"))),
            joinedText(S("SourceName"), S("维修类别"), S("''"), 20),
            joinedText(S("SourceCode"), S("相关单号"), S("''")),
            Hidden(joined(Fld(S("SourceId"), S("SourceId"), TFieldType::Integer), S("0")))};
}

QList<TFieldDesc> RepairUnion::AssetFields()
{
    // AssetUseDept reads a.Name, the department that Statement joins after each source's joins, so
    // these columns resolve only inside a union statement.
    return {Hidden(joined(Fld(S("AssetId"), S("AssetId"), TFieldType::Integer), S("e.Id"))),
            joinedText(S("AssetCode"), S("设备编号"), S("e.Code")),
            joinedText(S("AssetName"), S("设备名称"), S("e.EqiName")),
            joinedText(S("AssetPartno"), S("型号规格"), S("e.Partno")),
            wide(joinedText(S("AssetManufactory"), S("制造厂家"), S("e.Manufactory")), 120),
            wide(joinedText(S("AssetUseDept"), S("使用部门"), S("a.Name")), 160),
            joinedText(S("AssetFixplace"), S("安装地点"), S("e.Fixplace")),
            joinedText(S("AssetFunctionary"), S("操作员"), S("e.Functionary"))};
}

TCriteriaDesc RepairUnion::Criteria(const QString &partColumn)
{
    using C = TCriterionDesc;
    // Built anew on each call because the part column differs per union; TRepairWhere builds it
    // with an empty column only to declare one field per criterion.
    return TCriteriaDesc({
        {S("Id"), QString(), C::Equals, {S("r.Id")}},
        {S("AssetId"), QString(), C::Equals, {S("e.Id")}},
        {S("AssetCode"), QString(), C::Contains, {S("e.Code")}},
        {S("AssetUseDeptId"), QString(), C::Equals, {S("e.UseDeptId")}},
        // The department and every department below it.
        {S("AssetUseDeptCode"), QString(), C::StartsWith, {S("a.Code")}},
        {S("RepairDate1"), QString(), C::DateFrom, {S("r.RepairDate")}},
        {S("RepairDate2"), QString(), C::DateTo, {S("r.RepairDate")}},
        {S("FinishDate1"), QString(), C::DateFrom, {S("r.FinishDate")}},
        {S("FinishDate2"), QString(), C::DateTo, {S("r.FinishDate")}},
        {S("RepairFactory"), QString(), C::Contains, {S("r.RepairFactory")}},
        {S("PartId"), QString(), C::Equals, {partColumn}},
        {S("Handman"), QString(), C::Contains, {S("r.Handman")}},
        {S("Acpman"), QString(), C::Contains, {S("r.Acpman")}},
        {S("Keyword"), QString(), C::Keyword, {S("r.Trouble"), S("r.RepairDetails"), S("r.Remark")}, 250},
        // Applied by Statement.
        {S("IsFinish"), QString(), C::Is, {}},
        {S("SourceKind"), QString(), C::Equals, {}},
    });
}

QString RepairUnion::Statement(const TUnionDesc &desc, const TCriteriaDesc &criteria,
                               const TCustomWhere &where, TDBParameters *params)
{
    // IsFinish is compared as trimmed text: "已完成" keeps finished orders, "未完成" unfinished ones,
    // and any other text keeps both.
    const TField *finish = where.FieldByName(S("IsFinish"));
    const QString finishState =
        TCustomWhere::IsSet(finish) ? finish->AsString().trimmed() : QString();
    const TField *kind = where.FieldByName(S("SourceKind"));
    const bool oneKind = TCustomWhere::IsSet(kind);
    // One equipment (its dossier): besides the test on e, which keeps the rows exactly those of
    // the equipment as the joins reach it, each branch names the equipment on the order's own
    // source column, so the engine reads only that equipment's orders.
    const TField *asset = where.FieldByName(S("AssetId"));
    const bool oneAsset = TCustomWhere::IsSet(asset);
    const QString assetParam = S(":uAssetId");

    // Each branch reads its own source, which brings the restriction on the equipment it joins;
    // the branches' parameters are gathered by name (the criteria's are the same in each).
    TDBParameters bound;
    QStringList branches;
    for (const TSource &source : Sources()) {
        if (oneKind && kind->AsInteger() != source.kind)
            continue;
        // The department join must follow the source joins because it needs e; desc.joins comes
        // last and may use both.
        const QString from = desc.from + source.joins +
                             S(" left join department a on a.Id=e.UseDeptId") + desc.joins;
        // Each branch gets a fresh builder, so the operator's restriction is worked out from this
        // branch's own from clause; the same criteria values are bound again under the same names.
        TWhereBuilder builder = TRowSource(from).Where(criteria, where);
        // For one equipment, :uAssetId fills the source's %1; branch 5, for instance, adds " and
        // r.EqiId=:uAssetId".
        const QString ofAsset = oneAsset ? S(" and ") + source.ofAsset.arg(assetParam) : QString();
        if (finishState == S("已完成"))
            builder.NullTest(S("r.FinishDate"), true);
        else if (finishState == S("未完成"))
            builder.NullTest(S("r.FinishDate"), false);
        // The not-null test on the source column keeps each branch to the orders of its own
        // source, so an order that points at one source appears in one branch only.
        branches << S("select %1 from %2 where %3 is not null%4%5")
                        .arg(branchColumns(*desc.columns, source), from, source.column, ofAsset,
                             builder.AndConditions());
        // A parameter already gathered under the same name is not added again; the first branch's
        // value is kept.
        for (const TDBParameter &p : builder.Params())
            if (std::none_of(bound.cbegin(), bound.cend(),
                             [&](const TDBParameter &b) { return b.Name == p.Name; }))
                bound << p;
    }
    // A source number outside 0 to 5 selects nothing, with the same columns.
    if (branches.isEmpty())
        branches << S("select %1 from %2%3 left join department a on a.Id=e.UseDeptId%4 where 1=0")
                        .arg(branchColumns(*desc.columns, Sources().constLast()), desc.from,
                             Sources().constLast().joins, desc.joins);
    // With no params pointer the bound values are dropped and only the text comes back. The
    // equipment value is bound once, under its name without the colon: uAssetId.
    if (params) {
        *params = bound;
        if (oneAsset)
            params->append(DBParam(assetParam.mid(1), asset->AsInteger()));
    }
    // The order by follows the whole union and sorts the combined rows, so orderBy names output
    // columns such as SourceKind, not columns of r or e.
    return branches.join(S(" union all ")) + S(" order by ") + desc.orderBy;
}

const TTableDesc &RepairUnion::PartuseTable()
{
    static const TTableDesc desc = [] {
        // Quantity shows up to four decimals and the price two to eight; Qty, Price, Fund and
        // dlNote are stored rp columns.
        TFieldDesc qty = Fld(S("Qty"), S("数量"), TFieldType::Float);
        qty.format = S("0.####");
        TFieldDesc price = Fld(S("Price"), S("单价"), TFieldType::Float);
        price.format = S("0.00######");
        TFieldDesc repairDate =
            wide(joined(Fld(S("RepairDate"), S("维修日期"), TFieldType::DateTime), S("r.RepairDate")), 130);
        TFieldDesc finishDate =
            wide(joined(Fld(S("FinishDate"), S("完工日期"), TFieldType::DateTime), S("r.FinishDate")), 130);
        QList<TFieldDesc> fields{
            Hidden(joined(Fld(S("Id"), S("Id"), TFieldType::Integer), S("r.Id"))),
            Hidden(joined(Fld(S("PartId"), S("PartId"), TFieldType::Integer), S("ps.Id"))),
            joinedText(S("PartCode"), S("备件编号"), S("ps.Code"), 100),
            wide(joinedText(S("PartName"), S("备件名称"), S("ps.Name"), 100), 110),
            joinedText(S("PartPartno"), S("型号规格"), S("ps.Partno"), 100),
            joinedText(S("PartFactory"), S("制造厂商"), S("ps.Manufactory"), 100),
            qty,
            price,
            MoneyFld(S("Fund"), S("费用")),
            Fld(S("dlNote"), S("备注"), TFieldType::String, 50),
            repairDate,
            finishDate};
        // The equipment and source columns come last, after the line's own columns and the order's
        // dates.
        fields << RepairUnion::AssetFields() << RepairUnion::SourceFields();
        return TTableDesc(S("repairspt"), S("rp"), fields);
    }();
    return desc;
}

const RepairUnion::TUnionDesc &RepairUnion::PartuseUnion()
{
    // Each branch starts from the part lines joined to their orders r. The part master ps is
    // joined after the department so the part columns and the PartId criterion resolve. Rows sort
    // by order id, then source, then part code.
    static const TUnionDesc desc{&PartuseTable(),
                                 S("repairspt rp join repairs r on r.Id=rp.RepairId"),
                                 S(" left join parts ps on ps.Id=rp.PartId"),
                                 S("Id, SourceKind, PartCode")};
    return desc;
}

const TCriteriaDesc &RepairUnion::PartuseCriteria()
{
    // PartId is compared on ps.Id. On the panel the repair dates are captioned as consumption
    // dates, and the handman is picked from list HandmanList.
    static const TCriteriaDesc desc = Criteria(S("ps.Id")).WithPanel({
        shown(S("RepairDate1"), S("消耗日期")),
        shown(S("RepairDate2"), S("至")),
        shown(S("Handman"), S("经手人"), HandmanList),
        shown(S("PartId"), S("备件"), -1, S("part")),
        shown(S("AssetId"), S("设备"), -1, S("equipment")),
        shown(S("AssetUseDeptCode"), S("使用部门"), -1, S("department")),
    });
    return desc;
}

// ---------------------------------------------------------------------------------------------

TRepairWhere::TRepairWhere(QObject *parent) : TCustomWhere(parent)
{
    RepairUnion::Criteria(QString()).DeclareFields(*this);
}

// The criteria record is a child of the set, so it lives as long as the set.
TPartuseUnionSet::TPartuseUnionSet(QObject *parent)
    : TQuerySet(parent), m_where(new TRepairWhere(this))
{
    RepairUnion::PartuseTable().DeclareFields(*this);
}

int TPartuseUnionSet::Query()
{
    // Pending edits in the criteria record are posted first, so Statement reads the values the
    // panel holds.
    m_where->PostEdits();
    TDBParameters params;
    const QString sql = RepairUnion::Statement(RepairUnion::PartuseUnion(),
                                               RepairUnion::PartuseCriteria(), *m_where, &params);
    return OpenSql(sql, params);
}
