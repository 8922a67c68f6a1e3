/*
 * Turns column states into saved layout text and back, and loads or saves that text in column F06
 * of syscols, keyed by F02. Format writes one "Name=TrueWidth" line per column; Parse splits a
 * text into name and value pairs, and ValueOf, ReadVisible and ReadWidth read one column's entry
 * from them. Save counts the id's rows first and then updates or inserts.
 */
#include "GridLayout.h"

#include "Database.h"

#include <QRegularExpression>

namespace GridLayout {

QString Format(const QList<TColumnState> &columns)
{
    // There is no separator between the flag and the width: {Qty, false, 80} becomes
    // "Qty=False80\r\n".
    QString text;
    for (const TColumnState &c : columns) {
        text += c.FieldName + QLatin1Char('=') +
                (c.Visible ? QStringLiteral("True") : QStringLiteral("False")) +
                QString::number(c.Width) + QStringLiteral("\r\n");
    }
    return text;
}

QList<TLine> Parse(const QString &text)
{
    QList<TLine> lines;
    // Splitting at LF and chopping a trailing CR reads texts with CR LF or LF line ends alike.
    QStringList raw = text.split(QLatin1Char('\n'));
    // The text ends with a line break, which leaves no line of its own.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    for (QString line : raw) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only the first "=" splits, so "A=B=C" has name "A" and value "B=C".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" keeps the whole line as its value; ValueOf never matches it, as its
        // name is empty.
        if (eq < 0)
            lines.append({QString(), line});
        else
            lines.append({line.left(eq), line.mid(eq + 1)});
    }
    return lines;
}

QString ValueOf(const QList<TLine> &lines, const QString &name)
{
    for (const TLine &l : lines)
        if (!l.Name.isEmpty() && l.Name.compare(name, Qt::CaseInsensitive) == 0)
            return l.Value;
    return QString();
}

bool ReadVisible(const QString &value)
{
    // The match is case-sensitive: "true80" counts as hidden.
    return value.contains(QLatin1String("True"));
}

bool ReadWidth(const QString &value, int *width)
{
    static const QRegularExpression words(QStringLiteral("true|false"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString digits = value;
    // "False80" leaves "80", giving 80 and true; "True" leaves "", which fails toInt, so false is
    // returned and *width stays untouched.
    digits.remove(words);
    bool ok = false;
    const int w = digits.trimmed().toInt(&ok);
    if (ok && width)
        *width = w;
    return ok;
}

QString Load(int layoutId, bool *found)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select F06 from syscols where F02=:KeyId"));
    q->Bind(QStringLiteral("KeyId"), layoutId);
    q->Exec();
    // Only the first row is read.
    const bool hasRow = q->Next();
    if (found)
        *found = hasRow;
    // No row and a null F06 both give an empty string; found tells them apart.
    if (!hasRow || q->IsNull(0))
        return QString();
    const std::string_view t = q->Text(0);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

bool Save(int layoutId, const QString &text)
{
    TDatabase &db = TDatabase::Instance();
    int rows = 0;
    {
        auto q = db.CreateCommand(QStringLiteral("select 1 from syscols where F02=:Id"));
        q->Bind(QStringLiteral("Id"), layoutId);
        q->Exec();
        while (q->Next())
            ++rows;
    }
    if (rows == 1) {
        // True only when exactly one row was affected.
        return db.ExecSQL(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                          {DBParam(QStringLiteral("Value"), text),
                           DBParam(QStringLiteral("KeyId"), layoutId)}) == 1;
    }
    return db.ExecSQL(
               QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
               {DBParam(QStringLiteral("Id"), layoutId), DBParam(QStringLiteral("S"), text)}) == 1;
}

} // namespace GridLayout
