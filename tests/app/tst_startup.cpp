// The start-up sequence, the splash, the main window's login and shutdown, and the
// application-wide exception handler.

#include "Application.h"
#include "Company.h"
#include "Database.h"
#include "Errors.h"
#include "Facade.h"
#include "MainFrm.h"
#include "Paths.h"
#include "Prompts.h"
#include "Splash.h"
#include "Startup.h"
#include "TestOperator.h"

#include <QAbstractFileIconProvider>
#include <QAbstractProxyModel>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

namespace {
const QString Title = QStringLiteral("PlantDesk 设备管理系统");

// Collects every top-level widget that qobject_cast accepts as T, whether visible or not; cleanup
// uses it to prove that no main frame or splash outlives a test, even a hidden one.
template<class T> QList<T *> topLevel()
{
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            found << t;
    return found;
}

// Narrows topLevel to the widgets now visible, so a hidden but undeleted window is not counted;
// the startup callbacks use it to find the single splash or main frame on screen at that moment.
template<class T> QList<T *> visibleTopLevel()
{
    QList<T *> found;
    for (T *t : topLevel<T>())
        if (t->isVisible())
            found << t;
    return found;
}

// A window that a module would open; it records its closing.
class TChild : public QWidget
{
public:
    // The log pointer is stored, not owned; the list must outlive the widget because the
    // destructor writes to it.
    explicit TChild(const QString &name, QStringList *log)
        : m_log(log)
    {
        setObjectName(name);
    }
    // Appends "<name> gone" on destruction, which lets tests see when the main frame deletes an
    // MDI child, e.g. "desktop gone" after a relogin or on close.
    ~TChild() override { m_log->append(objectName() + QStringLiteral(" gone")); }

private:
    QStringList *m_log;
};

// Raises the exception of the next event it receives.
class TThrower : public QObject
{
    Q_OBJECT
public:
    // One-shot action: event clears it before calling it, so only the first User event can throw.
    std::function<void()> raise;
    // Counts every User event that reaches event, the throwing one included; exceptionHandler
    // expects 2 after two sends.
    int handled = 0;

protected:
    // Non-User events go to QObject::event unchanged; a User event bumps handled, runs and clears
    // raise if set, and returns true unless the action throws.
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (raise) {
            // std::exchange empties raise before the call, so when the exception leaves event, the
            // next User event finds no action and returns true normally.
            const auto r = std::exchange(raise, nullptr);
            r();
        }
        return true;
    }
};
// The desktop and the equipment list open as children named "desktop" and "assets".
void openChildrenInto(TMain &main, QStringList &log)
{
    // Both lambdas capture main and log by reference, so both must live as long as main may call
    // the openers; each call builds a fresh TChild and returns whatever ShowChild returns.
    main.OpenDesktop = [&main, &log] {
        return main.ShowChild(new TChild(QStringLiteral("desktop"), &log));
    };
    main.OpenAssetList = [&main, &log] {
        return main.ShowChild(new TChild(QStringLiteral("assets"), &log));
    };
}
} // namespace

// Every test must destroy its TMain facades and main frames within its own scope and leave the
// shared TDatabase singleton disconnected, because cleanup checks all of this after each one.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Holds the scratch database file and the config and data directories; all of it is removed
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_dbFile;

    // Connects the shared database to an empty SQLite file.
    bool connectScratch()
    {
        // Creates the file empty when missing, so the connection opens an existing file; the
        // result of TryConnect is returned unchanged.
        QFile f(m_dbFile);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.close();
        return TDatabase::Instance().TryConnect(QStringLiteral("Provider=QSQLITE;Data Source=") +
                                                m_dbFile);
    }

private Q_SLOTS:
    // Points PLANTDESK_CONFIG_DIR and PLANTDESK_DATA_DIR into the temporary directory before any
    // test, so code that reads these variables during the run writes under the scratch directory.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_dbFile = m_dir.filePath(QStringLiteral("scratch.db"));
        qputenv("PLANTDESK_CONFIG_DIR", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PLANTDESK_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    }

    // Runs after each test: closes the shared database first, then fails if any main frame, splash
    // or TMain instance remains.
    void cleanup()
    {
        TDatabase::Instance().SetConnected(false);
        QCOMPARE(topLevel<TmainFrm>().size(), 0);
        QCOMPARE(topLevel<TSplashFrm>().size(), 0);
        QCOMPARE(TMain::Instance(), nullptr);
    }

    void splashWithoutPictureFileShowsBuiltInPictureAndTicks()
    {
        // Skipped when a splash.jpg resource exists, because the splash would then show that file
        // instead of the built-in picture.
        if (QFileInfo::exists(Paths::Resource(QStringLiteral("splash.jpg"))))
            QSKIP("a splash.jpg is installed");
        TSplashFrm splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));

        const QPixmap shown = splash.Image1->pixmap();
        QVERIFY(!shown.isNull());
        // Compared as QImage because QPixmap offers no equality operator.
        QCOMPARE(shown.toImage(), TSplashFrm::BuiltInPicture().toImage());
        // The picture is drawn, not a blank.
        const QImage image = shown.toImage();
        // Pixels 10 px in from the top-left and bottom-right corners must differ, which a uniform
        // fill would not give.
        QVERIFY(image.pixelColor(10, 10) !=
                image.pixelColor(image.width() - 10, image.height() - 10));

        QCOMPARE(splash.Label1->text(), QStringLiteral("正在创建数据连接..."));
        splash.ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
        QCOMPARE(splash.HintText(), QStringLiteral("正在连接数据库,请稍候..."));
        // An empty hint appends one dot to the current hint instead of replacing it: a hint ending
        // in three dots plus two empty calls ends in five.
        splash.ShowHint(QString());
        splash.ShowHint(QString());
        QCOMPARE(splash.HintText(), QStringLiteral("正在连接数据库,请稍候.....")); // two ticks
    }

    // Relies on the TApplication built in main before qExec having set the locale and translators.
    void applicationSpeaksChinese()
    {
        // The application object installed Qt's Chinese catalogue and the Chinese locale.
        QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
        QVERIFY(QLocale()
                    .toString(QDate(2026, 3, 5), QLocale::LongFormat)
                    .startsWith(QStringLiteral("2026年3月5日")));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        // Yes and No are checked only by their first character, so any suffix the catalogue adds
        // is accepted.
        QVERIFY(box.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("是")));
        QVERIFY(box.button(QDialogButtonBox::No)->text().startsWith(QStringLiteral("否")));
        // The file chooser's type column, which Qt's own catalogue leaves in English.
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
                 QStringLiteral("文件夹"));
    }

    // Gives a file a known modification time, opens a QFileDialog on its folder with
    // UseProgramLocale applied, and expects column 3 as year/month/day without zero padding plus a
    // 24-hour time.
    void fileChooserWritesDatesAndSizesTheChineseWay()
    {
        // Whatever the desktop session's locale (these tests run in C.UTF-8 or none).
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("设备清单.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 20)),
                                 QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QStringLiteral("导出"), dir.path());
        UseProgramLocale(dialog);
        // QFileDialog::proxyModel is null unless a proxy was set, so this check proves
        // UseProgramLocale installed one.
        auto *shown = qobject_cast<QAbstractProxyModel *>(dialog.proxyModel());
        auto *files = dialog.findChild<QFileSystemModel *>();
        QVERIFY(shown && files);
        // Maps the file's source index through the proxy; an invalid index means the proxy dropped
        // the row.
        const QModelIndex row = shown->mapFromSource(files->index(file.fileName()));
        QVERIFY(row.isValid());
        // The details arrive from the chooser's background reader.
        QTRY_COMPARE(row.siblingAtColumn(3).data().toString(), QStringLiteral("2026/3/5 14:20"));
    }

    // kind picks the thrown exception (0 EError, 1 EDatabaseError, 2 std::out_of_range, other
    // Abort); answer is the scripted prompt reply; reported says whether ReportError must be
    // called.
    void exceptionHandler_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message"); // empty: nothing shown
        QTest::addColumn<bool>("reported");

        QTest::newRow("EError, Yes opens the report")
            << 0 << int(QMessageBox::Yes) << QStringLiteral("记录已被删除") << true;
        QTest::newRow("EError, No")
            << 0 << int(QMessageBox::No) << QStringLiteral("记录已被删除") << false;
        // A database error's expected message is its text, CRLF, then the SQL statement.
        QTest::newRow("database error")
            << 1 << int(QMessageBox::Yes) << QStringLiteral("no such table: x\r\nselect * from x")
            << true;
        QTest::newRow("std::exception")
            << 2 << int(QMessageBox::Yes) << QStringLiteral("vector::at") << true;
        QTest::newRow("TAbort is silent") << 3 << int(QMessageBox::Yes) << QString() << false;
    }

    // Delivers one User event that throws, expects false from that delivery, and checks the error
    // prompt text, the report and that the receiver still takes later events.
    void exceptionHandler()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, reported);

        TMain facade;
        QStringList reports;
        // Records "message|class"; the class expected is the receiver's, TThrower.
        facade.ReportError = [&](const QString &msg, const QString &cls) {
            reports << msg + QLatin1Char('|') + cls;
        };
        // The guard scripts the reply to the next prompt and records each prompt shown, so no
        // dialog appears.
        TScriptedPromptsGuard prompts;
        prompts->answer(QMessageBox::StandardButton(answer));

        TThrower thrower;
        thrower.raise = [kind] {
            switch (kind) {
            case 0:
                throw EError(QStringLiteral("记录已被删除"));
            case 1:
                throw EDatabaseError(QStringLiteral("no such table: x"),
                                     QStringLiteral("select * from x"));
            case 2:
                throw std::out_of_range("vector::at");
            default:
                Abort();
            }
        };
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);

        // An empty message marks the TAbort row, which must show no prompt at all.
        if (message.isEmpty()) {
            QCOMPARE(prompts->shown.size(), 0);
        } else {
            QCOMPARE(prompts->shown.size(), 1);
            QCOMPARE(prompts->shown[0].kind, TPromptKind::Error);
            const QString text = prompts->shown[0].text;
            const QString expected = QStringLiteral("\r\n非常抱歉,系统遇到如下异常:\r\n\r\n") +
                                     message +
                                     QStringLiteral("\r\n\r\n您可以点击\"是\"将此问题作为Bug发送到"
                                                    "我们的网站上!\r\n");
            // The prompt must start with this exact text; the remainder must contain '@'.
            QVERIFY2(text.startsWith(expected), qPrintable(text));
            // The fourth line names the support contact.
            QVERIFY(text.mid(expected.size()).contains(QLatin1Char('@')));
        }
        // A report is expected only when the reply is Yes and the exception is not an abort.
        QCOMPARE(reports,
                 reported ? QStringList{message + QStringLiteral("|TThrower")} : QStringList());

        // The program goes on: the next event is delivered as usual.
        QEvent again(QEvent::User);
        // The second delivery returns true and handled reaches 2, so the handler leaves the
        // receiver usable.
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &again), true);
        QCOMPARE(thrower.handled, 2);
    }

    // When Connect fails, Run still returns 0: modules are registered first, the splash shows the
    // connecting hint during Connect, the loop never runs and no prompt appears.
    void failedConnectionEndsWithoutMainWindow()
    {
        QString hintWhileConnecting;
        bool loopRan = false;
        bool registered = false;
        Startup::TOptions options;
        options.RegisterModules = [&](TMain &) {
            registered = true;
        };
        options.Connect = [&] {
            const auto splashes = visibleTopLevel<TSplashFrm>();
            // The hint is read only when exactly one splash is visible; otherwise it stays empty
            // and the comparison fails.
            if (splashes.size() == 1)
                hintWhileConnecting = splashes[0]->HintText();
            return false;
        };
        options.RunLoop = [&] {
            loopRan = true;
            return 0;
        };
        TScriptedPromptsGuard prompts;
        QCOMPARE(Startup::Run(*qobject_cast<TApplication *>(qApp), options), 0);

        QVERIFY(registered);
        QCOMPARE(hintWhileConnecting, QStringLiteral("正在连接数据库,请稍候..."));
        QVERIFY(!loopRan);
        QCOMPARE(prompts->shown.size(), 0);
    }

    // Logs each startup and shutdown step and compares the full order: connect, company load while
    // the splash shows the success hint, options, labels, departments, login, tip, the loop with a
    // maximised frame holding one child, then on close the desktop's deletion, feedback, backup
    // and disconnect.
    void startupRunsItsStepsInOrderAndShutsDownInOrder()
    {
        QStringList log;
        // Set in RunLoop and read in ShowFeedback, which runs after close and logs hidden because
        // the frame is already hidden.
        TmainFrm *seen = nullptr;
        Startup::TOptions options;
        options.Connect = [&] {
            log << QStringLiteral("connect");
            return connectScratch();
        };
        options.RegisterModules = [&](TMain &main) {
            main.LoadCompany = [&] {
                const auto splashes = visibleTopLevel<TSplashFrm>();
                log << QStringLiteral("company:") +
                           (splashes.size() == 1 ? splashes[0]->HintText() : QString());
            };
            main.CreateOptions = [&] {
                log << QStringLiteral("options");
            };
            main.LoadFieldLabels = [&] {
                log << QStringLiteral("labels");
            };
            main.LoadDepartments = [&] {
                log << QStringLiteral("departments");
            };
            main.LoginDialog = [&](QWidget *parent) {
                // The main window exists, the splash is gone, nothing is shown yet.
                log << QStringLiteral("login:%1%2")
                           .arg(qobject_cast<TmainFrm *>(parent) ? "main" : "none")
                           .arg(topLevel<TSplashFrm>().size());
                return true;
            };
            main.OpenDesktop = [&] {
                // Uses TMain::Instance rather than the captured main, so the singleton is expected
                // to be set by now.
                return TMain::Instance()->ShowChild(new TChild(QStringLiteral("desktop"), &log));
            };
            main.DailyTipPrompt = [] {
                return true;
            };
            main.ShowTipOfDay = [&](QWidget *) {
                log << QStringLiteral("tip");
            };
            main.FeedbackPrompt = [] {
                return true;
            };
            main.ShowFeedback = [&](QWidget *) {
                log << QStringLiteral("feedback:%1")
                           .arg(seen && seen->isVisible() ? "shown" : "hidden");
            };
            main.RunScheduledBackup = [&] {
                log << QStringLiteral("backup:%1")
                           .arg(TDatabase::Instance().Connected() ? "open" : "closed");
            };
        };
        options.RunLoop = [&] {
            const auto frames = visibleTopLevel<TmainFrm>();
            // Returns 1 when there is not exactly one visible frame, which makes the QCOMPARE with
            // 0 fail.
            if (frames.size() != 1)
                return 1;
            seen = frames[0];
            log << QStringLiteral("running:") + seen->windowTitle();
            if (seen->windowState().testFlag(Qt::WindowMaximized))
                log << QStringLiteral("maximised");
            log << QStringLiteral("children:%1").arg(seen->MDIClient->subWindowList().size());
            // close runs the shutdown steps before returning, so the next entry sees the database
            // already closed while backup still saw it open.
            seen->close();
            log << QStringLiteral("closed:%1")
                       .arg(TDatabase::Instance().Connected() ? "open" : "closed");
            return 0;
        };
        QCOMPARE(Startup::Run(*qobject_cast<TApplication *>(qApp), options), 0);

        const QStringList expected = {
            QStringLiteral("connect"),
            QStringLiteral("company:数据库连接成功,请稍候..."),
            QStringLiteral("options"),
            QStringLiteral("labels"),
            QStringLiteral("departments"),
            QStringLiteral("login:main0"),
            QStringLiteral("tip"),
            QStringLiteral("running:") + Title + QStringLiteral(" - 企业版 V3.4"),
            QStringLiteral("maximised"),
            QStringLiteral("children:1"),
            QStringLiteral("desktop gone"),
            QStringLiteral("feedback:hidden"),
            QStringLiteral("backup:open"),
            QStringLiteral("closed:closed"),
        };
        QCOMPARE(log, expected);
    }

    // A refused login closes the main window without showing it: no desktop, no loop, backup still
    // runs with no visible frame, Run returns 0 and the database ends disconnected.
    void cancelledLoginClosesTheMainWindowUnshown()
    {
        QStringList log;
        Startup::TOptions options;
        options.Connect = [&] {
            return connectScratch();
        };
        options.RegisterModules = [&](TMain &main) {
            main.LoginDialog = [](QWidget *) {
                return false;
            };
            main.OpenDesktop = [&] {
                log << QStringLiteral("desktop");
                return nullptr;
            };
            main.RunScheduledBackup = [&] {
                log << QStringLiteral("backup:%1").arg(visibleTopLevel<TmainFrm>().size());
            };
        };
        options.RunLoop = [&] {
            log << QStringLiteral("loop");
            return 0;
        };
        QCOMPARE(Startup::Run(*qobject_cast<TApplication *>(qApp), options), 0);
        QCOMPARE(log, QStringList{QStringLiteral("backup:0")});
        QVERIFY(!TDatabase::Instance().Connected());
    }

    // An exception from LoadCompany is shown once with its message, Run returns 1 and the database
    // is closed; the No reply keeps it unreported.
    void failingInitialisationIsShownAndEnds()
    {
        Startup::TOptions options;
        options.Connect = [&] {
            return connectScratch();
        };
        options.RegisterModules = [](TMain &main) {
            main.LoadCompany = [] {
                throw EError(QStringLiteral("公司信息读取失败"));
            };
        };
        TScriptedPromptsGuard prompts;
        prompts->answer(QMessageBox::No);
        QCOMPARE(Startup::Run(*qobject_cast<TApplication *>(qApp), options), 1);
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY(prompts->shown[0].text.contains(QStringLiteral("公司信息读取失败")));
        QVERIFY(!TDatabase::Instance().Connected());
    }

    // A TMain with no callbacks set still lets the login pass and opens no children; AfterShow
    // must not throw.
    void emptyFacadeLetsEveryoneInToAnEmptyMainWindow()
    {
        TMain main;
        TmainFrm frame;
        QCOMPARE(frame.windowTitle(), Title + QStringLiteral(" - 企业版 V3.4"));
        QVERIFY(frame.LoginStep());
        QCOMPARE(frame.MDIClient->subWindowList().size(), 0);
        frame.AfterShow();
    }

    // With no StartWindowSetting or a value of 0 the desktop opens; 1 and 2 open the asset list,
    // and only the desktop makes Desktop() non-null.
    void baseChildFollowsKeyValue129_data()
    {
        QTest::addColumn<bool>("hasSetting");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no entry") << false << 0 << QStringLiteral("desktop");
        QTest::newRow("0") << true << 0 << QStringLiteral("desktop");
        QTest::newRow("1") << true << 1 << QStringLiteral("assets");
        QTest::newRow("2") << true << 2 << QStringLiteral("assets");
    }

    void baseChildFollowsKeyValue129()
    {
        QFETCH(bool, hasSetting);
        QFETCH(int, setting);
        QFETCH(QString, opened);

        QStringList log;
        TMain main;
        if (hasSetting)
            main.StartWindowSetting = [setting] {
                return setting;
            };
        openChildrenInto(main, log);
        TmainFrm frame;
        QVERIFY(frame.LoginStep());
        const auto subs = frame.MDIClient->subWindowList();
        QCOMPARE(subs.size(), 1);
        QCOMPARE(subs[0]->widget()->objectName(), opened);
        QCOMPARE(frame.Desktop() != nullptr, opened == QStringLiteral("desktop"));
    }

    // An accepted relogin replaces all children with a new desktop, a refused one keeps them, and
    // SwitchDesktop alternates between the desktop and the asset list.
    void reloginReplacesChildrenAndCancelKeepsThem()
    {
        QStringList log;
        TMain main;
        bool accept = true;
        main.LoginDialog = [&](QWidget *) {
            return accept;
        };
        openChildrenInto(main, log);
        TmainFrm frame;
        QVERIFY(frame.LoginStep());
        main.ShowChild(new TChild(QStringLiteral("bill"), &log));
        QCOMPARE(frame.MDIClient->subWindowList().size(), 2);

        accept = false;
        QVERIFY(!frame.LoginStep());
        QCOMPARE(frame.MDIClient->subWindowList().size(), 2);

        accept = true;
        QVERIFY(frame.LoginStep());
        // Replaced children are removed with deleteLater, so their "gone" entries appear only
        // after DeferredDelete events are processed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(log, (QStringList{QStringLiteral("desktop gone"), QStringLiteral("bill gone")}));
        QCOMPARE(frame.MDIClient->subWindowList().size(), 1);
        QVERIFY(frame.Desktop());

        // "切换桌面" twice returns to the desktop.
        frame.SwitchDesktop();
        QCOMPARE(frame.MDIClient->subWindowList().at(0)->widget()->objectName(),
                 QStringLiteral("assets"));
        QVERIFY(!frame.Desktop());
        frame.SwitchDesktop();
        // Again flushes deferred deletes so the replaced asset list is gone before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frame.MDIClient->subWindowList().size(), 1);
        QVERIFY(frame.Desktop());
    }

    // Company editing is due only with right 10000 and a name shorter than 8 bytes; the rows imply
    // each Chinese character counts as two bytes, so three give 6 (due) and four give 8 (not due).
    void companyInformationDueOnlyForRight10000AndShortName_data()
    {
        QTest::addColumn<bool>("mayEdit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("due");
        QTest::newRow("empty") << true << QString() << true;
        QTest::newRow("7 bytes") << true << QStringLiteral("ABCDEFG") << true;
        QTest::newRow("8 bytes") << true << QStringLiteral("ABCDEFGH") << false;
        QTest::newRow("three Chinese characters") << true << QStringLiteral("华东厂") << true;
        QTest::newRow("four Chinese characters") << true << QStringLiteral("华东机械") << false;
        QTest::newRow("no right 10000") << false << QString() << false;
    }

    void companyInformationDueOnlyForRight10000AndShortName()
    {
        QFETCH(bool, mayEdit);
        QFETCH(QString, name);
        QFETCH(bool, due);

        TMain main;
        // Every right near 10000 but that one, or 10000 alone.
        TOperatorGuard clerk(QStringLiteral("clerk"),
                             mayEdit ? QStringLiteral(",10000,")
                                     : QStringLiteral(",1,,1000,,10001,,100000,,100001,"));
        TCompany &company = TCompany::Instance();
        // Copies the company singleton now and restores it at scope exit, so the changed name does
        // not reach later tests.
        const auto restore = qScopeGuard([&company, saved = company] { company = saved; });
        company.CompanyName = name;
        QStringList log;
        main.EditCompany = [&](QWidget *) {
            log << QStringLiteral("company");
        };
        // No daily tip, so the log holds only the company entry when due.
        main.DailyTipPrompt = [] {
            return false;
        };
        main.ShowTipOfDay = [&](QWidget *) {
            log << QStringLiteral("tip");
        };
        TmainFrm frame;
        frame.AfterShow();
        QCOMPARE(log, due ? QStringList{QStringLiteral("company")} : QStringList());
    }

    // A throwing feedback step during close is prompted once, yet backup still runs, close still
    // succeeds and the database is disconnected.
    void shutdownGoesOnAfterAFailingStep()
    {
        QVERIFY(connectScratch());
        TMain main;
        QStringList log;
        main.FeedbackPrompt = [] {
            return true;
        };
        main.ShowFeedback = [](QWidget *) {
            throw EError(QStringLiteral("反馈表打不开"));
        };
        main.RunScheduledBackup = [&] {
            log << QStringLiteral("backup");
        };
        TScriptedPromptsGuard prompts;
        prompts->answer(QMessageBox::No);
        TmainFrm frame;
        frame.show();
        QVERIFY(frame.close());
        QCOMPARE(log, QStringList{QStringLiteral("backup")});
        QCOMPARE(prompts->shown.size(), 1);
        QVERIFY(!TDatabase::Instance().Connected());
    }

    // Open returns false for an unregistered name and true after Register, running the action
    // once.
    void openersRunByName()
    {
        TMain main;
        int opened = 0;
        QVERIFY(!main.Open(QStringLiteral("OpenPartList")));
        main.Register(QStringLiteral("OpenPartList"), [&] { ++opened; });
        QVERIFY(main.IsRegistered(QStringLiteral("OpenPartList")));
        QVERIFY(main.Open(QStringLiteral("OpenPartList")));
        QCOMPARE(opened, 1);
    }
};

int main(int argc, char *argv[])
{
    // The TApplication must exist before qExec, since several tests cast qApp to it and check its
    // locale setup.
    TApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
