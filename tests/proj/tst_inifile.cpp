// The profile file behind cfg.ini and aliases.ini: exact round trips of byte values, the file's own
// layout kept, damaged files read as empty and never overwritten unasked, owner-only permissions.

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The Owner, Group and Other bits of QFileDevice::Permissions (the User bits repeat Owner ones).
constexpr int OwnerGroupOther = 0x7077;

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole test object and deleted with it, so anything a test leaves behind
    // is removed at exit; init only clears the single file inside it.
    QTemporaryDir m_dir;
    // Set by init before every test function and data row; unwritableDirectoryFailsQuietly builds
    // a path below it and relies on it naming the regular file it has just written.
    QString m_file;

    // Reads the raw bytes from disk without going through TIniFile, so the comparisons check CR
    // LF, blanks and byte values exactly; a missing or unreadable file gives an empty array.
    QByteArray content() const
    {
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens without QIODevice::Text, so the bytes land unchanged and "\n" is not turned into a
    // platform line end; Truncate makes the file hold exactly the fixture. A failing QVERIFY here
    // returns from this helper only, but QTest still marks the test as failed.
    void setContent(const QByteArray &bytes)
    {
        QFile f(m_file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    // Runs before each test function and each data row, so every case starts without t.ini;
    // refusesWhatALineCannotHold depends on this to prove that nothing was created. QFile::remove
    // does not delete a directory, so the directory case removes its own.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("t.ini"));
        QFile::remove(m_file);
    }

    // Each value probes something one ini line could alter: blanks at the ends that a reader might
    // trim, quotes it might strip, "=", ";", "[" and "#" that could read as separators, comments
    // or headers, and bytes that are not valid text. The empty row checks that an empty value
    // comes back empty and not as the default.
    void valuesRoundTripExactly_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain") << QByteArray("abc");
        QTest::newRow("blanks at both ends") << QByteArray("  a b\t");
        QTest::newRow("one blank") << QByteArray(" ");
        QTest::newRow("quoted") << QByteArray("\"x\"");
        QTest::newRow("lone quote") << QByteArray("\"");
        QTest::newRow("equals and semicolon") << QByteArray("k=v;w=\"x\"");
        QTest::newRow("comment and section chars") << QByteArray(";[a]#");
        QTest::newRow("invalid utf8") << QByteArray("\xff\xfe\x80\xc3");
        QTest::newRow("gbk") << QByteArray("\xd6\xd0\xce\xc4");
        QTest::newRow("control bytes") << QByteArray("\x01\x0b\x0c\x1f\x7f");
    }
    // The writer is destroyed before a fresh TIniFile reads, so the value must survive the file
    // itself and not a cache. Writing "after" behind k checks that k's encoding neither swallows
    // nor damages the next line. "default" would come back if k were lost.
    void valuesRoundTripExactly()
    {
        QFETCH(QByteArray, value);
        {
            TIniFile ini(m_file);
            QVERIFY(ini.WriteBytes(QStringLiteral("s"), QStringLiteral("k"), value));
            QVERIFY(
                ini.WriteString(QStringLiteral("s"), QStringLiteral("after"), QStringLiteral("x")));
        }
        TIniFile again(m_file);
        // Ok shows that the encoded bytes parse as a valid profile and are not read as damaged.
        QCOMPARE(again.Status(), TIniFile::TStatus::Ok);
        QCOMPARE(again.ReadBytes(QStringLiteral("s"), QStringLiteral("k"), "default"), value);
        QCOMPARE(again.ReadString(QStringLiteral("s"), QStringLiteral("after")),
                 QStringLiteral("x"));
    }

    // Every row is something one key=value line cannot carry without changing its meaning: a CR,
    // LF or NUL in the value, or a key that is empty, contains "=", has a blank at an end, or
    // begins with ";". The NUL row passes length 3 so the byte after "a" is kept.
    void refusesWhatALineCannotHold_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("newline in value") << QStringLiteral("k") << QByteArray("a\nb");
        QTest::newRow("cr in value") << QStringLiteral("k") << QByteArray("a\rb");
        QTest::newRow("nul in value") << QStringLiteral("k") << QByteArray("a\0b", 3);
        QTest::newRow("empty key") << QString() << QByteArray("v");
        QTest::newRow("equals in key") << QStringLiteral("a=b") << QByteArray("v");
        QTest::newRow("blank-ended key") << QStringLiteral(" k") << QByteArray("v");
        QTest::newRow("comment key") << QStringLiteral(";k") << QByteArray("v");
    }
    // A refused write must return false and must not create the file at all; init removed it, so a
    // file here would mean a partial write.
    void refusesWhatALineCannotHold()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        TIniFile ini(m_file);
        QVERIFY(!ini.WriteBytes(QStringLiteral("s"), key, value));
        QVERIFY(!QFile::exists(m_file));
    }

    // Traced on this fixture: section and key lookups ignore case (first, FIRST, A), and the
    // blanks around " a = 1 " are dropped on reading, giving "1". A new key goes after the
    // section's last key line and before the blank line. A changed key keeps its stored case
    // (X=z). A new section is appended at the end, and CR LF stays the line end throughout.
    void keepsTheFileAsWritten()
    {
        setContent("; settings\r\n[First]\r\nb=2\r\n a = 1 \r\n\r\n[Second]\r\nX=y\r\n");
        TIniFile ini(m_file);
        QCOMPARE(ini.Sections(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
        QCOMPARE(ini.ReadString(QStringLiteral("first"), QStringLiteral("A")), QStringLiteral("1"));
        QVERIFY(ini.WriteString(QStringLiteral("FIRST"), QStringLiteral("c"), QStringLiteral("3")));
        QVERIFY(
            ini.WriteString(QStringLiteral("Second"), QStringLiteral("x"), QStringLiteral("z")));
        // An empty value is still written, as "k=", and is not left out.
        QVERIFY(ini.WriteString(QStringLiteral("Third"), QStringLiteral("k"), QString()));
        QCOMPARE(content(), QByteArray("; settings\r\n[First]\r\nb=2\r\n a = 1 \r\nc=3\r\n\r\n"
                                       "[Second]\r\nX=z\r\n[Third]\r\nk=\r\n"));
        // Only B's line goes; after erasing Second, the blank line that stood before its header
        // stays in place.
        QVERIFY(ini.DeleteKey(QStringLiteral("First"), QStringLiteral("B")));
        QVERIFY(ini.EraseSection(QStringLiteral("second")));
        QCOMPARE(content(),
                 QByteArray("; settings\r\n[First]\r\n a = 1 \r\nc=3\r\n\r\n[Third]\r\nk=\r\n"));
    }

    // The second object's write must not drop the key the first wrote, and the first must see the
    // second's key. Each call therefore works against the file as it is on disk, not a copy loaded
    // at construction. A file created from nothing uses LF line ends.
    void everyReadAndWriteSeesTheFile()
    {
        TIniFile first(m_file);
        TIniFile second(m_file);
        QVERIFY(first.WriteString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(second.WriteString(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("2")));
        QCOMPARE(first.ReadString(QStringLiteral("s"), QStringLiteral("b")), QStringLiteral("2"));
        QCOMPARE(content(), QByteArray("[s]\na=1\nb=2\n"));
    }

    // ReadInteger takes the leading integer ("12abc" gives 12). It falls back to the default 7
    // when there are no digits, when the value is empty, or when the value exceeds int
    // (99999999999 > 2147483647). ReadBool is checked with default true against expected != 0, so
    // the fallback rows expect true, and -3 reads as true too.
    void integersAndBooleans_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-3") << -3;
        QTest::newRow("trailing text") << QByteArray("12abc") << 12;
        QTest::newRow("no number") << QByteArray("abc") << 7;
        QTest::newRow("empty") << QByteArray() << 7;
        QTest::newRow("too large") << QByteArray("99999999999") << 7;
    }
    void integersAndBooleans()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        setContent("[s]\nk=" + text + "\n");
        TIniFile ini(m_file);
        QCOMPARE(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 7), expected);
        QCOMPARE(ini.ReadBool(QStringLiteral("s"), QStringLiteral("k"), true), expected != 0);
        QCOMPARE(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("missing"), 7), 7);
    }

    // Each row is something that is not a profile: a NUL and other bytes after valid lines
    // (explicit length 4 keeps the NUL), a key before any header, a header without "]", a line
    // with no "=", or a directory where the file should be.
    void damagedFileReadsEmptyAndIsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("directory");
        QTest::newRow("binary") << QByteArray("[db]\nk=v\n") + QByteArray("\x00\x01\x02\xff", 4)
                                << false;
        QTest::newRow("key before any section") << QByteArray("k=v\n[db]\n") << false;
        QTest::newRow("unterminated section") << QByteArray("[db\nk=v\n") << false;
        QTest::newRow("text that is no profile") << QByteArray("[db]\nhello world\n") << false;
        QTest::newRow("a directory") << QByteArray() << true;
    }
    // A damaged file reads as empty: the default comes back and there are no sections. Writes are
    // refused, so the bytes stay exactly as found. Only after ConfirmOverwrite does a write go
    // through, and it replaces the whole content with the new key alone; Status then becomes Ok.
    void damagedFileReadsEmptyAndIsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, directory);
        // mkpath creates a directory named t.ini. This case returns before the byte comparison and
        // the ConfirmOverwrite step, and removes the directory itself because init cannot.
        if (directory)
            QVERIFY(QDir().mkpath(m_file));
        else
            setContent(bytes);

        TIniFile ini(m_file);
        QVERIFY(ini.Damaged());
        QCOMPARE(ini.ReadString(QStringLiteral("db"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(ini.Sections().isEmpty());
        QVERIFY(!ini.WriteString(QStringLiteral("db"), QStringLiteral("k"), QStringLiteral("new")));
        if (directory) {
            QVERIFY(QFileInfo(m_file).isDir());
            QDir(m_file).removeRecursively();
            return;
        }
        QCOMPARE(content(), bytes);

        ini.ConfirmOverwrite();
        QVERIFY(ini.WriteString(QStringLiteral("db"), QStringLiteral("k"), QStringLiteral("new")));
        QCOMPARE(content(), QByteArray("[db]\nk=new\n"));
        QCOMPARE(ini.Status(), TIniFile::TStatus::Ok);
    }

    // Masking with OwnerGroupOther drops the User bits from the comparison. A new file gets owner
    // read and write only. After group and other read are granted from outside, the next write
    // resets the permissions to owner-only.
    void filesAreOwnerOnly()
    {
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        TIniFile ini(m_file);
        QVERIFY(ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1")));
        QCOMPARE(QFile::permissions(m_file) & OwnerGroupOther, ownerOnly);

        QVERIFY(QFile::setPermissions(m_file,
                                      ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2")));
        QCOMPARE(QFile::permissions(m_file) & OwnerGroupOther, ownerOnly);
    }

    // Between BeginUpdate and EndUpdate, writes stay in memory and the file is unchanged. One
    // refused write (a line break in b's value) makes EndUpdate return false and drop the whole
    // group, including the accepted a=new; reads then show "old" again. A group of valid writes
    // lands together at EndUpdate. The write return values inside the group are not checked,
    // because the failure surfaces at EndUpdate.
    void updateGroupIsAllOrNothing()
    {
        TIniFile ini(m_file);
        QVERIFY(ini.WriteString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("old")));
        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("new"));
        QCOMPARE(content(), QByteArray("[s]\na=old\n")); // nothing written inside the group
        ini.WriteBytes(QStringLiteral("s"), QStringLiteral("b"), "line\nbreak");
        QVERIFY(!ini.EndUpdate());
        QCOMPARE(content(), QByteArray("[s]\na=old\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("s"), QStringLiteral("a")), QStringLiteral("old"));

        ini.BeginUpdate();
        ini.WriteString(QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("new"));
        ini.WriteString(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("2"));
        QVERIFY(ini.EndUpdate());
        QCOMPARE(content(), QByteArray("[s]\na=new\nb=2\n"));
    }

    // A path that cannot exist gives Missing, not Damaged, and the write reports failure by
    // returning false.
    void unwritableDirectoryFailsQuietly()
    {
        // A path below a regular file can never be created, even by root.
        setContent("x");
        TIniFile ini(m_file + QStringLiteral("/sub/t.ini"));
        QCOMPARE(ini.Status(), TIniFile::TStatus::Missing);
        QVERIFY(!ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    }
};

// A core application is enough, since nothing here uses widgets.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
