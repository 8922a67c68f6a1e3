/*
 * Compiles and evaluates the expressions in report texts with a QJSEngine. CompileText splits a
 * text at its bracketed parts. CompileExpression rewrites each part, turning aggregate calls into
 * __agg(n) and Date/Time into the report's values, and classifies it. Field, variable, counter and
 * aggregate references are answered straight from TReportContext, and everything else becomes a
 * compiled JavaScript function. Scripts reach fields, variables, aggregates and registered
 * functions through a TScriptBridge installed as __pd, using proxies defined by the constructor's
 * prelude. A TScriptWatchdog thread interrupts any compilation or script evaluation that runs past
 * the timeout.
 */
#include "ReportScript.h"

#include "DataSet.h"
#include "ReportFormat.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Printed in place of an expression that failed, and also handed back as the single value of a
// one-expression text.
const QString TReportScript::ErrorText = QStringLiteral("#ERR");

// ---------------------------------------------------------------------------------------------
// The watchdog: a script cannot be stopped from its own thread, so a second thread interrupts
// the engine when one evaluation runs past its time. Every field, condition and text of every row
// is an evaluation, so arming and disarming take no lock and wake no thread: the evaluation
// publishes its generation and start time, and the watchdog looks at them on its own period.

class TScriptWatchdog
{
public:
    // The timeout is at least 1 ms. The polling period is a tenth of it, clamped to 1..100 ms: 500
    // ms polls every 50 ms, 5000 ms every 100 ms, and 5 ms every 1 ms. m_thread is declared last,
    // so every other member is initialised before run starts.
    TScriptWatchdog(QJSEngine *engine, int timeoutMs)
        : m_engine(engine)
        , m_timeout(std::chrono::milliseconds(qMax(1, timeoutMs)))
        , m_period(std::clamp(m_timeout / 10, std::chrono::milliseconds(1),
                              std::chrono::milliseconds(100)))
        , m_thread([this] { run(); })
    {
    }
    // Stop is set under the mutex so the sleeping thread cannot miss it; joining guarantees check
    // never runs after destruction.
    ~TScriptWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }
    // Called by the evaluating thread before each evaluation. The generation grows on each call,
    // so every evaluation has its own nonzero state value. The start time is stored before the
    // state, so a watchdog that sees the generation also sees that start.
    void Arm()
    {
        ++m_generation;
        m_start.store(now(), std::memory_order_relaxed);
        // Release: the watchdog that sees this generation sees its start time (or a later one).
        m_state.store(m_generation, std::memory_order_release);
    }
    // True when the evaluation was interrupted; the engine is ready for the next one.
    bool Disarm()
    {
        // If the state still holds this generation with no flags, the evaluation ended first;
        // resetting it to 0 makes the watchdog's later claim fail.
        quint64 running = m_generation;
        if (m_state.compare_exchange_strong(running, 0, std::memory_order_acq_rel))
            return false;
        // The watchdog claimed this evaluation; clearing the interrupt before it is set would
        // leave the next evaluation interrupted.
        while (m_state.load(std::memory_order_acquire) != (m_generation | Fired))
            std::this_thread::yield();
        // Reached only after Fired is seen, so setInterrupted(true) has already happened and
        // cannot land after this reset.
        m_engine->setInterrupted(false);
        m_state.store(0, std::memory_order_release);
        return true;
    }
    int TimeoutMs() const { return int(m_timeout.count()); }

private:
    // Flags kept in the top two bits of m_state, with the generation in the bits below.
    static constexpr quint64 Claimed = quint64(1) << 62;
    static constexpr quint64 Fired = quint64(1) << 63;

    // Raw steady-clock ticks, turned back into a steady_clock duration in check, so the units
    // match.
    static qint64 now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

    // Runs on the watchdog thread. It ignores an idle state or one already handled. With a 500 ms
    // timeout and start at t, a poll at t+550 ms claims the evaluation, interrupts the engine, and
    // then marks it Fired for Disarm to see.
    void check()
    {
        quint64 running = m_state.load(std::memory_order_acquire);
        if (running == 0 || (running & (Claimed | Fired)))
            return;
        const std::chrono::steady_clock::duration elapsed(now() -
                                                          m_start.load(std::memory_order_relaxed));
        if (elapsed < m_timeout)
            return;
        // Claiming fails when that evaluation ended meanwhile, so a later one is never hit.
        if (!m_state.compare_exchange_strong(running, running | Claimed, std::memory_order_acq_rel))
            return;
        m_engine->setInterrupted(true);
        m_state.store(running | Fired, std::memory_order_release);
    }

    // Sleeps one period or until woken for stopping; an early or spurious wake only means an early
    // check. Arm and Disarm never take this mutex.
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_cv.wait_for(lock, m_period);
            if (!m_stop)
                check();
        }
    }

    QJSEngine *m_engine;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_period;
    // Seen by the watchdog only through m_state.
    quint64 m_generation = 0;        // of the evaluating thread only
    std::atomic<quint64> m_state{0}; // the running generation, 0 when idle, with Claimed/Fired
    std::atomic<qint64> m_start{0};  // steady clock ticks
    std::mutex m_mutex;              // only for sleeping and stopping
    std::condition_variable m_cv;
    bool m_stop = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------------------------------------
// The object scripts reach the report through. No C++ exception may cross into the engine, so
// every entry point turns failures into script errors.

class TScriptBridge : public QObject
{
    Q_OBJECT
public:
    TScriptBridge(TReportScript &script, QJSEngine &engine)
        : m_script(script)
        , m_engine(engine)
    {
    }

    // Invalid and null become JS null, and every numeric type becomes a JS number. Other types go
    // through the engine's own conversion.
    QJSValue toJs(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return QJSValue(QJSValue::NullValue);
        switch (v.metaType().id()) {
        case QMetaType::QString:
            return QJSValue(v.toString());
        case QMetaType::Bool:
            return QJSValue(v.toBool());
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return QJSValue(v.toDouble());
        // A date is the start of its day in local time (a QDate alone would become UTC midnight).
        case QMetaType::QDate:
            return m_engine.toScriptValue(QDateTime(v.toDate(), QTime(0, 0)));
        default:
            return m_engine.toScriptValue(v);
        }
    }

    // An out-of-range data set index gives undefined without an error. Field lookups are cached
    // per data set, misses included as -1, so an unknown field throws a ReferenceError on every
    // call without searching the data set again.
    Q_INVOKABLE QJSValue field(int dataSet, const QString &name)
    {
        if (dataSet < 0 || dataSet >= m_script.m_setup.dataSets.size())
            return QJSValue();
        auto &cache = m_fieldCache[dataSet];
        auto it = cache.constFind(name);
        if (it == cache.constEnd()) {
            const TField *f = m_script.m_setup.dataSets[dataSet]->FindField(name);
            it = cache.insert(name, f ? f->Index() : -1);
        }
        if (*it < 0) {
            m_engine.throwError(QJSValue::ReferenceError,
                                QStringLiteral("数据集 %1 没有字段 %2")
                                    .arg(m_script.m_setup.dataSetNames.value(dataSet), name));
            return QJSValue();
        }
        return toJs(m_script.m_context.FieldValue(dataSet, *it));
    }
    // A name userField cannot answer throws a ReferenceError; a known variable with no value
    // arrives as an empty string.
    Q_INVOKABLE QJSValue user(const QString &name)
    {
        const QVariant v = m_script.userField(name);
        if (!v.isValid()) {
            m_engine.throwError(QJSValue::ReferenceError, QStringLiteral("没有变量 %1").arg(name));
            return QJSValue();
        }
        return toJs(v);
    }
    // These counters are read from the context at call time, so a compiled function sees the
    // current page and row.
    Q_INVOKABLE int page() const { return m_script.m_context.Page(); }
    Q_INVOKABLE int totalPages() const { return m_script.m_context.TotalPages(); }
    Q_INVOKABLE int line() const { return m_script.m_context.Line(); }
    Q_INVOKABLE int recNo() const { return m_script.m_context.RecNo(); }
    // Local midnight of the fixed setup time, matching what a Date expression gives outside
    // scripts.
    Q_INVOKABLE QJSValue date()
    {
        return m_engine.toScriptValue(QDateTime(m_script.m_setup.now.date(), QTime(0, 0)));
    }
    Q_INVOKABLE QString time() const
    {
        return m_script.m_setup.now.time().toString(QStringLiteral("HH:mm:ss"));
    }
    // id is the index rewrite assigned to this aggregate.
    Q_INVOKABLE QJSValue agg(int id) { return toJs(m_script.m_context.AggregateValue(id)); }
    // A JS null argument arrives as a Nullptr variant and is passed on as an invalid QVariant. A
    // failing function becomes a JS error reading "name: message".
    Q_INVOKABLE QJSValue call(const QString &name, const QVariantList &args)
    {
        QVariantList plain;
        plain.reserve(args.size());
        for (const QVariant &a : args)
            plain << (a.metaType().id() == QMetaType::Nullptr ? QVariant() : a);
        QString error;
        const QVariant v = m_script.callFunction(name, plain, &error);
        if (!error.isEmpty()) {
            m_engine.throwError(QStringLiteral("%1: %2").arg(name, error));
            return QJSValue();
        }
        return toJs(v);
    }

private:
    TReportScript &m_script;
    QJSEngine &m_engine;
    QHash<int, QHash<QString, int>> m_fieldCache;
};

// ---------------------------------------------------------------------------------------------

bool TCompiledText::IsConstant() const
{
    // Also true for a text with no segments.
    return std::all_of(segments.begin(), segments.end(),
                       [](const TTextSegment &s) { return s.expr < 0; });
}

// "[d0.Qty]" gives its expression id, while "x [d0.Qty]" and a text that is a single literal give
// -1.
int TCompiledText::SingleExpression() const
{
    return segments.size() == 1 ? segments.first().expr : -1;
}

namespace {

// QChar::isLetter is Unicode-aware, so non-Latin identifiers count.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
bool isIdentPart(QChar c)
{
    return isIdentStart(c) || c.isDigit();
}

// Names the prelude itself defines; registered functions and variables with these names are not
// installed as globals.
const QStringList &reservedNames()
{
    static const QStringList names = {
        QStringLiteral("Page"),      QStringLiteral("TotalPages"), QStringLiteral("Line"),
        QStringLiteral("RecNo"),     QStringLiteral("Date"),       QStringLiteral("Time"),
        QStringLiteral("IIF"),       QStringLiteral("SUM"),        QStringLiteral("COUNT"),
        QStringLiteral("AVG"),       QStringLiteral("MIN"),        QStringLiteral("MAX"),
        QStringLiteral("u"),         QStringLiteral("__pd"),       QStringLiteral("__agg"),
        QStringLiteral("__pd_Date"), QStringLiteral("__pd_Time")};
    return names;
}

bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || !isIdentStart(name.at(0)))
        return false;
    return std::all_of(name.begin(), name.end(), isIdentPart);
}

// Skips a string literal starting at src[i] (a quote); returns the index after it, or -1.
qsizetype skipString(const QString &src, qsizetype i)
{
    // A backslash skips the character after it, so an escaped quote does not end the string.
    // Running off the end returns -1.
    const QChar quote = src.at(i++);
    while (i < src.size()) {
        const QChar c = src.at(i++);
        if (c == QLatin1Char('\\'))
            ++i;
        else if (c == quote)
            return i;
    }
    return -1;
}

bool isQuote(QChar c)
{
    // Backtick strings are skipped whole, so nothing inside one is scanned.
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`');
}

// The literal value of a quoted string argument, or a null string when it is not one.
QString stringLiteral(const QString &arg)
{
    // "'page'" gives page, while an unquoted word or mismatched quotes give a null string.
    if (arg.size() >= 2 && isQuote(arg.front()) && arg.back() == arg.front())
        return arg.mid(1, arg.size() - 2);
    return QString();
}

} // namespace

TReportScript::TReportScript(TReportContext &context, TSetup setup)
    : m_context(context)
    , m_setup(std::move(setup))
{
    // Fixed once, so Date and Time print the same on every page of one run.
    if (!m_setup.now.isValid())
        m_setup.now = QDateTime::currentDateTime();
    // Keyed in lower case, so data set names match without regard to case.
    for (int i = 0; i < m_setup.dataSetNames.size(); ++i)
        m_dataSetIndex.insert(m_setup.dataSetNames[i].toLower(), i);
    for (const auto &[name, value] : std::as_const(m_setup.variables)) {
        QVariant v = value;
        // With emptyAsBlank, an invalid, null or empty variable becomes a single space.
        if (m_setup.userRules.emptyAsBlank &&
            (!v.isValid() || v.isNull() || v.toString().isEmpty()))
            v = QStringLiteral(" ");
        m_variables.insert(name, v);
        // Maps the lower-case name to the stored one, so "TITLE" finds "Title".
        m_variableKey.insert(name.toLower(), name);
    }

    m_engine = std::make_unique<QJSEngine>();
    // The bridge is parented to the engine and kept in C++ ownership, so the JS garbage collector
    // never deletes it, and it is destroyed with the engine.
    m_bridge = new TScriptBridge(*this, *m_engine);
    m_bridge->setParent(m_engine.get());
    QJSEngine::setObjectOwnership(m_bridge, QJSEngine::CppOwnership);
    m_watchdog = std::make_unique<TScriptWatchdog>(m_engine.get(), m_setup.timeoutMs);

    QJSValue global = m_engine->globalObject();
    global.setProperty(QStringLiteral("__pd"), m_engine->newQObject(m_bridge));
    // IIF is an ordinary function, so both branches are evaluated before one is chosen. Page and
    // the other counters are getters on the global object, read anew on each use. The u proxy
    // turns u.Name into __pd.user("Name"), and symbol keys give undefined.
    QString prelude = QStringLiteral(
        "function IIF(c, a, b) { return c ? a : b; }\n"
        "function __agg(i) { return __pd.agg(i); }\n"
        "Object.defineProperty(this, 'Page', { get: function() { return __pd.page(); } });\n"
        "Object.defineProperty(this, 'TotalPages', { get: function() { return __pd.totalPages(); } "
        "});\n"
        "Object.defineProperty(this, 'Line', { get: function() { return __pd.line(); } });\n"
        "Object.defineProperty(this, 'RecNo', { get: function() { return __pd.recNo(); } });\n"
        "Object.defineProperty(this, '__pd_Date', { get: function() { return __pd.date(); } });\n"
        "Object.defineProperty(this, '__pd_Time', { get: function() { return __pd.time(); } });\n"
        "var u = new Proxy({}, { get: function(t, p) {"
        " return typeof p === 'string' ? __pd.user(p) : undefined; } });\n");
    // Each data set named by an identifier gets a global proxy, so d0.Qty calls __pd.field(0,
    // "Qty"); other names get none.
    for (int i = 0; i < m_setup.dataSetNames.size(); ++i) {
        const QString &name = m_setup.dataSetNames[i];
        if (!isIdentifier(name))
            continue;
        prelude +=
            QStringLiteral("var %1 = new Proxy({}, { get: function(t, p) {"
                           " return typeof p === 'string' ? __pd.field(%2, p) : undefined; } });\n")
                .arg(name)
                .arg(i);
    }
    // Each registered function gets a JS wrapper that forwards its arguments as an array to
    // callFunction; non-identifier and reserved names are skipped.
    for (auto it = m_setup.functions.cbegin(); it != m_setup.functions.cend(); ++it) {
        if (!isIdentifier(it.key()) || reservedNames().contains(it.key()))
            continue;
        prelude += QStringLiteral("function %1() { return __pd.call('%1', "
                                  "Array.prototype.slice.call(arguments)); }\n")
                       .arg(it.key());
    }
    const QJSValue r = m_engine->evaluate(prelude);
    Q_ASSERT(!r.isError());
    // Variables become plain global values unless the name would clash with a reserved name, a
    // data set (compared in lower case) or a registered function.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (isIdentifier(it.key()) && !reservedNames().contains(it.key()) &&
            !m_dataSetIndex.contains(it.key().toLower()) && !m_setup.functions.contains(it.key()))
            global.setProperty(it.key(), m_bridge->toJs(it.value()));
    }
}

TReportScript::~TReportScript()
{
    // Reset explicitly, because the watchdog thread calls into the engine; this stops it before
    // the engine can go.
    m_watchdog.reset();
}

QVariant TReportScript::VariableValue(const QString &name, bool *found) const
{
    // found must not be null; the lookup ignores case.
    const auto it = m_variableKey.constFind(name.toLower());
    *found = it != m_variableKey.constEnd();
    return *found ? m_variables.value(*it) : QVariant();
}

// A known variable with no value gives an empty string. An unknown name gives the name itself
// under unknownAnswersName, otherwise an invalid value, which callers report as an error.
QVariant TReportScript::userField(const QString &name) const
{
    bool found = false;
    const QVariant v = VariableValue(name, &found);
    if (found)
        return v.isValid() ? v : QVariant(QString());
    if (m_setup.userRules.unknownAnswersName)
        return name;
    return QVariant();
}

// An unknown name or a thrown EError or std::exception sets error and returns an invalid value, so
// no C++ exception reaches the JS engine.
QVariant TReportScript::callFunction(const QString &name, const QVariantList &args, QString *error)
{
    const auto it = m_setup.functions.constFind(name);
    if (it == m_setup.functions.constEnd()) {
        *error = QStringLiteral("没有这个函数");
        return {};
    }
    try {
        return (*it)(args);
    } catch (const EError &e) {
        *error = e.Message();
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return {};
}

// Takes the aggregate calls out of an expression (each becomes __agg(n), its argument a separate
// expression), turns the report's Date and Time into their values (they would hide the script's
// own Date), and notes a use of TotalPages.
QString TReportScript::rewrite(const QString &src, const TCompileScope &scope, QString *error)
{
    static const QStringList aggregateNames = {QStringLiteral("SUM"), QStringLiteral("COUNT"),
                                               QStringLiteral("AVG"), QStringLiteral("MIN"),
                                               QStringLiteral("MAX")};
    // Strings are copied verbatim. lastSignificant detects member access, so "x.SUM(1)" is left
    // alone, and lastIdent detects "new Date".
    QString out;
    out.reserve(src.size());
    QChar lastSignificant;
    QString lastIdent;
    qsizetype i = 0;
    const qsizetype n = src.size();
    while (i < n) {
        const QChar c = src.at(i);
        if (isQuote(c)) {
            const qsizetype end = skipString(src, i);
            if (end < 0) {
                *error = QStringLiteral("字符串没有结束");
                return {};
            }
            out += src.mid(i, end - i);
            i = end;
            lastSignificant = c;
            lastIdent.clear();
            continue;
        }
        // Whitespace leaves lastSignificant unchanged, so "a . SUM(x)" still counts as member
        // access.
        if (!isIdentStart(c)) {
            out += c;
            if (!c.isSpace()) {
                lastSignificant = c;
                lastIdent.clear();
            }
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isIdentPart(src.at(j)))
            ++j;
        const QString ident = src.mid(i, j - i);
        qsizetype k = j;
        // Skipping spaces means "SUM (x)" is still recognised as a call.
        while (k < n && src.at(k).isSpace())
            ++k;
        const QChar next = k < n ? src.at(k) : QChar();
        const bool member = lastSignificant == QLatin1Char('.');
        // Aggregate names match case-sensitively: "sum(x)" stays plain JavaScript.
        if (!member && next == QLatin1Char('(') && aggregateNames.contains(ident)) {
            // m_aggregateDepth is raised while an argument compiles, so SUM(SUM(x)) is rejected.
            if (m_aggregateDepth > 0) {
                *error = QStringLiteral("汇总函数不能嵌套");
                return {};
            }
            // The argument list up to the matching parenthesis, split at top-level commas.
            QStringList args;
            // SUM(IIF(a, b, c), 'group') splits into "IIF(a, b, c)" and "'group'". Commas inside
            // nested brackets or quotes do not split.
            int depth = 0;
            qsizetype p = k + 1, argStart = k + 1;
            bool closed = false;
            while (p < n) {
                const QChar d = src.at(p);
                if (isQuote(d)) {
                    p = skipString(src, p);
                    if (p < 0) {
                        *error = QStringLiteral("字符串没有结束");
                        return {};
                    }
                    continue;
                }
                if (d == QLatin1Char('(') || d == QLatin1Char('[') || d == QLatin1Char('{'))
                    ++depth;
                else if (d == QLatin1Char(')') || d == QLatin1Char(']') || d == QLatin1Char('}')) {
                    if (depth == 0) {
                        args << src.mid(argStart, p - argStart).trimmed();
                        closed = true;
                        break;
                    }
                    --depth;
                } else if (d == QLatin1Char(',') && depth == 0) {
                    args << src.mid(argStart, p - argStart).trimmed();
                    argStart = p + 1;
                }
                ++p;
            }
            if (!closed) {
                *error = QStringLiteral("%1 缺少右括号").arg(ident);
                return {};
            }
            // COUNT() yields one empty piece, cleared here to mean no arguments.
            if (args.size() == 1 && args.first().isEmpty())
                args.clear();
            TAggregateDef agg;
            agg.func = TAggregateDef::Func(aggregateNames.indexOf(ident));
            QString argument, scopeName;
            if (args.size() > 2) {
                *error = QStringLiteral("%1 的参数太多").arg(ident);
                return {};
            }
            if (args.size() == 2) {
                argument = args[0];
                scopeName = stringLiteral(args[1]);
                if (scopeName.isNull()) {
                    *error = QStringLiteral("%1 的第二个参数应为 'group', 'page' 或 'report'")
                                 .arg(ident);
                    return {};
                }
            } else if (args.size() == 1) {
                // A single quoted 'group', 'page' or 'report' is a scope only for COUNT; COUNT(x)
                // and SUM('page') treat it as the argument.
                const QString lit = stringLiteral(args[0]);
                if (agg.func == TAggregateDef::Count &&
                    (lit == QLatin1String("group") || lit == QLatin1String("page") ||
                     lit == QLatin1String("report")))
                    scopeName = lit;
                else
                    argument = args[0];
            }
            if (argument.isEmpty() && agg.func != TAggregateDef::Count) {
                *error = QStringLiteral("%1 需要一个参数").arg(ident);
                return {};
            }
            // The rows: those of the data band the text belongs to, or of the band over the data
            // set the argument names, or of the first data band.
            agg.section = scope.section;
            // Outside a data band, the first name followed by '.' that is a section's data set
            // picks the section: SUM(d1.Qty) in a page footer uses the band over d1. Names
            // preceded by '.' or a word character are not tried, and section 0 is the fallback.
            if (agg.section < 0) {
                static const QRegularExpression setRef(
                    QStringLiteral("(?<![\\w.$])([\\p{L}_$][\\p{L}\\p{N}_$]*)\\s*\\."),
                    QRegularExpression::UseUnicodePropertiesOption);
                auto m = setRef.globalMatch(argument);
                while (m.hasNext() && agg.section < 0) {
                    const QString name = m.next().captured(1).toLower();
                    agg.section = int(m_setup.sectionDataSets.indexOf(name));
                }
                if (agg.section < 0)
                    agg.section = 0;
            }
            if (m_setup.sectionDataSets.isEmpty()) {
                *error = QStringLiteral("报表没有数据带, 无法计算 %1").arg(ident);
                return {};
            }
            // Group bands count only when the aggregate runs over the text's own section.
            const int groups = scope.section == agg.section ? scope.groupCount : 0;
            // Without an explicit scope: group bands total per group, page bands per page, and
            // everything else over the report.
            if (scopeName.isEmpty()) {
                if (scope.band == TBandKind::GroupHeader || scope.band == TBandKind::GroupFooter)
                    scopeName = QStringLiteral("group");
                else if (scope.band == TBandKind::PageHeader || scope.band == TBandKind::PageFooter)
                    scopeName = QStringLiteral("page");
                else
                    scopeName = QStringLiteral("report");
            }
            if (scopeName == QLatin1String("group")) {
                agg.scope = TAggregateDef::Group;
                // Without a group level of its own the text takes the innermost group (with 2
                // groups, level 1); with no groups the aggregate becomes a report total.
                agg.groupLevel = scope.groupLevel >= 0 ? scope.groupLevel : groups - 1;
                if (agg.groupLevel < 0)
                    agg.scope = TAggregateDef::Report;
            } else if (scopeName == QLatin1String("page")) {
                agg.scope = TAggregateDef::Page;
            } else if (scopeName == QLatin1String("report")) {
                agg.scope = TAggregateDef::Report;
            } else {
                *error = QStringLiteral("不认识的汇总范围 '%1'").arg(scopeName);
                return {};
            }
            // These bands print before the rows they total, so their values must be computed
            // ahead.
            agg.lookahead =
                scope.band == TBandKind::ReportTitle || scope.band == TBandKind::PageHeader ||
                scope.band == TBandKind::ColumnHeader || scope.band == TBandKind::GroupHeader;
            // The argument compiles as a data-band expression of the aggregate's section. Its
            // failure becomes this rewrite's error.
            if (!argument.isEmpty()) {
                TCompileScope argScope;
                argScope.band = TBandKind::Data;
                argScope.section = agg.section;
                ++m_aggregateDepth;
                agg.argument = CompileExpression(argument, argScope);
                --m_aggregateDepth;
                if (m_exprs[agg.argument].kind == TReportExpr::Invalid) {
                    *error = m_exprs[agg.argument].error;
                    return {};
                }
            }
            m_aggregates.append(agg);
            // n is the aggregate's index in m_aggregates, which agg and Evaluate use to fetch its
            // value.
            out += QStringLiteral("__agg(%1)").arg(m_aggregates.size() - 1);
            i = p + 1;
            lastSignificant = QLatin1Char(')');
            lastIdent.clear();
            continue;
        }
        // "Date" becomes __pd_Date, but "Date(", "Date.now()", "new Date" and "x.Date" stay the
        // script's own Date.
        if (!member && (ident == QLatin1String("Date") || ident == QLatin1String("Time")) &&
            next != QLatin1Char('(') && next != QLatin1Char('.') &&
            lastIdent != QLatin1String("new"))
            out += QStringLiteral("__pd_") + ident;
        else
            out += ident;
        if (!member && ident == QLatin1String("TotalPages"))
            m_usesTotalPages = true;
        // The last character is kept so that a following '.' or identifier is judged against this
        // name.
        lastSignificant = ident.back();
        lastIdent = ident;
        i = j;
    }
    return out;
}

int TReportScript::CompileExpression(const QString &source, const TCompileScope &scope)
{
    TReportExpr e;
    e.source = source;
    const QString trimmed = source.trimmed();
    QString error;
    // Empty and unparsable sources get a fresh entry every time and are not cached.
    const QString code = trimmed.isEmpty() ? QString() : rewrite(trimmed, scope, &error);
    if (trimmed.isEmpty())
        error = QStringLiteral("表达式为空");
    if (!error.isEmpty()) {
        e.error = error;
        m_exprs.append(e);
        return int(m_exprs.size() - 1);
    }
    // Texts with the same rewritten code share one id. Every aggregate call rewrites to a new
    // __agg(n), so code containing one never matches an earlier entry.
    if (const auto it = m_exprCache.constFind(code); it != m_exprCache.constEnd())
        return *it;

    static const QRegularExpression fieldRef(
        QStringLiteral("^([\\p{L}_$][\\p{L}\\p{N}_$]*)\\s*\\.\\s*([\\p{L}_$][\\p{L}\\p{N}_$]*)$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression aggRef(QStringLiteral("^__agg\\((\\d+)\\)$"));

    // "d0.Qty" or "d0 . Qty" resolves to a direct field index, with an unknown field as a compile
    // error, and "u.Name" to a user field. Any other object, such as Math.PI, falls through to a
    // script.
    if (const auto m = fieldRef.match(code); m.hasMatch()) {
        const QString set = m.captured(1), field = m.captured(2);
        if (const auto ds = m_dataSetIndex.constFind(set.toLower());
            ds != m_dataSetIndex.constEnd()) {
            const TField *f = m_setup.dataSets[*ds]->FindField(field);
            if (f) {
                e.kind = TReportExpr::Field;
                e.dataSet = *ds;
                e.index = f->Index();
            } else {
                e.error = QStringLiteral("数据集 %1 没有字段 %2").arg(set, field);
            }
        } else if (set == QLatin1String("u")) {
            e.kind = TReportExpr::UserField;
            e.name = field;
        }
    } else if (const auto a = aggRef.match(code); a.hasMatch()) {
        e.kind = TReportExpr::Aggregate;
        e.index = a.captured(1).toInt();
    } else if (isIdentifier(code)) {
        bool isVariable = false;
        VariableValue(code, &isVariable);
        if (code == QLatin1String("Page"))
            e.kind = TReportExpr::Page;
        else if (code == QLatin1String("TotalPages"))
            e.kind = TReportExpr::TotalPages;
        else if (code == QLatin1String("Line"))
            e.kind = TReportExpr::Line;
        else if (code == QLatin1String("RecNo"))
            e.kind = TReportExpr::RecNo;
        else if (code == QLatin1String("__pd_Date"))
            e.kind = TReportExpr::Date;
        else if (code == QLatin1String("__pd_Time"))
            e.kind = TReportExpr::Time;
        else if (isVariable && !m_dataSetIndex.contains(code.toLower())) {
            e.kind = TReportExpr::Variable;
            e.name = m_variableKey.value(code.toLower());
        }
    }
    if (e.kind == TReportExpr::Invalid && e.error.isEmpty()) {
        // A script: compiled once into a function called per evaluation. Compiling runs code
        // too, so it is watched like every evaluation.
        m_watchdog->Arm();
        // The "\n" before the closing parenthesis keeps a trailing // comment, as in "a + b //
        // note", from swallowing it.
        const QJSValue fn = m_engine->evaluate(QStringLiteral("(function() { return (") + code +
                                               QStringLiteral("\n); })"));
        const bool interrupted = m_watchdog->Disarm();
        if (interrupted)
            e.error =
                QStringLiteral("表达式运行超过 %1 毫秒, 已被中断").arg(m_watchdog->TimeoutMs());
        else if (fn.isError() || !fn.isCallable())
            e.error = fn.toString();
        else {
            e.kind = TReportExpr::Script;
            e.function = fn;
        }
    }
    // Field errors are cached as well, so repeated use of one bad reference reuses its entry.
    m_exprs.append(e);
    const int id = int(m_exprs.size() - 1);
    m_exprCache.insert(code, id);
    return id;
}

TCompiledText TReportScript::CompileText(const QString &text, bool expressions,
                                         const TCompileScope &scope)
{
    TCompiledText t;
    // Without expressions the whole text is one literal, and an empty text has no segments.
    if (!expressions) {
        if (!text.isEmpty())
            t.segments.append({text, -1});
        return t;
    }
    QString literal;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // The matching bracket, minding nested brackets and quoted strings inside.
        int depth = 0;
        qsizetype p = i + 1;
        qsizetype end = -1;
        // Nested brackets are counted, so "[a[0]]" is the single expression "a[0]". An
        // unterminated string stops the search and the rest prints as written.
        while (p < n) {
            const QChar d = text.at(p);
            if (isQuote(d)) {
                const qsizetype s = skipString(text, p);
                if (s < 0)
                    break;
                p = s;
                continue;
            }
            if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']')) {
                if (depth == 0) {
                    end = p;
                    break;
                }
                --depth;
            }
            ++p;
        }
        if (end < 0) { // an unmatched '[' is printed as written
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty()) {
            t.segments.append({literal, -1});
            literal.clear();
        }
        // "Total: [SUM(d0.Qty)] pcs" gives a literal, an expression and a literal.
        t.segments.append({QString(), CompileExpression(text.mid(i + 1, end - i - 1), scope)});
        i = end + 1;
    }
    if (!literal.isEmpty())
        t.segments.append({literal, -1});
    return t;
}

// error must not be null. Every kind except Script is answered without the engine, and only a
// script is watched.
QVariant TReportScript::Evaluate(int id, QString *error)
{
    const TReportExpr &e = m_exprs[id];
    switch (e.kind) {
    case TReportExpr::Invalid:
        *error = e.error;
        return {};
    case TReportExpr::Field:
        return m_context.FieldValue(e.dataSet, e.index);
    case TReportExpr::UserField: {
        const QVariant v = userField(e.name);
        if (!v.isValid())
            *error = QStringLiteral("没有变量 %1").arg(e.name);
        return v;
    }
    case TReportExpr::Variable:
        // Holds the value after the emptyAsBlank rule applied in the constructor.
        return m_variables.value(e.name);
    case TReportExpr::Page:
        return m_context.Page();
    case TReportExpr::TotalPages:
        return m_context.TotalPages();
    case TReportExpr::Line:
        return m_context.Line();
    case TReportExpr::RecNo:
        return m_context.RecNo();
    case TReportExpr::Date:
        // Date gives a QDate value, while Time gives text.
        return m_setup.now.date();
    case TReportExpr::Time:
        return m_setup.now.time().toString(QStringLiteral("HH:mm:ss"));
    case TReportExpr::Aggregate:
        return m_context.AggregateValue(e.index);
    case TReportExpr::Script:
        break;
    }
    m_watchdog->Arm();
    const QJSValue r = e.function.call();
    if (m_watchdog->Disarm()) {
        *error = QStringLiteral("表达式运行超过 %1 毫秒, 已被中断").arg(m_watchdog->TimeoutMs());
        return {};
    }
    if (r.isError()) {
        *error = r.toString();
        return {};
    }
    // Undefined and null become an invalid value, dates turn to local time, and byte arrays are
    // kept. Any other object prints as its JS string, so the array [1, 2] gives "1,2".
    if (r.isUndefined() || r.isNull())
        return {};
    if (r.isBool())
        return r.toBool();
    if (r.isNumber())
        return r.toNumber();
    if (r.isString())
        return r.toString();
    if (r.isDate())
        return r.toDateTime().toLocalTime();
    const QVariant v = r.toVariant();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v;
    return r.toString();
}

QString TReportScript::EvaluateText(const TCompiledText &text, const TValueFormat &format,
                                    QVariant *single)
{
    QString out;
    // Only a text that is exactly one expression hands its raw value back through single, so a
    // caller can keep a number or date typed.
    const bool one = text.SingleExpression() >= 0;
    for (const TTextSegment &s : text.segments) {
        if (s.expr < 0) {
            out += s.literal;
            continue;
        }
        QString error;
        const QVariant v = Evaluate(s.expr, &error);
        // A failing segment prints ErrorText and is reported through OnError with its source,
        // while the rest of the text still prints.
        if (!error.isEmpty()) {
            if (OnError)
                OnError(m_exprs[s.expr].source, error);
            out += ErrorText;
            if (one && single)
                *single = ErrorText;
            continue;
        }
        if (one && single)
            *single = v;
        const TReportExpr &e = m_exprs[s.expr];
        // A plain field under the General format uses the field's own formatting, and hideZeros
        // drops a numeric zero completely. Every other value goes through ReportFormat::Format.
        if (e.kind == TReportExpr::Field && format.kind == TValueFormat::General) {
            if (!(format.hideZeros && ReportFormat::IsNumeric(v) && v.toDouble() == 0))
                out += m_setup.dataSets[e.dataSet]->Field(e.index)->FormatValue(v);
        } else {
            out += ReportFormat::Format(v, format);
        }
    }
    return out;
}

#include "ReportScript.moc"
