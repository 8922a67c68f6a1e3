/*
 * Reads and writes the [ConnectTo] entries of the alias file, one key per server name. Set writes
 * or removes an entry. Lookup splits a stored value at its last comma into host and port, and
 * checks the port with ParsePort.
 */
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
    // Server "db1" with port text "5433" is stored as "db1,5433"; with empty port text, as "db1".
    const QString value = portText.isEmpty() ? server : server + QLatin1Char(',') + portText;
    ini.WriteString(Section, server, value);
}

bool ServerAlias::Lookup(const QString &server, QString *host, int *port)
{
    if (!TIniFile::IsValidKey(server))
        return false;
    // One read of the file: a value that is present never holds a line break.
    const QString missing = QStringLiteral("\n");
    const QString stored = TIniFile(Paths::AliasFile()).ReadString(Section, server, missing);
    if (stored == missing)
        return false;
    const QString value = stored.trimmed();
    const qsizetype comma = value.lastIndexOf(QLatin1Char(','));
    const QString hostText = (comma < 0 ? value : value.left(comma)).trimmed();
    if (hostText.isEmpty())
        return false;
    int portValue = -1;
    // A comma followed by no valid port, as in "db1," or "db1,x", rejects the whole alias rather
    // than dropping the port.
    if (comma >= 0 && !ParsePort(value.mid(comma + 1), &portValue))
        return false;
    if (host)
        *host = hostText;
    if (port && portValue > 0)
        *port = portValue;
    return true;
}

bool ServerAlias::ParsePort(const QString &text, int *port)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > 65535)
        return false;
    if (port)
        *port = value;
    return true;
}
