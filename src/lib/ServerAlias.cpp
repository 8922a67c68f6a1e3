#include "ServerAlias.h"

#include "IniFile.h"
#include "Paths.h"

namespace {
const QString Section = QStringLiteral("ConnectTo");
}

void ServerAlias::Set(const QString &server, const QString &portText, bool remove)
{
    if (!TIniFile::IsValidKey(server))
        return;
    TIniFile ini(Paths::AliasFile());
    if (remove) {
        ini.DeleteKey(Section, server);
        return;
    }
    const QString value = portText.isEmpty() ? server : server + QLatin1Char(',') + portText;
    ini.WriteString(Section, server, value);
}

bool ServerAlias::Lookup(const QString &server, QString *host, int *port)
{
    if (!TIniFile::IsValidKey(server))
        return false;
    TIniFile ini(Paths::AliasFile());
    if (!ini.ValueExists(Section, server))
        return false;
    const QString value = ini.ReadString(Section, server).trimmed();
    const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
    const QString hostText = (comma < 0 ? value : value.left(comma)).trimmed();
    if (hostText.isEmpty())
        return false;
    int portValue = -1;
    if (comma >= 0) {
        bool ok = false;
        portValue = value.mid(comma + 1).trimmed().toInt(&ok);
        if (!ok || portValue <= 0 || portValue > 65535)
            return false;
    }
    if (host)
        *host = hostText;
    if (port && portValue > 0)
        *port = portValue;
    return true;
}
