/*
 * Reads what a window holds (its bound and labelled inputs, the columns of its table views, and
 * its actions and buttons) into a TWindowContents, and renders that as HTML sections. Read runs
 * three passes, each feeding TCollector objects that clean captions with plain() and drop repeats
 * within one list. Each pass keeps only objects whose nearest TaFrm is the window itself, so a
 * dialog or help window parented to it contributes nothing. Html then emits only the non-empty
 * lists, escaping every text and note.
 */
#include "HelpContents.h"

#include "DataLink.h"
#include "DataSet.h"
#include "QuerySet.h"
#include "a.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QToolButton>

namespace HelpContents {

namespace {

// The window a widget or action belongs to: its nearest TaFrm. A window opened as another one's
// child (the help window over a dialog) describes itself, not its owner.
const QWidget *ownerWindow(const QObject *o)
{
    // The walk starts at o itself, so a TaFrm passed in is its own owner window; null when no
    // ancestor is a TaFrm.
    for (; o; o = o->parent())
        if (qobject_cast<const TaFrm *>(o))
            return static_cast<const QWidget *>(o);
    return nullptr;
}

// "确定(&O)" -> "确定", "导出..." -> "导出", "姓名：" -> "姓名".
QString plain(QString text)
{
    // Static so the pattern is compiled once; it removes a trailing "(&X)" marker before single
    // ampersands are stripped.
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)$"));
    text.remove(mnemonic);
    // An escaped "&&" is parked as \x01 so removing lone '&' leaves it alone, then restored as one
    // literal '&': "A&&B &Save" becomes "A&B Save".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    // Tails are tested in this order, each at most once, so "Name：..." loses both while "Name...："
    // keeps its "...".
    for (const QString &tail :
         {QStringLiteral("..."), QStringLiteral("…"), QStringLiteral("："), QStringLiteral(":")})
        if (text.endsWith(tail))
            text.chop(tail.size());
    // Trimmed again because a chop can leave a space behind: "Name ：" ends as "Name".
    return text.trimmed();
}

// Appends cleaned captions to a list owned by the caller, at most once each; the collector must
// not outlive that list.
class TCollector
{
public:
    explicit TCollector(QList<TItem> &items)
        : m_items(items)
    {
    }
    // Duplicates are compared after cleaning, so "Save" and "&Save..." count as one and the later
    // note is lost.
    void Add(const QString &text, const QString &note = QString())
    {
        const QString t = plain(text);
        if (t.isEmpty() || m_seen.contains(t))
            return;
        m_seen.insert(t);
        m_items.append({t, note});
    }

private:
    QList<TItem> &m_items;
    QSet<QString> m_seen;
};

// True when w or any parent below window has "Criteria" in its object name, in any case; window's
// own name is not checked.
bool insideCriteriaPanel(const QWidget *w, const QWidget *window)
{
    for (; w && w != window; w = w->parentWidget())
        if (w->objectName().contains(QLatin1String("Criteria"), Qt::CaseInsensitive))
            return true;
    return false;
}

// Three sources in order: controls bound to fields, then buddy-labelled controls not bound, then
// free check and radio buttons; `described` keeps a control from being listed by more than one
// source.
void readInputs(const QWidget *window, TCollector &criteria, TCollector &fields)
{
    // The caption a user reads beside a control is its label; the field's own caption where the
    // control has none.
    QHash<const QWidget *, QString> captions;
    // A later label with the same buddy replaces an earlier one, so each control keeps one
    // caption.
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && ownerWindow(label) == window && label->isVisibleTo(window))
            captions.insert(label->buddy(), label->text());

    QSet<const QWidget *> described;
    for (const TFieldLink *link : TFieldLink::LinksIn(window)) {
        const QWidget *control = link->Control();
        const TField *field = link->Field();
        if (!control || !field || ownerWindow(control) != window || !control->isVisibleTo(window))
            continue;
        described.insert(control);
        QString caption = captions.value(control);
        if (caption.isEmpty())
            if (const auto *box = qobject_cast<const QAbstractButton *>(control))
                caption = box->text();
        if (caption.isEmpty())
            caption = field->DisplayLabel();
        // A field whose data set's parent is a TCustomWhere counts as a criterion; other fields go
        // to the field list, required ones with a note.
        if (qobject_cast<const TCustomWhere *>(field->DataSet()->parent()))
            criteria.Add(caption);
        else
            fields.Add(caption, field->Required() ? QStringLiteral("必填") : QString());
    }
    // Buddy labels whose control has no field link are placed by whether they sit in a criteria
    // panel.
    for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
        if (described.contains(it.key()) || !it.key()->isVisibleTo(window))
            continue;
        (insideCriteriaPanel(it.key(), window) ? criteria : fields).Add(it.value());
    }
    // Options that carry their own caption.
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if ((qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) &&
            !described.contains(b) && ownerWindow(b) == window && b->isVisibleTo(window))
            (insideCriteriaPanel(b, window) ? criteria : fields).Add(b->text());
}

void readColumns(const QWidget *window, TCollector &columns)
{
    for (const QTableView *view : window->findChildren<QTableView *>()) {
        if (ownerWindow(view) != window || !view->model())
            continue;
        bool calendar = false;
        // The walk includes the view itself, so any table view inside a QCalendarWidget is skipped
        // and its day grid is not listed as columns.
        for (const QWidget *w = view; w && !calendar; w = w->parentWidget())
            calendar = qobject_cast<const QCalendarWidget *>(w) != nullptr;
        if (calendar)
            continue;
        const QAbstractItemModel *model = view->model();
        // Hidden columns are left out, and empty headers are dropped by Add; all views share one
        // collector, so a header name shared by two views appears once.
        for (int c = 0; c < model->columnCount(); ++c)
            if (!view->isColumnHidden(c))
                columns.Add(model->headerData(c, Qt::Horizontal).toString());
    }
}

// The tooltip is kept only when, once cleaned, it differs from the caption; it is joined with the
// shortcut, e.g. "Export to a file, Ctrl+E".
QString noteOf(const QAction *a)
{
    QStringList notes;
    const QString tip = plain(a->toolTip());
    if (!tip.isEmpty() && tip != plain(a->text()))
        notes << tip;
    if (!a->shortcut().isEmpty())
        notes << a->shortcut().toString(QKeySequence::NativeText);
    return notes.join(QStringLiteral(", "));
}

void readCommands(const QWidget *window, TCollector &commands)
{
    // Actions are read before buttons, so an action's text claims a name first and a button with
    // the same cleaned caption adds nothing.
    for (const QAction *a : window->findChildren<QAction *>()) {
        // isVisible() here is the action's own visible flag, not whether any widget currently
        // shows it.
        if (a->isSeparator() || ownerWindow(a) != window || !a->isVisible())
            continue;
        commands.Add(a->text(), noteOf(a));
    }
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // Check and radio buttons are left to readInputs, which lists them as options.
        if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b) ||
            ownerWindow(b) != window || !b->isVisibleTo(window))
            continue;
        // A tool button that shows a default action is already covered by that action.
        if (const auto *tool = qobject_cast<const QToolButton *>(b); tool && tool->defaultAction())
            continue;
        QString note;
        if (!b->shortcut().isEmpty())
            note = b->shortcut().toString(QKeySequence::NativeText);
        commands.Add(b->text(), note);
    }
}

// One <li> per item; a note follows in parentheses inside a span of class "note".
QString list(const QList<TItem> &items)
{
    QString html = QStringLiteral("<ul>");
    for (const TItem &item : items) {
        html += QStringLiteral("<li>") + item.text.toHtmlEscaped();
        if (!item.note.isEmpty())
            html +=
                QStringLiteral(" <span class=\"note\">(%1)</span>").arg(item.note.toHtmlEscaped());
        html += QStringLiteral("</li>");
    }
    return html + QStringLiteral("</ul>");
}

} // namespace

// A null window yields empty contents, for which Html returns an empty string. Each list has its
// own collector, so one caption can appear both as a field and as a command.
TWindowContents Read(const QWidget *window)
{
    TWindowContents c;
    if (!window)
        return c;
    c.caption = window->windowTitle();
    TCollector criteria(c.criteria), fields(c.fields), columns(c.columns), commands(c.commands);
    readInputs(window, criteria, fields);
    readColumns(window, columns);
    readCommands(window, commands);
    return c;
}

// Empty contents give an empty string, which leaves a topic page without generated lists.
QString Html(const TWindowContents &c)
{
    if (c.IsEmpty())
        return {};
    QString html = QStringLiteral("<div class=\"window\">");
    if (!c.criteria.isEmpty())
        html += QStringLiteral("<h2>查询条件</h2><p>填写任意几项后查询,留空的条件不起作用。</p>") +
                list(c.criteria);
    if (!c.fields.isEmpty())
        html += QStringLiteral("<h2>字段</h2>") + list(c.fields);
    // Columns are joined inline with a separator instead of a bulleted list, followed by a fixed
    // note about the list's right-click column options.
    if (!c.columns.isEmpty()) {
        QStringList names;
        for (const TItem &item : c.columns)
            names << item.text.toHtmlEscaped();
        html += QStringLiteral("<h2>列表的列</h2><p>") + names.join(QStringLiteral("、")) +
                QStringLiteral("</p><p class=\"note\">在列表上单击右键:“列选择”决定显示哪些列,"
                               "“保存表格样式”记住列的宽度和顺序。</p>");
    }
    if (!c.commands.isEmpty())
        html += QStringLiteral("<h2>命令</h2>") + list(c.commands);
    return html + QStringLiteral("</div>");
}

} // namespace HelpContents
