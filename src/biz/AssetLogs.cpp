/*
 * Describes the general log and the equipment change log for their query sets, and writes the
 * equipment change log. The table and criteria descriptors are function-local statics built on
 * first use. TLogset and TEquiplogsReport declare their fields from these descriptors and build
 * their where clauses from their where objects. WriteChanges compares a before and an after record
 * field by field through ValueText. When anything differs, it inserts one equiplogs header and one
 * equiplogsdl row per changed field, using the caller's database.
 */
#include "AssetLogs.h"

#include "RowSource.h"
#include "Workflow.h"

#include <QSysInfo>

namespace {
using S = QString;

TFieldDesc text(const QString &column, const QString &label, int size)
{
    // A shorthand for a String field of the given size.
    return Fld(column, label, TFieldType::String, size);
}

// Joins each change header to its detail rows and its equipment; ReportTable and ReportCriteria
// refer to the aliases m, d and e.
const QString ReportFrom = QStringLiteral(
    "(equiplogs m join equiplogsdl d on m.Id=d.LogId) join equipments e on m.EquipId=e.Id");
} // namespace

const TTableDesc &AssetLogs::LogTable()
{
    static const TTableDesc desc(
        S("logs"), QString(),
        {Fld(S("Id"), S("Id"), TFieldType::Integer), text(S("Actname"), S("行为"), 50),
         Fld(S("Details"), S("行为描述"), TFieldType::Memo), text(S("Results"), S("结果"), 20),
         text(S("Handman"), S("操作员"), 30),
         Fld(S("Logtime"), S("操作时间"), TFieldType::DateTime),
         text(S("ComputName"), S("计算机名称"), 50), text(S("ComputIp"), S("客户端IP"), 20)});
    return desc;
}

const TCriteriaDesc &AssetLogs::LogCriteria()
{
    using C = TCriterionDesc;
    static const TCriteriaDesc desc({
        {S("Id"), QString(), C::Equals, {S("Id")}},
        {S("Actname"), S("行为"), C::Like, {S("Actname")}},
        {S("Details"), S("行为描述"), C::Like, {S("Details")}},
        {S("Handman"), S("操作员"), C::Like, {S("Handman")}},
        {S("ComputName"), S("计算机名称"), C::Like, {S("ComputName")}},
        {S("ComputIp"), S("访问者IP"), C::Like, {S("ComputIp")}},
        {S("Logtime1"), S("时间"), C::DateFrom, {S("Logtime")}},
        {S("Logtime2"), S("至"), C::DateTo, {S("Logtime")}},
    });
    return desc;
}

QStringList AssetLogs::ActionNames()
{
    return {S("添加设备"), S("修改设备基本信息"), S("修改设备扩展信息"), S("删除设备")};
}

const TTableDesc &AssetLogs::ChangeTable()
{
    static const TTableDesc desc(S("equiplogs"), S("m"),
                                 {Fld(S("Id"), S("Id"), TFieldType::Integer),
                                  Fld(S("EquipId"), S("EquipId"), TFieldType::Integer),
                                  text(S("Updateman"), S("修改人"), 30),
                                  Fld(S("UpdateTime"), S("修改时间"), TFieldType::DateTime),
                                  text(S("ComputName"), S("计算机名称"), 50),
                                  text(S("ComputIp"), S("客户端IP"), 20)});
    return desc;
}

const TTableDesc &AssetLogs::ReportTable()
{
    // Joined fields name the d. or e. expression they are read from. LogId, FldName and EquipId
    // are wrapped in Hidden.
    static const TTableDesc desc(
        S("equiplogs"), S("m"),
        {Joined(text(S("EqiCode"), S("设备编号"), 30), S("e.Code")),
         Joined(text(S("EqiName"), S("设备名称"), 50), S("e.EqiName")),
         Joined(text(S("EqiPartNo"), S("型号规格"), 50), S("e.PartNo")),
         Hidden(Joined(Fld(S("LogId"), S("LogId"), TFieldType::Integer), S("d.LogId"))),
         Hidden(Joined(text(S("FldName"), S("字段名称"), 30), S("d.FldName"))),
         Joined(text(S("FldLabel"), S("项目名称"), 50), S("d.FldLabel")),
         Joined(Fld(S("OldValue"), S("改前"), TFieldType::Memo), S("d.OldValue")),
         Joined(Fld(S("NewValue"), S("改后"), TFieldType::Memo), S("d.NewValue")),
         Hidden(Fld(S("EquipId"), S("EquipId"), TFieldType::Integer)),
         text(S("Updateman"), S("修改人"), 30),
         Fld(S("UpdateTime"), S("修改时间"), TFieldType::DateTime),
         text(S("ComputName"), S("计算机名称"), 50), text(S("ComputIp"), S("客户端IP"), 20)});
    return desc;
}

const TCriteriaDesc &AssetLogs::ReportCriteria()
{
    using C = TCriterionDesc;
    static const TCriteriaDesc desc({
        {S("FldName"), QString(), C::Is, {S("d.FldName")}},
        {S("FldLabel"), S("修改项目"), C::Is, {S("d.FldLabel")}},
        {S("OldValue"), S("改前"), C::Contains, {S("d.OldValue")}},
        {S("NewValue"), S("改后"), C::Contains, {S("d.NewValue")}},
        {S("EquipId"), QString(), C::Equals, {S("m.EquipId")}},
        {S("Updateman"), S("修改人"), C::Is, {S("m.Updateman")}},
        {S("UpdateTime1"), S("修改时间"), C::DateFrom, {S("m.UpdateTime")}},
        {S("UpdateTime2"), S("至"), C::DateTo, {S("m.UpdateTime")}},
        {S("ComputName"), S("计算机名称"), C::Is, {S("m.ComputName")}},
    });
    return desc;
}

QString AssetLogs::ValueText(const TFieldDesc &f, const QVariant &value)
{
    // Bound runs first so that both sides of a comparison go through the same conversion. A null
    // result gives an empty text.
    const QVariant v = TTableWriter::Bound(f, value);
    if (v.isNull())
        return {};
    switch (f.type) {
    case TFieldType::Float:
        // With 15 significant digits, 2 and 2.0 log the same text "2".
        return QString::number(v.toDouble(), 'g', 15);
    case TFieldType::Date:
        return v.toDate().toString(S("yyyy-MM-dd"));
    case TFieldType::DateTime: {
        const QDateTime t = v.toDateTime();
        // A time of exactly 00:00 falls back to the date-only format, so a date kept in a DateTime
        // field shows no time.
        return t.toString(t.time() == QTime(0, 0) ? S("yyyy-MM-dd") : S("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

int AssetLogs::WriteChanges(TDatabase &db, const TTableDesc &table, int equipId,
                            const TRecord &before, const TRecord &after)
{
    struct Change
    {
        const TFieldDesc *field;
        QString oldValue, newValue;
    };
    QList<Change> changes;
    for (const TFieldDesc &f : table.Fields()) {
        // Skips unstored fields, key fields and any column the after record lacks, so a partial
        // after record logs only what it carries.
        if (!f.Stored() || f.key || !after.Has(f.column))
            continue;
        const QString was = ValueText(f, before.Value(f.column));
        const QString is = ValueText(f, after.Value(f.column));
        if (was != is)
            changes << Change{&f, was, is};
    }
    // When nothing differs, no header is written and 0 is returned.
    if (changes.isEmpty())
        return 0;

    TRecord log(&ChangeTable());
    log.SetValue(S("EquipId"), equipId);
    log.SetValue(S("Updateman"), TBizOperator::LoginName());
    // The time comes from the server through the same db that the log rows are written to.
    log.SetValue(S("UpdateTime"), TBizOperator::ServerTime(db));
    // The host name is cut to 50 characters, the size of ComputName; ComputIp is left unset here.
    log.SetValue(S("ComputName"), QSysInfo::machineHostName().left(50));
    // Insert returns the new header's id, and every detail row refers to it.
    const int logId = TTableWriter(ChangeTable(), db).Insert(log);
    for (const Change &c : changes)
        db.ExecSQL(S("insert into equiplogsdl (LogId, FldName, FldLabel, OldValue, NewValue) "
                     "values (:LogId, :FldName, :FldLabel, :OldValue, :NewValue)"),
                   {DBParam(S("LogId"), logId), DBParam(S("FldName"), c.field->column),
                    DBParam(S("FldLabel"), table.Caption(*c.field).left(50)),
                    DBParam(S("OldValue"), c.oldValue), DBParam(S("NewValue"), c.newValue)});
    return int(changes.size());
}

// ---------------------------------------------------------------------------------------------

TLogWhere::TLogWhere(QObject *parent)
    : TCustomWhere(parent)
{
    AssetLogs::LogCriteria().DeclareFields(*this);
}

TLogset::TLogset(QObject *parent)
    : TQuerySet(parent)
    , m_where(new TLogWhere(this))
{
    AssetLogs::LogTable().DeclareFields(*this);
}

// builder.Where() follows the table name directly, so its text supplies its own keyword or is
// empty. Newest entries come first.
int TLogset::Query()
{
    TWhereBuilder builder;
    AssetLogs::LogCriteria().Apply(*m_where, builder);
    return OpenSql(S("select %1 from logs%2 order by Id desc")
                       .arg(AssetLogs::LogTable().SelectList(), builder.Where()),
                   builder.Params());
}

// Returns false for a closed or empty set. The current row is dropped locally only after the
// server reports exactly one row deleted.
bool TLogset::DeleteCurrent()
{
    TDataSet *ds = DataSet();
    if (!ds->Active() || ds->IsEmpty())
        return false;
    const int rows = Db().ExecSQL(S("delete from logs where Id=:Id"),
                                  {DBParam(S("Id"), ds->FieldByName(S("Id"))->AsInteger())});
    if (rows != 1)
        return false;
    ds->Delete();
    return true;
}

TEquiplogsWhere::TEquiplogsWhere(QObject *parent)
    : TCustomWhere(parent)
{
    AssetLogs::ReportCriteria().DeclareFields(*this);
}

TEquiplogsReport::TEquiplogsReport(QObject *parent)
    : TQuerySet(parent)
    , m_where(new TEquiplogsWhere(this))
{
    AssetLogs::ReportTable().DeclareFields(*this);
}

// The criteria are applied to the joined source, and rows are ordered by header and then by field
// name.
int TEquiplogsReport::Query()
{
    const TRowSource source(ReportFrom);
    const TWhereBuilder builder = source.Where(AssetLogs::ReportCriteria(), *m_where);
    return OpenSql(source.Select(AssetLogs::ReportTable().SelectList(), builder,
                                 S("order by m.Id, d.FldName")),
                   builder.Params());
}
