/*
 * Describes equipment rentals for the shared list machinery and answers the reminder queries.
 * Table, Criteria and Workflow are built once as function statics. The workflow ties the table to
 * a from clause that joins each rental r to its equipment e. Query, Count and both asset queries
 * read through a TRowSource over that clause, so the operator's restriction and the criteria shape
 * each statement the same way. Period prices one rental record on its own.
 */
#include "Rents.h"

#include "Bizlay.h"
#include "RowSource.h"
#include "dzLib.h"

#include <cmath>

namespace {
// A column of the rented equipment, read but never written.
TFieldDesc joined(const QString &column, const QString &label, const QString &expression)
{
    // Declared as text of 50 and bound to the equipment's expression, so the rentals list shows
    // e's columns under its own names.
    return Joined(Fld(column, label, TFieldType::String, 50), expression);
}

// The rented equipment whose rentals the conditions select.
QList<int> rentedAssets(const std::function<void(TWhereBuilder &)> &conditions)
{
    // The workflow's from clause carries the equipment join and the operator's restriction. The
    // caller's conditions follow that restriction. Ids returns each AssetId once, in ascending
    // order, and skips rentals with no asset.
    const TRowSource source(Rents::Workflow().from);
    TWhereBuilder where = source.Where();
    conditions(where);
    return source.Ids(QStringLiteral("r.AssetId"), where);
}
} // namespace

const TTableDesc &Rents::Table()
{
    // The three joined columns read from e, which only Workflow's from clause names, so this table
    // is queried only through that clause.
    static const TTableDesc desc(
        QStringLiteral("rents"), QStringLiteral("r"),
        {HiddenFld(QStringLiteral("Id")), HiddenFld(QStringLiteral("AssetId")),
         joined(QStringLiteral("AssetCode"), QStringLiteral("设备编号"), QStringLiteral("e.Code")),
         joined(QStringLiteral("AssetName"), QStringLiteral("设备名称"), QStringLiteral("e.EqiName")),
         joined(QStringLiteral("AssetPartno"), QStringLiteral("型号规格"), QStringLiteral("e.PartNo")),
         Fld(QStringLiteral("RentDate"), QStringLiteral("签约日期"), TFieldType::Date),
         Fld(QStringLiteral("Lessee"), QStringLiteral("承租方"), TFieldType::String, 50),
         Fld(QStringLiteral("Linkman"), QStringLiteral("联系人"), TFieldType::String, 30),
         Fld(QStringLiteral("Linktel"), QStringLiteral("联系方式"), TFieldType::String, 50),
         Fld(QStringLiteral("BeginDate"), QStringLiteral("起租日期"), TFieldType::Date),
         Fld(QStringLiteral("EndDate"), QStringLiteral("到期日期"), TFieldType::Date),
         Fld(QStringLiteral("ContractCode"), QStringLiteral("合同编号"), TFieldType::String, 30),
         MoneyFld(QStringLiteral("DayPrice"), QStringLiteral("单价(天)")),
         MoneyFld(QStringLiteral("TotalFund"), QStringLiteral("总价")),
         Fld(QStringLiteral("Handman"), QStringLiteral("经办人"), TFieldType::String, 30),
         Fld(QStringLiteral("Contents"), QStringLiteral("主要条款"), TFieldType::Memo),
         Fld(QStringLiteral("Notes"), QStringLiteral("备注"), TFieldType::String, 150),
         Fld(QStringLiteral("ReturnDate"), QStringLiteral("归还日期"), TFieldType::Date)});
    return desc;
}

const TCriteriaDesc &Rents::Criteria()
{
    using C = TCriterionDesc;
    // Each date range is a From/To pair on one column. IsReturn tests ReturnDate for null and has
    // no caption; ApplyOption sets it.
    static const TCriteriaDesc desc({
        {QStringLiteral("Id"), QString(), C::Equals, {QStringLiteral("r.Id")}},
        {QStringLiteral("Lessee"), QStringLiteral("承租方"), C::Keyword,
         {QStringLiteral("r.Lessee"), QStringLiteral("r.Linkman"), QStringLiteral("r.Linktel")}},
        {QStringLiteral("AssetId"), QString(), C::Equals, {QStringLiteral("r.AssetId")}},
        {QStringLiteral("AssetCode"), QStringLiteral("设备编号"), C::Contains, {QStringLiteral("e.Code")}, 30},
        {QStringLiteral("RentDate1"), QStringLiteral("签约日期"), C::DateFrom, {QStringLiteral("r.RentDate")}},
        {QStringLiteral("RentDate2"), QStringLiteral("至"), C::DateTo, {QStringLiteral("r.RentDate")}},
        {QStringLiteral("EndDate1"), QStringLiteral("到期日期"), C::DateFrom, {QStringLiteral("r.EndDate")}},
        {QStringLiteral("EndDate2"), QStringLiteral("至"), C::DateTo, {QStringLiteral("r.EndDate")}},
        {QStringLiteral("ReturnDate1"), QStringLiteral("归还日期"), C::DateFrom, {QStringLiteral("r.ReturnDate")}},
        {QStringLiteral("ReturnDate2"), QStringLiteral("至"), C::DateTo, {QStringLiteral("r.ReturnDate")}},
        {QStringLiteral("IsReturn"), QString(), C::NullTest, {QStringLiteral("r.ReturnDate")}},
    });
    return desc;
}

const TWorkflowDesc &Rents::Workflow()
{
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d = Bizlay::Describe(QStringLiteral("TRent"));
        d.table = &Table();
        d.from = QStringLiteral("rents r left join equipments e on r.AssetId=e.Id");
        d.viewRight = ViewRight; // the rentals list
        d.listReportGroup = ListReportGroup;
        return d;
    }();
    return desc;
}

Rents::TPeriod Rents::Period(const TRecord &rental)
{
    TPeriod period;
    // A rental counts as returned once ReturnDate holds any value, whatever its due date.
    period.returned = !rental.IsNull(QStringLiteral("ReturnDate"));
    const QDate begin = rental.AsDate(QStringLiteral("BeginDate"));
    const QDate end = rental.AsDate(period.returned ? QStringLiteral("ReturnDate") : QStringLiteral("EndDate"));
    // A missing date, or an end before the begin, leaves days at -1 and amount at 0, though
    // returned is still set.
    if (!begin.isValid() || !end.isValid() || end < begin)
        return period;
    // The contract's days: from the begin date to the day it ends, not both counted (the 1st to
    // the 11th is 10 days of rent).
    period.days = int(begin.daysTo(end));
    // Rounded to cents: 3 days at 0.333 give 0.999, times 100 is 99.9, which rounds to 100, so the
    // amount is 1.00.
    period.amount = std::round(period.days * rental.AsFloat(QStringLiteral("DayPrice")) * 100.0) / 100.0;
    return period;
}

// ---------------------------------------------------------------------------------------------

TRentWhere::TRentWhere(QObject *parent) : TCustomWhere(parent)
{
    Rents::Criteria().DeclareFields(*this);
}

QStringList TRentWhere::OptionTexts()
{
    return {QStringLiteral("不限"), QStringLiteral("本周到期"), QStringLiteral("超期未还"),
            QStringLiteral("所有已归还"), QStringLiteral("所有未归还")};
}

void TRentWhere::ApplyOption(TOption option, const QDateTime &now)
{
    TDataSet *ds = DataSet();
    // SetValue needs the criteria record in edit state; a record already being edited is left as
    // it is.
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    auto set = [&](const char *name, const QVariant &value) {
        FieldByName(QLatin1String(name))->SetValue(value);
    };
    // Each option writes only its own fields over whatever the date boxes hold. AnyRental writes
    // nothing, so the boxes' values stay.
    switch (option) {
    case AnyRental: break;
    case DueThisWeek:
        set("EndDate1", WeekStart(now).date());
        set("EndDate2", WeekEnd(now).date());
        set("IsReturn", false);
        break;
    case Overdue:
        set("EndDate2", now.date());
        set("IsReturn", false);
        break;
    case AllReturned: set("IsReturn", true); break;
    case AllOut: set("IsReturn", false); break;
    }
}

TRentSet::TRentSet(QObject *parent) : TQuerySet(parent)
{
    Rents::Table().DeclareFields(*this);
}

int TRentSet::Query(const TRentWhere &where)
{
    const TRowSource source(Rents::Workflow().from);
    const TWhereBuilder builder = source.Where(Rents::Criteria(), where);
    return OpenSql(
        source.Select(Rents::Table().SelectList(), builder, QStringLiteral("order by r.Id")),
        builder.Params());
}

int TRentSet::Count(const TRentWhere &where)
{
    const TRowSource source(Rents::Workflow().from);
    // Same source and criteria as Query, so the count matches the rows Query would open.
    return source.Count(source.Where(Rents::Criteria(), where));
}

QList<int> TRentSet::OverdueAssets(const QDateTime &now)
{
    return rentedAssets([&](TWhereBuilder &where) {
        where.Add(QStringLiteral("r.EndDate<:Day and r.ReturnDate is null"),
                  {DBParam(QStringLiteral("Day"), now.date().addDays(1))});
    });
}

QList<int> TRentSet::RentedAssets()
{
    // Every rental not yet returned, whatever its dates; an asset with several open rentals
    // appears once.
    return rentedAssets(
        [](TWhereBuilder &where) { where.Add(QStringLiteral("r.ReturnDate is null")); });
}
