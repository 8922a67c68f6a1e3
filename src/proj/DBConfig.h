#pragma once
// The workstation's connection settings (cfg.ini, sections [db] and [Login]), the connection
// string they give, and the connection routine that the start-up runs.
//
// cfg.ini, section [db] (key names are the file format):
//   providerIdx  0 = PostgreSQL server, 1 = SQLite file, 2 = connection-information service
//   defaultCon   SQLite mode only: use the default database file instead of jetfile
//   mssqlServer, mssqlPort, mssqlDb, mssqlUser, mssqlPw (scrambled)    the PostgreSQL server
//   jetfile (scrambled), jetUser, jetPw (scrambled)                    the chosen SQLite file
//   dipUrl, dipUser                                                    the information service
//   ConnStr (scrambled)  the connection string composed at the last save
//   LockTimeout, CommandTimeout   seconds a statement waits for another workstation's lock and
//                                 may run at all (read only; 15 and 300 when absent)
// section [Login]: LastLoginId.
//
// A PostgreSQL connection string names only the server (Data Source); the port comes from the
// server alias (ServerAlias), which Save writes unless the smart connection is chosen. The string
// that the information service's answer gives carries the port itself (Port=).

#include "IniFile.h"

#include <QString>
#include <functional>

class TDBConfigFrm;

class TConfiger
{
public:
    enum TProvider { ProviderPostgres = 0, ProviderSQLite = 1, ProviderDip = 2 };
    static constexpr int DefaultPort = 5432;

    // Reads the [db] keys of cfg.ini (Paths::ConfigFile()), scrambled ones unscrambled. A missing
    // or unusable file gives the defaults: the default SQLite database file.
    TConfiger();
    explicit TConfiger(const QString &fileName);

    TIniFile &IniFile() { return m_ini; }
    // True when cfg.ini exists but could not be read as a profile file.
    bool FileDamaged() const { return m_fileDamaged; }

    // Writes every [db] key and the composed ConnStr in one replacement of the file (which may
    // replace a damaged one: saving is the user's confirmation), then sets or removes the server
    // alias in PostgreSQL mode. False when cfg.ini could not be written.
    bool Save();
    // The connection string for the current mode: the default SQLite file, the information
    // service's answer, or the ConnStr stored by the last Save (empty when there is none).
    QString GetConnectionString();
    // True when the last GetConnectionString asked the information service and the request
    // failed (the failure has been shown).
    bool DipFailed() const { return m_dipFailed; }
    // The string Save stores as ConnStr for the current fields.
    QString ComposeConnStr() const;

    // [Login] LastLoginId, read and written without an instance. The write is refused (false)
    // when cfg.ini cannot be written or could not be parsed.
    static QString ReadLastLoginId();
    static bool WriteLastLoginId(const QString &loginId);

    static QString PostgresConnectionString(const QString &server, const QString &database,
                                            const QString &user, const QString &password,
                                            int port = 0);
    static QString SQLiteConnectionString(const QString &file);
    // The default database file's string; composed at each connect, never saved.
    static QString DefaultConnectionString();

    // Asks the information service ("<url>?user=<user>") for the server parameters: an answer
    // of exactly five lines (server, port, user, password, database) gives a PostgreSQL
    // connection string and sets the server's alias; any other answer gives an empty string.
    // A failed request (no network, an HTTP error, no whole answer within DipTimeout(), an
    // answer longer than a few KB) also shows "无法获得DIP连接信息,请检查网络是否畅通." and sets
    // *failed.
    static QString QueryDip(const QString &url, const QString &user, bool *failed = nullptr);
    static int DipTimeout();
    static void SetDipTimeout(int milliseconds);

    QString mssqlServer;
    int mssqlPort = DefaultPort;
    QString mssqlDb;
    QString mssqlUser;
    QString mssqlPw;
    bool smartCon = false; // "采用智能连接": no alias, the server's default port; not stored
    QString jetfile;
    QString jetUser; // kept and shown; SQLite files have no users
    QString jetPw;   // kept and shown; SQLite files have no password
    QString dipUrl;
    QString dipUser;
    int providerIdx = ProviderSQLite;
    static constexpr int DefaultLockTimeout = 15;
    static constexpr int DefaultCommandTimeout = 300;
    int lockTimeout = DefaultLockTimeout;
    int commandTimeout = DefaultCommandTimeout;
    bool defaultCon = true;

private:
    void read();

    TIniFile m_ini;
    bool m_fileDamaged = false;
    bool m_dipFailed = false;
};

// The connection routine of the start-up: connects the shared TDatabase with the configured
// settings and, while that fails, offers the connection dialog; true when the connection is open.
// A first start without cfg.ini creates the default database file. A database that opens but is
// not a PlantDesk database is refused like a failed connection; a read-only one is opened with a
// notice.
// The connection dialog runs through the prompts service.
bool ConnectDatabase();
