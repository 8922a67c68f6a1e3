#pragma once
// The programs' command-line help and version texts. The program speaks Chinese; its --help
// speaks English where the locale's messages ask for English, so the English manual pages are
// made from the same texts.

#include <QString>

namespace CommandHelp {

// Whether the locale's messages are English: the first of LC_ALL, LC_MESSAGES and LANG that is
// set names an English locale.
bool English();
// The text for the locale's language.
QString Pick(const char *chinese, const char *english);
// "PlantDesk 设备管理系统 3.4.0" ("PlantDesk 3.4.0" in English).
QString VersionText();

} // namespace CommandHelp
