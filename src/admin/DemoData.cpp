/*
 * Fills a newly installed plant-maintenance database with a seeded history of equipment, spare
 * parts, stock bills, inspections, plans, repairs, running records and settings. TSize turns the
 * --size word into row targets and estimates. CheckTarget refuses a database whose schema is
 * incomplete or whose business tables hold rows, and InUse lists what the load will overwrite by
 * comparing with a scratch fresh install. Generate hands the work to TGenerator, whose run opens
 * one transaction, drops the indexes, runs the stages in a fixed order, rebuilds the indexes and
 * commits. Later stages read what earlier ones left in the generator's members, and every random
 * choice comes from one TRng seeded from the options.
 */
#include "DemoData.h"

#include "BulkInsert.h"
#include "Database.h"
#include "DemoText.h"
#include "Errors.h"
#include "Installer.h"
#include "Passwords.h"
#include "Rights.h"
#include "SqlFunctions.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Demo {

// Maps "demo", "mid" or "N-scale" to row targets. "demo" is a fixed small plant with a three-year
// history, "mid" is scale 1, and "N-scale" multiplies the mid counts by N with floors for tiny N.
// For example "2-scale" gives 10000 machines, 600 departments, 40000 parts, 42 operators (30 × √2
// rounded), 1,600,000 bill lines, 600,000 repairs and 2,400,000 running records. Any other word
// fails with a message, as does a scale of zero or less or one above 100.
bool TSize::Parse(const QString &text, TSize *size, QString *error)
{
    // The result is built in a local copy and stored through size only on success, so a rejected
    // text leaves *size as it was.
    TSize s;
    s.name = text;
    if (text == QLatin1String("demo")) {
        s.equipment = 60;
        s.departments = 12;
        s.parts = 300;
        s.operators = 5;
        s.years = 3;
        s.billLines = 3000;
        s.repairs = 600;
        s.runs = 3000;
        s.dianDays = 60;
        s.jianDays = 14;
        s.oilYears = 2;
        // maintained sets the counts of the per-machine side data (inspections, plans,
        // lubrication, special files) and starts equal to the register; SetRegister later changes
        // equipment but leaves maintained alone.
        s.maintained = s.equipment;
        *size = s;
        return true;
    }
    // Stays 0 only when the text does not match, which the check below rejects along with a
    // matched zero.
    double scale = 0;
    if (text == QLatin1String("mid")) {
        scale = 1;
    } else {
        // Digits with an optional decimal part before "-scale". No sign is accepted, so "-1-scale"
        // does not match, while "0-scale" matches and is then refused by the range check.
        static const QRegularExpression scaled(QStringLiteral("^(\\d+(?:\\.\\d+)?)-scale$"));
        const QRegularExpressionMatch m = scaled.match(text);
        if (m.hasMatch())
            scale = m.captured(1).toDouble();
        if (!m.hasMatch() || scale <= 0 || scale > 100) {
            *error = QStringLiteral("--size 只能是 demo, mid 或 N-scale (N 为 0 到 100 之间的倍数, "
                                    "例如 2-scale): %1")
                         .arg(text);
            return false;
        }
    }
    // Each count is the mid count times the scale, rounded, with a floor. For "0.01-scale":
    // equipment lround(50) = 50, departments max(12, 3) = 12, parts max(100, 200) = 200, bill
    // lines max(1000, 8000) = 8000.
    s.equipment = std::max(20, int(std::lround(5000 * scale)));
    s.departments = std::max(12, int(std::lround(300 * scale)));
    s.parts = std::max(100, int(std::lround(20000 * scale)));
    // Operators grow with the square root of the scale: 100-scale gives 300, and 0.01-scale gives
    // the floor of 5, which still leaves one operator for each of the five roles.
    s.operators = std::max(5, int(std::lround(30 * std::sqrt(scale))));
    // Scaled sizes share these spans: ten years of history, a year of spot inspection, sixty days
    // of team inspection and three years of lubrication.
    s.years = 10;
    s.billLines = std::max<qint64>(1000, std::llround(800000 * scale));
    s.repairs = std::max<qint64>(300, std::llround(300000 * scale));
    s.runs = std::max<qint64>(1000, std::llround(1200000 * scale));
    s.dianDays = 365;
    s.jianDays = 60;
    s.oilYears = 3;
    s.maintained = s.equipment;
    *size = s;
    return true;
}

// For mid: perMaintained = 9 + 120 + 41 + 36 = 206, so the estimate is 12.25 × 5000 + 2.25 × 20000
// + 1.25 × 800000 + 2.3 × 300000 + 1200000 + 206 × 5000 = 4,026,250 rows.
qint64 TSize::EstimatedRows() const
{
    // Rows per unit, as a mid-size plant comes out: the register with its changes, attachments,
    // fitted parts and logs; parts with their stock and repairs; bill lines with their bills;
    // repair orders with their parts and the requests; and per maintained machine its part
    // installations, plans, accidents, special records, spot and team inspections and
    // lubrication over their spans.
    const double perMaintained = 9.0 + 120.0 * dianDays / 365 + 41.0 * jianDays / 60 +
                                 36.0 * oilYears / 3;
    return std::llround(12.25 * equipment + 2.25 * parts + 1.25 * double(billLines) +
                        2.3 * double(repairs) + double(runs) + perMaintained * maintained);
}

// For mid: 150 × 1,200,000 + 100 × (4,026,250 − 1,200,000) = 180,000,000 + 282,625,000 =
// 462,625,000 bytes.
qint64 TSize::EstimatedBytes() const
{
    // With the indexes: a running record takes about half again a row of the rest.
    return 150 * runs + 100 * (EstimatedRows() - runs);
}

// Sets the register to n machines and scales the running records so that each machine keeps its
// share. Mid has 1,200,000 runs over 5000 machines, and n = 1000 gives 1,200,000 × 1000 / 5000 =
// 240,000. The count never drops below 1, and max(1, equipment) keeps an empty register from
// dividing by zero. The other counts stay as they are, maintained included.
void TSize::SetRegister(int n)
{
    // runs must be rescaled before equipment is overwritten; in the other order the ratio would be
    // n / n and runs would not change.
    runs = std::max<qint64>(1, std::llround(double(runs) * n / std::max(1, equipment)));
    equipment = n;
}

// Returns an empty string when the database can take the demo data, otherwise the reason. The
// schema check comes first and names only the first missing item. Then each of six core business
// tables must be empty: they are counted in turn, and the first one holding rows is reported.
QString CheckTarget(TDatabase &db)
{
    const QStringList missing = Installer::Check(db);
    if (!missing.isEmpty())
        return QStringLiteral("数据库结构不完整或不是当前版本(缺少 %1 等), 不能填入演示数据.")
            .arg(missing.first());
    // Only these tables decide. Tables a fresh installation fills (options, company) may hold
    // rows, and InUse reports how those differ.
    for (const char *table : {"equipments", "department", "parts", "partin", "repairs", "runs"}) {
        if (db.Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                .toLongLong() > 0)
            return QStringLiteral(
                       "数据库中已有业务数据(表 %1 不是空的), 演示数据只能填入新建的数据库.")
                .arg(QLatin1String(table));
    }
    return {};
}

// Installs a scratch SQLite database in a temporary directory and compares the target with it.
// Company row 1 and the option lists 900 to 902, which settings() overwrites, go into replaced
// with their current value when they differ from the fresh install. Any table whose row count
// differs goes into other with both counts. Failing to create the directory or to connect throws
// EError.
TInUse InUse(TDatabase &db)
{
    // The rows of a fresh installation, counted in one made for the purpose.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw EError(QStringLiteral("无法创建临时目录: %1").arg(dir.errorString()));
    Installer::TNewSQLiteFile scratch(dir.filePath(QStringLiteral("fresh.db")));
    TDatabase fresh;
    QString error;
    if (!fresh.TryConnect(scratch.ConnectionString(), &error))
        throw EError(error);
    Installer::Install(fresh);

    TInUse result;
    // The entries the demo data writes over, with what they hold now.
    const QString company = QStringLiteral(
        "select CompanyName, Manager, Tel, Fax, Address, Zip, Profile from Company where Id=1");
    // Flattens every column of every row into one list in query order, so comparing two lists
    // compares whole result sets value by value.
    auto texts = [](TDatabase &from, const QString &sql) {
        QStringList values;
        TRawQuery q(from, sql);
        q.Exec();
        while (q.Next())
            for (int i = 0; i < q.ColumnCount(); ++i)
                values << q.Value(i).toString();
        return values;
    };
    // now.value(0) is the company name, or an empty string when the target has no row 1.
    if (const QStringList now = texts(db, company); now != texts(fresh, company))
        result.replaced << QStringLiteral("公司资料 \"%1\"").arg(now.value(0));
    // These keys are the shift lists that settings() writes with update statements.
    const struct
    {
        int key;
        const char *name;
    } lists[] = {{900, "班次"}, {901, "班长"}, {902, "接班人员"}};
    for (const auto &l : lists) {
        const QString sql = QStringLiteral("select List from options where Key=%1").arg(l.key);
        if (const QStringList now = texts(db, sql); now != texts(fresh, sql))
            result.replaced << QStringLiteral("%1列表 \"%2\"")
                                   .arg(QString::fromUtf8(l.name), now.join(QLatin1Char(',')));
    }
    // Counted for each table Installer::Tables lists, so a table the fresh install leaves empty
    // shows up here as soon as it holds anything.
    for (const Installer::TTableDef &t : Installer::Tables()) {
        const QString sql = QStringLiteral("select count(*) from %1").arg(t.name);
        const qint64 rows = db.Scalar(sql).toLongLong();
        const qint64 installed = fresh.Scalar(sql).toLongLong();
        if (rows != installed)
            result.other << QStringLiteral("表 %1: %2 行(新安装时 %3 行)")
                                .arg(t.name)
                                .arg(rows)
                                .arg(installed);
    }
    return result;
}

namespace {
using namespace Text;

// Times in this file are seconds counted from midnight of Julian day 0: t = jd × 86400 + second of
// the day. stamp() splits such a time back, and t / DaySecs turns it into a day.
constexpr qint64 DaySecs = 86400;

// xoshiro256**: the same numbers on every platform and library, unlike the standard engines'
// distributions.
class TRng
{
public:
    // Fills the four state words one by one. Each time, the seed is advanced by a fixed odd step
    // and the result passes through two xor-shift-multiply rounds and a last xor-shift. All
    // arithmetic is on unsigned 64-bit values, so the products wrap the same way everywhere.
    explicit TRng(quint64 seed)
    {
        for (quint64 &word : m_s) {
            seed += 0x9e3779b97f4a7c15ULL;
            quint64 z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            word = z ^ (z >> 31);
        }
    }
    // The output is taken from the second state word (times 5, rotated left by 7, times 9) before
    // the four words are mixed by shifts and xors for the next call.
    quint64 next()
    {
        const quint64 result = rotl(m_s[1] * 5, 7) * 9;
        const quint64 t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    // Keeps the top 53 bits and scales them by 2^-53, giving a double in [0, 1) that is exact. It
    // never returns 1.0, which below(), range() and chance() rely on. below() and range() return
    // without drawing when their span holds one value or none, so such calls do not advance the
    // sequence. range(28800, 61200) draws one of 32401 values.
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    // 0 .. n-1
    qint64 below(qint64 n) { return n <= 1 ? 0 : qint64(unit() * double(n)); }
    // lo .. hi, both included
    qint64 range(qint64 lo, qint64 hi) { return hi <= lo ? lo : lo + below(hi - lo + 1); }
    // True with probability p: never for p ≤ 0 and always for p ≥ 1, since unit() stays below 1.
    bool chance(double p) { return unit() < p; }
    // A count with the given mean: its whole part plus one more with the fraction's chance.
    qint64 count(double mean)
    {
        // A mean of 2.3 gives 2, plus 1 when chance(0.3) succeeds. A mean below 1, such as a daily
        // bill rate of 0.4, gives 0 or 1.
        const double whole = std::floor(mean);
        return qint64(whole) + (chance(mean - whole) ? 1 : 0);
    }
    // Works on any array or container std::size accepts and returns what pool[0] returns, a
    // reference into the pool; callers that keep the value copy it into a string.
    template<class A> auto pick(const A &pool) -> decltype(pool[0])
    {
        return pool[size_t(below(qint64(std::size(pool))))];
    }

private:
    // Used here only with shifts of 7 and 45.
    static quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }
    quint64 m_s[4];
};

// Splits a column list at commas without trimming, so the lists are written without spaces.
QStringList columns(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

// The pattern must take exactly one %lld. snprintf cuts output longer than 95 bytes, and each
// Chinese character of a UTF-8 pattern counts as three bytes.
std::string format(const char *pattern, qint64 n)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, static_cast<long long>(n));
    return buf;
}

// Money in cents and prices in units of 10^-8, the forms the numeric columns take exactly.
TFixed money(qint64 cents)
{
    // An integer with its number of decimal places: money(12345) stands for 123.45 and
    // price(123456789) for 1.23456789.
    return {cents, 2};
}
TFixed price(qint64 units)
{
    return {units, 8};
}
// 10^8 price units per yuan divided by 10^2 cents per yuan.
constexpr qint64 CentUnits = 1000000; // price units per cent

// Example: 3 units at 1.23456789 (123456789 price units) give raw 370370367. Adding half a cent
// (500000) and dividing by 1000000 gives 370 cents, 3.70. The negative branch rounds the
// magnitude, so a return of 3 units gives exactly −370, the mirror of the issue.
qint64 lineFund(qint64 qty, qint64 priceUnits)
{
    // Qty × Price rounded to two decimals, half away from zero.
    const qint64 raw = qty * priceUnits;
    return raw >= 0 ? (raw + CentUnits / 2) / CentUnits : -((-raw + CentUnits / 2) / CentUnits);
}

// Splits a time into its Julian day and its second of the day. Times here are never negative, so /
// and % need no adjustment.
TStamp stamp(qint64 t)
{
    return {t / DaySecs, int(t % DaySecs)};
}

// "yyyymmddhhMMss" after a four-letter prefix: the bill numbers of the program, unique per
// kind as the program keeps them: a second bill of the kind in the same second gets "-2", a
// third "-3".
class TBillCodes
{
public:
    // Builds the prefix plus the digits of the stamp text, dropping the separators, and counts
    // issues per prefix and exact second. A third "BJNK" bill stamped in the same second brings
    // the counter to 3, so its code ends in "-3". Bills in other seconds or of other kinds start
    // again at 1.
    std::string operator()(const char *prefix, qint64 t)
    {
        std::string s = prefix;
        std::string day;
        AppendStamp(day, stamp(t));
        for (char c : day)
            if (c >= '0' && c <= '9')
                s += c;
        // The key is the first four characters, which is the prefix, since every caller passes
        // four letters. The inner map keeps one entry for each second in which a bill of the kind
        // was stamped.
        const int n = ++m_issued[s.substr(0, 4)][t];
        if (n > 1)
            s += '-' + std::to_string(n);
        return s;
    }

private:
    std::unordered_map<std::string, std::unordered_map<qint64, int>> m_issued;
};

// The code of a period unit by its careunits id, as the date functions take it.
const QString &periodUnit(int id)
{
    // Index 0 is unused. The ids 1 to 4 give "d", "ww", "m" and "yyyy", and the stages below pass
    // only those; id must lie in 0 .. 4.
    static const QString codes[] = {QString(), QStringLiteral("d"), QStringLiteral("ww"),
                                    QStringLiteral("m"), QStringLiteral("yyyy")};
    return codes[id];
}

// RoleCount is the number of roles and sizes the per-role arrays. hashPasswords hands out the
// roles in this order, cycling.
enum TRole { EquipmentClerk, StoreKeeper, Planner, Supervisor, TeamLeader, RoleCount };

// The right numbers of each role, without the four rights every operator gets in
// operatorsAndRights. Indexed by TRole, and role must be below RoleCount.
const std::vector<int> &roleRights(int role)
{
    static const std::vector<int> rights[RoleCount] = {
        {199, 118, 119, 120, 159, 121, 136, 127, 216, 203, 204, 205, 207, 208,
         209, 211, 212, 213, 156, 157, 158, 135, 128, 155, 165, 163, 164, 108},
        {178, 122, 151, 123, 124, 153, 154, 173, 152, 125, 167, 174,
         175, 177, 168, 169, 171, 145, 146, 147, 148, 149, 150},
        {184, 185, 188, 132, 103, 189, 190, 191, 193, 179, 180, 182, 143, 142, 144, 202,
         194, 195, 198, 133, 126, 200, 201, 165, 134, 160, 161, 162, 217, 218, 219},
        {153, 172, 152, 166, 174, 176, 168, 170, 203, 206, 207, 210,
         211, 214, 184, 186, 187, 132, 141, 190, 192, 179, 181, 183,
         194, 196, 197, 142, 165, 134, 215, 217, 220, 221, 109, Rights::PrintDesign},
        {217, 219, 142, 144, 194, 195, 133, 200},
    };
    return rights[role];
}

// One login as hashPasswords creates it; m_byRole stores its index in m_ops.
struct TOperatorRow
{
    std::string login;
    std::string name;
    int role = 0;
};

// A register row kept in memory for the later stages. id is its index in m_equip plus one, which
// equip() relies on, and the dates are Julian days.
struct TEquip
{
    int id = 0;
    int cata = 0;
    int top = 0;
    int kind = 0;
    std::string code;
    std::string name;
    std::string model;
    std::string maker;
    int dept = 0;
    // An equistatus id, 1 .. 6 as referenceData writes them. It starts at 1, and the change replay
    // in equipmentRegister leaves it at the last audited state.
    int status = 1;
    std::string fixplace;
    std::string functionary;
    // The purchase day, 5 to 60 days before useJd.
    qint64 buyJd = 0;
    qint64 useJd = 0;
    qint64 endJd = 0; // first day it no longer works (discarded), or after the end
    // Set for a machine of a special catalog kind, with chance 0.8. Such machines get style 4 and
    // are the first to get special-equipment files.
    bool special = false;
};

// id is the index in m_parts plus one; basePrice is the starting point for inbound prices and the
// cost used when the stock is empty.
struct TPart
{
    int id = 0;
    int cata = 0;         // 0 = unclassified
    qint64 basePrice = 0; // cents
};

// A repair order waiting to be written by repairOrders, collected by the stages before it. kind
// picks which of the order's six reference columns (DianId, DingId, HaulId, AppId, AccId, EqiId)
// gets source, the id of the row the order came from; the other five get 0.
struct TPendingRepair
{
    qint64 t = 0;
    int kind = 0; // 0 problem, 1 plan, 2 overhaul line, 3 request, 4 accident, 5 equipment
    // For kind 5 the source is the equipment id itself.
    qint64 source = 0;
    int asset = 0;
};

// The lines of the bill being written, as the bill window refuses them: one line per part and
// fulfilled line (a line that fulfils none counting as one).
class TBillLines
{
public:
    // Called at the start of every bill, so lines of earlier bills never block a later one.
    void clear() { m_lines.clear(); }
    // False when the bill already holds that part for that line.
    bool add(int part, qint64 fulfils)
    {
        const std::pair<int, qint64> line{part, fulfils};
        if (std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end())
            return false;
        m_lines.push_back(line);
        return true;
    }

private:
    std::vector<std::pair<int, qint64>> m_lines;
};

// An audited application or use line not yet fully served. dlId is its line id, rest the quantity
// still outstanding, and jd the day it was raised. stockBills drops the line after 365 days for
// applications and 90 days for use requests.
struct TOpenLine
{
    qint64 dlId = 0;
    int part = 0;
    qint64 rest = 0;
    qint64 jd = 0;
};

class TGenerator
{
public:
    // The history ends on options.endDate, or today when that is not set, and spans size.years
    // years. Times are capped at 17:30 on the last day, the "now" of the generated data.
    TGenerator(TDatabase &db, const TOptions &options)
        : m_db(db)
        , m_opt(options)
        , m_size(options.size)
        , m_rng(options.seed)
    {
        const QDate end = options.endDate.isValid() ? options.endDate : QDate::currentDate();
        m_endJd = end.toJulianDay();
        // Ends on m_endJd and starts the day after the same date years earlier, so 10 years give
        // about 3652 days.
        m_startJd = end.addYears(-m_size.years).addDays(1).toJulianDay();
        // 17 h 30 min after midnight of the end day; later stages compare and clamp times against
        // it.
        m_nowT = m_endJd * DaySecs + 17 * 3600 + 30 * 60;
    }

    qint64 run();

private:
    // Progress
    void begin(const QString &stage)
    {
        // Resets the per-stage counters and timers and reports the stage name at once, because
        // tick(0, 0) is never held back by the throttle.
        m_stage = stage;
        m_stageRows = 0;
        m_stageTimer.start();
        m_tickTimer.start();
        tick(0, 0);
    }
    // Reports at most every 250 ms, except when done is 0. With a total it shows "stage
    // done/total", otherwise the name alone. Nothing happens when no progress callback is set.
    void tick(qint64 done, qint64 total)
    {
        if (!m_opt.progress || (done > 0 && m_tickTimer.elapsed() < 250))
            return;
        m_tickTimer.restart();
        m_opt.progress(total > 0 ? QStringLiteral("%1  %2/%3").arg(m_stage).arg(done).arg(total)
                                 : m_stage,
                       false);
    }
    // Adds the stage's rows to the run total and reports them with the elapsed seconds; the true
    // flag marks the stage's closing line.
    void end()
    {
        m_totalRows += m_stageRows;
        if (m_opt.progress)
            m_opt.progress(QStringLiteral("%1  %2 行  %3 秒")
                               .arg(m_stage)
                               .arg(m_stageRows)
                               .arg(double(m_stageTimer.elapsed()) / 1000.0, 0, 'f', 1),
                           true);
    }
    // Each bulk writer of a stage must pass through done() to be finished and to have its rows
    // counted. Rows written with Execute are added by hand, as in settings().
    void done(TBulkInsert &w)
    {
        w.finish();
        m_stageRows += w.rows();
    }

    // Random texts and times
    std::string person()
    {
        // A surname and a given name drawn from the text tables, two draws per call.
        std::string name = m_rng.pick(Surnames);
        return name + m_rng.pick(GivenNames);
    }
    // Two names, as a crew is written.
    std::string people()
    {
        std::string first = person();
        return first + "、" + person();
    }
    // Always eleven digits: 139 followed by an eight-digit number.
    std::string phone() { return format("139%08lld", m_rng.range(10000000, 99999999)); }
    // A random login of the role. hashPasswords hands out the roles in turn, so with the five or
    // more operators Parse gives, every role has at least one and ids is never empty.
    const std::string &op(int role)
    {
        const std::vector<int> &ids = m_byRole[role];
        return m_ops[size_t(ids[size_t(m_rng.below(qint64(ids.size())))])].login;
    }
    // A moment on that day between 08:00:00 and 17:00:00, both included.
    qint64 workTime(qint64 jd) { return jd * DaySecs + m_rng.range(8 * 3600, 17 * 3600); }
    qint64 clampNow(qint64 t) const { return std::min(t, m_nowT); }
    // A later time for a follow-up step (an audit, an approval) within office hours, never past
    // the end.
    qint64 after(qint64 t, qint64 minSecs, qint64 maxSecs)
    {
        // Example: t at 16:00 and a draw of 3 hours give 19:00, which is past 18:00, so the step
        // moves to 08:00 the next day plus up to two hours. A result before 08:00 moves to 08:00
        // plus up to two hours on the same day.
        qint64 next = t + m_rng.range(minSecs, maxSecs);
        const qint64 timeOfDay = next % DaySecs;
        if (timeOfDay < 8 * 3600)
            next += 8 * 3600 - timeOfDay + m_rng.range(0, 2 * 3600);
        else if (timeOfDay > 18 * 3600)
            next += DaySecs - timeOfDay + 8 * 3600 + m_rng.range(0, 2 * 3600);
        // The result is at least a minute after t, so a follow-up step never carries the same time
        // as its bill, even after the clamp to now.
        return std::max(t + 60, clampNow(next));
    }
    // The checker and the time of an audit done some time after t, or two nulls when there is
    // none; returns the audit time (0 for none).
    qint64 auditPair(TBulkInsert &w, qint64 t, bool audited, qint64 minSecs, qint64 maxSecs)
    {
        // Nothing is drawn when there is no audit, so audited and unaudited rows use up different
        // numbers of draws.
        if (!audited) {
            w << Null << Null;
            return 0;
        }
        // The checker is drawn before the time, so a seed keeps giving the same plant.
        const std::string &checker = op(Supervisor);
        const qint64 checkT = after(t, minSecs, maxSecs);
        w << checker << stamp(checkT);
        return checkT;
    }
    // The checker and the time of an audit done at checkT, or two nulls when there is none.
    void auditAt(TBulkInsert &w, bool audited, qint64 checkT)
    {
        // Used where the caller needs the time before writing, as when a later authorisation must
        // follow the check.
        if (audited)
            w << op(Supervisor) << stamp(checkT);
        else
            w << Null << Null;
    }
    // In service from useJd up to the day before endJd. A machine that is never discarded has
    // endJd = m_endJd + 1 and counts on the last day.
    bool alive(const TEquip &e, qint64 jd) const { return jd >= e.useJd && jd < e.endJd; }
    // An equipment working on that day, or 0 when none is found quickly.
    int aliveEquipment(qint64 jd)
    {
        // Thirty tries at a uniformly drawn machine. Callers take 0 as "skip this row", so a day
        // with few working machines yields fewer rows instead of a long search.
        for (int attempt = 0; attempt < 30; ++attempt) {
            const TEquip &e = m_equip[size_t(m_rng.below(qint64(m_equip.size())))];
            if (alive(e, jd))
                return e.id;
        }
        return 0;
    }
    int pickPart()
    {
        // Few parts move often, most rarely.
        const double u = m_rng.unit();
        // Cubing u piles the picks onto the front of m_partOrder. u³ < 0.1 when u < 0.464, so the
        // first tenth of the order takes about 46% of the picks. Since u < 1, the index stays
        // below the part count. partsMaster must fill m_partOrder before the first call.
        return m_partOrder[size_t(double(m_parts.size()) * u * u * u)];
    }
    // Ids run 1 .. n without gaps, so id − 1 is the index.
    const TEquip &equip(int id) const { return m_equip[size_t(id - 1)]; }

    void hashPasswords();
    QStringList dropIndexes();
    void buildIndexes(const QStringList &statements);
    void referenceData();
    void operatorsAndRights();
    void userFields();
    void equipmentRegister();
    void attachments();
    void partsMaster();
    void stockBills();
    void fittedParts();
    void stockSummary();
    void spotInspection();
    void maintenancePlans();
    void overhaulPlans();
    void repairRequests();
    void accidents();
    void repairOrders();
    void runningRecords();
    void lubrication();
    void specialEquipment();
    void teamInspection();
    void historyLogs();
    void settings();

    TDatabase &m_db;
    // Held by reference, so the options and their progress callback must outlive the generator.
    const TOptions &m_opt;
    TSize m_size;
    // The only source of randomness for the run; the order in which the stages draw is part of
    // what a seed reproduces.
    TRng m_rng;
    // Shared by all stages, so codes stay unique per prefix across the whole run.
    TBillCodes m_billCode;
    qint64 m_startJd = 0;
    qint64 m_endJd = 0;
    qint64 m_nowT = 0;

    QString m_stage;
    QElapsedTimer m_stageTimer;
    QElapsedTimer m_tickTimer;
    qint64 m_stageRows = 0;
    qint64 m_totalRows = 0;

    std::vector<TOperatorRow> m_ops;
    std::string m_passwordHash; // of every operator
    // Indexes into m_ops, one list per role, read by op().
    std::vector<int> m_byRole[RoleCount];
    std::vector<std::string> m_deptNames;      // by department id - 1
    std::vector<int> m_leafCatas;              // catalog ids of equipment kinds, by top and kind
    std::vector<std::pair<int, int>> m_kindOf; // catalog id - 1 -> (top, kind); -1 for tops
    std::vector<int> m_userFields;             // field ids of the user fields
    std::vector<TEquip> m_equip;
    std::vector<TPart> m_parts;
    // A shuffled permutation of the part ids, read by pickPart with a skewed index.
    std::vector<int> m_partOrder;
    std::vector<int> m_partCatas; // partscata id of each part kind, in catalog order
    std::vector<std::pair<int, int>> m_partKinds; // (top, kind) in catalog order
    // Stock as the audited bills leave it
    std::vector<qint64> m_stockQty, m_stockFund, m_available, m_appAudited, m_appReceived,
        m_fixedQty;
    // 1 for a part that an audited bill, an audited application or the fitted-parts list touched;
    // only those parts get a partstock row.
    std::vector<char> m_touched;
    // Filled by spotInspection, maintenancePlans, overhaulPlans, repairRequests and accidents,
    // then topped up and written by repairOrders.
    std::vector<TPendingRepair> m_pendingRepairs;
};

// The stages must run in this order because each reads what earlier ones left. Operator rights
// need department names; the register needs the catalog ids and user fields. stockSummary needs
// the counters of stockBills and the fitted quantities of fittedParts. repairOrders needs the
// repairs the stages before it queued. Returns the rows counted by the stages.
qint64 TGenerator::run()
{
    // Runs before the transaction opens, so the slow hash is not inside it. It also creates the
    // operators that every later stage draws logins from.
    hashPasswords();
    TTransaction transaction(m_db);
    // The create statements are kept for buildIndexes, which replays them after every stage has
    // loaded its rows.
    const QStringList indexes = dropIndexes();
    referenceData();
    operatorsAndRights();
    userFields();
    equipmentRegister();
    attachments();
    partsMaster();
    stockBills();
    fittedParts();
    stockSummary();
    spotInspection();
    maintenancePlans();
    overhaulPlans();
    repairRequests();
    accidents();
    repairOrders();
    runningRecords();
    lubrication();
    specialEquipment();
    teamInspection();
    historyLogs();
    settings();
    // The last data step before commit, run after the rows of every stage are in.
    buildIndexes(indexes);
    if (m_db.IsPostgres()) {
        // Rows loaded with their ids leave the identity behind; the next result the program
        // stores must get an id above them.
        m_db.Execute(QStringLiteral(
            "select setval(pg_get_serial_sequence('diancords', 'id'), max(Id)) from diancords"));
    }
    // Reached only when every stage has returned; an exception from any stage leaves run before
    // this line.
    transaction.commit();
    return m_totalRows;
}

// Creates the operator list: logins op01, op02, … with random names, and roles cycling through
// TRole, so op01 and op06 are equipment clerks. The shared password hash is computed once.
void TGenerator::hashPasswords()
{
    begin(QStringLiteral("操作员密码"));
    for (int i = 0; i < m_size.operators; ++i) {
        TOperatorRow o;
        o.login = format("op%02lld", i + 1);
        o.name = person();
        o.role = i % RoleCount;
        // The index is taken before push_back, so it is the new row's position.
        m_byRole[o.role].push_back(int(m_ops.size()));
        m_ops.push_back(std::move(o));
    }
    // A hash takes a good part of a second and 64 MB by design: the operators share one
    // password, hashed once.
    m_passwordHash = Passwords::Hash(QLatin1String(OperatorPassword)).toStdString();
    end();
}

// Drops every index the installer creates for this engine and returns their create statements.
// Each installer statement is matched against "create [unique] index name"; table definitions and
// other statements do not match and are left alone.
QStringList TGenerator::dropIndexes()
{
    // The rows go in first and the indexes are built over them at the end: kept up to date row by
    // row, an index over scattered keys (a part, a machine, a day) outgrows any cache on a large
    // plant and every row costs a read of the disk.
    static const QRegularExpression create(
        QStringLiteral("^\\s*create\\s+(?:unique\\s+)?index\\s+(\\w+)\\s"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString &statement : Installer::Statements(m_db.Engine())) {
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch())
            continue;
        // The dropped name is the one the create statement uses, so replaying the statement
        // recreates the same index.
        m_db.Execute(QStringLiteral("drop index %1").arg(m.captured(1)));
        statements << statement;
    }
    return statements;
}

// Replays the saved create statements in installer order, reporting one step per index.
void TGenerator::buildIndexes(const QStringList &statements)
{
    begin(QStringLiteral("索引"));
    qint64 built = 0;
    for (const QString &statement : statements) {
        m_db.Execute(statement);
        tick(++built, qint64(statements.size()));
    }
    end();
}

// Writes the departments, the equipment catalog with its layout boxes, the states, kinds and code
// numbering. Fills m_deptNames, m_kindOf and m_leafCatas for later stages.
void TGenerator::referenceData()
{
    begin(QStringLiteral("部门, 分类, 状态"));
    // Departments: plants, their workshops and teams, numbered depth-first like the tree editor.
    const int n = m_size.departments;
    // Up to 40 departments: plants with workshops and no teams. Above that: at most 12 plants with
    // 5 workshops each, and enough teams per workshop to reach the count. Demo (12): tops = max(2,
    // 2) = 2 and shops = (12 + 1) / 2 − 1 = 5, two plants of six nodes. Mid (300): tops = min(12,
    // 13) = 12 and teams = ceil((25 − 1) / 5 − 1) = 4, so 26 nodes a plant, and the limit stops at
    // 300 inside the twelfth plant.
    int tops = 0, shops = 0, teams = 0;
    if (n <= 40) {
        tops = std::max(2, n / 5);
        shops = (n + tops - 1) / tops - 1;
    } else {
        tops = std::min(12, n / 25 + 1);
        shops = 5;
        teams = std::max(0, int(std::ceil((double(n) / tops - 1) / shops - 1)));
    }
    {
        TBulkInsert w(m_db, QStringLiteral("department"),
                      columns("Id,Code,Name,Linkman,LinkTel,Address,Note,SlfId,PrtId"));
        // Hands out the next id and records the name at index id − 1. The code is the path of ids,
        // each followed by a dot ("1.", "1.2.", "1.2.3."), and SlfId is the row's own id. Contact,
        // phone and address are random.
        auto add = [&](const std::string &code, const std::string &name, int parent) {
            const int id = int(m_deptNames.size()) + 1;
            w << id << code << name << person() << phone()
              << format("厂区%lld号楼", m_rng.range(1, 20)) << "" << id << parent;
            w.endRow();
            m_deptNames.push_back(name);
            return id;
        };
        // Each loop level also stops once n departments exist.
        for (int t = 0; t < tops && int(m_deptNames.size()) < n; ++t) {
            // Plants beyond the named list are called "第N分厂".
            const std::string plant =
                t < int(PlantNames.size()) ? PlantNames[size_t(t)] : format("第%lld分厂", t + 1);
            const int top = add(format("%lld.", int(m_deptNames.size()) + 1), plant, 0);
            const std::string topCode = format("%lld.", top);
            for (int s = 0; s < shops && int(m_deptNames.size()) < n; ++s) {
                const std::string shopName = plant + Ordinals[size_t(s % 12)] + "车间";
                // Taken before add(), which hands out the same number, so the shop's code and its
                // teams' parent id match its row.
                const int shopId = int(m_deptNames.size()) + 1;
                const std::string shopCode = topCode + format("%lld.", shopId);
                add(shopCode, shopName, top);
                for (int g = 0; g < teams && int(m_deptNames.size()) < n; ++g) {
                    const std::string team = g < int(TeamNames.size())
                                                 ? shopName + TeamNames[size_t(g)]
                                                 : shopName + format("%lld班", g + 1);
                    add(shopCode + format("%lld.", int(m_deptNames.size()) + 1), team, shopId);
                }
            }
        }
        done(w);
    }

    // The equipment catalog: kinds under their groups; each node has its layout box (101 up).
    {
        TBulkInsert w(m_db, QStringLiteral("equicatas"),
                      columns("Id,Code,Name,Note,SlfId,PrtId,BoxId"));
        TBulkInsert boxes(m_db, QStringLiteral("editbox"), columns("Id"));
        TBulkInsert boxFields(m_db, QStringLiteral("boxfields"),
                              columns("Id,BoxId,FldId,PosTop,PosLeft,LabelTop,LabelLeft"));
        int id = 0;
        // Catalog box field ids start after 1000 (set below), so they never meet the style boxes'
        // field ids, which userFields numbers from 1.
        int boxFieldId = 0;
        // Node ids run depth-first from 1, and each node's box is 100 + id, clear of the style
        // boxes 1 .. 4.
        auto add = [&](const std::string &code, const char *name, int parent) {
            ++id;
            w << id << code << name << "" << id << parent << 100 + id;
            w.endRow();
            boxes << 100 + id;
            boxes.endRow();
            // A new catalog box holds the system fields, all at 10, 10.
            for (int field = 1; field <= 3; ++field) {
                boxFields << ++boxFieldId << 100 + id << field << 10 << 10 << 10 << 10;
                boxFields.endRow();
            }
            return id;
        };
        // Style boxes are made first (1 .. 4); catalog box field ids follow theirs.
        boxFieldId = 1000;
        for (size_t t = 0; t < Catalog.size(); ++t) {
            const int top = add(format("%lld.", id + 1), Catalog[t].name, 0);
            m_kindOf.push_back({-1, -1});
            // A kind list ends at its size or at the first entry without a name.
            for (size_t k = 0; k < Catalog[t].kinds.size() && Catalog[t].kinds[k].name; ++k) {
                const int kindId = add(format("%lld.", top) + format("%lld.", id + 1),
                                       Catalog[t].kinds[k].name, top);
                // One m_kindOf entry is pushed per node in id order, so entry id − 1 describes
                // node id: (−1, −1) for a group, (group, kind) for a kind. Only kinds go into
                // m_leafCatas, so machines are always filed under a kind.
                m_kindOf.push_back({int(t), int(k)});
                m_leafCatas.push_back(kindId);
            }
        }
        done(w);
        done(boxes);
        done(boxFields);
    }

    {
        // Ids follow the list: 1 is "在用", the state machines start in, and 6 is "报废", used for
        // discards. Only the first two count as good.
        TBulkInsert w(m_db, QStringLiteral("equistatus"), columns("Id,Name,IsGood,ForceColor"));
        const struct
        {
            const char *name;
            int good;
            const char *color;
        } states[] = {{"在用", 1, "clBlack"}, {"备用", 1, "clNavy"},  {"维修", 0, "clRed"},
                      {"封存", 0, "clGray"},  {"闲置", 0, "clOlive"}, {"报废", 0, "clMaroon"}};
        int id = 0;
        for (const auto &s : states) {
            w << ++id << s.name << s.good << s.color;
            w.endRow();
        }
        done(w);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("equikinds"), columns("Id,KindName,KindNote"));
        const char *kinds[][2] = {{"关键设备", "停机影响全线生产"},
                                  {"精密设备", "需恒温环境"},
                                  {"大型设备", "单台原值百万以上"},
                                  {"进口设备", "备件需提前订购"},
                                  {"节能设备", "列入节能改造"}};
        int id = 0;
        for (const auto &k : kinds) {
            w << ++id << k[0] << k[1];
            w.endRow();
        }
        done(w);
    }
    {
        // The auto numbering builds an equipment code from one item of every segment: the
        // register's codes are "SB" and a six-digit number counting on from the generated ones.
        TBulkInsert w(m_db, QStringLiteral("codes"), columns("Id,Kind,Label,Code,MaxId,Digit"));
        // MaxId is the number of machines generated, so the program's next automatic code
        // continues after the last "SB" number.
        w << 1 << "设备编号" << "设备" << "SB" << qint64(m_size.equipment) << 6;
        w.endRow();
        done(w);
    }
    end();
}

// Writes one operator row per login, with the shared password hash, the role name as its note and
// its rights as a token string. Team leaders also get a code-rights row and two department rights.
void TGenerator::operatorsAndRights()
{
    begin(QStringLiteral("操作员与权限"));
    TBulkInsert w(m_db, QStringLiteral("operator"),
                  columns("LoginId,Password,Name,Contact,Note,Menus,Rights"));
    TBulkInsert codeRights(m_db, QStringLiteral("coderight"),
                           columns("LoginId,IsFree,Prefix,ValueVisible,PartnoVisible,"
                                   "FactoryVisible,DayEdit,ChangeHint"));
    TBulkInsert deptRights(m_db, QStringLiteral("deptrights"), columns("Id,OperatorId,DeptId"));
    static const char *roleNames[] = {"设备管理员", "备件库管员", "维修计划员", "设备主管",
                                      "班组长"};
    int deptRightId = 0;
    for (const TOperatorRow &o : m_ops) {
        // Copied, because the four common rights are appended for this operator only.
        std::vector<int> rights = roleRights(o.role);
        for (int r : {Rights::Print, Rights::Export, Rights::ColumnChoice, Rights::ColumnStyleSave})
            rights.push_back(r);
        // In catalogue order, so stored lists read as the operator editor writes them.
        QString list;
        // Walks the module and system catalogues in order and keeps each entry whose number is in
        // the list. Each right therefore appears once, and a number no catalogue contains is left
        // out.
        for (const QList<TRightEntry> *catalogue :
             {&Rights::ModuleRights(), &Rights::SystemRights()})
            for (const TRightEntry &entry : *catalogue)
                if (std::find(rights.begin(), rights.end(), entry.Number) != rights.end())
                    list += Rights::Token(entry.Number);
        w << o.login << m_passwordHash << o.name << phone() << roleNames[o.role] << "" << list;
        w.endRow();
        // Team leaders see only their own departments and no equipment values.
        if (o.role == TeamLeader) {
            // LoginId, IsFree 0 and an empty Prefix; ValueVisible 0; then 1 for part number,
            // factory and day edit; and 0 for the change hint, in the order of the column list.
            codeRights << o.login << 0 << "" << 0 << 1 << 1 << 1 << 0;
            codeRights.endRow();
            // Two random departments; both draws may give the same one.
            for (int k = 0; k < 2; ++k) {
                deptRights << ++deptRightId << o.login
                           << int(m_rng.range(1, qint64(m_deptNames.size())));
                deptRights.endRow();
            }
        }
    }
    done(w);
    done(codeRights);
    done(deptRights);
    end();
}

// Adds eight user fields to the equipment extension table: the physical columns fld4 .. fld11
// first, then their field definitions, two pick lists, and four equipment styles with their layout
// boxes.
void TGenerator::userFields()
{
    begin(QStringLiteral("自定义字段与样式"));
    // Kinds 0 number, 1 text, 2 date, 3 memo, 4 yes/no, 5 integer, with their column types.
    static const char *columnTypes[] = {"double precision", "varchar(50)", "timestamp(0)", "text",
                                        "smallint",         "integer"};
    const struct
    {
        const char *label;
        int kind;
        int pick;
    } userFields[] = {{"材质", 1, 1},         {"功率(kW)", 0, 0},     {"生产线", 1, 2},
                      {"上次大修日期", 2, 0}, {"主要技术参数", 3, 0}, {"是否联网", 4, 0},
                      {"配套台数", 5, 0},     {"重量(t)", 0, 0}};
    // The columns first: no load may be running while the table changes.
    int id = 3;
    // Field ids 1 to 3 are the system fields every box places first, so the user fields get 4 ..
    // 11, and each column named fld<id> matches its field row.
    for (const auto &f : userFields) {
        ++id;
        // The column type follows the kind through columnTypes. The order of userFields fixes the
        // order of the equipmentsx values in equipmentRegister.
        m_db.Execute(QStringLiteral("alter table equipmentsx add fld%1 %2 null")
                         .arg(id)
                         .arg(QLatin1String(columnTypes[f.kind])));
        m_userFields.push_back(id);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("fields"),
                      columns("Id,TabId,FldName,FldType,FldLabel,FldIndex,FldNote,IsSystem,"
                              "IsPhysic,IsVisible,PickId"));
        id = 3;
        for (const auto &f : userFields) {
            ++id;
            // TabId 1 and FldIndex = id; the field is not a system field, is physical and is
            // visible.
            w << id << 1 << format("fld%lld", id) << f.kind << f.label << id << "" << 0 << 1 << 1;
            // The pick list id: 1 for material and 2 for production line, as the pickitems rows
            // below number them, and 0 for the rest.
            w.id(f.pick);
            w.endRow();
        }
        done(w);
    }
    {
        // The items of a list are separated by "\n".
        TBulkInsert w(m_db, QStringLiteral("pickitems"), columns("Id,Label,Items"));
        w << 1 << "材质"
          << "铸铁\n铸钢\n铝合金\n不锈钢";
        w.endRow();
        w << 2 << "生产线"
          << "一号线\n二号线\n三号线\n装配线";
        w.endRow();
        done(w);
    }
    {
        // Styles with their boxes 1 .. 4: the system fields, then the style's own fields.
        TBulkInsert styles(m_db, QStringLiteral("equistyles"), columns("Id,Name,BoxId"));
        TBulkInsert boxes(m_db, QStringLiteral("editbox"), columns("Id"));
        TBulkInsert boxFields(m_db, QStringLiteral("boxfields"),
                              columns("Id,BoxId,FldId,PosTop,PosLeft,LabelTop,LabelLeft"));
        const struct
        {
            const char *name;
            std::vector<int> fields; // indexes into userFields
        } layouts[] = {{"通用设备", {0, 1, 2, 3, 4, 5, 6, 7}},
                       {"机床类", {0, 1, 3, 4}},
                       {"动力类", {1, 5, 7}},
                       {"特种设备", {7, 3, 4}}};
        // Style box field ids start at 1; the catalog boxes in referenceData number theirs from
        // 1001.
        int boxFieldId = 0;
        int styleId = 0;
        for (const auto &l : layouts) {
            ++styleId;
            styles << styleId << l.name << styleId;
            styles.endRow();
            boxes << styleId;
            boxes.endRow();
            for (int field = 1; field <= 3; ++field) {
                boxFields << ++boxFieldId << styleId << field << 10 << 10 << 10 << 10;
                boxFields.endRow();
            }
            // Two fields a row; a memo takes a row of its own, as high as its box.
            int top = 10;
            // Column 0 places the label at x 10, column 1 at x 310, and the input sits 100 pixels
            // to the right of its label and 3 pixels higher. Traced for "通用设备": fields 0 and 1 at
            // top 10, 2 and 3 at 40, the memo (field 4) alone at 70 taking 70 pixels, then 5 and 6
            // at 140 and 7 at 170.
            int column = 0;
            for (int f : l.fields) {
                const bool memo = userFields[f].kind == 3; // a memo box is 60 pixels high
                // A memo met in the right-hand column first moves to the start of a new row.
                if (memo && column == 1) {
                    top += 30;
                    column = 0;
                }
                const int labelLeft = 10 + column * 300;
                boxFields << ++boxFieldId << styleId << m_userFields[size_t(f)] << top - 3
                          << labelLeft + 100 << top << labelLeft;
                boxFields.endRow();
                if (memo) {
                    top += 70;
                } else if (++column == 2) {
                    top += 30;
                    column = 0;
                }
            }
        }
        done(styles);
        done(boxes);
        done(boxFields);
    }
    end();
}

// Creates the machines in memory and draws their discards, transfers and state changes. Writes the
// register, its extension values, the change bills and the rentals. Afterwards the in-memory
// register holds what the audited bills leave, and later stages read it for departments, places,
// persons, states and service dates.
void TGenerator::equipmentRegister()
{
    begin(QStringLiteral("设备台账与变更"));
    const int n = m_size.equipment;
    const int depts = int(m_deptNames.size());
    auto place = [&] {
        // An area letter A .. F and a position 1 .. 60, as in "C区-17号位".
        std::string area(1, char('A' + m_rng.below(6)));
        return area + "区-" + format("%lld号位", m_rng.range(1, 60));
    };
    m_equip.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        TEquip &e = m_equip[size_t(i)];
        e.id = i + 1;
        // Only leaf kinds are drawn; m_kindOf turns the catalog id back into group and kind to
        // reach the kind's name and models.
        e.cata = m_leafCatas[size_t(m_rng.below(qint64(m_leafCatas.size())))];
        e.top = m_kindOf[size_t(e.cata - 1)].first;
        e.kind = m_kindOf[size_t(e.cata - 1)].second;
        const TKind &kind = Catalog[size_t(e.top)].kinds[size_t(e.kind)];
        e.code = format("SB%06lld", e.id);
        e.name = kind.name;
        e.model = m_rng.pick(kind.models);
        e.maker = m_rng.pick(Manufacturers);
        e.special = kind.special && m_rng.chance(0.8);
        // Most machines are older than the history; the rest arrive during it.
        e.useJd = m_rng.chance(0.7) ? m_startJd - m_rng.range(0, 15 * 365)
                                    : m_rng.range(m_startJd, m_endJd - 60);
        e.buyJd = e.useJd - m_rng.range(5, 60);
        // Not discarded (yet), so it works through the last day.
        e.endJd = m_endJd + 1;
        // Any department, plants and workshops included.
        e.dept = int(m_rng.range(1, depts));
        e.fixplace = place();
        e.functionary = person();
    }

    // Discards: the machine leaves service on that day; a few fresh ones wait for audit.
    struct TDiscard
    {
        int asset;
        qint64 t;
        bool audited;
    };
    std::vector<TDiscard> discards;
    // Two in a hundred, and a few even in a small plant.
    const double rare = std::max(0.02, 3.0 / n);
    // A discard can come no earlier than a year after the machine entered service or the history
    // began. When that day falls within 30 days of the end, both branches stay closed.
    for (TEquip &e : m_equip) {
        const qint64 first = std::max(e.useJd, m_startJd) + 365;
        // An audited discard falls between that day and 10 days before the end. Its day becomes
        // endJd, so every later stage treats the machine as gone from then on.
        if (first < m_endJd - 30 && m_rng.chance(rare)) {
            const qint64 jd = m_rng.range(first, m_endJd - 10);
            discards.push_back({e.id, workTime(jd), true});
            e.endJd = jd;
        } else if (first < m_endJd - 30 && m_rng.chance(0.003)) {
            // A rare fresh discard in the last ten days that waits for audit. endJd is not moved,
            // so the machine still counts as working.
            discards.push_back({e.id, workTime(m_endJd - m_rng.range(0, 10)), false});
        }
    }

    // Transfers and state changes, replayed in order so an audited bill always starts from what
    // the register held; only the newest bill of an equipment may still wait for its audit.
    struct TMove
    {
        int asset;
        qint64 t;
        int dept1, dept2;
        std::string place1, place2, person1, person2;
        bool audited;
    };
    struct TState
    {
        int asset;
        qint64 t;
        int state1, state2;
        bool audited;
    };
    std::vector<TMove> moves;
    std::vector<TState> states;
    // Changes fall between 30 days after the machine's start and its last working day (or the
    // end); a machine with no such span gets none.
    for (TEquip &e : m_equip) {
        const qint64 from = std::max(e.useJd, m_startJd) + 30;
        const qint64 to = std::min(m_endJd, e.endJd - 1);
        if (from >= to)
            continue;
        const double u = m_rng.unit();
        // 55% of machines get no transfer, 30% one, 10% two and 5% three.
        const int moveCount = u < 0.55 ? 0 : u < 0.85 ? 1 : u < 0.95 ? 2 : 3;
        std::vector<qint64> days;
        for (int k = 0; k < moveCount; ++k)
            days.push_back(m_rng.range(from, to));
        std::sort(days.begin(), days.end());
        for (size_t k = 0; k < days.size(); ++k) {
            TMove m;
            m.asset = e.id;
            m.t = workTime(days[k]);
            // The "from" side is what the register holds after this machine's earlier audited
            // transfers, because the days are sorted and each audited move writes its "to" side
            // back.
            m.dept1 = e.dept;
            m.dept2 = int(m_rng.range(1, depts));
            // A draw equal to the current department moves on to the next id, wrapping round:
            // department 12 of 12 becomes 1.
            if (m.dept2 == m.dept1)
                m.dept2 = m.dept1 % depts + 1;
            m.place1 = e.fixplace;
            m.place2 = place();
            m.person1 = e.functionary;
            m.person2 = person();
            // Only a machine's last transfer may stay unaudited, with chance 0.6, and only on a
            // machine not discarded and within the last 20 days. The register then keeps the old
            // values, so the pending bill still starts from what it holds.
            m.audited = !(k + 1 == days.size() && e.endJd > m_endJd && days[k] > m_endJd - 20 &&
                          m_rng.chance(0.6));
            if (m.audited) {
                e.dept = m.dept2;
                e.fixplace = m.place2;
                e.functionary = m.person2;
            }
            moves.push_back(std::move(m));
        }
        const double v = m_rng.unit();
        // 60% of machines get no state change, the rest 1 to 4.
        const int stateCount = v < 0.6 ? 0 : int(m_rng.range(1, 4));
        days.clear();
        for (int k = 0; k < stateCount; ++k)
            days.push_back(m_rng.range(from, to));
        std::sort(days.begin(), days.end());
        for (size_t k = 0; k < days.size(); ++k) {
            TState s;
            s.asset = e.id;
            s.t = workTime(days[k]);
            s.state1 = e.status;
            // A working machine goes to one of states 2 .. 5 and any other state goes back to 1;
            // the discard state 6 is set only below.
            s.state2 = e.status == 1 ? int(m_rng.range(2, 5)) : 1;
            s.audited = !(k + 1 == days.size() && e.endJd > m_endJd && days[k] > m_endJd - 20 &&
                          m_rng.chance(0.6));
            if (s.audited)
                e.status = s.state2;
            states.push_back(s);
        }
    }
    // A discarded machine ends in the state "报废".
    for (const TDiscard &d : discards) {
        // An unaudited discard leaves the state unchanged.
        if (!d.audited)
            continue;
        TEquip &e = m_equip[size_t(d.asset - 1)];
        // The discard day is endJd and state changes end the day before it, so after sorting this
        // change is the machine's last.
        states.push_back({e.id, d.t, e.status, 6, true});
        e.status = 6;
    }

    TBulkInsert w(m_db, QStringLiteral("equipments"),
                  columns("Id,CataId,Code,EqiName,PartNo,MainCode,Manufactory,AbcKind,"
                          "DurableYears,BuyDate,ChkAcpt,StatusId,UseDeptId,Fixplace,FactoryDate,"
                          "FactoryCode,UseDate,FundSource,Functionary,OriginalValue,Remark,Kinds,"
                          "FinanceType,DepreciationYears,Addman,AddTime"));
    // The extension columns in field order; the values written below must follow m_userFields in
    // the same order.
    QStringList xColumns = columns("AssetId,StyleId");
    for (int f : m_userFields)
        xColumns << QStringLiteral("fld%1").arg(f);
    TBulkInsert x(m_db, QStringLiteral("equipmentsx"), xColumns);
    // Repeated entries weight the draw, so B and C are each twice as likely as A.
    static const char *abc[] = {"A", "B", "B", "C", "C"};
    static const char *funds[] = {"自筹", "自筹", "贷款", "财政拨款"};
    static const char *finance[] = {"生产设备", "生产设备", "辅助设备", "非生产设备"};
    static const char *flags[] = {"关键设备", "精密设备", "大型设备", "进口设备", "节能设备"};
    for (const TEquip &e : m_equip) {
        // 500000 × 400^u cents, spread evenly on a log scale from 5,000.00 to 2,000,000.00. u =
        // 0.5 gives 500000 × 20 = 10,000,000 cents, 100,000.00.
        const qint64 value = qint64(std::exp(std::log(500000.0) + m_rng.unit() * std::log(400.0)));
        std::string kinds;
        // 15% of machines get a kind flag, and 30% of those a second one on its own line; the two
        // draws may give the same flag.
        if (m_rng.chance(0.15)) {
            kinds = m_rng.pick(flags);
            if (m_rng.chance(0.3))
                kinds += std::string("\n") + m_rng.pick(flags);
        }
        // Written both as a number and as the depreciation text "N年".
        const int durable = int(m_rng.range(8, 20));
        // The factory date is 30 .. 300 days before purchase. AddTime is the purchase day, but not
        // earlier than 15 years before the history starts.
        w << e.id << e.cata << e.code << e.name << e.model << format("ZJ%05lld", e.id) << e.maker
          << m_rng.pick(abc) << durable << stamp(workTime(e.buyJd))
          << (m_rng.chance(0.9) ? "合格" : "基本合格") << e.status << e.dept << e.fixplace
          << stamp(workTime(e.buyJd - m_rng.range(30, 300)))
          << format("%lld", m_rng.range(100000000, 999999999)) << stamp(workTime(e.useJd))
          << m_rng.pick(funds) << e.functionary << money(value) << "" << kinds
          << m_rng.pick(finance) << format("%lld年", durable) << op(EquipmentClerk)
          << stamp(workTime(std::max(e.buyJd, m_startJd - 15 * 365)));
        w.endRow();

        // Special machines get style 4, catalog group 0 style 2, groups 3 and 4 style 3, and all
        // others style 1; the style ids are those userFields writes.
        const int style = e.special ? 4 : e.top == 0 ? 2 : (e.top == 3 || e.top == 4) ? 3 : 1;
        x << e.id << style;
        if (m_rng.chance(0.7))
            x << m_rng.pick(std::array{"铸铁", "铸钢", "铝合金", "不锈钢"});
        else
            x << Null;
        x << double(m_rng.range(5, 2000)) / 10.0;
        x << format("%lld号线", m_rng.range(1, 4));
        // A day from max(useJd, end − 2000) up to 1500 days later, never past the end.
        if (m_rng.chance(0.5))
            x << stamp(workTime(
                std::min(m_endJd, std::max(e.useJd, m_endJd - 2000) + m_rng.range(0, 1500))));
        else
            x << Null;
        x << (e.model + " " + e.maker);
        x << (m_rng.chance(0.3) ? 1 : 0);
        x << m_rng.range(1, 4);
        x << double(m_rng.range(1, 500)) / 10.0;
        x.endRow();
        tick(e.id, n);
    }
    done(w);
    done(x);

    // Written in time order, so bill ids rise with time across all machines.
    std::sort(moves.begin(), moves.end(), [](const TMove &a, const TMove &b) { return a.t < b.t; });
    TBulkInsert mw(m_db, QStringLiteral("moves"),
                   columns("Id,AssetId,MoveDate,MoveReason,UseDeptId1,UseDeptId2,Fixplace1,"
                           "Fixplace2,Functionary1,Functionary2,Handman,Billman,BillTime,"
                           "Checkman,CheckTime,Remarks"));
    int id = 0;
    for (const TMove &m : moves) {
        // MoveDate is the day of the bill time. Handman is a random person and Billman an
        // equipment clerk; audited moves are checked 1 hour to 3 days after the bill.
        mw << ++id << m.asset << TDay{m.t / DaySecs} << m_rng.pick(MoveReasons) << m.dept1
           << m.dept2 << m.place1 << m.place2 << m.person1 << m.person2 << person()
           << op(EquipmentClerk) << stamp(m.t);
        auditPair(mw, m.t, m.audited, 3600, 3 * DaySecs);
        mw << "";
        mw.endRow();
    }
    done(mw);

    std::sort(states.begin(), states.end(),
              [](const TState &a, const TState &b) { return a.t < b.t; });
    TBulkInsert sw(m_db, QStringLiteral("states"),
                   columns("Id,AssetId,ChgDate,StateId1,StateId2,Remarks,Billman,BillTime,"
                           "Checkman,CheckTime"));
    id = 0;
    for (const TState &s : states) {
        sw << ++id << s.asset << TDay{s.t / DaySecs} << s.state1 << s.state2 << ""
           << op(EquipmentClerk) << stamp(s.t);
        // State changes are checked 10 minutes to 2 days after the bill.
        auditPair(sw, s.t, s.audited, 600, 2 * DaySecs);
        sw.endRow();
    }
    done(sw);

    std::sort(discards.begin(), discards.end(),
              [](const TDiscard &a, const TDiscard &b) { return a.t < b.t; });
    TBulkInsert dw(m_db, QStringLiteral("discards"),
                   columns("Id,AssetId,DisDate,DisKind,DisCost,DisReason,Handman,Remarks,"
                           "Billman,BillTime,Checkman,CheckTime"));
    id = 0;
    for (const TDiscard &d : discards) {
        // DisCost goes up to 5,000.00.
        dw << ++id << d.asset << TDay{d.t / DaySecs}
           << m_rng.pick(std::array{"拆除变卖", "回收利用", "报废处理"})
           << money(m_rng.range(0, 500000)) << m_rng.pick(DiscardReasons) << person() << ""
           << op(EquipmentClerk) << stamp(d.t);
        auditPair(dw, d.t, d.audited, 600, DaySecs);
        dw.endRow();
    }
    done(dw);

    // Rentals: a few machines go out for a while; some are still out, a few overdue.
    struct TRent
    {
        int asset;
        qint64 jd;
    };
    std::vector<TRent> rents;
    // Rentals go only to machines in service at the end whose service, or the history, began at
    // least 60 days before the end, with the same `rare` chance. Such a machine gets one or two
    // rentals, which may overlap.
    for (const TEquip &e : m_equip) {
        const qint64 from = std::max(e.useJd, m_startJd);
        if (e.endJd <= m_endJd || from > m_endJd - 60 || !m_rng.chance(rare))
            continue;
        const int count = int(m_rng.range(1, 2));
        for (int k = 0; k < count; ++k)
            rents.push_back({e.id, m_rng.range(from, m_endJd - 30)});
    }
    std::sort(rents.begin(), rents.end(),
              [](const TRent &a, const TRent &b) { return a.jd < b.jd; });
    TBulkInsert rw(m_db, QStringLiteral("rents"),
                   columns("Id,AssetId,RentDate,Lessee,Linkman,Linktel,BeginDate,EndDate,"
                           "ContractCode,DayPrice,TotalFund,Handman,Contents,Notes,ReturnDate"));
    id = 0;
    for (const TRent &r : rents) {
        // Starts 0 .. 5 days after the rent date and lasts 30 .. 365 days.
        const qint64 begin = r.jd + m_rng.range(0, 5);
        const qint64 endDay = begin + m_rng.range(30, 365);
        // The day price is 50 .. 2000 whole yuan, in cents. The total is day price × days: 30000 ×
        // 90 = 2,700,000 cents, 27,000.00.
        const qint64 dayPrice = m_rng.range(50, 2000) * 100;
        ++id;
        rw << id << r.asset << TDay{r.jd} << m_rng.pick(Lessees) << person() << phone()
           << TDay{begin} << TDay{endDay} << format("ZL-%05lld", id) << money(dayPrice)
           << money(dayPrice * (endDay - begin)) << person() << "按日计租, 承租方负责日常保养"
           << "";
        // The return falls between 5 days early and 10 days late. Only returns more than 2 days
        // before the end are written, and 5% of those are left out as well. The rest are still
        // out, and one whose end date has passed is overdue.
        const qint64 back = endDay + m_rng.range(-5, 10);
        if (back < m_endJd - 2 && m_rng.chance(0.95))
            rw << TDay{back};
        else
            rw << Null;
        rw.endRow();
    }
    done(rw);
    end();
}

// Writes notes and accessories, each half as many as there are machines, and a handful of pictures
// and documents.
void TGenerator::attachments()
{
    begin(QStringLiteral("设备附件, 记事, 图片与文档"));
    const int n = m_size.equipment;
    {
        TBulkInsert w(m_db, QStringLiteral("eqievents"), columns("Id,EqiId,EvnDate,Details"));
        int id = 0;
        // Machines are drawn with repetition; a note's day lies within both the machine's service
        // and the history.
        for (int k = 0; k < n / 2; ++k) {
            const TEquip &e = m_equip[size_t(m_rng.below(n))];
            w << ++id << e.id
              << stamp(workTime(
                     m_rng.range(std::max(e.useJd, m_startJd), std::min(e.endJd - 1, m_endJd))))
              << m_rng.pick(EventTexts);
            w.endRow();
        }
        done(w);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("accessories"),
                      columns("Id,EqiId,ProductName,PartNo,Madein,Unit,ClassA,S1,S2,S3,F1,F2,F3,"
                              "Remark"));
        int id = 0;
        for (int k = 0; k < n / 2; ++k) {
            w << ++id << int(m_rng.range(1, n)) << m_rng.pick(Accessories)
              << format("FJ-%03lld", m_rng.range(1, 300))
              << m_rng.pick(std::array{"中国", "中国", "德国", "日本"})
              << m_rng.pick(std::array{"件", "套", "本", "个"})
              << m_rng.pick(std::array{"随机附件", "工具", "技术资料"}) << Null << Null << Null
              << Null << Null << Null << "";
            w.endRow();
        }
        done(w);
    }
    // A few pictures and documents, small but real files.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
        0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The same bytes are stored in every picture row.
    const TBytes picture{QByteArray(reinterpret_cast<const char *>(png), sizeof png)};
    // One file per hundred machines, kept between 3 and 50: demo gets 3, mid 50.
    const int files = std::max(3, std::min(50, n / 100));
    {
        TBulkInsert w(m_db, QStringLiteral("eqimages"), columns("Id,EqiId,Ext,Subject,Photo"));
        for (int id = 1; id <= files; ++id) {
            w << id << int(m_rng.range(1, n)) << ".png"
              << "设备外观" << picture;
            w.endRow();
        }
        done(w);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("eqifile"),
                      columns("Id,EqiId,GetDate,Subject,FileName,FileData,Handman,Remarks"));
        for (int id = 1; id <= files; ++id) {
            // FileName holds a path; FileData is the same short text in every row.
            const std::string name = format("说明书%lld.txt", id);
            w << id << int(m_rng.range(1, n)) << stamp(workTime(m_endJd - m_rng.range(0, 900)))
              << name << "/srv/共享/资料/" + name
              << TBytes{QByteArray("设备使用说明\n一、开机前检查\n二、操作步骤\n")}
              << op(EquipmentClerk) << "";
            w.endRow();
        }
        done(w);
    }
    end();
}

// Writes the part catalog and the parts, then sets the popularity order and sizes the stock
// counters that stockBills and fittedParts fill.
void TGenerator::partsMaster()
{
    begin(QStringLiteral("备件资料"));
    {
        TBulkInsert w(m_db, QStringLiteral("partscata"), columns("Id,Code,Name,Note,SlfId,PrtId"));
        int id = 0;
        for (size_t t = 0; t < PartCatalog.size(); ++t) {
            // Group ids and kind ids share one depth-first sequence; a kind's code is "group.id.".
            const int top = ++id;
            w << top << format("%lld.", top) << PartCatalog[t].name << "" << top << 0;
            w.endRow();
            for (size_t k = 0; k < PartCatalog[t].kinds.size() && PartCatalog[t].kinds[k].name;
                 ++k) {
                ++id;
                w << id << format("%lld.", top) + format("%lld.", id)
                  << PartCatalog[t].kinds[k].name << "" << id << top;
                w.endRow();
                // m_partCatas and m_partKinds are pushed together, so one index gives both a
                // kind's catalog id and its place in PartCatalog.
                m_partCatas.push_back(id);
                m_partKinds.push_back({int(t), int(k)});
            }
        }
        done(w);
    }
    const int n = m_size.parts;
    m_parts.resize(size_t(n));
    TBulkInsert w(m_db, QStringLiteral("parts"),
                  columns("Id,CataId,Status,Code,Name,Partno,Manufactory,Brand,Unitx,S7,S8,"
                          "LifeMonth,F1,F2,F3,F4,F5,Remarks,MinQty"));
    for (int i = 0; i < n; ++i) {
        TPart &p = m_parts[size_t(i)];
        p.id = i + 1;
        const size_t kindIndex = size_t(m_rng.below(qint64(m_partKinds.size())));
        const auto [top, k] = m_partKinds[kindIndex];
        const TPartKind &kind = PartCatalog[size_t(top)].kinds[size_t(k)];
        // One part in twenty stays unclassified (cata 0); the kind still supplies its name, model
        // pattern and unit.
        p.cata = m_rng.chance(0.05) ? 0 : m_partCatas[kindIndex];
        // Prices from one yuan to a few thousand, most of them low.
        const double u = m_rng.unit();
        // 100 × 3000^(u²) cents, from 1.00 to 3000.00. Half the parts cost less than 100 ×
        // 3000^0.25 ≈ 740 cents, 7.40.
        p.basePrice = qint64(std::exp(std::log(100.0) + u * u * std::log(3000.0)));
        const std::string maker = m_rng.pick(PartMakers);
        w << p.id;
        // The catalog id is written through id(), 0 for unclassified parts.
        w.id(p.cata);
        // The maker is written as both manufacturer and brand. LifeMonth is 6 .. 60, and MinQty is
        // 1 .. 20 for 60% of parts, otherwise 0.
        w << m_rng.pick(PartStatus) << format("BJ%06lld", p.id) << kind.name
          << format(kind.modelPattern, m_rng.range(2, 40)) << maker << maker << kind.unit << Null
          << Null << double(m_rng.range(6, 60)) << Null << Null << Null << Null << Null << ""
          << (m_rng.chance(0.6) ? m_rng.range(1, 20) : qint64(0));
        w.endRow();
        tick(p.id, n);
    }
    done(w);
    // The order in which parts are popular, so popular ones spread over the whole catalog.
    m_partOrder.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_partOrder[size_t(i)] = i + 1;
    // A Fisher–Yates shuffle using the run's generator, so the popular parts are spread over the
    // catalog rather than being its first ids.
    for (int i = n - 1; i > 0; --i)
        std::swap(m_partOrder[size_t(i)], m_partOrder[size_t(m_rng.below(i + 1))]);
    // One slot per part id plus an unused slot 0, so the counters are indexed by id directly.
    for (auto *v :
         {&m_stockQty, &m_stockFund, &m_available, &m_appAudited, &m_appReceived, &m_fixedQty})
        v->assign(size_t(n) + 1, 0);
    m_touched.assign(size_t(n) + 1, 0);
    end();
}

// Simulates the store day by day over the history. Purchase applications come first, then inbound
// bills (many delivering open applications), use requests, and outbound bills (many issuing
// against open requests). Stock moves only on audited bills, and bills of the last 20 days may
// still wait for audit. An unaudited issue or supplier return still holds back the stock it names,
// so no later bill can promise that stock twice.
void TGenerator::stockBills()
{
    begin(QStringLiteral("备件单据"));
    TBulkInsert apps(m_db, QStringLiteral("partapp"),
                     columns("Id,Code,Appdate,Appcode,Handman,Billman,BillTime,Checkman,"
                             "CheckTime,Notes"));
    TBulkInsert appLines(m_db, QStringLiteral("partappdl"),
                         columns("dlId,AppId,PartId,Qty,dlNote"));
    TBulkInsert ins(m_db, QStringLiteral("partin"),
                    columns("Id,Code,Indate,Incode,Intype,Inout,Handman,Billman,BillTime,"
                            "Checkman,CheckTime,Notes"));
    TBulkInsert inLines(m_db, QStringLiteral("partindl"),
                        columns("dlId,InId,PartId,Qty,Price,Fund,dlNote,AppdlId"));
    TBulkInsert uses(m_db, QStringLiteral("partuse"),
                     columns("Id,Code,Appdate,Appcode,Handman,Billman,BillTime,Checkman,"
                             "CheckTime,Notes"));
    TBulkInsert useLines(m_db, QStringLiteral("partusedl"),
                         columns("dlId,UseId,PartId,Qty,dlNote"));
    TBulkInsert outs(m_db, QStringLiteral("partout"),
                     columns("Id,Code,Outdate,Outcode,Outype,Inout,Handman,Billman,BillTime,"
                             "Checkman,CheckTime,Notes"));
    TBulkInsert outLines(m_db, QStringLiteral("partoutdl"),
                         columns("dlId,OutId,PartId,Qty,Price,Fund,dlNote,UsedlId"));

    // Shares of the lines: applications 2/16, inbound 5/16, use 4/16, outbound 5/16, so that
    // issues take about what comes in; a bill has one to seven lines, four on average.
    const double days = double(m_endJd - m_startJd + 1);
    const double total = double(m_size.billLines);
    // For mid (800,000 lines over about 3652 days): 800000 × 2/16 / 4 / 3652 ≈ 6.8 applications a
    // day, about 17.1 inbound bills, 13.7 use requests and 17.1 outbound bills.
    const double appRate = total * 2 / 16 / 4 / days, inRate = total * 5 / 16 / 4 / days,
                 useRate = total * 4 / 16 / 4 / days, outRate = total * 5 / 16 / 4 / days;
    // Open lines in the order they were raised, so the front is always the oldest.
    std::deque<TOpenLine> openApps, openUses;
    TBillLines onBill;
    qint64 appId = 0, appdl = 0, inId = 0, indl = 0, useId = 0, usedl = 0, outId = 0, outdl = 0;
    static const char *inTypes[] = {"采购入库", "采购入库", "采购入库", "退料入库", "调拨入库"};
    static const char *outTypes[] = {"领用出库", "领用出库", "维修领用", "报废出库", "调拨出库"};

    // Bills older than 20 days before the end are always audited; newer ones are audited with
    // chance 0.5. The chance is drawn only for those newer bills.
    auto audit = [&](qint64 jd) {
        return !(jd > m_endJd - 20 && m_rng.chance(0.5));
    };
    // The average cost of the stock in price units; the base price when nothing is in store.
    auto averageCost = [&](int p) {
        const qint64 qty = m_stockQty[size_t(p)];
        // When the stock is empty or has no value, the base price is used, so an issue still gets
        // a price.
        if (qty > 0 && m_stockFund[size_t(p)] > 0)
            return qint64(std::llround(double(m_stockFund[size_t(p)]) * CentUnits / double(qty)));
        return m_parts[size_t(p - 1)].basePrice * CentUnits;
    };
    // Up to 12 popularity-weighted picks for a part with at least atLeast available. 0 tells the
    // caller to drop the line.
    auto partInStore = [&](qint64 atLeast) {
        for (int attempt = 0; attempt < 12; ++attempt) {
            const int p = pickPart();
            if (m_available[size_t(p)] >= atLeast)
                return p;
        }
        return 0;
    };
    // qty and fund carry their sign from the caller: negative for issues and for returns to the
    // supplier.
    auto bookIn = [&](int p, qint64 qty, qint64 fund, bool audited) {
        if (!audited)
            return;
        m_stockQty[size_t(p)] += qty;
        m_stockFund[size_t(p)] += fund;
        m_available[size_t(p)] += qty;
        m_touched[size_t(p)] = 1;
    };

    qint64 lines = 0;
    // Within a day the bill kinds run in this order, so a delivery can meet an application raised
    // that day and an issue can meet a request of that day.
    for (qint64 jd = m_startJd; jd <= m_endJd; ++jd) {
        // Purchase applications
        for (qint64 b = m_rng.count(appRate); b > 0; --b) {
            const qint64 t = workTime(jd);
            const bool audited = audit(jd);
            ++appId;
            // The code, day and application number, then the requester. Billman is a store keeper
            // with the bill time, followed by the check columns and the notes.
            apps << appId << m_billCode("BJSG", t) << TDay{jd} << format("SG%06lld", appId)
                 << person();
            apps << op(StoreKeeper) << stamp(t);
            auditPair(apps, t, audited, 3600, 2 * DaySecs);
            apps << "";
            apps.endRow();
            onBill.clear();
            // One to seven draws, four on average as the rates assume. A draw that repeats a part
            // already on the bill is dropped, so a bill may hold fewer lines.
            for (qint64 k = m_rng.range(1, 7); k > 0; --k, ++lines) {
                const int p = pickPart();
                if (!onBill.add(p, 0))
                    continue;
                const qint64 qty = m_rng.range(1, 20);
                appLines << ++appdl << appId << p << qty << "";
                appLines.endRow();
                // Only audited applications count as ordered and can be delivered against.
                if (audited) {
                    m_appAudited[size_t(p)] += qty;
                    m_touched[size_t(p)] = 1;
                    openApps.push_back({appdl, p, qty, jd});
                }
            }
        }
        // Applications nobody delivered within a year stay open for good.
        while (!openApps.empty() && openApps.front().jd < jd - 365)
            openApps.pop_front();

        // Inbound bills: deliveries against applications, other receipts, a few returns.
        for (qint64 b = m_rng.count(inRate); b > 0; --b) {
            const qint64 t = workTime(jd);
            const bool audited = audit(jd);
            // Three inbound bills in a hundred return goods to the supplier (Inout −1) and take
            // stock out.
            const int inout = m_rng.chance(0.03) ? -1 : 1;
            ++inId;
            ins << inId << m_billCode("BJNK", t) << TDay{jd} << format("RK%06lld", inId)
                << (inout < 0 ? "退货出库" : m_rng.pick(inTypes)) << inout << person();
            ins << op(StoreKeeper) << stamp(t);
            auditPair(ins, t, audited, 3600, 2 * DaySecs);
            ins << "";
            ins.endRow();
            onBill.clear();
            for (qint64 k = m_rng.range(1, 7); k > 0; --k, ++lines) {
                int p = 0;
                qint64 qty = 0, unitPrice = 0, fromApp = 0;
                if (inout < 0) {
                    // A return needs a part with something available; it goes back at the average
                    // cost.
                    p = partInStore(1);
                    if (!p || !onBill.add(p, 0))
                        continue;
                    qty = m_rng.range(1, std::min<qint64>(5, m_available[size_t(p)]));
                    unitPrice = averageCost(p);
                } else {
                    // With chance 0.6 a line delivers the oldest open application line. If that
                    // line is already on this bill, the draw is dropped and the application keeps
                    // waiting.
                    if (!openApps.empty() && m_rng.chance(0.6)) {
                        TOpenLine &open = openApps.front();
                        // A line half delivered waits for the next bill.
                        if (!onBill.add(open.part, open.dlId))
                            continue;
                        p = open.part;
                        // Delivered in full with chance 0.75, otherwise half of what is left and
                        // at least 1. A rest of 7 gets 3 and stays at the front with 4.
                        qty = m_rng.chance(0.75) ? open.rest : std::max<qint64>(1, open.rest / 2);
                        open.rest -= qty;
                        fromApp = open.dlId;
                        if (open.rest <= 0)
                            openApps.pop_front();
                    } else {
                        p = pickPart();
                        if (!onBill.add(p, 0))
                            continue;
                        qty = m_rng.range(1, 20);
                    }
                    // Bought at the base price ±10% in whole cents, at least one cent; base 740
                    // draws between 666 and 814.
                    const qint64 base = m_parts[size_t(p - 1)].basePrice;
                    unitPrice =
                        std::max<qint64>(1, base + m_rng.range(-base / 10, base / 10)) * CentUnits;
                }
                const qint64 fund = lineFund(qty, unitPrice);
                inLines << ++indl << inId << p << qty << price(unitPrice) << money(fund) << "";
                // AppdlId is the application line delivered, 0 for none.
                inLines.id(fromApp);
                inLines.endRow();
                bookIn(p, inout * qty, inout * fund, audited);
                // Only audited deliveries count as received against the application's ordered
                // quantity.
                if (audited && fromApp)
                    m_appReceived[size_t(p)] += qty;
                if (!audited && inout < 0)
                    m_available[size_t(p)] -= qty; // held for the return once it is audited
            }
        }

        // Use requests: what the workshops ask for; outbound bills fulfil them.
        for (qint64 b = m_rng.count(useRate); b > 0; --b) {
            const qint64 t = workTime(jd);
            const bool audited = audit(jd);
            ++useId;
            uses << useId << m_billCode("BJLG", t) << TDay{jd} << format("LL%06lld", useId)
                 << person();
            uses << op(StoreKeeper) << stamp(t);
            auditPair(uses, t, audited, 3600, 2 * DaySecs);
            uses << "";
            uses.endRow();
            onBill.clear();
            for (qint64 k = m_rng.range(1, 7); k > 0; --k, ++lines) {
                // A request asks only for what is available now, up to 20 units; it reserves
                // nothing, the issue does.
                const int p = partInStore(1);
                if (!p || !onBill.add(p, 0))
                    continue;
                const qint64 qty = m_rng.range(1, std::min<qint64>(20, m_available[size_t(p)]));
                // When a working machine is found, the line's note is "用于" followed by its code.
                const int asset = aliveEquipment(jd);
                useLines << ++usedl << useId << p << qty
                         << (asset ? "用于" + equip(asset).code : std::string());
                useLines.endRow();
                // Only audited requests can be issued against.
                if (audited)
                    openUses.push_back({usedl, p, qty, jd});
            }
        }
        while (!openUses.empty() && openUses.front().jd < jd - 90)
            openUses.pop_front();

        // Outbound bills: issues against use requests, other issues, a few returns to store.
        for (qint64 b = m_rng.count(outRate); b > 0; --b) {
            const qint64 t = workTime(jd);
            const bool audited = audit(jd);
            const int inout = m_rng.chance(0.03) ? -1 : 1;
            ++outId;
            outs << outId << m_billCode("BJCK", t) << TDay{jd} << format("CK%06lld", outId)
                 << (inout < 0 ? "退库" : m_rng.pick(outTypes)) << inout << person();
            outs << op(StoreKeeper) << stamp(t);
            auditPair(outs, t, audited, 3600, 2 * DaySecs);
            outs << "";
            outs.endRow();
            onBill.clear();
            for (qint64 k = m_rng.range(1, 7); k > 0; --k, ++lines) {
                int p = 0;
                qint64 qty = 0, forUse = 0;
                // A return to store takes any popular part, 1 to 3 units at the average cost, and
                // raises the stock once audited.
                if (inout < 0) {
                    p = pickPart();
                    if (!onBill.add(p, 0))
                        continue;
                    qty = m_rng.range(1, 3);
                } else {
                    // With chance 0.7 a line serves the oldest open request, as much as is
                    // available. A request that is fully served leaves the queue, and so does one
                    // that cannot be served at all. In the second case the line falls back to a
                    // free issue below.
                    if (!openUses.empty() && m_rng.chance(0.7)) {
                        TOpenLine &open = openUses.front();
                        if (!onBill.add(open.part, open.dlId))
                            continue;
                        p = open.part;
                        qty = std::min(open.rest, m_available[size_t(p)]);
                        if (qty > 0) {
                            forUse = open.dlId;
                            open.rest -= qty;
                        }
                        if (open.rest <= 0 || qty <= 0)
                            openUses.pop_front();
                    }
                    // No request served: issue any part in store, up to 20 units or what is
                    // available.
                    if (!forUse) {
                        p = partInStore(1);
                        if (!p || !onBill.add(p, 0))
                            continue;
                        qty = m_rng.range(1, std::min<qint64>(20, m_available[size_t(p)]));
                    }
                }
                // Priced at the average cost at the moment of issue, so issues follow the stock's
                // changing value.
                const qint64 unitPrice = averageCost(p);
                const qint64 fund = lineFund(qty, unitPrice);
                outLines << ++outdl << outId << p << qty << price(unitPrice) << money(fund) << "";
                outLines.id(forUse);
                outLines.endRow();
                // An issue lowers the stock, a return (-1) raises it.
                bookIn(p, -inout * qty, -inout * fund, audited);
                if (!audited && inout > 0)
                    m_available[size_t(p)] -= qty; // promised to the unaudited issue
            }
        }
        // Progress counts line draws, dropped ones included, against the wanted total.
        tick(lines, m_size.billLines);
    }
    // The eight writers are finished together after the last day.
    for (TBulkInsert *w : {&apps, &appLines, &ins, &inLines, &uses, &useLines, &outs, &outLines})
        done(*w);
    end();
}

// Writes the parts fitted to each machine, part installations and removals, part repairs and part
// drawings. The fitted quantities go into m_fixedQty, which stockSummary writes.
void TGenerator::fittedParts()
{
    begin(QStringLiteral("设备备件, 备件安装与维修"));
    const int n = m_size.maintained;
    {
        TBulkInsert w(m_db, QStringLiteral("equiparts"), columns("dlId,AssetId,PartId,Qty,dlNote"));
        int id = 0;
        for (const TEquip &e : m_equip) {
            // 0 to 8 part lines for each machine of the register, discarded ones included; a part
            // may repeat.
            for (qint64 k = m_rng.range(0, 8); k > 0; --k) {
                const int p = pickPart();
                const qint64 qty = m_rng.range(1, 4);
                w << ++id << e.id << p << qty << "";
                w.endRow();
                m_fixedQty[size_t(p)] += qty;
                m_touched[size_t(p)] = 1;
            }
        }
        done(w);
    }
    {
        struct TFix
        {
            qint64 t;
            int part, asset;
        };
        std::vector<TFix> fixes;
        // Four installation attempts per maintained machine. The first day only picks a machine
        // alive then; the installation day is drawn again within that machine's service.
        for (int k = 0; k < n * 4; ++k) {
            const int asset = aliveEquipment(m_rng.range(m_startJd, m_endJd));
            if (!asset)
                continue;
            const TEquip &e = equip(asset);
            const qint64 jd =
                m_rng.range(std::max(e.useJd, m_startJd), std::min(e.endJd - 1, m_endJd));
            fixes.push_back({workTime(jd), pickPart(), asset});
        }
        // Sorted so the ids follow the installation time.
        std::sort(fixes.begin(), fixes.end(),
                  [](const TFix &a, const TFix &b) { return a.t < b.t; });
        TBulkInsert w(m_db, QStringLiteral("Partfixs"),
                      columns("Id,PartId,EqiId,Fixtime,Fixman,FixQty,Unfixtime,Unfixman,"
                              "UnfixReason,Remarks"));
        int id = 0;
        for (const TFix &f : fixes) {
            w << ++id << f.part << f.asset << stamp(f.t) << person() << m_rng.range(1, 4);
            // The removal falls 30 .. 900 days after fitting and is written only when it is before
            // now, with chance 0.5; otherwise the part is still fitted.
            const qint64 unfix = f.t + m_rng.range(30, 900) * DaySecs;
            if (unfix < m_nowT && m_rng.chance(0.5))
                w << stamp(unfix) << person()
                  << m_rng.pick(std::array{"磨损", "损坏", "到期更换", "设备改造"});
            else
                w << Null << Null << Null;
            w << "";
            w.endRow();
        }
        done(w);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("Partrepairs"),
                      columns("Id,PartId,RepairDate,Troubles,RepairDetails,Repairman,CostTime,"
                              "CostMoney,Notes"));
        std::vector<qint64> times;
        for (int k = 0; k < m_size.parts / 4; ++k)
            times.push_back(workTime(m_rng.range(m_startJd, m_endJd)));
        std::sort(times.begin(), times.end());
        int id = 0;
        for (qint64 t : times) {
            w << ++id << pickPart() << stamp(t) << m_rng.pick(Troubles) << m_rng.pick(RepairWork)
              << person() << double(m_rng.range(1, 16)) / 2.0 << money(m_rng.range(0, 50000)) << "";
            w.endRow();
        }
        done(w);
    }
    {
        TBulkInsert w(m_db, QStringLiteral("partfiles"),
                      columns("Id,PartId,AddTime,FileName,FileData,Billman,Remarks"));
        // One file per 200 parts, kept between 3 and 50.
        const int files = std::max(3, std::min(50, m_size.parts / 200));
        for (int id = 1; id <= files; ++id) {
            w << id << pickPart() << stamp(workTime(m_endJd - m_rng.range(0, 900)))
              << format("/srv/共享/备件/图纸%lld.txt", id)
              << TBytes{QByteArray("备件图纸说明\n材料: 45#钢\n热处理: 调质\n")} << op(StoreKeeper)
              << "";
            w.endRow();
        }
        done(w);
    }
    end();
}

// Writes the stock of each touched part as the audited bills left it; parts never touched get no
// row.
void TGenerator::stockSummary()
{
    begin(QStringLiteral("备件库存汇总"));
    // What recomputing each part from the audited bills gives, as the audits left it.
    TBulkInsert w(m_db, QStringLiteral("partstock"),
                  columns("PartId,StockQty,StockPrice,StockFund,BuyingQty,FixedQty,UsedQty"));
    for (const TPart &p : m_parts) {
        const size_t i = size_t(p.id);
        if (!m_touched[i])
            continue;
        const qint64 qty = m_stockQty[i];
        const qint64 fund = m_stockFund[i];
        // The unit price is |fund / qty| in price units, or 0 for a zero quantity: 10 units worth
        // 12345 cents give 1,234,500,000.
        const qint64 unitPrice =
            qty != 0 ? std::llround(std::abs(double(fund) * CentUnits / double(qty))) : 0;
        // BuyingQty is audited ordered minus audited received. Deliveries only serve the open rest
        // of audited application lines, so it cannot go below zero. UsedQty stays null.
        w << p.id << qty << price(unitPrice) << money(fund) << m_appAudited[i] - m_appReceived[i]
          << m_fixedQty[i] << Null;
        w.endRow();
    }
    done(w);
    end();
}

// Picks some working machines and gives them inspection items. Writes a result for each item on
// each inspection day and a problem for some abnormal results. Problems sent to repair become
// pending repair orders.
void TGenerator::spotInspection()
{
    begin(QStringLiteral("点检项目, 记录与问题"));
    struct TItem
    {
        int id, asset;
    };
    std::vector<TItem> items;
    {
        TBulkInsert w(m_db, QStringLiteral("dianitems"),
                      columns("Id,AssetId,ItemName,Methodx,Standardx,Worktents"));
        // One machine in ten, at least 3, chosen among machines alive on the last day without
        // repeats. After count × 3 tries it stops with what it has.
        const int count = std::max(3, m_size.maintained / 10);
        std::vector<char> chosen(m_equip.size(), 0);
        int id = 0, inspected = 0;
        for (int k = 0; k < count * 3 && inspected < count; ++k) {
            const int asset = aliveEquipment(m_endJd);
            if (!asset || chosen[size_t(asset - 1)])
                continue;
            chosen[size_t(asset - 1)] = 1;
            ++inspected;
            // Each machine gets 3 to 5 consecutive items from a random start, wrapping round the
            // item table.
            size_t first = size_t(m_rng.below(qint64(DianItems.size())));
            for (qint64 j = m_rng.range(3, 5); j > 0; --j, ++first) {
                const TDianItem &item = DianItems[first % DianItems.size()];
                w << ++id << asset << item.item << item.standard << item.tool << "每班检查一次";
                w.endRow();
                items.push_back({id, asset});
            }
        }
        done(w);
    }
    TBulkInsert cords(m_db, QStringLiteral("diancords"), columns("Id,ItemId,Caredate,Cresult"));
    TBulkInsert blems(m_db, QStringLiteral("dianblems"),
                      columns("DianId,Code,Problems,Treatments,UseDeptId,Useman,Reportman,Billman,"
                              "BillTime,Checkman,CheckTime,Suspendman,SuspendTime"));
    qint64 id = 0;
    // The last dianDays days, end day included: 60 days run from end − 59 to the end.
    const qint64 first = m_endJd - m_size.dianDays + 1;
    for (qint64 jd = first; jd <= m_endJd; ++jd) {
        // No inspection on Sundays.
        if (QDate::fromJulianDay(jd).dayOfWeek() == 7)
            continue;
        for (const TItem &item : items) {
            const TEquip &e = equip(item.asset);
            // Days the machine is out of service are skipped, and 5% of item days are not recorded
            // at all.
            if (!alive(e, jd) || m_rng.chance(0.05))
                continue;
            // 1.5% of results are abnormal, and 90% of those raise a problem.
            const bool normal = !m_rng.chance(0.015);
            cords << ++id << item.id << TDay{jd} << (normal ? 1 : 0);
            cords.endRow();
            if (normal || m_rng.chance(0.1))
                continue;
            // The problem raised on the abnormal result, then repaired, closed or still open.
            const qint64 t = workTime(jd);
            const double fate = m_rng.unit();
            // DianId is the record id, so a record has at most one problem. A fate below 0.55
            // means a repair is planned, with the treatment text. From 0.55 to 0.75 the problem is
            // suspended if it is more than a day old. Above that it is still open.
            blems << id << m_billCode("DJWT", t) << m_rng.pick(Problems)
                  << (fate < 0.55 ? "已安排维修" : "") << e.dept << e.functionary << person()
                  << op(TeamLeader) << stamp(t);
            // The first pair is the check, done for 70% of problems; the second pair is the
            // suspension.
            auditPair(blems, t, m_rng.chance(0.7), 600, DaySecs);
            auditPair(blems, t, fate >= 0.55 && fate < 0.75 && t < m_nowT - DaySecs, 3600,
                      3 * DaySecs);
            blems.endRow();
            // The repair order follows 10 minutes to 2 days later, capped at now, and points back
            // to the record.
            if (fate < 0.55)
                m_pendingRepairs.push_back(
                    {clampNow(t + m_rng.range(600, 2 * DaySecs)), 0, id, item.asset});
        }
        tick(jd - first, m_size.dianDays);
    }
    done(cords);
    done(blems);
    end();
}

// Writes the periodic maintenance plans with their work items and queues one pending repair order
// for each scheduled execution.
void TGenerator::maintenancePlans()
{
    begin(QStringLiteral("定期保养计划"));
    // Three plans per ten maintained machines, at least 5; a machine may get several.
    const int count = std::max(5, m_size.maintained * 3 / 10);
    struct TPlan
    {
        int asset;
        qint64 startJd;
        int days, unit;
    };
    std::vector<TPlan> plans;
    // (count, unit id) pairs as periodUnit reads them: unit 3 is "m", 4 is "yyyy" and 2 is "ww".
    // Repeated rows make those periods more likely.
    static const int periods[][2] = {{1, 3}, {1, 3}, {3, 3}, {3, 3},
                                     {6, 3}, {6, 3}, {1, 4}, {2, 2}};
    for (int k = 0; k < count; ++k) {
        const int asset = aliveEquipment(m_endJd);
        if (!asset)
            continue;
        const TEquip &e = equip(asset);
        const auto &period = periods[m_rng.below(std::size(periods))];
        // One plan in ten is new and waits for its audit; it has not been carried out yet.
        const qint64 start =
            m_rng.chance(0.1) ? m_endJd + m_rng.range(1, 20)
                              : m_rng.range(std::max(e.useJd, m_startJd),
                                            std::max(std::max(e.useJd, m_startJd), m_endJd - 30));
        plans.push_back({asset, start, period[0], period[1]});
    }
    std::sort(plans.begin(), plans.end(),
              [](const TPlan &a, const TPlan &b) { return a.startJd < b.startJd; });
    TBulkInsert w(m_db, QStringLiteral("ding"),
                  columns("Id,Code,AssetId,Carename,Plandays,DaysUnitId,Careman,Billman,BillTime,"
                          "Checkman,CheckTime,Notes"));
    TBulkInsert lines(m_db, QStringLiteral("dingdl"),
                      columns("dlId,BillId,ItemName,Worktents,Workhours,dlNote"));
    int id = 0, dl = 0;
    for (const TPlan &p : plans) {
        // Written 5 days before the plan starts, but not later than the end.
        const qint64 billT = workTime(std::min(p.startJd - 5, m_endJd));
        // A plan starting after the end is still waiting for audit; one starting by the end is
        // audited.
        const bool audited = p.startJd <= m_endJd;
        w << ++id << m_billCode("DQBY", billT) << p.asset << m_rng.pick(CareNames) << p.days
          << p.unit << person() << op(Planner) << stamp(billT);
        auditPair(w, billT, audited, 3600, 2 * DaySecs);
        w << "";
        w.endRow();
        size_t item = size_t(m_rng.below(qint64(CareItems.size())));
        for (qint64 k = m_rng.range(2, 5); k > 0; --k, ++item) {
            // Workhours of 0.5 .. 4.0, stored as 5 .. 40 tenths.
            lines << ++dl << id << CareItems[item % CareItems.size()] << "按保养规程执行"
                  << TFixed{m_rng.range(1, 8) * 5, 1} << "";
            lines.endRow();
        }
        // Carried out on schedule until today (or until the machine left service).
        const TEquip &e = equip(p.asset);
        const QString &unit = periodUnit(p.unit);
        QDate day = QDate::fromJulianDay(p.startJd);
        // Executions step from the start by AddPeriod while the day lies within both the history
        // and the machine's service; a plan starting after the end gets none.
        while (day.toJulianDay() <= std::min(m_endJd, e.endJd - 1)) {
            // Each execution becomes a repair order of kind 1 that points to the plan, at a work
            // time that day capped at now.
            m_pendingRepairs.push_back({clampNow(workTime(day.toJulianDay())), 1, id, p.asset});
            day = SqlFunctions::AddPeriod(unit, p.days, day);
        }
    }
    done(w);
    done(lines);
    end();
}

// Writes one overhaul plan per calendar quarter of the history, each with lines for working
// machines, and queues repair orders for most finished lines.
void TGenerator::overhaulPlans()
{
    begin(QStringLiteral("检修计划"));
    TBulkInsert w(m_db, QStringLiteral("overhaul"),
                  columns("Id,Code,PlanCode,Planame,PlanDate,Billman,BillTime,Checkman,CheckTime,"
                          "Authman,AuthTime,Notes"));
    TBulkInsert lines(m_db, QStringLiteral("overhauldl"),
                      columns("dlId,BillId,AssetId,Worktents,BeginDate,EndDate,Lawmans,PlanFund,"
                              "dlNote"));
    static const char *quarters[] = {"一", "二", "三", "四"};
    QDate q = QDate::fromJulianDay(m_startJd);
    // Moves back to the first day of the quarter: month 5 gives (5 − 1) / 3 × 3 + 1 = 4.
    q = QDate(q.year(), (q.month() - 1) / 3 * 3 + 1, 1);
    std::vector<QDate> starts;
    for (; q.toJulianDay() <= m_endJd; q = q.addMonths(3))
        starts.push_back(q);
    // Lines per quarter share two per maintained machine over the history. Mid, with 5000 machines
    // and 41 quarters, gets 10000 / 41 = 243 (250 with 40 quarters); the minimum is 2.
    const qint64 perPlan = std::max<qint64>(2, m_size.maintained * 2 / qint64(starts.size()));
    int id = 0, dl = 0;
    for (const QDate &start : starts) {
        const qint64 startJd = start.toJulianDay();
        const qint64 endJd = start.addMonths(3).toJulianDay() - 1;
        // The plan is written 10 days before its quarter starts.
        const qint64 billT = workTime(startJd - 10);
        // The quarter that is still running at the end.
        const bool current = endJd >= m_endJd;
        const int quarter = (start.month() - 1) / 3;
        // The plan code is "JH", the year, "Q" and the quarter digit; the name reads
        // "年第X季度设备检修计划".
        w << ++id << m_billCode("JXJH", billT)
          << format("JH%lld", start.year()) + "Q" + char('1' + quarter)
          << format("%lld年第", start.year()) + quarters[quarter] + "季度设备检修计划"
          << TDay{startJd} << op(Planner) << stamp(billT);
        // The check always follows the bill by 1 hour to 2 days. The authorisation follows the
        // check, except that for the current quarter it comes only with chance 0.5.
        const qint64 checkT = after(billT, 3600, 2 * DaySecs);
        auditAt(w, true, checkT);
        auditPair(w, checkT, !current || m_rng.chance(0.5), 3600, 2 * DaySecs);
        w << "";
        w.endRow();
        for (qint64 k = 0; k < perPlan; ++k) {
            const int asset = aliveEquipment(startJd);
            if (!asset)
                continue;
            // Work begins in the quarter at least 10 days before its last day and takes 1 to 10
            // days, so it ends within the quarter.
            const qint64 begin = m_rng.range(startJd, endJd - 10);
            const qint64 finish = begin + m_rng.range(1, 10);
            lines << ++dl << id << asset << m_rng.pick(OverhaulWork) << TDay{begin} << TDay{finish}
                  << people() << money(m_rng.range(1000, 200000) * 100) << "";
            lines.endRow();
            // 80% of the lines finished by the end get a repair order of kind 2, on a work day
            // within the line's span, pointing to the line id.
            if (finish <= m_endJd && m_rng.chance(0.8))
                m_pendingRepairs.push_back(
                    {workTime(m_rng.range(begin, std::min(finish, m_endJd))), 2, dl, asset});
        }
    }
    done(w);
    done(lines);
    end();
}

// Writes the repair requests, one per four wanted repairs, and queues orders for those that
// reached authorisation.
void TGenerator::repairRequests()
{
    begin(QStringLiteral("临修申请"));
    const qint64 count = m_size.repairs / 4;
    std::vector<std::pair<qint64, int>> requests; // time, equipment
    for (qint64 k = 0; k < count; ++k) {
        const qint64 jd = m_rng.range(m_startJd, m_endJd);
        const int asset = aliveEquipment(jd);
        if (asset)
            requests.push_back({workTime(jd), asset});
    }
    // Pairs sort by time, then by equipment, so the ids follow time.
    std::sort(requests.begin(), requests.end());
    TBulkInsert w(m_db, QStringLiteral("repairapps"),
                  columns("Id,Code,AssetId,Appdate,Appcode,Appman,AppmanTel,AppReason,Details,"
                          "Notes,Billman,BillTime,Checkman,CheckTime,Authman,AuthTime"));
    qint64 id = 0;
    for (const auto &[t, asset] : requests) {
        const std::string trouble = m_rng.pick(Troubles);
        ++id;
        w << id << m_billCode("LXSQ", t) << asset << stamp(t) << format("SQ%06lld", id) << person()
          << phone() << trouble << trouble + ", 影响正常生产, 请尽快安排维修"
          << "" << op(TeamLeader) << stamp(t);
        // Older requests went the whole way; the newest are at every step.
        const bool recent = t > m_nowT - 15 * DaySecs;
        // Requests older than 15 days before now went all the way (step 1.0). Newer ones stop at
        // random: below 0.3 unchecked, below 0.55 checked only, from 0.55 authorised, and from
        // 0.75 with a repair order.
        const double step = recent ? m_rng.unit() : 1.0;
        // Both times are drawn for every request, whether or not they are written.
        const qint64 checkT = after(t, 600, DaySecs);
        const qint64 authT = after(checkT, 600, DaySecs);
        auditAt(w, step >= 0.3, checkT);
        auditAt(w, step >= 0.55, authT);
        w.endRow();
        // Older requests get their order with chance 0.99; the order comes 30 minutes to 2 days
        // after the authorisation.
        if (step >= 0.75 && (recent || m_rng.chance(0.99)))
            m_pendingRepairs.push_back({after(authT, 1800, 2 * DaySecs), 3, id, asset});
        tick(id, count);
    }
    done(w);
    end();
}

// Writes accidents on machines working that day and queues repair orders for 70% of them.
void TGenerator::accidents()
{
    begin(QStringLiteral("设备事故"));
    // One accident per two maintained machines, at least 3.
    const int count = std::max(3, m_size.maintained / 2);
    std::vector<std::pair<qint64, int>> list;
    for (int k = 0; k < count; ++k) {
        const qint64 jd = m_rng.range(m_startJd, m_endJd);
        const int asset = aliveEquipment(jd);
        if (asset)
            list.push_back({workTime(jd), asset});
    }
    std::sort(list.begin(), list.end());
    // Names by equistatus id; index 0 is unused.
    static const char *stateNames[] = {"", "在用", "备用", "维修", "封存", "闲置", "报废"};
    TBulkInsert w(m_db, QStringLiteral("accidents"),
                  columns("Id,Code,AssetId,AccDate,AccDeptId,AccFixplace,AccFunctionary,AccStatus,"
                          "Reportman,AccClass,AccProp,AccMoney,AccBrief,Invests,Summery"));
    int id = 0;
    for (const auto &[t, asset] : list) {
        const TEquip &e = equip(asset);
        // Department, place, person and state are the register's as it stands after
        // equipmentRegister, not as on the accident day.
        w << ++id << m_billCode("SGBG", t) << asset << TDay{t / DaySecs} << e.dept << e.fixplace
          << e.functionary << stateNames[e.status] << person() << m_rng.pick(AccidentClasses)
          << m_rng.pick(AccidentKinds) << money(m_rng.range(100, 50000) * 100)
          << m_rng.pick(AccidentBriefs) << "经现场调查, 系操作不当及日常点检不到位所致"
          << "加强操作培训, 严格执行点检制度";
        w.endRow();
        if (m_rng.chance(0.7))
            m_pendingRepairs.push_back({after(t, 3600, 3 * DaySecs), 4, id, asset});
    }
    done(w);
    end();
}

// Tops up the pending repairs with orders raised for the machines themselves, then writes every
// order in time order with its parts.
void TGenerator::repairOrders()
{
    begin(QStringLiteral("维修工单与用料"));
    // The orders raised for the machines themselves make up the rest.
    const qint64 own =
        std::max(m_size.repairs / 10, m_size.repairs - qint64(m_pendingRepairs.size()));
    // own is the wanted total minus what the other stages queued, but at least a tenth. Mid wants
    // 300,000, so 200,000 queued gives 100,000 more and 290,000 queued gives 30,000.
    for (qint64 k = 0; k < own; ++k) {
        const qint64 jd = m_rng.range(m_startJd, m_endJd);
        const int asset = aliveEquipment(jd);
        // Kind 5 orders point at the machine itself, so the asset is also the source.
        if (asset)
            m_pendingRepairs.push_back({workTime(jd), 5, asset, asset});
    }
    // Sorted by time, so order ids and codes follow time whichever stage queued the order.
    std::sort(m_pendingRepairs.begin(), m_pendingRepairs.end(),
              [](const TPendingRepair &a, const TPendingRepair &b) { return a.t < b.t; });
    TBulkInsert w(m_db, QStringLiteral("repairs"),
                  columns("Id,Code,RepairDate,FinishDate,Trouble,Handman,Acpman,AcpDate,"
                          "RepairClass,RepairFactory,Repairmans,RepairDetails,RepairCost,"
                          "RepairHours,Remark,Billman,BillTime,Checkman,CheckTime,DianId,DingId,"
                          "HaulId,AppId,AccId,EqiId,Partcost"));
    TBulkInsert parts(m_db, QStringLiteral("repairspt"),
                      columns("RepairId,PartId,Qty,dlNote,Price,Fund"));
    const qint64 total = qint64(m_pendingRepairs.size());
    qint64 id = 0;
    for (const TPendingRepair &s : m_pendingRepairs) {
        ++id;
        // The parts first: the order carries their total as its part cost.
        qint64 partCost = 0;
        const double u = m_rng.unit();
        // 35% of orders have no parts, 35% one, 20% two and 10% three. The parts are written
        // before the order so the order can carry their total.
        for (int k = u < 0.35 ? 0 : u < 0.7 ? 1 : u < 0.9 ? 2 : 3; k > 0; --k) {
            const int p = pickPart();
            const qint64 qty = m_rng.range(1, 4);
            // Priced at the base price, not the stock average, and the stock counters are left
            // untouched.
            const qint64 unitPrice = m_parts[size_t(p - 1)].basePrice * CentUnits;
            const qint64 fund = lineFund(qty, unitPrice);
            partCost += fund;
            parts << id << p << qty << "" << price(unitPrice) << money(fund);
            parts.endRow();
        }
        // Orders from the last 10 days stay open with chance 0.6.
        const bool open = s.t > m_nowT - 10 * DaySecs && m_rng.chance(0.6);
        const qint64 finish = s.t + m_rng.range(3600, 5 * DaySecs);
        // Finished only when not open and when the finish time has already passed; otherwise
        // FinishDate and the acceptance date stay null.
        const bool finished = !open && finish < m_nowT;
        const std::string trouble = m_rng.pick(Troubles);
        w << id << m_billCode("WXGD", s.t) << stamp(s.t);
        if (finished)
            w << stamp(finish);
        else
            w << Null;
        w << trouble << person() << person();
        if (finished)
            w << stamp(after(finish, 600, DaySecs));
        else
            w << Null;
        // RepairCost goes up to 3000.00 in whole yuan; RepairHours is 0.5 .. 20.0.
        w << m_rng.pick(RepairClasses) << m_rng.pick(RepairFirms) << person()
          << m_rng.pick(RepairWork) << money(m_rng.range(0, 3000) * 100)
          << TFixed{m_rng.range(1, 40) * 5, 1} << "" << op(Planner) << stamp(s.t);
        // The audit follows the finish and happens only for finished orders, 90% of them.
        auditPair(w, finish, finished && m_rng.chance(0.9), 3600, 2 * DaySecs);
        // The columns DianId, DingId, HaulId, AppId, AccId and EqiId follow kind order 0 .. 5, and
        // only the column of the order's kind gets the source.
        for (int kind = 0; kind < 6; ++kind)
            w.id(kind == s.kind ? s.source : 0);
        w << money(partCost);
        w.endRow();
        tick(id, total);
    }
    done(w);
    done(parts);
    end();
}

// Generates on/off running records whose count comes out near size.runs. Each machine alternates
// running and idle spans cut from one common cycle length over its service within the history.
void TGenerator::runningRecords()
{
    begin(QStringLiteral("运行记录"));
    struct TRun
    {
        qint64 on, off; // off 0 = still running
        int asset;
    };
    std::vector<TRun> runs;
    // The reserve leaves room for a count above the target.
    runs.reserve(size_t(m_size.runs + m_size.runs / 10));
    // Each machine runs in cycles whose length gives the wanted number of runs overall.
    double span = 0;
    // span is the total of machine-days in service within the history.
    for (const TEquip &e : m_equip)
        span += double(
            std::max<qint64>(0, std::min(m_endJd + 1, e.endJd) - std::max(e.useJd, m_startJd)));
    // The average cycle in seconds. If all 5000 mid machines ran through about 3652 days, span is
    // 18,260,000 days, and 18,260,000 × 86400 / 1,200,000 ≈ 1,314,720 seconds, about 15.2 days.
    const double cycle = span * DaySecs / double(std::max<qint64>(1, m_size.runs));
    for (const TEquip &e : m_equip) {
        const qint64 from = std::max(e.useJd, m_startJd) * DaySecs;
        // A machine still in service ends at now; a discarded one ends at midnight at the start of
        // its discard day.
        const qint64 to = std::min(e.endJd * DaySecs, m_nowT);
        // The first start is offset by up to half a cycle so the machines do not all switch on
        // together.
        qint64 t = from + qint64(cycle * m_rng.unit() * 0.5);
        while (t < to) {
            const qint64 on = t;
            // Runs last 0.3 .. 0.9 cycles and pauses 0.1 .. 0.7 cycles, averaging 0.6 + 0.4 = one
            // cycle per run.
            qint64 off = on + qint64(cycle * (0.3 + 0.6 * m_rng.unit()));
            if (off >= to) {
                // Past today: still running, or switched off a little before now.
                if (to == m_nowT && e.status == 1 && m_rng.chance(0.25)) {
                    // A working machine (state 1) still in service may be left running at now with
                    // chance 0.25; that run has no off side.
                    runs.push_back({on, 0, e.id});
                    break;
                }
                // Otherwise the machine is switched off somewhere in the later half of the time
                // between its start and the end of its span. A run shorter than 10 minutes is not
                // recorded.
                off = to - qint64(m_rng.unit() * double(to - on) * 0.5);
                if (off - on < 600)
                    break;
            }
            runs.push_back({on, off, e.id});
            t = off + qint64(cycle * (0.1 + 0.6 * m_rng.unit()));
        }
    }
    // Sorted by switch-on time so the ids follow time.
    std::sort(runs.begin(), runs.end(), [](const TRun &a, const TRun &b) { return a.on < b.on; });
    TBulkInsert w(m_db, QStringLiteral("runs"),
                  columns("Id,AssetId,Oning,OnTime,OnMan,OnNote,OnBillman,OnBillTime,OffTime,"
                          "OffMan,OffNote,OffBillman,OffBillTime,RunTimes"));
    const qint64 total = qint64(runs.size());
    qint64 id = 0;
    for (const TRun &r : runs) {
        const TEquip &e = equip(r.asset);
        w << ++id << r.asset;
        // Oning holds the machine id for a run still going and 0 otherwise.
        w.id(r.off ? 0 : r.asset);
        // Entry times follow the event by 1 to 30 minutes, capped at now.
        w << stamp(r.on) << e.functionary << "" << op(TeamLeader)
          << stamp(clampNow(r.on + m_rng.range(60, 1800)));
        if (r.off) {
            // RunTimes is the running time in hours.
            w << stamp(r.off) << e.functionary << "" << op(TeamLeader)
              << stamp(clampNow(r.off + m_rng.range(60, 1800))) << double(r.off - r.on) / 3600.0;
        } else {
            w << Null << Null << Null << Null << Null << Null;
        }
        w.endRow();
        tick(id, total);
    }
    done(w);
    end();
}

// Chooses lubricated machines with their oil points and writes refills on each point's period over
// the last oilYears years.
void TGenerator::lubrication()
{
    begin(QStringLiteral("润滑"));
    struct TPoint
    {
        int id, asset, days, unit;
        qint64 capacity; // in 0.1 litres
        std::string oil;
    };
    std::vector<TPoint> points;
    {
        TBulkInsert w(m_db, QStringLiteral("oilitems"),
                      columns("Id,AssetId,OilItem,OilType,Oildays,DaysUnitId,Reperiod,Oilnotes,"
                              "OilnameA,OilnameB,OilCapa,Supplier,Splrtels"));
        // (count, unit id) pairs: unit 2 is "ww" and unit 3 is "m" in periodUnit.
        static const int periods[][2] = {{1, 2}, {2, 2}, {1, 3}, {3, 3}, {6, 3}};
        // Three in ten of the maintained machines are lubricated.
        const double lubricated = 0.3 * double(m_size.maintained) / double(m_equip.size());
        int id = 0;
        for (const TEquip &e : m_equip) {
            // Only machines in service at the end qualify, each with chance 0.3 × maintained /
            // register size (0.3 while the two are equal).
            if (e.endJd <= m_endJd || !m_rng.chance(lubricated))
                continue;
            // 1 to 4 consecutive oil points from a random start, wrapping round the point table.
            size_t point = size_t(m_rng.below(qint64(OilPoints.size())));
            for (qint64 k = m_rng.range(1, 4); k > 0; --k, ++point) {
                const auto &period = periods[m_rng.below(std::size(periods))];
                TPoint p{
                    ++id, e.id, period[0], period[1], m_rng.range(1, 200), m_rng.pick(OilNames)};
                // Capacity is 0.1 .. 20.0, stored as 1 .. 200 tenths. OilnameA is the point's oil,
                // which each refill uses again; OilnameB is another draw.
                w << p.id << e.id << OilPoints[point % OilPoints.size()] << m_rng.pick(OilKinds)
                  << p.days << p.unit << "一年"
                  << "" << p.oil << m_rng.pick(OilNames) << TFixed{p.capacity, 1}
                  << "长城润滑油经销部" << phone();
                w.endRow();
                points.push_back(std::move(p));
            }
        }
        done(w);
    }
    struct TCord
    {
        qint64 t;
        int point;
    };
    std::vector<TCord> cords;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoint &p = points[i];
        const TEquip &e = equip(p.asset);
        const QString &unit = periodUnit(p.unit);
        // The first refill falls within 20 days after the later of the service start and oilYears
        // × 365 days before the end.
        QDate day = QDate::fromJulianDay(std::max(e.useJd, m_endJd - 365 * m_size.oilYears) +
                                         m_rng.range(0, 20));
        while (day.toJulianDay() <= m_endJd) {
            cords.push_back({workTime(day.toJulianDay()), int(i)});
            // Each refill comes one period after the last plus 0 to 3 days late, so the delays add
            // up over time.
            const qint64 late = m_rng.range(0, 3);
            day = SqlFunctions::AddPeriod(unit, p.days, day).addDays(late);
        }
    }
    // Sorted so the ids follow refill time across all points.
    std::sort(cords.begin(), cords.end(), [](const TCord &a, const TCord &b) { return a.t < b.t; });
    TBulkInsert w(m_db, QStringLiteral("oilcords"),
                  columns("Id,ItemId,OilDate,OilState,Oilman,Oilname,Oilqty,Oilmarks"));
    qint64 id = 0;
    for (const TCord &c : cords) {
        const TPoint &p = points[size_t(c.point)];
        // The quantity is the capacity ±10% in tenths, at least 0.1.
        w << ++id << p.id << stamp(c.t) << m_rng.pick(OilStates) << person() << p.oil
          << TFixed{std::max<qint64>(1,
                                     p.capacity + m_rng.range(-p.capacity / 10, p.capacity / 10)),
                    1}
          << "";
        w.endRow();
    }
    done(w);
    end();
}

// Picks the machines that get special-equipment files and writes their periodic verifications,
// each linked to the previous audited one. Then writes the files, each pointing at its latest
// audited verification.
void TGenerator::specialEquipment()
{
    begin(QStringLiteral("特种设备与检验"));
    struct TFile
    {
        int asset, days, unit;
        qint64 lastChk = 0;
    };
    std::vector<TFile> files;
    // Eight files per 100 maintained machines, at least 3.
    const int wanted = std::max(3, m_size.maintained * 8 / 100);
    std::vector<char> chosen(m_equip.size(), 0); // by equipment id - 1
    // Special machines come first, in register order, until the wanted number is reached. Random
    // other machines fill the rest, and the search gives up after wanted × 20 tries.
    for (const TEquip &e : m_equip)
        if (e.special && int(files.size()) < wanted) {
            files.push_back({e.id, 1, 4});
            chosen[size_t(e.id - 1)] = 1;
        }
    for (int attempt = 0; int(files.size()) < wanted && attempt < wanted * 20; ++attempt) {
        const TEquip &e = m_equip[size_t(m_rng.below(qint64(m_equip.size())))];
        if (!chosen[size_t(e.id - 1)]) {
            files.push_back({e.id, 1, 4});
            chosen[size_t(e.id - 1)] = 1;
        }
    }
    // Yearly verification (1 of unit 4, "yyyy") by default, half-yearly (6 of unit 3, "m") for 30%
    // of the files.
    for (TFile &f : files)
        if (m_rng.chance(0.3)) {
            f.days = 6;
            f.unit = 3;
        }
    std::sort(files.begin(), files.end(),
              [](const TFile &a, const TFile &b) { return a.asset < b.asset; });

    // Verifications on schedule; the newest may still wait for its audit.
    struct TCheck
    {
        qint64 t;
        size_t file;
        qint64 chkJd;
        bool audited;
        qint64 id = 0;
    };
    std::vector<TCheck> checks;
    for (size_t i = 0; i < files.size(); ++i) {
        const TFile &f = files[i];
        const TEquip &e = equip(f.asset);
        // The first verification comes 10 .. 60 days after the service or the history began.
        QDate day = QDate::fromJulianDay(std::max(e.useJd, m_startJd) + m_rng.range(10, 60));
        std::vector<TCheck> own;
        // Scheduled every period ±10 days until 2 days before the end or until the machine leaves
        // service.
        while (day.toJulianDay() <= std::min(m_endJd - 2, e.endJd - 1)) {
            const qint64 jd = day.toJulianDay();
            // Recorded 0 .. 3 days after the verification day, but not later than the end.
            own.push_back({workTime(std::min(jd + m_rng.range(0, 3), m_endJd)), i, jd, true});
            day = SqlFunctions::AddPeriod(periodUnit(f.unit), f.days, day)
                      .addDays(m_rng.range(-10, 10));
        }
        // A file's newest verification, if it lies within 40 days of now, waits for audit with
        // chance 0.5.
        if (!own.empty() && own.back().t > m_nowT - 40 * DaySecs && m_rng.chance(0.5))
            own.back().audited = false;
        checks.insert(checks.end(), own.begin(), own.end());
    }
    // Stable, so records stamped in the same second keep file order. The ids are handed out after
    // sorting so they follow time.
    std::stable_sort(checks.begin(), checks.end(),
                     [](const TCheck &a, const TCheck &b) { return a.t < b.t; });
    for (size_t k = 0; k < checks.size(); ++k)
        checks[k].id = qint64(k) + 1;

    TBulkInsert w(m_db, QStringLiteral("checkups"),
                  columns("Id,AssetId,PrevId,ChkDate,ChkCompany,ChkResult,ChkCode,Chkman,Vldman,"
                          "Remarks,Billman,BillTime,Checkman,CheckTime"));
    for (const TCheck &c : checks) {
        TFile &f = files[c.file];
        // A record points at the file's latest audited verification when it was made.
        w << c.id << f.asset;
        // PrevId is the latest audited verification of the same file written so far, 0 for the
        // first; an unaudited one never becomes the previous.
        w.id(f.lastChk);
        w << TDay{c.chkJd} << m_rng.pick(CheckBodies) << m_rng.pick(CheckResults)
          << format("JY%06lld", c.id) << person() << person() << "" << op(Planner) << stamp(c.t);
        // auditPair returns the check time, which is nonzero only when the record is audited.
        if (auditPair(w, c.t, c.audited, 3600, 2 * DaySecs))
            f.lastChk = c.id;
        w.endRow();
    }
    done(w);

    TBulkInsert tw(m_db, QStringLiteral("tezhongs"),
                   columns("AssetId,Checktype,UseCode,Designer,Installer,Checkdays,DaysUnitId,"
                           "Careman,Remarks,LastChkId"));
    for (const TFile &f : files) {
        const TEquip &e = equip(f.asset);
        tw << f.asset << m_rng.pick(CheckKinds) << format("TS%06lld", f.asset) << e.maker
           << "本厂设备安装队" << f.days << f.unit << person() << "";
        // LastChkId is the file's last audited verification.
        tw.id(f.lastChk);
        tw.endRow();
    }
    done(tw);
    end();
}

// Writes team inspection standards with lines on working machines. Then, for each recent day, it
// writes a sheet per standard with twelve two-hour marks per line.
void TGenerator::teamInspection()
{
    begin(QStringLiteral("班组点检"));
    // One standard per 250 maintained machines, at least 2.
    const int standards = std::max(2, m_size.maintained / 250);
    // The line ids in standard order; standard s owns lines [firstLine[s-1], firstLine[s]).
    std::vector<int> lines;
    // firstLine[s] is the number of lines written by standards 1 .. s, starting with 0. With 14
    // and 17 lines it holds {0, 14, 31}, and standard 2 owns positions 14 .. 30.
    std::vector<size_t> firstLine{0};
    {
        TBulkInsert w(m_db, QStringLiteral("jianstand"),
                      columns("Id,Name,Postname,Billman,BillTime,Checkman,CheckTime"));
        TBulkInsert dl(m_db, QStringLiteral("jianstandl"),
                       columns("dlId,MastId,AssetId,ItemName,Periods,Stands,Methods,Notes"));
        int lineId = 0;
        for (int s = 1; s <= standards; ++s) {
            // Every standard is written 30 days before the inspection span begins.
            const qint64 t = workTime(m_endJd - m_size.jianDays - 30);
            // Named after the departments in id order, wrapping round when there are more
            // standards than departments.
            w << s << m_deptNames[size_t(s - 1) % m_deptNames.size()] + "点检标准"
              << m_rng.pick(std::array{"操作工", "维修工", "电工"}) << op(Planner) << stamp(t);
            auditPair(w, t, true, 3600, DaySecs);
            w.endRow();
            // 10 to 20 lines; a failed search for a working machine drops the line, so the count
            // can be lower.
            for (qint64 k = m_rng.range(10, 20); k > 0; --k) {
                const int asset = aliveEquipment(m_endJd);
                if (!asset)
                    continue;
                const TDianItem &item = m_rng.pick(DianItems);
                dl << ++lineId << s << asset << item.item
                   << m_rng.pick(std::array{"每班", "每天", "每周"}) << item.standard
                   << m_rng.pick(std::array{"目视", "手摸", "耳听", "仪器检测"}) << "";
                dl.endRow();
                lines.push_back(lineId);
            }
            firstLine.push_back(lines.size());
        }
        done(w);
        done(dl);
    }
    TBulkInsert days(m_db, QStringLiteral("jianday"),
                     columns("Id,StandId,Bizdate,ClassA,HeadmanA,WorkersA,ClassB,HeadmanB,"
                             "WorkersB,ClassC,HeadmanC,WorkersC,Runnings,Billman,BillTime,"
                             "Checkman,CheckTime"));
    TBulkInsert marks(m_db, QStringLiteral("jiancords"),
                      columns("Id,StandlId,DayId,Cortime,Corman,Corflag,Colflag"));
    qint64 dayId = 0, markId = 0;
    // Twelve columns, matching keys 127 and 128 that settings writes.
    const int columnsShown = 12;
    for (qint64 jd = m_endJd - m_size.jianDays + 1; jd <= m_endJd; ++jd) {
        for (int s = 1; s <= standards; ++s) {
            // A standard misses a day with chance 0.1.
            if (m_rng.chance(0.1))
                continue;
            // The sheet is made between 08:00 and 08:30.
            const qint64 t = jd * DaySecs + 8 * 3600 + m_rng.range(0, 1800);
            days << ++dayId << s << TDay{jd} << "早班" << person() << people() << "中班" << person()
                 << people() << "夜班" << person() << people()
                 << (m_rng.chance(0.9) ? "设备运行正常" : "有设备待修") << op(TeamLeader)
                 << stamp(t);
            // Sheets of the last two days are not audited yet; the others are checked 10 hours to
            // a day later.
            auditPair(days, t, jd < m_endJd - 1, 10 * 3600, DaySecs);
            days.endRow();
            for (size_t l = firstLine[size_t(s - 1)]; l < firstLine[size_t(s)]; ++l) {
                for (int column = 1; column <= columnsShown; ++column) {
                    // Column c falls in the hour starting at (c − 1) × 2 hours. On the last day
                    // the marks stop once past 17:30, so column 10 (18:00) and those after it are
                    // left out.
                    const qint64 markT =
                        jd * DaySecs + (column - 1) * 2 * 3600 + m_rng.range(0, 3600);
                    if (markT > m_nowT)
                        break;
                    const double u = m_rng.unit();
                    // The mark is 0 for 95% of marks, 1 for 2%, 4 for 1% and 2 .. 5 for the
                    // remaining 2%.
                    marks << ++markId << lines[l] << dayId << stamp(markT) << op(TeamLeader)
                          << (u < 0.95   ? 0
                              : u < 0.97 ? 1
                              : u < 0.98 ? 4
                                         : int(m_rng.range(2, 5)))
                          << column;
                    marks.endRow();
                }
            }
        }
    }
    done(days);
    done(marks);
    end();
}

// Writes the operation log and the equipment change log with its changed fields, both on random
// days in time order.
void TGenerator::historyLogs()
{
    begin(QStringLiteral("操作与修改日志"));
    static const char *actions[] = {"添加设备", "修改设备基本信息", "修改设备扩展信息", "删除设备"};
    const int n = m_size.equipment;
    {
        std::vector<qint64> times;
        // Two log entries per machine.
        for (int k = 0; k < n * 2; ++k)
            times.push_back(workTime(m_rng.range(m_startJd, m_endJd)));
        std::sort(times.begin(), times.end());
        TBulkInsert w(m_db, QStringLiteral("logs"),
                      columns("Id,Actname,Details,Results,Handman,Logtime,ComputName,ComputIp"));
        int id = 0;
        for (qint64 t : times) {
            // 90% of entries take one of the first three actions and 10% are deletions; the second
            // draw happens only in the first case.
            const int action = int(m_rng.below(10) < 9 ? m_rng.below(3) : 3);
            // The code of a random machine; the computer name and address are random too.
            w << ++id << actions[action] << "设备编号 " + m_equip[size_t(m_rng.below(n))].code
              << "成功" << op(EquipmentClerk) << stamp(t) << format("PC-%02lld", m_rng.range(1, 20))
              << format("192.168.1.%lld", m_rng.range(10, 200));
            w.endRow();
        }
        done(w);
    }
    {
        std::vector<qint64> times;
        for (int k = 0; k < n / 2; ++k)
            times.push_back(workTime(m_rng.range(m_startJd, m_endJd)));
        std::sort(times.begin(), times.end());
        TBulkInsert w(m_db, QStringLiteral("equiplogs"),
                      columns("Id,EquipId,Updateman,UpdateTime,ComputName,ComputIp"));
        TBulkInsert dl(m_db, QStringLiteral("equiplogsdl"),
                       columns("LogId,FldName,FldLabel,OldValue,NewValue"));
        static const char *fieldsChanged[][2] = {{"Fixplace", "安装地点"},
                                                 {"Functionary", "操作员"},
                                                 {"ChkAcpt", "验收情况"},
                                                 {"Remark", "备注"}};
        int id = 0;
        for (qint64 t : times) {
            w << ++id << int(m_rng.range(1, n)) << op(EquipmentClerk) << stamp(t)
              << format("PC-%02lld", m_rng.range(1, 20))
              << format("192.168.1.%lld", m_rng.range(10, 200));
            w.endRow();
            // 1 to 3 changed fields per entry, possibly the same field twice; the old and new
            // values are random names.
            for (qint64 k = m_rng.range(1, 3); k > 0; --k) {
                const auto &f = fieldsChanged[m_rng.below(std::size(fieldsChanged))];
                dl << id << f[0] << f[1] << person() << person();
                dl.endRow();
            }
        }
        done(w);
        done(dl);
    }
    end();
}

// Overwrites company row 1 and the shift option lists, the entries InUse reports as replaced.
// Writes the pick lists and the team-sheet settings, then adds two links and a document with plain
// inserts.
void TGenerator::settings()
{
    begin(QStringLiteral("选项, 下拉列表, 公司, 链接与文档"));
    m_db.Execute(
        QStringLiteral("update Company set CompanyName=:Name, Manager=:Manager, Tel=:Tel, "
                       "Fax=:Fax, Address=:Address, Zip=:Zip, Profile=:Profile where Id=1"),
        {DBParam(QStringLiteral("Name"), QStringLiteral("示范机械制造有限公司")),
         DBParam(QStringLiteral("Manager"), QString::fromStdString(person())),
         DBParam(QStringLiteral("Tel"), QStringLiteral("0571-88886666")),
         DBParam(QStringLiteral("Fax"), QStringLiteral("0571-88886667")),
         DBParam(QStringLiteral("Address"), QStringLiteral("经济开发区工业大道18号")),
         DBParam(QStringLiteral("Zip"), QStringLiteral("310018")),
         DBParam(QStringLiteral("Profile"),
                 QStringLiteral("以金属加工和装配为主的机械制造企业(演示数据)."))});
    // The shift lists of the team inspection and its sheet columns.
    auto list = [&](int count, const char *sep) {
        // Joins count random names with sep.
        std::string s;
        for (int k = 0; k < count; ++k)
            s += (k ? sep : "") + person();
        return QString::fromStdString(s);
    };
    // Key 900 holds the shift names, 901 six names and 902 ten names, comma-separated.
    const struct
    {
        int key;
        QString value;
    } shiftLists[] = {
        {900, QStringLiteral("早班,中班,夜班")}, {901, list(6, ",")}, {902, list(10, ",")}};
    for (const auto &o : shiftLists)
        m_db.Execute(
            QStringLiteral("update options set List=:List where Key=:Key"),
            {DBParam(QStringLiteral("List"), o.value), DBParam(QStringLiteral("Key"), o.key)});

    // Each row holds KeyId, Vint, Vstr, Vfloat and Vbool; the pick lists keep their items in Vstr,
    // one per line.
    TBulkInsert kv(m_db, QStringLiteral("keyvalue"), columns("KeyId,Vint,Vstr,Vfloat,Vbool"));
    const struct
    {
        int key;
        std::string items;
    } picks[] = {
        {101, "自筹\n贷款\n财政拨款"},
        {102, "合格\n基本合格\n不合格"},
        {103, "说明书\n图纸\n合同\n验收报告"},
        {104, "小修\n中修\n大修\n项修"},
        {105, "本厂机修车间\n本厂电修班\n设备制造厂\n市机电维修公司\n华东设备服务中心"},
        {106, "个\n套\n只\n件\n米\n公斤\n桶\n台\n根\n片"},
        {107, "正常\n停用\n待检"},
        {108, "随机附件\n工具\n技术资料"},
        {109, "轴承\n密封件\n传动件\n电气元件"},
        {110, "一般事故\n较大事故\n重大事故"},
        {111, "责任事故\n设备事故\n自然事故"},
        {114, list(12, "\n").toStdString()},
        {116, "采购入库\n退料入库\n调拨入库\n退货出库"},
        {120, "领用出库\n维修领用\n报废出库\n调拨出库\n退库"},
        {122, "A\nB\nC"},
        {123, "定期检验\n年度检查\n首次检验"},
        {124, "市特种设备检验研究院\n省特种设备检验院\n市锅炉压力容器检验所"},
        {125, "合格\n基本合格\n复检合格\n不合格"},
        {126, list(5, "\n").toStdString()},
    };
    for (const auto &p : picks) {
        kv << p.key << 0 << p.items << 0.0 << 0;
        kv.endRow();
    }
    // The team sheet shows twelve two-hour columns.
    kv << 127 << 12 << "" << 0.0 << 0;
    // Key 128 lists the twelve column times two hours apart from 0:00, where teamInspection places
    // its marks.
    kv.endRow();
    kv << 128 << 0 << "0:00,2:00,4:00,6:00,8:00,10:00,12:00,14:00,16:00,18:00,20:00,22:00" << 0.0
       << 0;
    kv.endRow();
    done(kv);
    // The stage ends before the inserts below, so their rows reach the run total but not the
    // stage's report.
    end();

    // Links and documents are numbered by the database, as the program stores them.
    m_db.Execute(
        QStringLiteral("insert into link (GroupId, Title, lpFile, lpParameters, Note) "
                       "values (0, :Title, :File, :Parameters, :Note)"),
        {DBParam(QStringLiteral("Title"), QStringLiteral("特种设备安全技术规范")),
         DBParam(QStringLiteral("File"), QStringLiteral("IEXPLORE.EXE")),
         DBParam(QStringLiteral("Parameters"), QStringLiteral("https://www.example.com/tsg")),
         DBParam(QStringLiteral("Note"), QStringLiteral("常用网址"))});
    m_db.Execute(QStringLiteral("insert into link (GroupId, Title, lpFile, lpParameters, Note) "
                                "values (0, :Title, :File, :Parameters, :Note)"),
                 {DBParam(QStringLiteral("Title"), QStringLiteral("计算器")),
                  DBParam(QStringLiteral("File"), QStringLiteral("gnome-calculator")),
                  DBParam(QStringLiteral("Parameters"), QString()),
                  DBParam(QStringLiteral("Note"), QStringLiteral("桌面计算器"))});
    QByteArray rules("设备管理制度\n第一条 设备实行分级管理.\n第二条 操作人员须经培训上岗.\n");
    // The buffer reads from rules, which therefore has to outlive the Execute call.
    QBuffer stream(&rules);
    m_db.Execute(
        QStringLiteral("insert into doc (Title, Source, DocData, Note) values "
                       "(:Title, :Source, :DocData, :Note)"),
        {DBParam(QStringLiteral("Title"), QStringLiteral("设备管理制度")),
         DBParam(QStringLiteral("Source"), QStringLiteral("/srv/共享/制度/设备管理制度.txt")),
         DBParam(QStringLiteral("Note"), QStringLiteral("全厂适用"))},
        {BlobParam(QStringLiteral("DocData"), &stream)});
    // Three rows: the two links and the document.
    m_totalRows += 3;
}

} // namespace

// Runs one generator over the database and returns the rows its stages counted; all the work
// happens inside the transaction that run opens.
qint64 Generate(TDatabase &db, const TOptions &options)
{
    TGenerator generator(db, options);
    return generator.run();
}

} // namespace Demo
