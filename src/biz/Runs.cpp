/*
 * Describes the run columns once and reuses them both for one equipment's running-record window
 * and for the list of open runs, which adds three equipment columns read through the join in
 * Runs::From. TRunSet opens one equipment's runs through a TRowSource, so the operator's
 * restriction applies. PowerOn and PowerOff write to the database first and copy the written
 * values into the shown rows through put only once the write took. Oning is the state they share:
 * the asset id while a run is open and null after power-off. The PowerOn guard, the PowerOff where
 * clause, RunningTable's list and RunningAssets all test it. StepAsset and RunningAssets answer
 * straight from the source without opening a set.
 */
#include "Runs.h"

#include "RowSource.h"
#include "dzLib.h"

#include <cmath>

namespace {
// RunningTable inserts its equipment columns at index 3, so Id, AssetId and Oning must stay the
// first three entries for those columns to land before OnTime.
QList<TFieldDesc> runFields()
{
    // Every time column shows whole seconds and is 130 wide.
    auto when = [](const char *column, const char *label) {
        TFieldDesc f = Fld(QLatin1String(column), QString::fromUtf8(label), TFieldType::DateTime);
        f.format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        f.width = 130;
        return f;
    };
    // Text columns default to 30 characters; the two notes take 250.
    auto who = [](const char *column, const char *label, int size = 30) {
        return Fld(QLatin1String(column), QString::fromUtf8(label), TFieldType::String, size);
    };
    // Two decimals, matching the rounding in RunHours.
    TFieldDesc hours = Fld(QStringLiteral("RunTimes"), QStringLiteral("运行台时"), TFieldType::Float);
    hours.format = QStringLiteral("0.00");
    return {HiddenFld(QStringLiteral("Id")),
            HiddenFld(QStringLiteral("AssetId")),
            HiddenFld(QStringLiteral("Oning")),
            when("OnTime", "开机时间"),
            who("OnMan", "开机人"),
            who("OnNote", "开机备注", 250),
            who("OnBillman", "填报人"),
            when("OnBillTime", "填报时间"),
            when("OffTime", "关机时间"),
            who("OffMan", "关机人"),
            who("OffNote", "关机备注", 250),
            Hidden(who("OffBillman", "关机填报人")),
            Hidden(when("OffBillTime", "关机填报时间")),
            hours};
}

// An empty text is written as null, so a blank field never stores an empty string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An unset (invalid) time is written as null.
QVariant timeOrNull(const QDateTime &t)
{
    return t.isValid() ? QVariant(t) : QVariant();
}
} // namespace

// Built on the first call and shared by every later caller.
const TTableDesc &Runs::Table()
{
    static const TTableDesc desc(QStringLiteral("runs"), QStringLiteral("r"), runFields());
    return desc;
}

const TTableDesc &Runs::RunningTable()
{
    static const TTableDesc desc = [] {
        auto asset = [](const char *column, const char *label, const char *expression) {
            return Joined(Fld(QLatin1String(column), QString::fromUtf8(label), TFieldType::String, 50),
                          QLatin1String(expression));
        };
        QList<TFieldDesc> fields = runFields();
        // Each insert goes in at index 3 and pushes the previous one right, so these three end in
        // the order Code, Name, PartNo, between Oning and OnTime.
        fields.insert(3, asset("AssetPartno", "型号规格", "e.PartNo"));
        fields.insert(3, asset("AssetName", "设备名称", "e.EqiName"));
        fields.insert(3, asset("AssetCode", "设备编号", "e.Code"));
        return TTableDesc(QStringLiteral("runs"), QStringLiteral("r"), fields);
    }();
    return desc;
}

const QString &Runs::From()
{
    // The join to equipments as e lets TRowSource add the restriction on the equipment; every
    // condition below names the runs as r.
    static const QString from = QStringLiteral("runs r left join equipments e on r.AssetId=e.Id");
    return from;
}

double Runs::RunHours(const QDateTime &on, const QDateTime &off)
{
    // Both times are cut to whole seconds before this is called. For example, 08:00:00 to 10:20:00
    // is 8400 s, and 8400/3600×100 = 233.33 rounds to 233, giving 2.33.
    const qint64 seconds = on.secsTo(off);
    return std::round(double(seconds) / 3600.0 * 100.0) / 100.0;
}

// ---------------------------------------------------------------------------------------------
// TRunSet

TRunSet::TRunSet(QObject *parent) : TQuerySet(parent)
{
    // The set's fields come from the shared description, so Current and put can address them by
    // name.
    Runs::Table().DeclareFields(*this);
}

int TRunSet::Open(int assetId)
{
    m_assetId = assetId;
    const TRowSource source(Runs::From());
    // Starting from the restriction means an equipment outside the operator's reach shows no runs.
    TWhereBuilder where = source.Where();
    where.Add(QStringLiteral("r.AssetId=:AssetId"), {DBParam(QStringLiteral("AssetId"), assetId)});
    const int rows =
        OpenSql(source.Select(Runs::Table().SelectList(), where, QStringLiteral("order by r.Id")),
                where.Params());
    // The cursor is placed on the newest run, which is where an open run normally is.
    DataSet()->Last();
    return rows;
}

bool TRunSet::LocateOpenRun()
{
    TDataSet *ds = DataSet();
    if (!ds->Active())
        return false;
    // The open run is normally the last one: look from the end.
    for (ds->Last(); !ds->Bof(); ds->Prior()) {
        // A null OffTime marks the open run; the row stays current when one is found.
        if (FieldByName(QStringLiteral("OffTime"))->IsNull())
            return true;
        // The loop ends once the first record has been tested.
        if (ds->RecNo() == 1)
            break;
    }
    // Without an open run, the cursor goes back to the newest row.
    ds->Last();
    return false;
}

TRunOffData TRunSet::Current() const
{
    TRunOffData d;
    // An inactive or empty set gives a default record with Id 0.
    if (!Active() || RecordCount() == 0)
        return d;
    auto f = [this](const char *name) { return FieldByName(QLatin1String(name)); };
    d.Id = f("Id")->AsInteger();
    d.AssetId = f("AssetId")->AsInteger();
    d.OnTime = f("OnTime")->AsDateTime();
    d.OnMan = f("OnMan")->AsString();
    d.OnNote = f("OnNote")->AsString();
    d.OnBillman = f("OnBillman")->AsString();
    d.OnBillTime = f("OnBillTime")->AsDateTime();
    d.OffTime = f("OffTime")->AsDateTime();
    d.OffMan = f("OffMan")->AsString();
    d.OffNote = f("OffNote")->AsString();
    d.OffBillman = f("OffBillman")->AsString();
    d.OffBillTime = f("OffBillTime")->AsDateTime();
    d.RunTimes = f("RunTimes")->AsFloat();
    return d;
}

void TRunSet::put(const TRunOffData &d, bool closed)
{
    // For an open run, the off columns and RunTimes go in as null and Oning carries the asset id;
    // for a closed run, Oning is null and the off values are kept.
    const auto off = [closed](const QVariant &v) { return closed ? v : QVariant(); };
    PutRow(QStringLiteral("Id"), d.Id,
           {{QStringLiteral("Id"), d.Id},
            {QStringLiteral("AssetId"), d.AssetId},
            {QStringLiteral("Oning"), closed ? QVariant() : QVariant(d.AssetId)},
            {QStringLiteral("OnTime"), timeOrNull(d.OnTime)},
            {QStringLiteral("OnMan"), textOrNull(d.OnMan)},
            {QStringLiteral("OnNote"), textOrNull(d.OnNote)},
            {QStringLiteral("OnBillman"), textOrNull(d.OnBillman)},
            {QStringLiteral("OnBillTime"), timeOrNull(d.OnBillTime)},
            {QStringLiteral("OffTime"), off(timeOrNull(d.OffTime))},
            {QStringLiteral("OffMan"), off(textOrNull(d.OffMan))},
            {QStringLiteral("OffNote"), off(textOrNull(d.OffNote))},
            {QStringLiteral("OffBillman"), off(textOrNull(d.OffBillman))},
            {QStringLiteral("OffBillTime"), off(timeOrNull(d.OffBillTime))},
            {QStringLiteral("RunTimes"), off(d.RunTimes)}});
}

TRunResult TRunSet::PowerOn(TRunOnData &data, TDatabase &db)
{
    // Milliseconds are dropped so the stored time and RunHours work in whole seconds; 08:00:00.750
    // becomes 08:00:00.
    const QTime t = data.OnTime.time();
    data.OnTime.setTime(QTime(t.hour(), t.minute(), t.second()));
    TTransaction tr(db);
    // The guard: no open run of the equipment. SQLite's write transaction holds the file, so the
    // test and the insert are one step; on PostgreSQL the unique index on the open runs refuses
    // a second one that slipped in between.
    const bool running = db.Scalar(QStringLiteral("select count(*) from runs where Oning=:AssetId"),
                                   {DBParam(QStringLiteral("AssetId"), data.AssetId)})
                             .toInt()
                         > 0;
    // id stays 0 both when the guard finds an open run and when the insert hits the unique index,
    // and both end in the same stale reply.
    int id = 0;
    if (!running) {
        try {
            id = db.InsertWithNewId(QStringLiteral("runs"), [&](int newId) {
                // The new run gets Oning set to the asset id, which marks it open and makes it
                // count for the guard and the index.
                return db.ExecSQL(
                    QStringLiteral("insert into runs(AssetId, Oning, OnTime, OnMan, OnNote, OnBillman, "
                                   "OnBillTime, Id)values(:AssetId, :Oning, :OnTime, :OnMan, :OnNote, "
                                   ":OnBillman, :OnBillTime, :Id)"),
                    {DBParam(QStringLiteral("AssetId"), data.AssetId),
                     DBParam(QStringLiteral("Oning"), data.AssetId),
                     DBParam(QStringLiteral("OnTime"), data.OnTime),
                     DBParam(QStringLiteral("OnMan"), textOrNull(data.OnMan)),
                     DBParam(QStringLiteral("OnNote"), textOrNull(data.OnNote)),
                     DBParam(QStringLiteral("OnBillman"), textOrNull(data.OnBillman)),
                     DBParam(QStringLiteral("OnBillTime"), timeOrNull(data.OnBillTime)),
                     DBParam(QStringLiteral("Id"), newId)});
            });
        } catch (const EDatabaseError &e) {
            // Only a unique violation means another workstation got in first; any other database
            // error propagates.
            if (!e.IsUniqueViolation())
                throw;
        }
    }
    if (id == 0) {
        tr.rollback();
        ShowInfo(Runs::AlreadyRunning());
        return TRunResult::Stale;
    }
    // The commit comes before the shown rows change. The copy into a TRunOffData leaves the off
    // fields default, and put writes them as null.
    tr.commit();
    data.Id = id;
    TRunOffData shown;
    static_cast<TRunOnData &>(shown) = data;
    put(shown, false);
    return TRunResult::Done;
}

TRunResult TRunSet::PowerOff(TRunOffData &data, TDatabase &db)
{
    // The off time is cut to whole seconds like the on time, before the two are compared.
    const QTime t = data.OffTime.time();
    data.OffTime.setTime(QTime(t.hour(), t.minute(), t.second()));
    // An equal off time is allowed and gives 0 hours.
    if (data.OffTime < data.OnTime) {
        ShowInfo(Runs::OffBeforeOn());
        return TRunResult::Refused;
    }
    data.RunTimes = Runs::RunHours(data.OnTime, data.OffTime);
    // Matching on Oning as well as Id updates the row only while the run is still open; once
    // another workstation has closed it, Oning is null and no row changes.
    const int rows = db.ExecSQL(
        QStringLiteral("update runs set Oning=null, OffTime=:OffTime, OffMan=:OffMan, OffNote=:OffNote, "
                       "OffBillman=:OffBillman, OffBillTime=:OffBillTime, RunTimes=:RunTimes "
                       "where Oning=:Oning and Id=:Id"),
        {DBParam(QStringLiteral("OffTime"), data.OffTime),
         DBParam(QStringLiteral("OffMan"), textOrNull(data.OffMan)),
         DBParam(QStringLiteral("OffNote"), textOrNull(data.OffNote)),
         DBParam(QStringLiteral("OffBillman"), textOrNull(data.OffBillman)),
         DBParam(QStringLiteral("OffBillTime"), timeOrNull(data.OffBillTime)),
         DBParam(QStringLiteral("RunTimes"), data.RunTimes),
         DBParam(QStringLiteral("Oning"), data.AssetId), DBParam(QStringLiteral("Id"), data.Id)});
    // On a stale reply, data already carries the computed RunTimes, but the shown row is left as
    // it was.
    if (rows != 1) {
        ShowInfo(Runs::AlreadyStopped());
        return TRunResult::Stale;
    }
    put(data, true);
    return TRunResult::Done;
}

int TRunSet::StepAsset(int assetId, int direction, TDatabase &db)
{
    const TRowSource source(Runs::From(), db);
    QVariant mine;
    // mine becomes the given equipment's newest run id within the restriction, or stays null when
    // there is none or assetId is not positive.
    if (assetId > 0) {
        TWhereBuilder own = source.Where();
        own.Add(QStringLiteral("r.AssetId=:AssetId"),
                {DBParam(QStringLiteral("AssetId"), assetId)});
        mine = source.Scalar(QStringLiteral("max(r.Id)"), own);
    }
    // An equipment without runs has no place in the order: prior turns into last (3) and next into
    // first (0). For example, direction 1 with assetId 0 becomes 3.
    if (mine.isNull() && (direction == 1 || direction == 2))
        direction = direction == 1 ? 3 : 0;
    TWhereBuilder where = source.Where();
    // For last (3) and any other direction, the tail takes the run with the highest id overall.
    QString tail = QStringLiteral("order by r.Id desc limit 1");
    switch (direction) {
    case 0:
        // Grouping per equipment and ordering by its newest run picks the equipment whose newest
        // run is the oldest.
        tail = QStringLiteral("group by r.AssetId order by max(r.Id) limit 1");
        break;
    case 1:
    case 2:
        // A run is its equipment's newest when no later run of the equipment exists.
        where.Add(QStringLiteral(
            "not exists (select 1 from runs x where x.AssetId=r.AssetId and x.Id>r.Id)"));
        where.Add(direction == 1 ? QStringLiteral("r.Id<:Id") : QStringLiteral("r.Id>:Id"),
                  {DBParam(QStringLiteral("Id"), mine)});
        if (direction == 2)
            tail = QStringLiteral("order by r.Id limit 1");
        break;
    default:
        break;
    }
    const QVariant found = source.Scalar(QStringLiteral("r.AssetId"), where, tail);
    // At either end, prior and next keep the given equipment; first and last give 0 when no run is
    // found.
    if (found.isNull())
        return direction == 1 || direction == 2 ? assetId : 0;
    return found.toInt();
}

// ---------------------------------------------------------------------------------------------
// TRunonSet

TRunonSet::TRunonSet(QObject *parent) : TQuerySet(parent)
{
    Runs::RunningTable().DeclareFields(*this);
}

int TRunonSet::Query(const QString &assetCode, const QDate &from, const QDate &to)
{
    const TRowSource source(Runs::From());
    // Only open runs are listed: those whose Oning is still set.
    TWhereBuilder where = source.Where();
    where.Add(QStringLiteral("r.Oning is not null"));
    where.Contains(QStringLiteral("e.Code"), assetCode.trimmed());
    where.DateFrom(QStringLiteral("r.OnTime"), from);
    where.DateTo(QStringLiteral("r.OnTime"), to);
    return OpenSql(
        source.Select(Runs::RunningTable().SelectList(), where, QStringLiteral("order by r.Id")),
        where.Params());
}

QList<int> TRunonSet::RunningAssets()
{
    const TRowSource source(Runs::From());
    // Oning is set only on open runs, so its distinct values are exactly the equipment running
    // now.
    return source.Ids(QStringLiteral("r.Oning"), source.Where());
}
