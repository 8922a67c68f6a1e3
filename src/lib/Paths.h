#pragma once
// Where the program keeps its files: the configuration directory (cfg.ini, aliases.ini), the data
// directory (the default SQLite database) and the read-only resources. A cfg.ini beside the
// executable makes a portable installation: everything then lives beside the executable.
// PLANTDESK_CONFIG_DIR and PLANTDESK_DATA_DIR override both, for tests.

#include <QString>

namespace Paths {
QString ConfigDir();   // created on first use
QString DataDir();     // created on first use
QString ResourceDir(); // share/plantdesk beside bin/
QString ConfigFile();  // ConfigDir()/cfg.ini
QString AliasFile();   // ConfigDir()/aliases.ini
QString DefaultDatabaseFile(); // DataDir()/plantdesk.db
QString Resource(const QString &name);
} // namespace Paths
