#pragma once
// Expressions of a report: the [...] parts of element texts, compiled once per preparation.
// Plain references (d0.Code, u_Company, Page, TotalPages, Line, RecNo, Date, Time) are answered
// directly; everything else runs as JavaScript on QJSEngine, with a watchdog that interrupts a
// script running too long. Aggregate calls SUM/COUNT/AVG/MIN/MAX are taken out of the text at
// compile time: their argument is evaluated per data row by the layout, which owns the totals.
//
// What a template can use:
//   d0.Code, d1["Field Name"]   a field of a data set (names in any case)
//   u_Company, u.u_Company      a user variable (also as a field of the user data set "u")
//   Page, TotalPages            the page number and the page count
//   Line                        the row's number in its group (or data band), from 1
//   RecNo                       the row's number in its data set, from 1
//   Date, Time                  the moment of printing
//   IIF(c, a, b), FormatFloat('#,##0.00', x), FormatDateTime('yyyy-MM-dd', d), Show1(name, row),
//   Criteria('d1'), and the functions registered with the engine
//   SUM(x), COUNT(), COUNT(x), AVG(x), MIN(x), MAX(x), each with an optional scope 'group',
//   'page' or 'report'; the default follows the band: group bands 'group', page header and
//   footer 'page', all others 'report'. Above its rows (titles, headers) a total shows its final
//   value, known from the first layout pass.

#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QJSEngine;
class TDataSet;
class TScriptBridge;
class TScriptWatchdog;

using TReportFunction = std::function<QVariant(const QVariantList &args)>;

// What the expressions read from the layout in progress.
class TReportContext
{
public:
    virtual ~TReportContext() = default;
    virtual QVariant FieldValue(int dataSet, int field) const = 0;
    virtual int Page() const = 0;
    virtual int TotalPages() const = 0;
    virtual int Line() const = 0;
    virtual int RecNo() const = 0;
    virtual QVariant AggregateValue(int aggregate) const = 0;
};

// Where an expression stands in the template; decides the default scope of its aggregates.
struct TCompileScope
{
    TBandKind band = TBandKind::ReportTitle;
    int section = -1;    // the data band whose rows feed aggregates, -1 when not inside one
    int groupLevel = -1; // the group of a group header or footer
    int groupCount = 0;  // groups of that section
};

struct TAggregateDef
{
    enum Func { Sum, Count, Avg, Min, Max };
    enum Scope { Group, Page, Report };
    Func func = Sum;
    Scope scope = Report;
    int argument = -1; // expression evaluated per row; -1: COUNT of rows
    int section = 0;
    int groupLevel = -1;
    bool lookahead = false; // printed above its rows: the final value comes from the first pass
};

struct TReportExpr
{
    enum Kind {
        Invalid,
        Field,
        UserField,
        Variable,
        Page,
        TotalPages,
        Line,
        RecNo,
        Date,
        Time,
        Aggregate,
        Script
    };
    Kind kind = Invalid;
    int dataSet = -1;
    int index = -1; // field or aggregate
    QString name;
    QJSValue function;
    QString source; // as written in the template
    QString error;  // compile error (Invalid)
};

struct TTextSegment
{
    QString literal;
    int expr = -1; // -1: a literal
};

struct TCompiledText
{
    QVector<TTextSegment> segments;
    bool IsConstant() const;
    // The one expression that makes up the whole text, or -1.
    int SingleExpression() const;
};

struct TUserVariableRules
{
    bool emptyAsBlank = false;       // a variable set to an empty value holds one blank
    bool unknownAnswersName = false; // u.X for a name that is no variable answers "X"
};

class TReportScript
{
public:
    struct TSetup
    {
        QStringList dataSetNames; // "d0", "d1", ... in order
        QList<TDataSet *> dataSets;
        QStringList sectionDataSets; // lower-case data set name of each data band
        QList<std::pair<QString, QVariant>> variables;
        QHash<QString, TReportFunction> functions;
        TUserVariableRules userRules;
        QDateTime now;
        int timeoutMs = 1000;
    };

    TReportScript(TReportContext &context, TSetup setup);
    ~TReportScript();

    TCompiledText CompileText(const QString &text, bool expressions, const TCompileScope &scope);
    int CompileExpression(const QString &source, const TCompileScope &scope);

    // The value of an expression; on failure an invalid value and the message in *error.
    QVariant Evaluate(int expr, QString *error);
    // The text with its expressions filled in under the format; a failing expression prints
    // "#ERR" and is reported through OnError. *single gets the value of a one-expression text.
    QString EvaluateText(const TCompiledText &text, const TValueFormat &format,
                         QVariant *single = nullptr);

    const TReportExpr &Expr(int id) const { return m_exprs[id]; }
    const QVector<TAggregateDef> &Aggregates() const { return m_aggregates; }
    bool UsesTotalPages() const { return m_usesTotalPages; }
    QVariant VariableValue(const QString &name, bool *found) const;

    std::function<void(const QString &expression, const QString &message)> OnError;

    static const QString ErrorText; // "#ERR"

private:
    friend class TScriptBridge;
    QString rewrite(const QString &source, const TCompileScope &scope, QString *error);
    QVariant callFunction(const QString &name, const QVariantList &args, QString *error);
    QVariant userField(const QString &name) const;

    TReportContext &m_context;
    TSetup m_setup;
    QHash<QString, int> m_dataSetIndex;    // lower-case name -> index
    QHash<QString, QVariant> m_variables;  // as given
    QHash<QString, QString> m_variableKey; // lower-case name -> name
    std::unique_ptr<QJSEngine> m_engine;
    TScriptBridge *m_bridge = nullptr;
    std::unique_ptr<TScriptWatchdog> m_watchdog;
    QVector<TReportExpr> m_exprs;
    QHash<QString, int> m_exprCache; // source without aggregates -> id
    QVector<TAggregateDef> m_aggregates;
    bool m_usesTotalPages = false;
    int m_aggregateDepth = 0;
};
