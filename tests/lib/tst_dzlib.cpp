// The utility helpers: scrambler, period helpers, message framing.

#include "Prompts.h"
#include "dzLib.h"

#include <QtTest>

// Tests the shared utility functions: a byte scrambler, week and month boundaries, repeating a
// character, framing of shown messages, and a byte count of text. The `_data` slots fill tables of
// rows, and QtTest runs the test slot of the same name once per row, fetching the columns by name.
// The message test uses a guard that records each prompt and answers it with a button queued
// beforehand. The guard must exist before the message is shown, and each answer must be queued
// before the prompt that uses it.
class TestDzLib : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scrambleRoundTrips_data();
    void scrambleRoundTrips();
    void scrambleKeepsPrintableAsciiPrintable();
    void weekAndMonth_data();
    void weekAndMonth();
    void repeatChar();
    void messagesAreFramed();
    void ansiByteLength();
};

void TestDzLib::scrambleRoundTrips_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("Provider=QPSQL;Password=s3cr;et");
    // "设备管理" in the GBK code page, and raw high bytes.
    QTest::newRow("gbk") << QByteArray::fromHex("c9e8b1b8b9dcc0ed");
    QTest::newRow("utf8") << QStringLiteral("数据库文件.db").toUtf8();
    QByteArray all;
    // Adds every value from 0 to 255 once, so a mapping that misses any byte cannot pass the round
    // trip.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QTest::newRow("every byte") << all;
}

void TestDzLib::scrambleRoundTrips()
{
    QFETCH(QByteArray, bytes);
    // Scrambling is its own inverse, so a second call must give back the input; it also keeps the
    // length.
    const QByteArray once = Scramble(bytes);
    QCOMPARE(once.size(), bytes.size());
    QCOMPARE(Scramble(once), bytes);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        QCOMPARE(once[i] & 0xf0, bytes[i] & 0xf0); // only the low bits change
    // Inputs of four bytes or fewer, such as the empty row, may come out unchanged; longer ones
    // must differ.
    if (bytes.size() > 4)
        QVERIFY(once != bytes);
}

void TestDzLib::scrambleKeepsPrintableAsciiPrintable()
{
    QByteArray text;
    // The bytes run from 0x30 to 0x6f. Because the high nibble is kept, each output byte stays
    // within 0x30 to 0x6f, inside the printable range.
    for (char c = 0x30; c < 0x70; ++c)
        text.append(c);
    for (char c : Scramble(text))
        QVERIFY2(c >= 0x20 && c < 0x7f, "printable ASCII must stay printable");
}

void TestDzLib::weekAndMonth_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("weekStart");
    QTest::addColumn<QDateTime>("weekEnd");
    QTest::addColumn<QDate>("monthEnd");
    const QTime t(14, 30, 5);
    // 2024-03-10 is a Sunday.
    QTest::newRow("sunday") << QDateTime(QDate(2024, 3, 10), t) << QDateTime(QDate(2024, 3, 10), t)
                            << QDateTime(QDate(2024, 3, 16), t) << QDate(2024, 3, 31);
    QTest::newRow("saturday") << QDateTime(QDate(2024, 3, 16), t) << QDateTime(QDate(2024, 3, 10), t)
                              << QDateTime(QDate(2024, 3, 16), t) << QDate(2024, 3, 31);
    QTest::newRow("wednesday across months") << QDateTime(QDate(2024, 5, 1), t)
                                             << QDateTime(QDate(2024, 4, 28), t)
                                             << QDateTime(QDate(2024, 5, 4), t) << QDate(2024, 5, 31);
    QTest::newRow("leap february") << QDateTime(QDate(2024, 2, 10), t) << QDateTime(QDate(2024, 2, 4), t)
                                   << QDateTime(QDate(2024, 2, 10), t) << QDate(2024, 2, 29);
    QTest::newRow("plain february") << QDateTime(QDate(2023, 2, 1), t) << QDateTime(QDate(2023, 1, 29), t)
                                    << QDateTime(QDate(2023, 2, 4), t) << QDate(2023, 2, 28);
    QTest::newRow("april") << QDateTime(QDate(2023, 4, 30), t) << QDateTime(QDate(2023, 4, 30), t)
                           << QDateTime(QDate(2023, 5, 6), t) << QDate(2023, 4, 30);
}

void TestDzLib::weekAndMonth()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, weekStart);
    QFETCH(QDateTime, weekEnd);
    QFETCH(QDate, monthEnd);
    QCOMPARE(WeekStart(now), weekStart);
    QCOMPARE(WeekEnd(now), weekEnd);
    // The month start is worked out from `now` rather than read from a column, and it lands at
    // midnight.
    QCOMPARE(MonthStart(now), QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
    QCOMPARE(MonthEnd(now), QDateTime(monthEnd, QTime(0, 0)));
}

void TestDzLib::repeatChar()
{
    QCOMPARE(RepeatChar(QLatin1Char('-'), 3), QStringLiteral("---"));
    // Zero and negative counts both give an empty string.
    QCOMPARE(RepeatChar(QLatin1Char('-'), 0), QString());
    QCOMPARE(RepeatChar(QLatin1Char('-'), -2), QString());
}

void TestDzLib::messagesAreFramed()
{
    TScriptedPromptsGuard prompts;
    ShowInfo(QStringLiteral("保存成功"));
    // An information message gets a carriage return and newline before it and one tab after it.
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n保存成功\t"));
    QCOMPARE(prompts->shown.last().kind, TPromptKind::Information);

    prompts->answer(QMessageBox::Ok);
    // With no name given, the default object text is used; Ok counts as confirmed and Cancel as
    // refused.
    QVERIFY(ConfirmDelete());
    QCOMPARE(prompts->lastText(), QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"));
    QCOMPARE(prompts->shown.last().kind, TPromptKind::Warning);

    prompts->answer(QMessageBox::Cancel);
    QVERIFY(!ConfirmDelete(QStringLiteral("车床")));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r您确定要删除 车床 吗?\t\t"));
}

void TestDzLib::ansiByteLength()
{
    QCOMPARE(AnsiByteLength(QString()), 0);
    QCOMPARE(AnsiByteLength(QStringLiteral("abc")), 3);
    // Each of these CJK characters counts two bytes and ASCII counts one, so three characters give
    // 6 and "某某厂a" gives 3×2+1 = 7.
    QCOMPARE(AnsiByteLength(QStringLiteral("某某厂")), 6);
    QCOMPARE(AnsiByteLength(QStringLiteral("某某厂a")), 7);
    QCOMPARE(AnsiByteLength(QStringLiteral("某某某厂")), 8);
}

QTEST_MAIN(TestDzLib)
#include "tst_dzlib.moc"
