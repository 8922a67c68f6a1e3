/*
 * Chooses Chinese or English help text from the locale environment and builds the version line
 * from the product's name or title and its version.
 */
#include "CommandHelp.h"

#include "ProductName.h"

#include <cstdlib>

namespace CommandHelp {

bool English()
{
    // The first non-empty variable decides, even when it names no English locale.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return QLatin1String(value).startsWith(QLatin1String("en"));
    }
    return false;
}

QString Pick(const char *chinese, const char *english)
{
    return QString::fromUtf8(English() ? english : chinese);
}

QString VersionText()
{
    return QStringLiteral("%1 %2").arg(
        QString::fromUtf16(English() ? Product::Name : Product::Title),
        QLatin1String(Product::Version));
}

} // namespace CommandHelp
