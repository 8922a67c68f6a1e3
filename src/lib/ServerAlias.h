#pragma once
// Server aliases: the workstation's table that tells the connection which host and port a server
// name stands for, kept in aliases.ini (section [ConnectTo], one value per server name exactly as
// entered: "<host>,<port>", or "<host>" when no port was given). A connection string names only
// the server; the alias supplies the port.

#include <QString>

namespace ServerAlias {
// Writes the alias of a server (its value: the server, and ",<port>" when portText is not empty),
// or removes it when remove is set. Does nothing, and reports nothing, when the alias file cannot
// be written or the server name cannot be stored as a key.
void Set(const QString &server, const QString &portText, bool remove);
// Finds the alias of a server name. On success sets *host, and *port when the alias names one
// (otherwise *port is left as it is); false when there is no usable alias. Either pointer may be
// null.
bool Lookup(const QString &server, QString *host, int *port);
// A port number as typed or stored: decimal digits (blanks around them ignored) from 1 to 65535.
// Sets *port only on success.
bool ParsePort(const QString &text, int *port);
} // namespace ServerAlias
