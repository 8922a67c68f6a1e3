/*
 * Gathers the program's small helpers: message boxes routed through Prompts, opening with the
 * desktop, the configuration byte scrambler, week and month bounds, the temporary directory,
 * list-item value holders, the legacy byte length, and the comma-text form of pick lists. Apart
 * from the TZ variable that KeepLocalTimeZoneLoaded may set, the functions keep no state between
 * calls.
 */
#include "dzLib.h"

#include "Prompts.h"

#include <QDesktopServices>
#include <ctime>
#include <QDir>
#include <QUrl>

void ShowInfo(const QString &text)
{
    Prompts().Message(TPromptKind::Information, QString(),
                      QStringLiteral("\r\n") + text + QStringLiteral("\t"), QMessageBox::Ok,
                      QMessageBox::Ok);
}

void ShowError(const QString &text, const QString &title)
{
    Prompts().Message(TPromptKind::Error, title,
                      QStringLiteral("\r\n") + text + QStringLiteral("\t"), QMessageBox::Ok,
                      QMessageBox::Ok);
}

bool OpenUrl(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    // A local file is named by its native path, any other link by its display form.
    ShowCannotOpen(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                     : url.toDisplayString());
    return false;
}

void ShowCannotOpen(const QString &what)
{
    ShowError(QStringLiteral("无法打开“%1”:\r\n桌面没有设置打开它的程序。").arg(what));
}

bool ConfirmDelete(const QString &name)
{
    const QString what = name.isEmpty() ? QStringLiteral("当前记录") : name;
    const QString text = QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(what);
    return Prompts().Message(TPromptKind::Warning, QString(), text,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
           == QMessageBox::Ok;
}

bool Confirm(const QString &text)
{
    return Prompts().Message(TPromptKind::Question, QString(), text,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

namespace {
// Stays the same for the life of an installation: cfg.ini files already written depend on it.
constexpr char ScrambleKey[] = "qmwdtrklpz";
constexpr int ScrambleKeyLength = 10;
} // namespace

QByteArray Scramble(const QByteArray &bytes)
{
    QByteArray out(bytes);
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Byte i uses key character (i + 1) mod 10, so the first byte pairs with the second key
        // character and the pattern repeats every ten bytes. Taking the character mod 10 gives a
        // mask from 0 to 9, which changes only the low four bits; applying the scrambler twice
        // restores the bytes.
        const unsigned char k = static_cast<unsigned char>(ScrambleKey[(i + 1) % ScrambleKeyLength]);
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ (k % 10));
    }
    return out;
}

QString RepeatChar(QChar c, int count)
{
    return count <= 0 ? QString() : QString(count, c);
}

QDateTime WeekStart(const QDateTime &now)
{
    // Day of week counting Sunday as 1 and Saturday as 7.
    const int dow = now.date().dayOfWeek() % 7 + 1;
    // On a Wednesday, dayOfWeek 3 gives dow 4, so the result is three days back, a Sunday; a
    // Sunday stays itself. The time of day is kept, unlike MonthStart, which returns midnight.
    return now.addDays(1 - dow);
}

QDateTime WeekEnd(const QDateTime &now)
{
    return WeekStart(now).addDays(6);
}

QDateTime MonthStart(const QDateTime &now)
{
    const QDate d = now.date();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime MonthEnd(const QDateTime &now)
{
    const QDate d = now.date();
    // Midnight of the last day; daysInMonth gives 29 for February 2024.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(0, 0));
}

QDateTime WeekStart() { return WeekStart(QDateTime::currentDateTime()); }
QDateTime WeekEnd() { return WeekEnd(QDateTime::currentDateTime()); }
QDateTime MonthStart() { return MonthStart(QDateTime::currentDateTime()); }
QDateTime MonthEnd() { return MonthEnd(QDateTime::currentDateTime()); }

QString TempPath()
{
    QString path = QDir::tempPath();
    // The separator is added only when it is missing, so a path that already ends in one does not
    // get two.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QVariant NewStringHolder(const QString &text)
{
    return QVariant(text);
}

QVariant NewIntegerHolder(int value)
{
    return QVariant(value);
}

int AnsiByteLength(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QStringList CommaTextToList(const QString &text)
{
    QStringList items;
    const int n = text.size();
    int i = 0;
    // Each round skips leading blanks, reads one item and then steps over its comma. A trailing
    // comma therefore adds no empty item, "a,,b" keeps its empty middle item, and empty text gives
    // an empty list.
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString item;
        // A quoted item takes everything up to the closing quote, commas and blanks included, and
        // reads a doubled quote as one: "d""e" gives d"e.
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Text between the closing quote and the next comma is dropped.
            while (i < n && text.at(i) != QLatin1Char(','))
                ++i;
        } else {
            const int comma = text.indexOf(QLatin1Char(','), i);
            const int end = comma < 0 ? n : comma;
            item = text.mid(i, end - i).trimmed();
            i = end;
        }
        items << item;
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
    }
    return items;
}

QString ListToCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        // Empty items are quoted too, so they survive CommaTextToList: ["a", ""] becomes a,"" and
        // reads back as the same two items.
        const bool quote = item.isEmpty() || item.contains(QLatin1Char(',')) ||
                           item.contains(QLatin1Char('"')) || item.trimmed() != item;
        if (quote) {
            QString q = item;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

void KeepLocalTimeZoneLoaded()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // tzset applies the new TZ value at once.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
