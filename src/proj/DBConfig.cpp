#include "DBConfig.h"

#include "DBConfigFrm.h"
#include "Database.h"
#include "Installer.h"
#include "Paths.h"
#include "Prompts.h"
#include "ServerAlias.h"
#include "dzLib.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
const QString DbSection = QStringLiteral("db");
const QString LoginSection = QStringLiteral("Login");
const QString LastLoginIdKey = QStringLiteral("LastLoginId");

// A dead service must not hang the start.
int dipTimeoutMs = 8000;
// Five lines of names, a port and a password: anything longer is not an answer of the service.
constexpr qint64 DipMaxAnswer = 4096;

QString unscrambled(TIniFile &ini, const QString &key)
{
    return QString::fromUtf8(Scramble(ini.ReadBytes(DbSection, key)));
}

bool writeScrambled(TIniFile &ini, const QString &key, const QString &value)
{
    return ini.WriteBytes(DbSection, key, Scramble(value.toUtf8()));
}
} // namespace

TConfiger::TConfiger()
    : TConfiger(Paths::ConfigFile())
{
}

TConfiger::TConfiger(const QString &fileName)
    : m_ini(fileName)
{
    read();
}

void TConfiger::read()
{
    // One read of the file for all the keys; the group writes nothing when nothing changed.
    m_ini.BeginUpdate();
    m_fileDamaged = m_ini.Damaged();
    mssqlServer = m_ini.ReadString(DbSection, QStringLiteral("mssqlServer"));
    mssqlPort = m_ini.ReadInteger(DbSection, QStringLiteral("mssqlPort"), DefaultPort);
    mssqlDb = m_ini.ReadString(DbSection, QStringLiteral("mssqlDb"));
    mssqlUser = m_ini.ReadString(DbSection, QStringLiteral("mssqlUser"));
    mssqlPw = unscrambled(m_ini, QStringLiteral("mssqlPw"));
    jetfile = unscrambled(m_ini, QStringLiteral("jetfile"));
    jetUser = m_ini.ReadString(DbSection, QStringLiteral("jetUser"));
    jetPw = unscrambled(m_ini, QStringLiteral("jetPw"));
    dipUrl = m_ini.ReadString(DbSection, QStringLiteral("dipUrl"));
    dipUser = m_ini.ReadString(DbSection, QStringLiteral("dipUser"));
    providerIdx = m_ini.ReadInteger(DbSection, QStringLiteral("providerIdx"), ProviderSQLite);
    // No mode of ours: the first-start mode, as for a missing key.
    if (providerIdx < ProviderPostgres || providerIdx > ProviderDip)
        providerIdx = ProviderSQLite;
    defaultCon = m_ini.ReadBool(DbSection, QStringLiteral("defaultCon"), true);
    lockTimeout = m_ini.ReadInteger(DbSection, QStringLiteral("LockTimeout"), DefaultLockTimeout);
    commandTimeout =
        m_ini.ReadInteger(DbSection, QStringLiteral("CommandTimeout"), DefaultCommandTimeout);
    m_ini.EndUpdate();
}

bool TConfiger::Save()
{
    m_ini.ConfirmOverwrite();
    m_ini.BeginUpdate();
    m_ini.WriteString(DbSection, QStringLiteral("mssqlServer"), mssqlServer);
    m_ini.WriteInteger(DbSection, QStringLiteral("mssqlPort"), mssqlPort);
    m_ini.WriteString(DbSection, QStringLiteral("mssqlDb"), mssqlDb);
    m_ini.WriteString(DbSection, QStringLiteral("mssqlUser"), mssqlUser);
    writeScrambled(m_ini, QStringLiteral("mssqlPw"), mssqlPw);
    writeScrambled(m_ini, QStringLiteral("jetfile"), jetfile);
    m_ini.WriteString(DbSection, QStringLiteral("jetUser"), jetUser);
    writeScrambled(m_ini, QStringLiteral("jetPw"), jetPw);
    m_ini.WriteString(DbSection, QStringLiteral("dipUrl"), dipUrl);
    m_ini.WriteString(DbSection, QStringLiteral("dipUser"), dipUser);
    m_ini.WriteInteger(DbSection, QStringLiteral("providerIdx"), providerIdx);
    m_ini.WriteBool(DbSection, QStringLiteral("defaultCon"), defaultCon);
    writeScrambled(m_ini, QStringLiteral("ConnStr"), ComposeConnStr());
    if (!m_ini.EndUpdate())
        return false;
    m_fileDamaged = false;

    // The alias changes only together with the settings that rely on it.
    if (providerIdx == ProviderPostgres)
        ServerAlias::Set(mssqlServer, QString::number(mssqlPort), smartCon);
    return true;
}

QString TConfiger::ComposeConnStr() const
{
    switch (providerIdx) {
    case ProviderPostgres:
        return PostgresConnectionString(mssqlServer, mssqlDb, mssqlUser, mssqlPw);
    case ProviderSQLite:
        // Also with defaultCon: the default file is used then because GetConnectionString does
        // not read ConnStr in that mode.
        return SQLiteConnectionString(jetfile);
    default:
        return QString();
    }
}

QString TConfiger::GetConnectionString()
{
    m_dipFailed = false;
    if (providerIdx == ProviderSQLite && defaultCon)
        return DefaultConnectionString();
    if (providerIdx == ProviderDip)
        return QueryDip(dipUrl, dipUser, &m_dipFailed);
    return unscrambled(m_ini, QStringLiteral("ConnStr"));
}

QString TConfiger::ReadLastLoginId()
{
    TIniFile ini(Paths::ConfigFile());
    return ini.ReadString(LoginSection, LastLoginIdKey);
}

bool TConfiger::WriteLastLoginId(const QString &loginId)
{
    TIniFile ini(Paths::ConfigFile());
    return ini.WriteString(LoginSection, LastLoginIdKey, loginId);
}

QString TConfiger::PostgresConnectionString(const QString &server, const QString &database,
                                            const QString &user, const QString &password, int port)
{
    QString s = QStringLiteral("Provider=QPSQL;Data Source=") + QuoteConnectionValue(server);
    if (port > 0)
        s += QStringLiteral(";Port=") + QString::number(port);
    s += QStringLiteral(";Initial Catalog=") + QuoteConnectionValue(database) +
         QStringLiteral(";User ID=") + QuoteConnectionValue(user) + QStringLiteral(";Password=") +
         QuoteConnectionValue(password);
    return s;
}

QString TConfiger::SQLiteConnectionString(const QString &file)
{
    return QStringLiteral("Provider=QSQLITE;Data Source=") + QuoteConnectionValue(file);
}

QString TConfiger::DefaultConnectionString()
{
    return SQLiteConnectionString(Paths::DefaultDatabaseFile());
}

int TConfiger::DipTimeout()
{
    return dipTimeoutMs;
}

void TConfiger::SetDipTimeout(int milliseconds)
{
    dipTimeoutMs = milliseconds;
}

QString TConfiger::QueryDip(const QString &url, const QString &user, bool *failed)
{
    if (failed)
        *failed = false;
    const QString address =
        url + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(user));
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    // One deadline for the whole exchange, redirects included, and an answer no longer than
    // five short lines can be: a service that trickles or floods is given up on.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool tooLong = false;
    auto measure = [&] {
        if (reply->bytesAvailable() > DipMaxAnswer ||
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > DipMaxAnswer) {
            tooLong = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, measure);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, measure);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(dipTimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (tooLong || !reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        reply->abort();
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        if (failed)
            *failed = true;
        return QString();
    }

    QStringList lines = QString::fromUtf8(reply->read(DipMaxAnswer)).split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start a sixth one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 5)
        return QString();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const QString server = lines.at(0).trimmed();
    const QString portText = lines.at(1).trimmed();
    int port = 0;
    if (!portText.isEmpty() && !ServerAlias::ParsePort(portText, &port))
        return QString();
    ServerAlias::Set(server, portText, false);
    return PostgresConnectionString(server, lines.at(4), lines.at(2), lines.at(3), port);
}

// ---------------------------------------------------------------------------------------------
// The connection routine

namespace {
// One attempt with the dialog's settings; the failure has been shown when it returns false.
bool tryConnect(TConfiger &configer)
{
    if (configer.providerIdx == TConfiger::ProviderSQLite && configer.defaultCon) {
        // The first start on a workstation: the default database does not exist yet. Another
        // start at the same moment may create it first; then that file is the one opened.
        const QString file = Paths::DefaultDatabaseFile();
        if (!QFileInfo::exists(file)) {
            try {
                Installer::CreateSQLiteDatabase(file);
            } catch (const EError &e) {
                ShowInfo(QStringLiteral("无法创建数据库文件 %1:\r\n%2")
                             .arg(QDir::toNativeSeparators(file), e.Message()));
                return false;
            } catch (const std::exception &e) {
                ShowInfo(QStringLiteral("无法创建数据库文件 %1:\r\n%2")
                             .arg(QDir::toNativeSeparators(file), QString::fromUtf8(e.what())));
                return false;
            }
        }
    }
    const QString connectionString = configer.GetConnectionString();
    // The service's failure has been shown; an empty string would only add a second message.
    if (configer.DipFailed())
        return false;
    TDatabase &db = TDatabase::Instance();
    TDatabase::SetTimeouts(configer.lockTimeout, configer.commandTimeout);
    if (!db.Connect(connectionString))
        return false;
    // A database that opens but holds none of our tables (an empty file, another program's)
    // would fail at every start on the first table read: it is refused here, with the dialog.
    bool ours = false;
    try {
        ours = Installer::IsPlantDesk(db);
    } catch (const EError &) {
    }
    const TConnectionParams params = TConnectionParams::Parse(connectionString);
    const QString name =
        db.IsSQLite() ? QDir::toNativeSeparators(params.dataSource) : params.database;
    if (!ours) {
        db.SetConnected(false);
        ShowInfo(QStringLiteral("连接时失败,提示如下:\r\n%1 不是 PlantDesk 数据库.").arg(name));
        return false;
    }
    if (db.ReadOnly()) {
        ShowInfo(QStringLiteral("数据库文件 %1 是只读的,只能查看,不能保存修改.").arg(name));
        return true;
    }
    // A database made by an earlier version gets what this one relies on (the id marks, unique
    // bill numbers); it can still be looked at when that fails, so the failure is only told.
    try {
        Installer::Ensure(db);
    } catch (const EError &e) {
        ShowInfo(e.Message());
    }
    return true;
}
} // namespace

bool ConnectDatabase()
{
    TDBConfigFrm dialog(TPrompts::ActiveParent());
    TConfiger &configer = dialog.Configer();

    // Settings that could not be read are not guessed at: connecting with the defaults would
    // quietly open the local default database instead of the one the workstation uses.
    bool attempt = true;
    if (configer.FileDamaged()) {
        ShowInfo(QStringLiteral("无法读取连接配置文件 %1,请重新设置连接参数.")
                     .arg(QDir::toNativeSeparators(configer.IniFile().FileName())));
        attempt = false;
    }
    for (;;) {
        if (attempt && tryConnect(configer))
            break;
        attempt = true;
        if (Prompts().Run(dialog) != QDialog::Accepted)
            break;
        QCoreApplication::processEvents();
    }
    return TDatabase::Instance().Connected();
}
