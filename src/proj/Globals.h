#pragma once
// Process-wide values set once at start-up and read by the caption, the About box, the error
// report and the help invocation.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Globals {
// The values the program starts with.
// The product's title, "PlantDesk 设备管理系统", set in one place for the build.
QString DefaultAppTitle();
inline constexpr char16_t DefaultEditionText[] = u"企业版 V3.4";
inline constexpr char16_t DefaultProductCode[] = u"PLANTDESKSQL340";
inline constexpr char16_t DefaultHelpFile[] = u"plantdesk.chm";
// The support contact named by the unexpected-error box.
inline constexpr char16_t SupportContact[] = u"support@plantdesk.example";
// The maker's web site, opened from the help menu and the desktop.
inline constexpr char WebSite[] = "https://www.plantdesk.example/";

// Stores the values above (start-up step 2).
void Store();

const QString &AppTitle();
const QString &EditionText();
const QString &ProductCode();
const QString &HelpFile();

// "%s - %s": the application title and the edition text, the main window's caption.
QString MainCaption();

// The program's fixed date and time formats: "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss".
inline constexpr char ShortDateFormat[] = "yyyy-MM-dd";
inline constexpr char LongDateFormat[] = "yyyy-MM-dd HH:mm:ss";
QString FormatDate(const QDate &date);
QString FormatDateTime(const QDateTime &dateTime);
} // namespace Globals
