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
    if (providerIdx == ProviderSQLite && defaultCon)
        return DefaultConnectionString();
    if (providerIdx == ProviderDip)
        return QueryDip(dipUrl, dipUser);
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

QString TConfiger::QueryDip(const QString &url, const QString &user)
{
    const QString address =
        url + QStringLiteral("?user=") + QString::fromLatin1(QUrl::toPercentEncoding(user));
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    std::unique_ptr<QNetworkReply> reply(manager.get(request));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(dipTimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        reply->abort();
        ShowInfo(QStringLiteral("无法获得DIP连接信息,请检查网络是否畅通."));
        return QString();
    }

    QStringList lines = QString::fromUtf8(reply->readAll()).split(QLatin1Char('\n'));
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
        // The first start on a workstation: the default database does not exist yet.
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
    return TDatabase::Instance().Connect(configer.GetConnectionString());
}
} // namespace

bool ConnectDatabase(const std::function<int(TDBConfigFrm &)> &runDialog)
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
        if (runDialog(dialog) != QDialog::Accepted)
            break;
        QCoreApplication::processEvents();
    }
    return TDatabase::Instance().Connected();
}

bool ConnectDatabase()
{
    return ConnectDatabase([](TDBConfigFrm &dialog) { return dialog.exec(); });
}
