/*
 * Resolves the program's directories. An environment variable wins first. Otherwise a cfg.ini
 * beside the executable makes everything portable. Otherwise a "plantdesk" folder under Qt's
 * writable standard location is used, created with mkpath. Each call checks the environment and
 * the disk again.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString appDir()
{
    // Without a QCoreApplication the directory is empty, so portable() is false and ResourceDir
    // returns an empty text.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

bool portable()
{
    const QString dir = appDir();
    return !dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/cfg.ini"));
}

QString ensure(const QString &dir)
{
    QDir().mkpath(dir);
    return dir;
}
} // namespace

QString Paths::ConfigDir()
{
    const QString env = qEnvironmentVariable("PLANTDESK_CONFIG_DIR");
    if (!env.isEmpty())
        return ensure(env);
    // The portable directory already exists, since cfg.ini was found in it, so it skips ensure.
    if (portable())
        return appDir();
    return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/plantdesk"));
}

QString Paths::DataDir()
{
    const QString env = qEnvironmentVariable("PLANTDESK_DATA_DIR");
    if (!env.isEmpty())
        return ensure(env);
    if (portable())
        return appDir();
    return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/plantdesk"));
}

QString Paths::ResourceDir()
{
    const QString dir = appDir();
    // The installed layout with share beside bin is tried before a resources folder beside the
    // executable; canonicalPath resolves the "..".
    for (const QString &candidate :
         {dir + QStringLiteral("/../share/plantdesk"), dir + QStringLiteral("/resources")}) {
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    }
    return dir;
}

QString Paths::ConfigFile()
{
    return ConfigDir() + QStringLiteral("/cfg.ini");
}

QString Paths::AliasFile()
{
    return ConfigDir() + QStringLiteral("/aliases.ini");
}

QString Paths::DefaultDatabaseFile()
{
    return DataDir() + QStringLiteral("/plantdesk.db");
}

QString Paths::Resource(const QString &name)
{
    return ResourceDir() + QLatin1Char('/') + name;
}
