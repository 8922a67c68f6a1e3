// The SQLite files themselves: what opening a file changes in it (only our own writable
// databases go to write-ahead mode), read-only files opened to look at, and who may read the
// files (databases and their side files owner-only, exported files as the user's umask says).

#include "Database.h"
#include "FileOutput.h"
#include "Installer.h"
#include "dzProj.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
const QString SQLite = QStringLiteral("Provider=QSQLITE;Data Source=");

int mode(const QString &file)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The journal mode recorded in the file header: 1 rollback journal, 2 write-ahead log.
int headerJournalMode(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(20);
    return header.size() == 20 ? header.at(18) : -1;
}

QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database of another program: a table of its own, rollback journal.
void makeForeignDatabase(const QString &file)
{
    QFile(file).open(QIODevice::WriteOnly);
    TDatabase db;
    QVERIFY(db.TryConnect(SQLite + file));
    db.Execute(QStringLiteral("create table notes (Id integer primary key, Text text)"));
    db.Execute(QStringLiteral("insert into notes (Text) values ('x')"));
}
} // namespace

class TestDbFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingSwitchesOnlyOurWritableDatabasesToWriteAhead()
    {
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("plant.db"));
        const QString foreign = dir.filePath(QStringLiteral("other.db"));
        QVERIFY(Installer::CreateSQLiteDatabase(ours));
        makeForeignDatabase(foreign);
        QCOMPARE(headerJournalMode(ours), 1);
        QCOMPARE(headerJournalMode(foreign), 1);

        TDatabase db;
        QVERIFY(db.TryConnect(SQLite + foreign));
        QCOMPARE(db.Scalar(QStringLiteral("pragma journal_mode")).toString(),
                 QStringLiteral("delete"));
        db.SetConnected(false);
        QCOMPARE(headerJournalMode(foreign), 1);

        QVERIFY(db.TryConnect(SQLite + ours));
        QVERIFY(!db.ReadOnly());
        QCOMPARE(db.Scalar(QStringLiteral("pragma journal_mode")).toString(),
                 QStringLiteral("wal"));
        QCOMPARE(headerJournalMode(ours), 2);
    }

    void readOnlyFileIsOpenedToLookAt_data()
    {
        QTest::addColumn<bool>("readOnlyDirectory"); // read-only media
        QTest::newRow("file without write permission") << false;
        QTest::newRow("read-only directory") << true;
    }
    void readOnlyFileIsOpenedToLookAt()
    {
        QFETCH(bool, readOnlyDirectory);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        QVERIFY(Installer::CreateSQLiteDatabase(file));
        {
            // Left in write-ahead mode, as the program leaves its databases.
            TDatabase writer;
            QVERIFY(writer.TryConnect(SQLite + file));
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        if (readOnlyDirectory)
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QByteArray before = fileBytes(file);

        TDatabase db;
        QString error;
        QVERIFY2(db.TryConnect(SQLite + file, &error), qPrintable(error));
        QVERIFY(db.ReadOnly());
        QCOMPARE(db.Scalar(QStringLiteral("select LoginId from operator")).toString(),
                 QStringLiteral("sa"));
        // Saving fails as a database error that the program shows, not a crash, and says why.
        try {
            db.Execute(QStringLiteral("update operator set Name = 'x'"));
            QFAIL("a read-only database took a change");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Kind(), EDatabaseError::TKind::ReadOnly);
            QVERIFY(e.ProviderText().startsWith(QStringLiteral("数据库是只读的, 不能保存修改.")));
        }
        db.SetConnected(false);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(fileBytes(file), before);
    }

    void operatorSignsInToAReadOnlyDatabase()
    {
        // An older database holds a plain-text password, which a sign-in replaces by its
        // hash; a database opened to look at keeps it and lets the operator in.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        QVERIFY(Installer::CreateSQLiteDatabase(file));
        {
            TDatabase db;
            QVERIFY(db.TryConnect(SQLite + file));
            db.Execute(QStringLiteral("insert into operator (LoginId, Password, Name) "
                                      "values ('zhao', 'Abc', 'zhao')"));
        }
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        TDatabase &db = TDatabase::Instance();
        QVERIFY(db.TryConnect(SQLite + file));
        QVERIFY(db.ReadOnly());
        dzProj::TOperator op;
        op.Load(QStringLiteral("zhao"));
        QVERIFY(op.CheckPassword(QStringLiteral("Abc")));
        QVERIFY(!op.CheckPassword(QStringLiteral("abc")));
        db.SetConnected(false);
    }

    void databaseFilesAreOwnerOnlyExportsFollowTheUmask()
    {
        QTemporaryDir dir;
        const mode_t umaskBefore = ::umask(022);
        const QString file = dir.filePath(QStringLiteral("plant.db"));
        QVERIFY(Installer::CreateSQLiteDatabase(file));
        QCOMPARE(mode(file), 0600);
        TDatabase first;
        QVERIFY(first.TryConnect(SQLite + file));
        first.Execute(QStringLiteral("update operator set Name = 'x'"));
        QCOMPARE(mode(file + QStringLiteral("-wal")), 0600);
        QCOMPARE(mode(file + QStringLiteral("-shm")), 0600);
        // Side files that an earlier program left readable are narrowed by the next opening.
        for (const char *suffix : {"-wal", "-shm"})
            QVERIFY(::chmod(QFile::encodeName(file + QLatin1String(suffix)).constData(), 0644) ==
                    0);
        TDatabase second;
        QVERIFY(second.TryConnect(SQLite + file));
        QCOMPARE(mode(file + QStringLiteral("-wal")), 0600);
        QCOMPARE(mode(file + QStringLiteral("-shm")), 0600);

        const QString exported = dir.filePath(QStringLiteral("list.csv"));
        FileOutput::SaveBytes(exported, "a,b\n");
        QCOMPARE(mode(exported), 0644);
        ::umask(umaskBefore);
    }

    void connectionValuesKeepTheirSpaces_data()
    {
        QTest::addColumn<QString>("value");
        int row = 0;
        for (const char *v : {" a", "a ", "  ", "a;b", "a\"b", "\"a\"", "=x", "a b", "\t", ""})
            QTest::addRow("%d: [%s]", ++row, v) << QString::fromUtf8(v);
    }
    void connectionValuesKeepTheirSpaces()
    {
        QFETCH(QString, value);
        const QString connStr = QStringLiteral("Provider=QPSQL;Data Source=h;Port=5432;"
                                               "Initial Catalog=") +
                                QuoteConnectionValue(value) + QStringLiteral(";User ID=") +
                                QuoteConnectionValue(value) + QStringLiteral(";Password=") +
                                QuoteConnectionValue(value);
        const TConnectionParams p = TConnectionParams::Parse(connStr);
        QCOMPARE(p.password, value);
        QCOMPARE(p.user, value);
        QCOMPARE(p.database, value);
        QCOMPARE(p.port, 5432);
    }
};

QTEST_GUILESS_MAIN(TestDbFiles)
#include "tst_dbfiles.moc"
