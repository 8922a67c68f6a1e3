#pragma once
// The demo plant: fills an installed database with a coherent history of a plant — departments
// and catalogs, equipment with user fields, parts and ten years of stock bills whose audited
// totals agree with the stock summary, repairs from all six sources, inspections, plans,
// lubrication, special equipment with chains of verifications, movements, accidents, running
// records, operators with rights. The same seed and end date give the same data.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

namespace Demo {

struct TSize
{
    QString name;
    int equipment = 0; // the register
    // The machines the maintenance is planned for: spot and team inspections, maintenance and
    // overhaul plans, accidents, lubrication, special equipment, part installations. The same as
    // the register unless the register was set apart.
    int maintained = 0;
    int departments = 0;
    int parts = 0;
    int operators = 0;
    int years = 0;
    qint64 billLines = 0; // over the four kinds of stock bill
    qint64 repairs = 0;
    qint64 runs = 0;
    int dianDays = 0; // days of spot-inspection results
    int jianDays = 0; // days of team-inspection sheets
    int oilYears = 0; // years of lubrication records

    // "demo" (a few dozen machines), "mid" (a mid-size plant: 5 000 equipment, 20 000 parts,
    // about 800 000 bill lines, 300 000 repairs, 1.2 million runs) or "N-scale" (N times mid).
    static bool Parse(const QString &text, TSize *size, QString *error);
    // A register of n equipment: their attachments, movements, changes and running records follow
    // in proportion; the store's history and the maintenance keep the size's.
    void SetRegister(int n);
    // About how many rows the plant will have, and how large its database will be.
    qint64 EstimatedRows() const;
    qint64 EstimatedBytes() const;
};

// The password of every demo operator (op01, op02 ...).
constexpr const char *OperatorPassword = "demo";

struct TOptions
{
    TSize size;
    quint64 seed = 20240101;
    QDate endDate; // the last day of the history ("today" of the data)
    // Called with a progress line now and then (no line end); final lines end with '\n'.
    std::function<void(const QString &line, bool final)> progress;
};

// Why the database cannot take demo data (not the current schema, or business data already
// present); empty when it can.
QString CheckTarget(TDatabase &db);

// What a database that may take demo data holds beyond a fresh installation: the entries the
// demo data would replace (the company record, the shift lists, once typed in) and the tables
// whose rows differ in number from a fresh installation's. Both empty for a database just
// installed.
struct TInUse
{
    QStringList replaced; // "公司资料 \"华东机械厂\""
    QStringList other;    // "表 operator: 3 行(新安装时 1 行)"
    bool IsEmpty() const { return replaced.isEmpty() && other.isEmpty(); }
};
TInUse InUse(TDatabase &db);

// Fills the database in one transaction: all of it or nothing. Throws EError. Returns the
// number of rows written.
qint64 Generate(TDatabase &db, const TOptions &options);

} // namespace Demo
