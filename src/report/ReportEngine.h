#pragma once
// TReportEngine fills a template with data sets, variables and functions and lays it out into a
// TPreparedReport. Data sets are read without moving their cursors: a data band walks the
// visible rows of its set, and a field of a set that no data band is walking reads the set's
// current row (the first when it has none), so bill headers and criteria rows just work.

#include "PreparedReport.h"
#include "ReportScript.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class TDataSet;

// The font a template's font prints with, sized in layout units (see ReportUnits): what the
// engine measures and draws with, so a width measured with it holds in the printout.
QFont MakeReportFont(const TReportFont &font);

class TReportEngine
{
public:
    TReportEngine();
    ~TReportEngine();
    TReportEngine(const TReportEngine &) = delete;
    TReportEngine &operator=(const TReportEngine &) = delete;

    void SetTemplate(const TReportTemplate &report) { m_template = report; }
    const TReportTemplate &Template() const { return m_template; }
    TReportTemplate &Template() { return m_template; }

    // A named data set; the engine does not own it. A null set removes the name.
    void SetDataSet(const QString &name, TDataSet *dataSet);
    // Registers the sets as "d0", "d1", ... in order.
    void SetDataSets(const QList<TDataSet *> &dataSets);
    void ClearDataSets() { m_dataSets.clear(); }
    TDataSet *DataSet(const QString &name) const;
    QStringList DataSetNames() const;

    // User variables, answered as [Name] and as fields of the user data set: [u.Name].
    void SetVariable(const QString &name, const QVariant &value);
    QVariant Variable(const QString &name) const;
    QStringList VariableNames() const;
    void ClearVariables() { m_variables.clear(); }
    void SetUserVariableRules(TUserVariableRules rules) { m_userRules = rules; }
    TUserVariableRules UserVariableRules() const { return m_userRules; }

    // A function callable from expressions by name.
    void RegisterFunction(const QString &name, TReportFunction function);

    // The span table Show1(fieldName, row) reads: the value stored under fieldName + row, or 1.
    void SetSpanValue(const QString &fieldName, int row, int value);
    int SpanValue(const QString &fieldName, int row) const;
    void ClearSpans() { m_spans.clear(); }

    // The clock Date and Time print; the moment of Prepare when not set.
    void SetNow(const QDateTime &now) { m_now = now; }
    // Longest time one expression may run before it is interrupted.
    void SetScriptTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // Lays the report out. Faulty expressions print "#ERR" and are listed in the result; a
    // data band over a data set that was not given is listed too and prints nothing.
    TPreparedReport Prepare();

private:
    TReportTemplate m_template;
    QList<std::pair<QString, QPointer<TDataSet>>> m_dataSets;
    QList<std::pair<QString, QVariant>> m_variables;
    QHash<QString, TReportFunction> m_functions;
    QHash<QString, int> m_spans;
    TUserVariableRules m_userRules;
    QDateTime m_now;
    int m_timeoutMs = 1000;
};
