/*
 * Describes accident reports for the generic data layer: a table descriptor with joined equipment
 * and department columns, the list's criteria, and a workflow whose from clause joins equipments
 * and department. TAccidentWhere and TAccidentSet declare their fields from these descriptors, and
 * the set's queries build SQL through TRowSource over that from clause. TAccidentCountSet filters
 * the same rows by date and runs one totals query and three grouped queries. It fills its
 * in-memory table with heading, group and total rows.
 */
#include "Accidents.h"

#include "Bizlay.h"
#include "RowSource.h"

#include <cmath>

namespace {
// A 50-character string column whose value comes from an expression over the joined tables, not
// from the accidents table.
TFieldDesc joined(const QString &column, const QString &label, const QString &expression)
{
    return Joined(Fld(column, label, TFieldType::String, 50), expression);
}

TFieldDesc text(const QString &column, const QString &label)
{
    return Fld(column, label, TFieldType::String, 50);
}

// The report with its equipment and department; the catalog joins for the catalog criterion.
const QString &listFrom()
{
    // Built once, on first call. The list adds the catalog join so that the EquicataCode criterion
    // on k.Code can resolve; the workflow's own from clause does not have it.
    static const QString from = Accidents::Workflow().from
                                + QStringLiteral(" left join equicatas k on e.CataId=k.Id");
    return from;
}

double share(double part, double whole)
{
    // The percentage, rounded to two decimals: 1 of 3 gives 33.333…, which becomes 3333.33, rounds
    // to 3333, and yields 33.33. Callers check that the whole is non-zero first.
    return std::round(part / whole * 100.0 * 100.0) / 100.0;
}
} // namespace

const TTableDesc &Accidents::Table()
{
    static const TTableDesc desc(
        QStringLiteral("accidents"), QStringLiteral("a"),
        {HiddenFld(QStringLiteral("Id")),
         Fld(QStringLiteral("Code"), QStringLiteral("No"), TFieldType::String, 20),
         HiddenFld(QStringLiteral("AssetId")),
         joined(QStringLiteral("AssetCode"), QStringLiteral("设备编号"), QStringLiteral("e.Code")),
         joined(QStringLiteral("AssetName"), QStringLiteral("设备名称"), QStringLiteral("e.EqiName")),
         joined(QStringLiteral("AssetPartno"), QStringLiteral("型号规格"), QStringLiteral("e.PartNo")),
         joined(QStringLiteral("AssetManufactory"), QStringLiteral("制造厂商"), QStringLiteral("e.Manufactory")),
         Fld(QStringLiteral("AccDate"), QStringLiteral("事故日期"), TFieldType::Date),
         HiddenFld(QStringLiteral("AccDeptId")),
         Hidden(joined(QStringLiteral("AccDeptCode"), QStringLiteral("部门编码"), QStringLiteral("d.Code"))),
         joined(QStringLiteral("AccDeptName"), QStringLiteral("发生部门"), QStringLiteral("d.Name")),
         text(QStringLiteral("AccFixplace"), QStringLiteral("发生地点")),
         text(QStringLiteral("AccFunctionary"), QStringLiteral("操作人员")),
         text(QStringLiteral("AccStatus"), QStringLiteral("设备状况")),
         text(QStringLiteral("Reportman"), QStringLiteral("报告人")),
         text(QStringLiteral("AccClass"), QStringLiteral("事故级别")),
         text(QStringLiteral("AccProp"), QStringLiteral("事故性质")),
         MoneyFld(QStringLiteral("AccMoney"), QStringLiteral("经济损失")),
         Fld(QStringLiteral("AccBrief"), QStringLiteral("事故描述"), TFieldType::Memo),
         Fld(QStringLiteral("Invests"), QStringLiteral("调查分析"), TFieldType::Memo),
         Fld(QStringLiteral("Summery"), QStringLiteral("防范总结"), TFieldType::Memo)});
    return desc;
}

const TCriteriaDesc &Accidents::Criteria()
{
    using C = TCriterionDesc;
    // These helpers return a copy of the criterion with its pick list or picker kind set, since
    // the brace initialisers below cannot set those members.
    auto pickList = [](TCriterionDesc c, int list) {
        c.pickList = list;
        return c;
    };
    auto picker = [](TCriterionDesc c, const char *kind) {
        c.picker = QLatin1String(kind);
        return c;
    };
    // Paired DateFrom/DateTo and AtLeast/AtMost entries bound one column from both sides. Keyword
    // searches the three memo columns. IsRepaired keeps reports whose id appears as AccId on some
    // repair.
    static const TCriteriaDesc desc({
        {QStringLiteral("Id"), QString(), C::Equals, {QStringLiteral("a.Id")}},
        {QStringLiteral("AccDate1"), QStringLiteral("事故日期"), C::DateFrom, {QStringLiteral("a.AccDate")}},
        {QStringLiteral("AccDate2"), QStringLiteral("至"), C::DateTo, {QStringLiteral("a.AccDate")}},
        pickList({QStringLiteral("AccClass"), QStringLiteral("事故级别"), C::Is, {QStringLiteral("a.AccClass")}},
                 ClassList),
        pickList({QStringLiteral("AccProp"), QStringLiteral("事故性质"), C::Is, {QStringLiteral("a.AccProp")}},
                 NatureList),
        {QStringLiteral("AccMoney1"), QStringLiteral("经济损失"), C::AtLeast, {QStringLiteral("a.AccMoney")}},
        {QStringLiteral("AccMoney2"), QStringLiteral("至"), C::AtMost, {QStringLiteral("a.AccMoney")}},
        {QStringLiteral("Keyword"), QStringLiteral("关键字"), C::Keyword,
         {QStringLiteral("a.AccBrief"), QStringLiteral("a.Invests"), QStringLiteral("a.Summery")}},
        {QStringLiteral("AssetId"), QString(), C::Equals, {QStringLiteral("e.Id")}},
        {QStringLiteral("AssetCode"), QStringLiteral("设备编号"), C::Contains, {QStringLiteral("e.Code")}},
        picker({QStringLiteral("EquicataCode"), QStringLiteral("设备分类"), C::StartsWith,
                {QStringLiteral("k.Code")}},
               "catalog"),
        picker({QStringLiteral("AccDeptCode"), QStringLiteral("使用部门"), C::StartsWith,
                {QStringLiteral("d.Code")}},
               "department"),
        {QStringLiteral("AccDeptId"), QString(), C::Equals, {QStringLiteral("a.AccDeptId")}},
        {QStringLiteral("IsRepaired"), QString(), C::Member,
         {QStringLiteral("a.Id"), QStringLiteral("select AccId from repairs where AccId is not null")}},
    });
    return desc;
}

const TWorkflowDesc &Accidents::Workflow()
{
    // The static is initialised once from a lambda: Bizlay::Describe gives the base description,
    // and the lines below override its name, table, from clause, rights and number prefix.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d = Bizlay::Describe(QStringLiteral("TAccident"));
        d.name = QStringLiteral("事故报告");
        d.table = &Table();
        // Left joins keep reports that have no equipment or department, with null joined columns.
        d.from = QStringLiteral("accidents a left join equipments e on a.AssetId=e.Id "
                                "left join department d on a.AccDeptId=d.Id");
        d.viewRight = ViewRight;
        d.listReportGroup = ListReportGroup;
        d.codePrefix = QStringLiteral("SGBG");
        return d;
    }();
    return desc;
}

// ---------------------------------------------------------------------------------------------

TAccidentWhere::TAccidentWhere(QObject *parent) : TCustomWhere(parent)
{
    // Declares one field per criterion, so callers set criterion values by field name.
    Accidents::Criteria().DeclareFields(*this);
}

TAccidentSet::TAccidentSet(QObject *parent) : TQuerySet(parent)
{
    Accidents::Table().DeclareFields(*this);
}

int TAccidentSet::Query(const TAccidentWhere &where, int limit)
{
    const TRowSource source(listFrom());
    const TWhereBuilder builder = source.Where(Accidents::Criteria(), where);
    // A limit above 0 orders newest first, e.g. "order by a.Id desc limit 10". Zero or a negative
    // limit returns every match in ascending id order.
    return OpenSql(source.Select(Accidents::Table().SelectList(), builder,
                                 limit > 0
                                     ? QStringLiteral("order by a.Id desc limit %1").arg(limit)
                                     : QStringLiteral("order by a.Id")),
                   builder.Params());
}

int TAccidentSet::QueryAsset(int assetId)
{
    // Uses the workflow's from clause, without the catalog join, because only the equipment id
    // filters here.
    const TRowSource source(Accidents::Workflow().from);
    TWhereBuilder builder = source.Where();
    builder.Equals(QStringLiteral("a.AssetId"), assetId);
    return OpenSql(source.Select(Accidents::Table().SelectList(), builder,
                                 QStringLiteral("order by a.Id desc")),
                   builder.Params());
}

// ---------------------------------------------------------------------------------------------

TAccidentCountSet::TAccidentCountSet(QObject *parent) : TDzClientDataSet(parent)
{
    AddFieldDef(TFieldType::String, QStringLiteral("Catalog"), 50, true, QStringLiteral("统计类别"));
    AddFieldDef(TFieldType::String, QStringLiteral("Object"), 50, true, QStringLiteral("统计对象"));
    AddField(TFieldType::Integer, QStringLiteral("Tqty"), true, QStringLiteral("事故次数|数量"));
    AddField(TFieldType::Float, QStringLiteral("Tqrate"), true, QStringLiteral("事故次数|百分比(%)"));
    AddField(TFieldType::Float, QStringLiteral("Tfund"), true, QStringLiteral("经济损失|金额"));
    AddField(TFieldType::Float, QStringLiteral("Tfrate"), true, QStringLiteral("经济损失|百分比(%)"));
    // Rates and loss display with two decimals; the count stays an integer.
    for (const char *f : {"Tqrate", "Tfund", "Tfrate"})
        FieldByName(QLatin1String(f))->SetDisplayFormat(QStringLiteral("0.00"));
    // Creates the table only after every field has been defined.
    CreateTable();
}

QStringList TAccidentCountSet::Groupings()
{
    return {QStringLiteral("事故部门"), QStringLiteral("事故级别"), QStringLiteral("事故性质")};
}

void TAccidentCountSet::Compute(const QDate &from, const QDate &to)
{
    TDatabase &db = TDatabase::Instance();
    // The reports with their equipment and department: the analysis counts what the list shows.
    const TRowSource source(Accidents::Workflow().from, db);
    TWhereBuilder where = source.Where();
    where.DateFrom(QStringLiteral("a.AccDate"), from);
    where.DateTo(QStringLiteral("a.AccDate"), to);

    TDataSet *ds = DataSet();
    ds->DisableControls();
    // Emptying first means each Compute replaces the previous result rather than appending to it.
    // Controls stay disabled until the end, so views refresh once.
    ds->EmptyTable();
    const auto row = [&](const QString &catalog, const QVariant &object, const QVariant &qty,
                         const QVariant &qrate, const QVariant &fund, const QVariant &frate) {
        ds->Append();
        // An empty caption is stored as null, so only heading rows and the total row carry a
        // catalog.
        FieldByName(QStringLiteral("Catalog"))->SetValue(catalog.isEmpty() ? QVariant() : QVariant(catalog));
        FieldByName(QStringLiteral("Object"))->SetValue(object);
        FieldByName(QStringLiteral("Tqty"))->SetValue(qty);
        FieldByName(QStringLiteral("Tqrate"))->SetValue(qrate);
        FieldByName(QStringLiteral("Tfund"))->SetValue(fund);
        FieldByName(QStringLiteral("Tfrate"))->SetValue(frate);
        ds->Post();
    };

    auto totals =
        db.CreateCommand(source.Select(QStringLiteral("count(*), sum(a.AccMoney)"), where));
    totals->Bind(where.Params());
    totals->Exec();
    // With no row, the count is 0. A null sum, which comes from no reports or only null losses,
    // counts as 0 money.
    const int count = totals->Next() ? int(totals->Int(0)) : 0;
    const double money = totals->IsNull(1) ? 0.0 : totals->Float(1);

    // The department is named by its name; a report without one groups under an empty name.
    const QStringList groupings = {
        source.Select(QStringLiteral("a.AccDeptId, max(d.Name), count(*), sum(a.AccMoney)"), where,
                      QStringLiteral("group by a.AccDeptId order by a.AccDeptId")),
        source.Select(QStringLiteral("a.AccClass, a.AccClass, count(*), sum(a.AccMoney)"), where,
                      QStringLiteral("group by a.AccClass order by a.AccClass")),
        source.Select(QStringLiteral("a.AccProp, a.AccProp, count(*), sum(a.AccMoney)"), where,
                      QStringLiteral("group by a.AccProp order by a.AccProp")),
    };
    const QStringList captions = Groupings();
    // The queries and captions are paired by index, so their order must match Groupings().
    for (int g = 0; g < groupings.size(); ++g) {
        // The heading row carries only its caption; its other columns are null.
        row(captions[g], {}, {}, {}, {}, {});
        auto q = db.CreateCommand(groupings[g]);
        q->Bind(where.Params());
        q->Exec();
        while (q->Next()) {
            const int n = int(q->Int(2));
            // Column 2 is the group's count and column 3 its summed loss; a null sum counts as 0.
            const double loss = q->IsNull(3) ? 0.0 : q->Float(3);
            // A group with a null object, such as a report without a department, gets a null
            // object cell. Shares are null when the total is zero; otherwise, for example, 3 of 12
            // reports gives 25.00.
            row(QString(), q->IsNull(1) ? QVariant() : QVariant(q->Value(1).toString()), n,
                count != 0 ? QVariant(share(n, count)) : QVariant(), loss,
                money != 0 ? QVariant(share(loss, money)) : QVariant());
        }
    }
    // The total row carries the overall count and loss, with no shares.
    row(QStringLiteral("合计"), {}, count, {}, money, {});
    // The cursor moves to the first row before controls are re-enabled.
    ds->First();
    ds->EnableControls();
}
