#pragma once
// Running records: each power-on and power-off of an equipment, who did it, and the running hours
// between them. A run is open from its power-on until its power-off; while it is open the row
// carries the equipment's id in Oning, which a unique index keeps to one open run per equipment,
// so two workstations cannot switch the same machine on twice.

#include "FieldDesc.h"
#include "QuerySet.h"

#include <QDateTime>
#include <QList>

namespace Runs {
constexpr int EditLayout = 153;
constexpr int RunningLayout = 202;
constexpr int ReportGroup = 138;

// The runs of one equipment as the running-record window shows them.
const TTableDesc &Table();
// The open runs with their equipment's code, name and model ("设备运行中").
const TTableDesc &RunningTable();
// What the runs are read from: with their equipment, whose restriction they share.
const QString &From();

// The running hours between two times: whole seconds in hours, to two decimals.
double RunHours(const QDateTime &on, const QDateTime &off);

// What the power commands say when they refuse.
inline QString AlreadyRunning()
{
    return QStringLiteral("该设备已经开机(可能是其他工作站刚开的机), 运行记录已重新读取");
}
inline QString AlreadyStopped()
{
    return QStringLiteral("该运行记录已经停机(可能是其他工作站刚停的机), 运行记录已重新读取");
}
inline QString OffBeforeOn() { return QStringLiteral("关机时间不能早于开机时间"); }
} // namespace Runs

struct TRunOnData
{
    int Id = 0;
    int AssetId = 0;
    QDateTime OnTime;
    QString OnMan;
    QString OnNote;
    QString OnBillman;
    QDateTime OnBillTime;
};

struct TRunOffData : TRunOnData
{
    QDateTime OffTime;
    QString OffMan;
    QString OffNote;
    QString OffBillman;
    QDateTime OffBillTime;
    double RunTimes = 0;
};

// How a power-on or power-off ended; a refusal has shown its message.
enum class TRunResult {
    Done,
    Refused, // what was entered cannot be taken (an off time before the on time)
    Stale,   // another workstation switched the equipment on or off meanwhile
};

// The runs of one equipment.
class TRunSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TRunSet(QObject *parent = nullptr);

    // Every run of the equipment in id order, the cursor on the last; returns the row count.
    int Open(int assetId);
    int AssetId() const { return m_assetId; }
    // Whether the shown runs hold an open one (its row then is current).
    bool LocateOpenRun();
    // The current row as a power-off starts from it.
    TRunOffData Current() const;

    // Switches the equipment on: the recorder and the record time are stamped, the run gets the
    // next id and joins the shown rows. Stale (after its message) when the equipment already has
    // an open run, which another workstation may have started meanwhile.
    TRunResult PowerOn(TRunOnData &data, TDatabase &db = TDatabase::Instance());
    // Switches the open run off: the running hours are computed, the recorder stamped and the
    // row updated only while the run is still open. Refused (after its message) when the off time
    // is before the on time, stale when the run was closed meanwhile.
    TRunResult PowerOff(TRunOffData &data, TDatabase &db = TDatabase::Instance());

    // The equipment that have runs, in the order of their newest run: first (0), prior (1), next
    // (2) or last (3) from the given one; 0 when there is none (at either end: the given one).
    static int StepAsset(int assetId, int direction, TDatabase &db = TDatabase::Instance());

private:
    void put(const TRunOffData &data, bool closed);

    int m_assetId = 0;
};

// The equipment running now: their open runs.
class TRunonSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TRunonSet(QObject *parent = nullptr);

    // Every open run in id order; an equipment code narrows it (contains) and a date range the
    // power-on day. Returns the row count.
    int Query(const QString &assetCode = QString(), const QDate &from = QDate(), const QDate &to = QDate());
    // The running equipment's ids.
    static QList<int> RunningAssets();
};
