// The workstation configuration (cfg.ini), the server aliases, the information service and the
// connection routine of the start-up with its dialog.

#include "DBConfig.h"
#include "DBConfigFrm.h"
#include "Database.h"
#include "Installer.h"
#include "Paths.h"
#include "Prompts.h"
#include "ServerAlias.h"
#include "dzLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The Owner, Group and Other bits of QFileDevice::Permissions (the User bits repeat Owner ones).
constexpr int OwnerGroupOther = 0x7077;
// The prefix that the one message shown after a failed connection must start with. The failure
// tests compare with startsWith, so the details that follow it may vary.
const QString ConnectionFailed = QStringLiteral("\r\n连接时失败,提示如下:");
// The failure tests and the service tests compare the whole text when the information service
// gives no usable answer, including the leading line break and the trailing tab.
const QString DipFailed = QStringLiteral("\r\n无法获得DIP连接信息,请检查网络是否畅通.\t");

// Connects as the start does, every connection dialog acted on by the script.
bool connectWith(TScriptedPrompts &prompts, std::function<int(TDBConfigFrm &)> script)
{
    // Registers the script for every TDBConfigFrm that the start opens. A test whose attempts fail
    // and retry decides each round this way. The script returns the dialog's result code, as
    // scriptedCancel shows.
    prompts.onEveryDialog<TDBConfigFrm>(std::move(script));
    // Runs the real start-up connection routine. The tests read true as connected and false as
    // given up, and check TDatabase::Instance().Connected() where that matters.
    return ConnectDatabase();
}

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    // A missing file and an unreadable file both give an empty array, so this cannot tell them
    // from an empty file. Tests that need the difference check existence separately.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    // Truncate makes a shorter payload fully replace earlier bytes. QVERIFY in a void helper only
    // returns from the helper, so the calling test goes on after a failure here.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The [db] lines of cfg.ini as key -> raw value bytes, in file order.
QList<std::pair<QByteArray, QByteArray>> dbLines()
{
    // Each pair is split at the first '=', so a value that itself holds '=' stays whole. For
    // example, "a=b=c" gives the pair (a, b=c).
    QList<std::pair<QByteArray, QByteArray>> result;
    bool inDb = false;
    // The file is split on '\n' only, so CRLF lines would keep a '\r' at the end of each value.
    // Lines without '=' are skipped. For example, "[db]\na=1\n[x]\nb=2" yields only (a, 1).
    for (const QByteArray &line : fileBytes(Paths::ConfigFile()).split('\n')) {
        // Any section header resets the flag, and only an exact "[db]" sets it. So keys count only
        // between that header and the next one.
        if (line.startsWith('['))
            inDb = line == "[db]";
        else if (inDb && line.contains('='))
            result.append({line.left(line.indexOf('=')), line.mid(line.indexOf('=') + 1)});
    }
    return result;
}

QString aliasValue(const QString &server)
{
    TIniFile ini(Paths::AliasFile());
    return ini.ReadString(QStringLiteral("ConnectTo"), server, QStringLiteral("<none>"));
}

// A database of ours, as the first start makes it.
void makePlantDeskDatabase(const QString &file)
{
    // Uses the installer's own creator, so the file passes the start's check that the database is
    // one of ours. The failure tests use files that fail that check.
    QVERIFY(Installer::CreateSQLiteDatabase(file));
}

// Another program's SQLite database.
void makeForeignDatabase(const QString &file)
{
    {
        // A named connection leaves the application's default connection untouched. The inner
        // block destroys db before removeDatabase, so Qt does not report the connection as still
        // in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mk"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        // One table written with plain SQL gives a valid SQLite file that holds nothing of our
        // schema.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table t (x integer)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mk"));
}

// A closed local port: nothing listens there.
quint16 closedPort()
{
    QTcpServer s;
    // listen() without a port lets the system pick a free one. When s is destroyed at return, the
    // socket closes, so a later connection to that port is refused.
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The connection-information service: answers every request with the prepared response, or keeps
// silent.
class TDipServer : public QTcpServer
{
public:
    // When the response is empty, the reader returns before writing, so the client sees only its
    // own time-out.
    QByteArray response; // empty: never answer
    // Bytes from all connections are appended here. Tests check its start to see the request line
    // the client sent.
    QByteArray request;
    bool trickle = false; // the response a byte at a time, every 50 ms

    TDipServer()
    {
        // Listening on LocalHost with the default port 0 gets a free port, which url() reads back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // The pending socket is a child of the server, so it lives until the server is
            // destroyed. TDipServer lives on the stack of each test.
            QTcpSocket *socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request += socket->readAll();
                // The request may arrive in several reads, so the reader waits for the blank line
                // that ends the HTTP headers before answering.
                if (!request.contains("\r\n\r\n") || response.isEmpty())
                    return;
                if (!trickle) {
                    socket->write(response);
                    // disconnectFromHost closes only after the pending bytes are written. This
                    // matters for a body without Content-Length, whose end is the close itself.
                    socket->disconnectFromHost();
                    return;
                }
                // The timer is parented to the socket, so it dies with it. The trickling
                // connection is never closed from this side, so the client gets only what arrives
                // before its deadline.
                auto *timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket,
                        [this, socket, sent = qsizetype(0)]() mutable {
                            // sent counts the bytes already written. Once it reaches the size, the
                            // timer keeps firing but writes nothing. The 88-byte response of
                            // slowServiceIsGivenUpOnAtTheDeadline takes 88 × 50 ms = 4.4 s.
                            if (sent < response.size())
                                socket->write(response.mid(sent++, 1));
                        });
                timer->start(50);
            });
        });
    }
    // The path /dip is what the request-line check in informationService expects. The port is the
    // one that listen() picked.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/dip").arg(serverPort()); }
    // withLength false: the body ends where the connection does.
    void answer(int status, const QByteArray &body, bool withLength = true)
    {
        // For example, answer(200, "ab") gives "HTTP/1.1 200 X\r\nContent-Length: 2\r\nConnection:
        // close\r\n\r\nab". With withLength false, the Content-Length line is left out.
        response = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n" +
                   (withLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
                               : QByteArray()) +
                   "Connection: close\r\n\r\n" + body;
    }
};

int scriptedCancel(TDBConfigFrm &dialog)
{
    // reject() sets the result to QDialog::Rejected. Returning result() hands that code back, so
    // the start sees a cancel.
    dialog.reject();
    return dialog.result();
}
} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private:
    // Recreated in init for every test function and every data row, so each one starts with empty
    // configuration and data directories. Replacing the pointer removes the previous directory.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Saves a SQLite-file configuration through the configuration object.
    void saveSQLiteConfig(const QString &file)
    {
        TConfiger c;
        // SQLite with defaultCon false makes the configuration use jetfile rather than the default
        // database file, as the round-trip tests show.
        c.providerIdx = TConfiger::ProviderSQLite;
        c.defaultCon = false;
        c.jetfile = file;
        QVERIFY(c.Save());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The tests change these variables, including in the middle of
        // aliasFileThatCannotBeWrittenIsSkipped, and expect cfg.ini, the alias file and the
        // default database to follow. So the paths are read at call time.
        qputenv("PLANTDESK_CONFIG_DIR", m_dir->filePath(QStringLiteral("config")).toUtf8());
        qputenv("PLANTDESK_DATA_DIR", m_dir->filePath(QStringLiteral("data")).toUtf8());
        // Set again for every test, because informationService and
        // slowServiceIsGivenUpOnAtTheDeadline lower it to a few hundred milliseconds.
        TConfiger::SetDipTimeout(8000);
    }
    // Drops the shared connection, so the next ConnectDatabase starts unconnected and reads the
    // configuration again.
    void cleanup() { TDatabase::Instance().SetConnected(false); }

    void saveWritesEveryKeyInOrderAndReadsBackExactly()
    {
        // The name holds a space, a semicolon, non-ASCII characters and a subdirectory. This
        // covers quoting in the connection string and non-ASCII paths.
        const QString file = m_dir->filePath(QStringLiteral("数据 库;a/设备.db"));
        // Written before Save. The ReadLastLoginId check at the end shows that Save keeps the last
        // login id.
        QVERIFY(TConfiger::WriteLastLoginId(QStringLiteral("张三")));
        {
            TConfiger c;
            c.providerIdx = TConfiger::ProviderSQLite;
            c.defaultCon = false;
            c.mssqlServer = QStringLiteral("db.example");
            c.mssqlPort = 5433;
            c.mssqlDb = QStringLiteral("plant");
            c.mssqlUser = QStringLiteral("clerk");
            c.mssqlPw = QStringLiteral(" 密码;\"x\" ");
            c.jetfile = file;
            c.jetUser = QStringLiteral("u");
            c.jetPw = QStringLiteral("!\"#$");
            c.dipUrl = QStringLiteral("http://dip.example/info");
            c.dipUser = QStringLiteral("李四");
            QVERIFY(c.Save());
        }
        const auto lines = dbLines();
        QByteArrayList keys;
        for (const auto &l : lines)
            keys << l.first;
        // Save writes exactly these thirteen keys in this order, with ConnStr last. The list
        // comparison also shows that no key appears twice.
        QCOMPARE(keys, (QByteArrayList{"mssqlServer", "mssqlPort", "mssqlDb", "mssqlUser",
                                       "mssqlPw", "jetfile", "jetUser", "jetPw", "dipUrl",
                                       "dipUser", "providerIdx", "defaultCon", "ConnStr"}));
        // Plain keys stand as typed; secrets are scrambled on disk.
        QCOMPARE(lines.at(0).second, QByteArray("db.example"));
        QCOMPARE(lines.at(1).second, QByteArray("5433"));
        QCOMPARE(lines.at(9).second, QStringLiteral("李四").toUtf8());
        // defaultCon is stored as 0 or 1.
        QCOMPARE(lines.at(11).second, QByteArray("0"));
        // jetfile is scrambled, so its bytes must not show the file's "db" extension in plain
        // text.
        QVERIFY(!lines.at(5).second.contains("db"));
        // ConnStr is scrambled too, so the provider name never appears in the file.
        QVERIFY(!fileBytes(Paths::ConfigFile()).contains("QSQLITE"));
        // After masking away the User bits, exactly owner read and write remain: no execute bit,
        // and nothing for group or others.
        QCOMPARE(QFile::permissions(Paths::ConfigFile()) & OwnerGroupOther,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A fresh object reads cfg.ini from disk, so every comparison below checks a full round
        // trip.
        TConfiger back;
        QVERIFY(!back.FileDamaged());
        QCOMPARE(back.mssqlServer, QStringLiteral("db.example"));
        QCOMPARE(back.mssqlPort, 5433);
        QCOMPARE(back.mssqlDb, QStringLiteral("plant"));
        QCOMPARE(back.mssqlUser, QStringLiteral("clerk"));
        QCOMPARE(back.mssqlPw, QStringLiteral(" 密码;\"x\" "));
        QCOMPARE(back.jetfile, file);
        QCOMPARE(back.jetUser, QStringLiteral("u"));
        QCOMPARE(back.jetPw, QStringLiteral("!\"#$"));
        QCOMPARE(back.dipUrl, QStringLiteral("http://dip.example/info"));
        QCOMPARE(back.dipUser, QStringLiteral("李四"));
        QCOMPARE(back.providerIdx, 1);
        QCOMPARE(back.defaultCon, false);
        // The path is quoted because it holds a semicolon. Parse removes the quoting and gives
        // back the exact path.
        QCOMPARE(back.GetConnectionString(),
                 QStringLiteral("Provider=QSQLITE;Data Source=\"%1\"").arg(file));
        QCOMPARE(TConnectionParams::Parse(back.GetConnectionString()).dataSource, file);
        QCOMPARE(TConfiger::ReadLastLoginId(), QStringLiteral("张三"));
    }

    void passwordsKeepEveryCharacterThroughTheConfiguration_data()
    {
        QTest::addColumn<QString>("password");
        // Each row puts a space at an edge, a ';', a '=' or a double quote into the password.
        // These are the characters a key=value connection string has to quote or escape.
        for (const char *pw : {" a", "a ", " ", "a;b", "a\"b", "\"", "=x", "a=b;c=\"d\" "})
            QTest::newRow(pw) << QString::fromUtf8(pw);
    }
    void passwordsKeepEveryCharacterThroughTheConfiguration()
    {
        QFETCH(QString, password);
        {
            TConfiger c;
            // PostgreSQL is chosen because its connection string carries the password, so Parse
            // has to recover it character for character.
            c.providerIdx = TConfiger::ProviderPostgres;
            c.mssqlServer = QStringLiteral("db.example");
            c.mssqlDb = QStringLiteral("plant");
            c.mssqlUser = QStringLiteral("clerk");
            c.mssqlPw = password;
            QVERIFY(c.Save());
        }
        TConfiger back;
        QCOMPARE(back.mssqlPw, password);
        const TConnectionParams p = TConnectionParams::Parse(back.GetConnectionString());
        QCOMPARE(p.password, password);
        QCOMPARE(p.user, QStringLiteral("clerk"));
        QCOMPARE(p.database, QStringLiteral("plant"));
    }

    void missingFileMeansTheDefaultDatabase()
    {
        TConfiger c;
        // A missing cfg.ini is not damage. The defaults apply: SQLite on the default file, port
        // 5432.
        QVERIFY(!c.FileDamaged());
        QCOMPARE(c.providerIdx, 1);
        QCOMPARE(c.defaultCon, true);
        QCOMPARE(c.mssqlPort, 5432);
        QVERIFY(c.mssqlServer.isEmpty() && c.jetfile.isEmpty() && c.mssqlPw.isEmpty());
        QCOMPARE(c.GetConnectionString(),
                 QStringLiteral("Provider=QSQLITE;Data Source=") + Paths::DefaultDatabaseFile());
        QVERIFY(TConfiger::ReadLastLoginId().isEmpty());
        // Reading the configuration must not create the file.
        QVERIFY(!QFile::exists(Paths::ConfigFile()));
    }

    void damagedFileGivesDefaultsAndStaysUntilConfirmed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Ten raw bytes that are not a text profile.
        QTest::newRow("binary") << QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe", 10);
        // Keys with no section header count as damage too, even though they look like settings.
        QTest::newRow("not a profile") << QByteArray("providerIdx=0\nConnStr=x\n");
    }
    void damagedFileGivesDefaultsAndStaysUntilConfirmed()
    {
        QFETCH(QByteArray, bytes);
        writeFile(Paths::ConfigFile(), bytes);
        {
            TConfiger c;
            QVERIFY(c.FileDamaged());
            QCOMPARE(c.providerIdx, 1);
            QCOMPARE(c.defaultCon, true);
        }
        // While the file is damaged, the login id is neither written nor read, so the damaged
        // bytes stay as they are.
        QVERIFY(!TConfiger::WriteLastLoginId(QStringLiteral("sa")));
        QVERIFY(TConfiger::ReadLastLoginId().isEmpty());

        // The start does not guess: it says so and offers the dialog; cancelling keeps the file.
        TScriptedPromptsGuard prompts;
        int dialogs = 0;
        // Messages that the start shows are recorded in prompts->shown, which texts() and
        // lastText() read. So the test can count them and check their text.
        QVERIFY(!connectWith(*prompts, [&](TDBConfigFrm &d) {
            ++dialogs;
            return scriptedCancel(d);
        }));
        QCOMPARE(dialogs, 1);
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY(prompts->lastText().contains(QStringLiteral("无法读取连接配置文件")));
        // Cancelling leaves the damaged bytes untouched, and no default database is created in
        // their place.
        QCOMPARE(fileBytes(Paths::ConfigFile()), bytes);
        QVERIFY(!QFile::exists(Paths::DefaultDatabaseFile()));

        // Confirming the dialog replaces it.
        const QString good = m_dir->filePath(QStringLiteral("good.db"));
        makePlantDeskDatabase(good);
        dialogs = 0;
        // The first dialog fills in the SQLite page and confirms. Any later dialog is cancelled,
        // so a failing confirm ends the loop instead of repeating.
        QVERIFY(connectWith(*prompts, [&](TDBConfigFrm &d) {
            if (++dialogs > 1)
                return scriptedCancel(d);
            // Index 1 is SQLite. Unticking the default box enables the file edit, so the saved
            // setting uses the typed file.
            d.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
            d.findChild<QCheckBox *>(QStringLiteral("jetDefaultCheckBox1"))->setChecked(false);
            d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1"))->setText(good);
            d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            return d.result();
        }));
        QVERIFY(!TConfiger().FileDamaged());
        QCOMPARE(TConfiger().jetfile, good);
    }

    void saveComposesTheConnectionAndTheAlias_data()
    {
        QTest::addColumn<int>("providerIdx");
        QTest::addColumn<bool>("defaultCon");
        QTest::addColumn<bool>("smartCon");
        QTest::addColumn<QString>("stored");     // ConnStr after Save
        QTest::addColumn<QString>("connection"); // GetConnectionString; "default" = default file
        QTest::addColumn<QString>("alias");      // value for server "db.example"

        // The password p;"w is quoted and its inner quote doubled, giving "p;""w". No Port=
        // appears, because the port goes to the alias entry.
        const QString pg = QStringLiteral("Provider=QPSQL;Data Source=db.example;Initial "
                                          "Catalog=plant;User ID=clerk;Password=\"p;\"\"w\"");
        const QString lite = QStringLiteral("Provider=QSQLITE;Data Source=/srv/plant.db");
        // PostgreSQL replaces the seeded entry with server,port, and with smart connection on it
        // removes the entry. The other providers leave "old" in place.
        QTest::newRow("postgres") << 0 << true << false << pg << pg << "db.example,5433";
        QTest::newRow("postgres, smart connection") << 0 << true << true << pg << pg << "<none>";
        QTest::newRow("sqlite file") << 1 << false << false << lite << lite << "old";
        QTest::newRow("sqlite default file") << 1 << true << false << lite << "default"
                                             << "old";
        // The service row stores an empty ConnStr text. Its connection is not compared, since
        // reading it would query the service.
        QTest::newRow("information service") << 2 << true << false << QString() << "-"
                                             << "old";
    }
    void saveComposesTheConnectionAndTheAlias()
    {
        QFETCH(int, providerIdx);
        QFETCH(bool, defaultCon);
        QFETCH(bool, smartCon);
        QFETCH(QString, stored);
        QFETCH(QString, connection);
        QFETCH(QString, alias);

        // Seeds an entry, so each row shows whether Save leaves it, replaces it or removes it.
        TIniFile(Paths::AliasFile())
            .WriteString(QStringLiteral("ConnectTo"), QStringLiteral("db.example"),
                         QStringLiteral("old"));
        TConfiger c;
        c.providerIdx = providerIdx;
        c.defaultCon = defaultCon;
        c.smartCon = smartCon;
        c.mssqlServer = QStringLiteral("db.example");
        c.mssqlPort = 5433;
        c.mssqlDb = QStringLiteral("plant");
        c.mssqlUser = QStringLiteral("clerk");
        c.mssqlPw = QStringLiteral("p;\"w");
        c.jetfile = QStringLiteral("/srv/plant.db");
        QVERIFY(c.Save());

        TIniFile ini(Paths::ConfigFile());
        // Applying Scramble to the stored bytes turns them back into the text that is compared.
        QCOMPARE(QString::fromUtf8(
                     Scramble(ini.ReadBytes(QStringLiteral("db"), QStringLiteral("ConnStr")))),
                 stored);
        // Checked apart from the value, because the service row expects an empty value, which a
        // missing key would also give.
        QVERIFY(ini.ValueExists(QStringLiteral("db"), QStringLiteral("ConnStr")));
        if (connection == QLatin1String("default"))
            connection = TConfiger::DefaultConnectionString();
        if (connection != QLatin1String("-"))
            QCOMPARE(TConfiger().GetConnectionString(), connection);
        QCOMPARE(aliasValue(QStringLiteral("db.example")), alias);
    }

    void serverAlias_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("portText");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        QTest::newRow("server and port") << "db1"
                                         << "5433" << false << "db1,5433" << true << "db1" << 5433;
        // An empty port stores the bare name. Lookup then gives port -1, and the connection falls
        // back to 5432.
        QTest::newRow("no port") << "db1"
                                 << "" << false << "db1" << true << "db1" << -1;
        QTest::newRow("removed") << "db1"
                                 << "5433" << true << "<none>" << false << "" << -1;
        QTest::newRow("ip address")
            << "10.0.0.7"
            << "6000" << false << "10.0.0.7,6000" << true << "10.0.0.7" << 6000;
        // A port that is not a number is still stored as typed. Lookup rejects it and leaves host
        // and port unset.
        QTest::newRow("garbage port") << "db1"
                                      << "abc" << false << "db1,abc" << false << "" << -1;
        // A name that holds '=' cannot be an ini key, so neither Set call stores anything, not
        // even the earlier port 1.
        QTest::newRow("name that is no key") << "a=b"
                                             << "1" << false << "<none>" << false << "" << -1;
    }
    void serverAlias()
    {
        QFETCH(QString, server);
        QFETCH(QString, portText);
        QFETCH(bool, remove);
        QFETCH(QString, value);
        QFETCH(bool, found);
        QFETCH(QString, host);
        QFETCH(int, port);

        // Every row first stores port 1, so "removed" shows the deletion of an existing entry and
        // the other rows show it being overwritten.
        ServerAlias::Set(server, QStringLiteral("1"), false);
        ServerAlias::Set(server, portText, remove);
        QCOMPARE(aliasValue(server), value);
        QString gotHost;
        int gotPort = -1;
        // gotHost and gotPort stay at "" and -1 whenever Lookup fails, as the failing rows expect.
        QCOMPARE(ServerAlias::Lookup(server, &gotHost, &gotPort), found);
        QCOMPARE(gotHost, host);
        QCOMPARE(gotPort, port);
        // PostgresConnectionString resolves the server through its alias: the data source becomes
        // the alias host, and a missing port means 5432.
        if (found) {
            // The connection reaches the server through its alias.
            const TConnectionParams p =
                TConnectionParams::Parse(TConfiger::PostgresConnectionString(
                    server, QStringLiteral("d"), QStringLiteral("u"), QString()));
            QCOMPARE(p.dataSource, host);
            QCOMPARE(p.port, port > 0 ? port : 5432);
        }
    }

    void aliasFileThatCannotBeWrittenIsSkipped()
    {
        // A configuration directory below a regular file cannot be created, even by root.
        writeFile(m_dir->filePath(QStringLiteral("plain")), "x");
        // Pointing the configuration directory below the regular file "plain" makes every attempt
        // to create it fail.
        qputenv("PLANTDESK_CONFIG_DIR", m_dir->filePath(QStringLiteral("plain/config")).toUtf8());
        // Set returns nothing to check, so the test reads back instead: no entry exists, and Save
        // returns false.
        ServerAlias::Set(QStringLiteral("db1"), QStringLiteral("5433"), false);
        QVERIFY(!ServerAlias::Lookup(QStringLiteral("db1"), nullptr, nullptr));
        TConfiger c;
        QVERIFY(!c.Save());
    }

    void informationService_data()
    {
        QTest::addColumn<int>("status"); // 0: the service never answers
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("message");

        // The body gives the host, port, user, password and database, one per line. They land in
        // the string as Data Source, Port, User ID, Password and Initial Catalog.
        QTest::newRow("five lines") << 200 << QByteArray("pg.example\n5433\nclerk\npw\nplant\n")
                                    << "Provider=QPSQL;Data Source=pg.example;Port=5433;Initial "
                                       "Catalog=plant;User ID=clerk;Password=pw"
                                    << false;
        // CRLF line ends and a missing final break are both accepted. The password p;w is quoted
        // because of its ';'.
        QTest::newRow("five lines, crlf, no final break")
            << 200 << QByteArray("pg.example\r\n5433\r\nclerk\r\np;w\r\nplant")
            << "Provider=QPSQL;Data Source=pg.example;Port=5433;Initial "
               "Catalog=plant;User ID=clerk;Password=\"p;w\""
            << false;
        // Exactly five lines are required. Four lines, six lines, or five plus a blank line all
        // give an empty string without a message, unlike a transport failure.
        QTest::newRow("four lines") << 200 << QByteArray("a\n5433\nb\nc\n") << QString() << false;
        QTest::newRow("six lines")
            << 200 << QByteArray("a\n5433\nb\nc\nd\ne\n") << QString() << false;
        QTest::newRow("five and a blank line")
            << 200 << QByteArray("a\n5433\nb\nc\nd\n\n") << QString() << false;
        QTest::newRow("port not a number")
            << 200 << QByteArray("a\nport\nb\nc\nd\n") << QString() << false;
        QTest::newRow("binary") << 200 << QByteArray("\x00\xff\n\x01\x02\n\n\xfe\n\x00", 11)
                                << QString() << false;
        // A status other than 200 fails with the message, even when the body is well formed.
        QTest::newRow("http 500") << 500 << QByteArray("a\n5433\nb\nc\nd\n") << QString() << true;
        QTest::newRow("no answer") << 0 << QByteArray() << QString() << true;
        // Five lines, but no service answers with megabytes.
        QTest::newRow("too long") << 200
                                  << QByteArray("a\n5433\nb\n" + QByteArray(1 << 20, 'c') + "\nd\n")
                                  << QString() << true;
        // A negative status means no Content-Length, so the size shows only as the body arrives
        // before the close.
        QTest::newRow("too long, no length")
            << -200 << QByteArray("a\n5433\nb\n" + QByteArray(1 << 20, 'c') + "\nd\n") << QString()
            << true;
    }
    void informationService()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, connection);
        QFETCH(bool, message);

        TDipServer server;
        if (status)
            server.answer(qAbs(status), body, status > 0);
        // 300 ms keeps the silent row and the large rows short.
        TConfiger::SetDipTimeout(300);
        TScriptedPromptsGuard prompts;
        TConfiger c;
        c.providerIdx = TConfiger::ProviderDip;
        c.dipUrl = server.url();
        // The user has a space, non-ASCII characters and '&', all of which must be percent-encoded
        // in the query.
        c.dipUser = QStringLiteral("张 三&x");
        QCOMPARE(c.GetConnectionString(), connection);
        // The space becomes %20 rather than '+', and '&' becomes %26, so it cannot start a second
        // parameter.
        QVERIFY(server.request.startsWith("GET /dip?user=%E5%BC%A0%20%E4%B8%89%26x HTTP/1.1\r\n"));
        QCOMPARE(prompts->texts(), message ? QStringList{DipFailed} : QStringList());
        // A usable answer also records its server in the alias file as host,port. Any failure
        // leaves no entry.
        QCOMPARE(aliasValue(QStringLiteral("pg.example")), connection.isEmpty()
                                                               ? QStringLiteral("<none>")
                                                               : QStringLiteral("pg.example,5433"));
    }

    void slowServiceIsGivenUpOnAtTheDeadline()
    {
        // Every byte comes well within any per-read time-out; the whole would take seconds.
        TDipServer server;
        server.trickle = true;
        server.answer(200, "pg.example\n5433\nclerk\npw\nplant\n");
        // 400 ms is far below the 4.4 s that the trickled response needs. Because each byte
        // arrives quickly, only a deadline on the whole query can stop it.
        TConfiger::SetDipTimeout(400);
        TScriptedPromptsGuard prompts;
        QElapsedTimer timer;
        timer.start();
        bool failed = false;
        // The optional out-parameter reports the failure in addition to the empty result.
        QVERIFY(TConfiger::QueryDip(server.url(), QStringLiteral("u"), &failed).isEmpty());
        QVERIFY(failed);
        // 3 s leaves room above the 400 ms deadline and stays below the 4.4 s of the full
        // response.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(prompts->texts(), QStringList{DipFailed});
    }

    void unreachableServiceIsReported()
    {
        TScriptedPromptsGuard prompts;
        // The closed port is refused at once, and the empty URL fails without a request. Each
        // gives the message once.
        QVERIFY(TConfiger::QueryDip(QStringLiteral("http://127.0.0.1:%1/dip").arg(closedPort()),
                                    QStringLiteral("u"))
                    .isEmpty());
        QVERIFY(TConfiger::QueryDip(QString(), QStringLiteral("u")).isEmpty());
        QCOMPARE(prompts->texts(), (QStringList{DipFailed, DipFailed}));
    }

    void firstStartCreatesTheDefaultDatabase()
    {
        TScriptedPromptsGuard prompts;
        QVERIFY(connectWith(*prompts, [](TDBConfigFrm &d) {
            // QFAIL returns from the function it is in, and the script must return an int. So
            // QFAIL sits in a lambda called at once, and the script still returns a cancel
            // afterwards.
            [] {
                QFAIL("no dialog on a first start");
            }();
            return scriptedCancel(d);
        }));
        QVERIFY(prompts->shown.isEmpty());
        QVERIFY(QFile::exists(Paths::DefaultDatabaseFile()));
        QCOMPARE(TConnectionParams::Parse(TDatabase::Instance().ConnectionString()).dataSource,
                 Paths::DefaultDatabaseFile());
        // The new default database is filled by the installer, not left empty.
        QVERIFY(!Installer::IsEmpty(TDatabase::Instance()));
        QVERIFY(!QFile::exists(Paths::ConfigFile())); // written only when the user confirms
    }

    void timeoutsComeFromTheConfigurationOrTheirDefaults()
    {
        TScriptedPromptsGuard prompts;
        // With no cfg.ini, the first start connects to a new default database, and the lock and
        // command time-outs keep 15 and 300.
        QVERIFY(connectWith(*prompts, [](TDBConfigFrm &d) { return scriptedCancel(d); }));
        QCOMPARE(TDatabase::LockTimeout(), 15);
        QCOMPARE(TDatabase::CommandTimeout(), 300);
        // Disconnects, so the second ConnectDatabase reads the configuration again.
        TDatabase::Instance().SetConnected(false);
        // No configuration has been saved in this test, so the directory may not exist yet.
        QDir().mkpath(QFileInfo(Paths::ConfigFile()).path());
        QFile file(Paths::ConfigFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written by hand without scrambling. providerIdx and defaultCon select the default file,
        // and the two time-out keys override 15 and 300.
        file.write("[db]\nproviderIdx=1\ndefaultCon=1\nLockTimeout=3\nCommandTimeout=60\n");
        file.close();
        QVERIFY(connectWith(*prompts, [](TDBConfigFrm &d) { return scriptedCancel(d); }));
        QCOMPARE(TDatabase::LockTimeout(), 3);
        QCOMPARE(TDatabase::CommandTimeout(), 60);
        // The time-outs are static and outlive the test, so the values are put back for the tests
        // that follow.
        TDatabase::SetTimeouts(15, 300);
    }

    void failedConnectionShowsTheErrorAndTheDialog_data()
    {
        QTest::addColumn<int>("providerIdx");
        QTest::addColumn<QString>("target"); // file, or DIP answer
        QTest::addColumn<QString>("message"); // what the one message starts with / contains

        const QString notOurs = QStringLiteral("不是 PlantDesk 数据库");
        QTest::newRow("file that is not SQLite") << 1 << "garbage" << notOurs;
        QTest::newRow("empty file") << 1 << "empty" << notOurs;
        QTest::newRow("another program's database") << 1 << "foreign" << notOurs;
        // An empty expected message checks only the prefix, since contains of an empty string is
        // always true.
        QTest::newRow("missing file") << 1 << "missing" << QString();
        QTest::newRow("server down") << 0 << "" << QString();
        // For provider 2 the target is the service's answer. Four lines give an empty string,
        // reported with the connection-failure prefix and not with the service message.
        QTest::newRow("service answers four lines") << 2 << "a\n5433\nb\nc\n" << QString();
        // The service's failure alone: no second message about an empty connection string.
        QTest::newRow("service fails") << 2 << "" << DipFailed;
    }
    void failedConnectionShowsTheErrorAndTheDialog()
    {
        QFETCH(int, providerIdx);
        QFETCH(QString, target);
        QFETCH(QString, message);

        // Created for every row, but only provider 2 rows with a non-empty target query it.
        TDipServer dip;
        {
            TConfiger c;
            c.providerIdx = providerIdx;
            c.defaultCon = false;
            // Only SQLite rows get a jetfile, named after the target. For example, "garbage"
            // becomes garbage.db in the temporary directory.
            if (providerIdx == TConfiger::ProviderSQLite)
                c.jetfile = m_dir->filePath(target + QStringLiteral(".db"));
            c.mssqlServer = QStringLiteral("127.0.0.1");
            c.mssqlPort = closedPort();
            c.mssqlDb = QStringLiteral("plant");
            // An empty target points the service at a closed port, so the query fails in transport
            // and shows only the service message.
            c.dipUrl = target.isEmpty() ? QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())
                                        : dip.url();
            QVERIFY(c.Save());
        }
        const QString file = m_dir->filePath(target + QStringLiteral(".db"));
        // The "missing" row writes nothing, so the start meets a path that does not exist.
        if (target == QLatin1String("garbage"))
            writeFile(file, QByteArray(4096, 'x'));
        else if (target == QLatin1String("empty"))
            writeFile(file, QByteArray());
        else if (target == QLatin1String("foreign"))
            makeForeignDatabase(file);
        // Taken after the file is prepared, to show that the failed attempt left it unchanged byte
        // for byte.
        const QByteArray fileBefore = fileBytes(file);
        // Set for every row. Rows that do not use the service never send a request.
        dip.answer(200, target.toUtf8());
        // A snapshot of cfg.ini, which a cancelled dialog must leave as it is.
        const QByteArray before = fileBytes(Paths::ConfigFile());

        TScriptedPromptsGuard prompts;
        int dialogs = 0;
        QVERIFY(!connectWith(*prompts, [&](TDBConfigFrm &d) {
            ++dialogs;
            return scriptedCancel(d);
        }));
        QCOMPARE(dialogs, 1);
        QCOMPARE(prompts->shown.size(), 1);
        const QString shown = prompts->lastText();
        // A service failure must be the only text, exactly. Other failures start with the shared
        // prefix and contain the row's detail.
        if (message == DipFailed) {
            QCOMPARE(shown, DipFailed);
        } else {
            QVERIFY2(shown.startsWith(ConnectionFailed), qPrintable(shown));
            QVERIFY2(shown.contains(message), qPrintable(shown));
        }
        QVERIFY(!TDatabase::Instance().Connected());
        QCOMPARE(fileBytes(Paths::ConfigFile()), before);
        // Opening a file that is not ours changes nothing in it (its journal mode included).
        QCOMPARE(fileBytes(file), fileBefore);
        // A -wal file next to the database would appear if opening it had switched the file to
        // write-ahead logging.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    }

    void readOnlyDatabaseOpensWithANotice()
    {
        const QString file = m_dir->filePath(QStringLiteral("archive.db"));
        makePlantDeskDatabase(file);
        // Owner and group may read it and nobody may write it, so the database can open only
        // read-only.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        saveSQLiteConfig(file);
        TScriptedPromptsGuard prompts;
        QVERIFY(connectWith(*prompts, [](TDBConfigFrm &d) {
            [] {
                QFAIL("no dialog for a database that opens");
            }();
            return scriptedCancel(d);
        }));
        QVERIFY(TDatabase::Instance().ReadOnly());
        // It opens without a dialog, marked read-only, with exactly one notice.
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY2(prompts->lastText().contains(QStringLiteral("只读")),
                 qPrintable(prompts->lastText()));
    }

    void correctedSettingsAreSavedAndRetried()
    {
        const QString good = m_dir->filePath(QStringLiteral("good.db"));
        makePlantDeskDatabase(good);
        // The saved file does not exist, so the first attempt fails and opens the dialog.
        saveSQLiteConfig(m_dir->filePath(QStringLiteral("missing.db")));

        TScriptedPromptsGuard prompts;
        int dialogs = 0;
        QVERIFY(connectWith(*prompts, [&](TDBConfigFrm &d) {
            // Confirms in two dialogs and cancels any third, so a bad retry cannot loop.
            if (++dialogs > 2)
                return scriptedCancel(d);
            auto *edit = d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1"));
            if (dialogs == 1) {
                // Second round: the user's wrong edit is still there after the failed retry.
                edit->setText(m_dir->filePath(QStringLiteral("still-missing.db")));
            } else {
                [&] {
                    // QCOMPARE also needs a void function, hence the lambda. It checks that the
                    // second dialog shows the user's failed edit, not the older saved path.
                    QCOMPARE(edit->text(), m_dir->filePath(QStringLiteral("still-missing.db")));
                }();
                edit->setText(good);
            }
            d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            return d.result();
        }));
        QCOMPARE(dialogs, 2);
        QCOMPARE(prompts->shown.size(), 2);
        // Two messages in all means each failure was reported once. The first one carries the
        // connection-failure prefix.
        QVERIFY(prompts->shown.at(0).text.startsWith(ConnectionFailed));
        QVERIFY(TDatabase::Instance().Connected());
        QCOMPARE(TConnectionParams::Parse(TDatabase::Instance().ConnectionString()).dataSource,
                 good);
        // The corrected path was saved as well as used.
        QCOMPARE(TConfiger().jetfile, good);
    }

    void postgresThroughTheAlias()
    {
        // Space-separated key=value pairs such as "host=h port=5432 user=u password=x". Any key
        // that is not set falls back to the defaults used in server().
        const QString settings = qEnvironmentVariable("PLANTDESK_TEST_PG");
        if (settings.isEmpty())
            QSKIP("PLANTDESK_TEST_PG is not set: no PostgreSQL test cluster");
        QMap<QString, QString> pg;
        for (const QString &part : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pg.insert(part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1));
        // The database the user corrects the settings to: an installed one of ours.
        auto server = [&](const QString &database) {
            return TConfiger::PostgresConnectionString(
                pg.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")), database,
                pg.value(QStringLiteral("user"), QStringLiteral("postgres")),
                pg.value(QStringLiteral("password")),
                pg.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        };
        // The process id keeps the name apart from other runs on the same cluster.
        const QString plant = QStringLiteral("pdt_cfg_%1").arg(QCoreApplication::applicationPid());
        // Closes the shared connection, then drops the test database from the maintenance
        // database. "with (force)" also ends any other sessions on it.
        auto dropPlant = [&] {
            TDatabase::Instance().SetConnected(false);
            TDatabase admin;
            if (admin.TryConnect(server(QStringLiteral("postgres"))))
                admin.Execute(QStringLiteral("drop database if exists %1 with (force)").arg(plant));
        };
        // Removes a database left by an earlier interrupted run before creating it.
        dropPlant();
        {
            TDatabase admin;
            QVERIFY(admin.TryConnect(server(QStringLiteral("postgres"))));
            admin.Execute(QStringLiteral("create database %1").arg(plant));
        }
        // From here on the database is dropped however the test ends, including through a failing
        // QVERIFY.
        const auto dropAtEnd = qScopeGuard(dropPlant);
        {
            TDatabase target;
            QVERIFY(target.TryConnect(server(plant)));
            // Installs our schema, so the database passes the start's check that it is ours.
            Installer::Install(target);
        }
        {
            TConfiger c;
            c.providerIdx = TConfiger::ProviderPostgres;
            c.mssqlServer = pg.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
            c.mssqlPort = pg.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
            // A database that does not exist makes the first attempt fail. The dialog then opens,
            // and the script types the right name into it.
            c.mssqlDb = QStringLiteral("no_such_database");
            c.mssqlUser = pg.value(QStringLiteral("user"), QStringLiteral("postgres"));
            c.mssqlPw = pg.value(QStringLiteral("password"));
            QVERIFY(c.Save());
        }
        TScriptedPromptsGuard prompts;
        int dialogs = 0;
        const bool connected = connectWith(*prompts, [&](TDBConfigFrm &d) {
            if (++dialogs > 1)
                return scriptedCancel(d);
            d.findChild<QLineEdit *>(QStringLiteral("mssqlDbEdit1"))->setText(plant);
            d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            return d.result();
        });
        QVERIFY2(connected, qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY(TDatabase::Instance().IsPostgres());
        // No Port= appears in the string, because the port reaches the connection through the
        // alias file.
        QVERIFY(!TDatabase::Instance().ConnectionString().contains(QStringLiteral("Port=")));
        QVERIFY(!Installer::IsEmpty(TDatabase::Instance()));

        // A database of the server that is not ours is refused, with the dialog again.
        prompts->shown.clear();
        TDatabase::Instance().SetConnected(false);
        {
            TConfiger c;
            // Only mssqlDb changes. The fresh TConfiger loads the rest from the file saved above.
            c.mssqlDb = QStringLiteral("postgres");
            QVERIFY(c.Save());
        }
        // Counting resumes at 1, so the expected 2 means exactly one more dialog.
        dialogs = 1;
        QVERIFY(!connectWith(*prompts, [&](TDBConfigFrm &d) {
            ++dialogs;
            return scriptedCancel(d);
        }));
        QCOMPARE(dialogs, 2);
        QCOMPARE(prompts->texts().size(), 1);
        QVERIFY2(prompts->lastText().contains(QStringLiteral("postgres 不是 PlantDesk 数据库")),
                 qPrintable(prompts->lastText()));
    }

    void dialogShowsTheSettings()
    {
        {
            TConfiger c;
            c.providerIdx = TConfiger::ProviderPostgres;
            c.defaultCon = false;
            c.mssqlServer = QStringLiteral("db.example");
            c.mssqlPort = 5433;
            c.mssqlPw = QStringLiteral("pw");
            c.jetfile = QStringLiteral("/srv/设备.db");
            c.dipUser = QStringLiteral("李四");
            c.smartCon = true;
            QVERIFY(c.Save());
        }
        TDBConfigFrm d;
        auto *combo = d.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("PostgreSQL 网络数据库"));
        QCOMPARE(combo->itemText(1), QStringLiteral("SQLite 单机数据库文件"));
        QCOMPARE(combo->itemText(2), QStringLiteral("DIP 连接信息服务 (PostgreSQL)"));
        // Index 0 is PostgreSQL, matching ProviderPostgres, and the stacked pages follow the combo
        // index.
        QCOMPARE(combo->currentIndex(), 0);
        auto *pages = d.findChild<QStackedWidget *>();
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("mssqlServerEdit1"))->text(),
                 QStringLiteral("db.example"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("mssqlPortEdit1"))->text(),
                 QStringLiteral("5433"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("mssqlPwEdit1"))->echoMode(),
                 QLineEdit::Password);
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("mssqlPwEdit1"))->text(),
                 QStringLiteral("pw"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1"))->text(),
                 QStringLiteral("/srv/设备.db"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("edtDipUser1"))->text(),
                 QStringLiteral("李四"));
        QVERIFY(!d.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isChecked());
        QVERIFY(!d.findChild<QCheckBox *>(QStringLiteral("jetDefaultCheckBox1"))->isChecked());
        QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("Button1"))->text(),
                 QStringLiteral("确定(&Y)"));
        // Choosing a provider switches the pages to the same index.
        combo->setCurrentIndex(2);
        QCOMPARE(pages->currentIndex(), 2);
    }

    void defaultConnectionDisablesTheFileControls()
    {
        TDBConfigFrm d; // no cfg.ini: the default connection is ticked
        auto *check = d.findChild<QCheckBox *>(QStringLiteral("jetDefaultCheckBox1"));
        const QList<QWidget *> controls{
            d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1")),
            d.findChild<QPushButton *>(QStringLiteral("jetfileButton1")),
            d.findChild<QLineEdit *>(QStringLiteral("jetUserEdit1")),
            d.findChild<QLineEdit *>(QStringLiteral("jetPwEdit1"))};
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1"));
        QVERIFY(check->isChecked());
        for (QWidget *w : controls)
            QVERIFY(!w->isEnabled());
        // While disabled, the file edit's background takes the dialog's button colour. Once
        // enabled, it returns to the application's base colour for that edit.
        QCOMPARE(edit->palette().color(QPalette::Base), d.palette().color(QPalette::Button));
        check->setChecked(false);
        for (QWidget *w : controls)
            QVERIFY(w->isEnabled());
        QCOMPARE(edit->palette().color(QPalette::Base),
                 QApplication::palette(edit).color(QPalette::Base));
    }

    void okSavesEveryControl()
    {
        // The existing alias for db2 lets the test show that confirming with CheckBox1 ticked
        // removes it.
        ServerAlias::Set(QStringLiteral("db2"), QStringLiteral("1"), false);
        TScriptedPromptsGuard prompts;
        // The queued name is what the file chooser returns when jetfileButton1 is clicked, as the
        // check after the click shows.
        prompts->fileNames << QStringLiteral("/data/选择.db");
        TDBConfigFrm d;
        auto set = [&](const char *name, const QString &text) {
            d.findChild<QLineEdit *>(QLatin1String(name))->setText(text);
        };
        d.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        set("mssqlServerEdit1", QStringLiteral("db2"));
        set("mssqlPortEdit1", QStringLiteral(" 6543 "));
        set("mssqlDbEdit1", QStringLiteral("plant"));
        set("mssqlUserEdit1", QStringLiteral("clerk"));
        set("mssqlPwEdit1", QStringLiteral("密码"));
        set("edtDipUrl1", QStringLiteral("http://dip/"));
        set("edtDipUser1", QStringLiteral("u"));
        d.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        d.findChild<QCheckBox *>(QStringLiteral("jetDefaultCheckBox1"))->setChecked(false);
        d.findChild<QPushButton *>(QStringLiteral("jetfileButton1"))->click();
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("jetfileEdit1"))->text(),
                 QStringLiteral("/data/选择.db"));
        d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));

        TConfiger c;
        QCOMPARE(c.providerIdx, 0);
        QCOMPARE(c.mssqlServer, QStringLiteral("db2"));
        // The port was typed with spaces around it, and the saved value is the plain number.
        QCOMPARE(c.mssqlPort, 6543);
        QCOMPARE(c.mssqlDb, QStringLiteral("plant"));
        QCOMPARE(c.mssqlUser, QStringLiteral("clerk"));
        QCOMPARE(c.mssqlPw, QStringLiteral("密码"));
        QCOMPARE(c.jetfile, QStringLiteral("/data/选择.db"));
        QCOMPARE(c.dipUrl, QStringLiteral("http://dip/"));
        QCOMPARE(c.dipUser, QStringLiteral("u"));
        QCOMPARE(c.defaultCon, false);
        QCOMPARE(aliasValue(QStringLiteral("db2")), QStringLiteral("<none>")); // smart connection
    }

    void portThatIsNoNumberIsRefused_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << "54a2";
        QTest::newRow("empty") << "";
        // 70000 is above 65535, the highest TCP port, so it is refused like letters or an empty
        // field.
        QTest::newRow("out of range") << "70000";
    }
    void portThatIsNoNumberIsRefused()
    {
        QFETCH(QString, port);
        TScriptedPromptsGuard prompts;
        TDBConfigFrm d;
        d.findChild<QLineEdit *>(QStringLiteral("mssqlServerEdit1"))
            ->setText(QStringLiteral("db3"));
        d.findChild<QLineEdit *>(QStringLiteral("mssqlPortEdit1"))->setText(port);
        d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QVERIFY(d.result() != QDialog::Accepted);
        // Exactly one message is shown. The dialog stays open with the typed text unchanged, and
        // nothing is saved.
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY(prompts->lastText().contains(QStringLiteral("端口")));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("mssqlPortEdit1"))->text(), port);
        QVERIFY(!QFile::exists(Paths::ConfigFile()));
    }

    void enterMovesOnAndEscapeCancels()
    {
        TConfiger c;
        c.providerIdx = TConfiger::ProviderPostgres;
        // Saved as PostgreSQL, so the dialog opens on the page with the server edits.
        QVERIFY(c.Save());
        TDBConfigFrm d;
        d.show();
        // Focus changes from key clicks can be observed only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto *server = d.findChild<QLineEdit *>(QStringLiteral("mssqlServerEdit1"));
        server->setFocus();
        // Return in an edit moves focus to the next edit instead of pressing the default button.
        QTest::keyClick(server, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(),
                 d.findChild<QLineEdit *>(QStringLiteral("mssqlPortEdit1")));
        // Enter on the keypad does the same.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(),
                 d.findChild<QLineEdit *>(QStringLiteral("mssqlDbEdit1")));
        // Shift+Return moves back one field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(),
                 d.findChild<QLineEdit *>(QStringLiteral("mssqlPortEdit1")));
        QVERIFY(d.isVisible()); // Enter never confirms from an edit
        // Escape rejects the dialog and hides it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
};

// With widgets linked in, QTEST_MAIN creates a QApplication, which the dialog tests need.
QTEST_MAIN(TestConfig)
#include "tst_config.moc"
