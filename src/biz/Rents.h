#pragma once
// Equipment rentals: an equipment leased out to a lessee for a period and returned. The module is
// its descriptors — the rents table with the equipment's code, name and model, the list's criteria
// and the record's workflow — plus the list query and the reminder queries.

#include "Criteria.h"
#include "Workflow.h"

#include <QDateTime>
#include <QList>

namespace Rents {
constexpr int ViewRight = 156;
constexpr int ListReportGroup = 137;
constexpr int ListLayout = 171;
constexpr int OpenLayout = 173;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();

// What a rental is charged for, counted as its contract counts (a total of the day price times
// the days from the begin date to the due date): the days from BeginDate to ReturnDate, or to
// EndDate while the equipment is out, and those days at DayPrice.
struct TPeriod
{
    int days = -1;         // -1: a date is missing or the period ends before it begins
    double amount = 0;
    bool returned = false; // counted to the return date, else to the due date
    bool Valid() const { return days >= 0; }
};
TPeriod Period(const TRecord &rental);
} // namespace Rents

class TRentWhere : public TCustomWhere
{
    Q_OBJECT
public:
    // The list's "选项" choices, applied after the date boxes.
    enum TOption { AnyRental, DueThisWeek, Overdue, AllReturned, AllOut };

    explicit TRentWhere(QObject *parent = nullptr);
    // "本周到期": due between this week's Sunday and Saturday and not returned; "超期未还": due
    // up to now and not returned; "所有已归还" / "所有未归还".
    void ApplyOption(TOption option, const QDateTime &now = QDateTime::currentDateTime());
    static QStringList OptionTexts();
};

class TRentSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TRentSet(QObject *parent = nullptr);

    // The rentals the criteria select, in id order, of the equipment the current operator's data
    // restriction lets it see.
    int Query(const TRentWhere &where);
    // How many rentals the criteria select, under the same restriction.
    static int Count(const TRentWhere &where);
    // Equipment with a rental due up to now and not returned.
    static QList<int> OverdueAssets(const QDateTime &now = QDateTime::currentDateTime());
    // Equipment out on a rental.
    static QList<int> RentedAssets();
};
