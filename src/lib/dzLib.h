#pragma once
// Small stateless helpers every window uses: the standard message boxes, the configuration
// scrambler, the this-week / this-month period helpers and a few list helpers.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QStandardItem;
class QUrl;

// Information box with one OK button; the text is framed as "\r\n" + text + "\t".
void ShowInfo(const QString &text);
// Error box with one OK button, framed like ShowInfo.
void ShowError(const QString &text, const QString &title = QString());
// Warning box with OK and Cancel asking "您确定要删除 %s 吗?" (name or "当前记录"); true on OK.
bool ConfirmDelete(const QString &name = QString());
// A question box with Yes and No; true on Yes.
bool Confirm(const QString &text);

// Opens a link, page or file with the desktop's program for it; when the desktop cannot, says so
// in an error box naming it and returns false.
bool OpenUrl(const QUrl &url);
// The error box of a link or file the desktop could not open.
void ShowCannotOpen(const QString &what);

// The configuration scrambler: XORs the low bits of every byte with the fixed key; its own
// inverse. It works on the raw bytes of a value (any code page): scrambled UTF-8 is not always
// valid UTF-8, so a scrambled value must travel as bytes, never through a QString.
QByteArray Scramble(const QByteArray &bytes);

QString RepeatChar(QChar c, int count);

// Reading a date-time as local time asks the C library for the zone; without TZ set it reads the
// zone file again on every conversion. Pointing TZ at the system zone (when nothing set it)
// keeps it loaded once: a list of thousands of dates reads several times faster.
void KeepLocalTimeZoneLoaded();

// Period helpers for the quick "this week" / "this month" filters. The overloads taking a time
// exist so the rules can be tested; the plain ones use the workstation's clock.
QDateTime WeekStart(const QDateTime &now);
QDateTime WeekEnd(const QDateTime &now);
QDateTime MonthStart(const QDateTime &now);
QDateTime MonthEnd(const QDateTime &now);
QDateTime WeekStart();
QDateTime WeekEnd();
QDateTime MonthStart();
QDateTime MonthEnd();

// The directory for temporary files, with a trailing separator.
QString TempPath();

// List items carry their id or text as item data instead of heap holders.
constexpr int ItemValueRole = Qt::UserRole + 1;
QVariant NewStringHolder(const QString &text);
QVariant NewIntegerHolder(int value);

// Text length in bytes of the legacy Chinese code page: every non-ASCII character counts as 2.
int AnsiByteLength(const QString &text);

// The stored form of short lists (the pick lists): items separated by commas; an item holding a
// comma, a quote or blanks at its ends is written in double quotes (quotes inside doubled).
QStringList CommaTextToList(const QString &text);
QString ListToCommaText(const QStringList &items);
