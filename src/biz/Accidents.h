#pragma once
// Accident reports: what happened to an equipment, when and where, its class and nature, the
// loss, the investigation and the lessons. The module is its descriptors — the accidents table
// with the equipment's and the department's columns, the list's criteria and the record's
// workflow (numbered "SGBG" at the first save) — plus the list query and the analysis by
// department, class and nature.

#include "Criteria.h"
#include "Workflow.h"

#include <QDate>

namespace Accidents {
constexpr int ViewRight = 135;
constexpr int ListReportGroup = 116;
constexpr int AnalysisReportGroup = 122;
constexpr int ListLayout = 123;
constexpr int AnalysisLayout = 130;
constexpr int OpenLayout = 182;
constexpr int DossierLayout = 210;
// The key-value lists the editor and the list offer for the class and the nature.
constexpr int ClassList = 110;
constexpr int NatureList = 111;
// The chooser "打开..." shows this many of the newest reports until a date query runs.
constexpr int NewestShown = 10;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();
} // namespace Accidents

class TAccidentWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TAccidentWhere(QObject *parent = nullptr);
};

class TAccidentSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TAccidentSet(QObject *parent = nullptr);

    // The reports the criteria select, in id order; with a limit above 0 only that many of the
    // newest, newest first.
    int Query(const TAccidentWhere &where, int limit = 0);
    // The reports of one equipment, newest first (the dossier's section).
    int QueryAsset(int assetId);
};

// "事故分析": the number of accidents and their loss in a period, by the accident's department,
// class and nature, each group with its share of the totals.
class TAccidentCountSet : public TDzClientDataSet
{
    Q_OBJECT
public:
    explicit TAccidentCountSet(QObject *parent = nullptr);

    // An invalid date leaves that end open. Builds the rows: per grouping a heading row and its
    // groups, then "合计"; the cursor on the first row.
    void Compute(const QDate &from, const QDate &to);

    // The grouping captions, in their order.
    static QStringList Groupings();
};
