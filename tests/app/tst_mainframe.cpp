// The main window's menus: the module menus of the current child, the system commands and their
// rights, the commands shown only with their windows, the desktop programs, and the re-login.

#include "Application.h"
#include "Commands.h"
#include "Database.h"
#include "Errors.h"
#include "Facade.h"
#include "Globals.h"
#include "HelpFrm.h"
#include "MainFrm.h"
#include "MenuTitles.h"
#include "Modules.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzProj.h"
#include "system/LoginFrm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

// Exercises TmainFrm together with TMain: how the active MDI child's module menus merge into the
// menu bar, which commands show once their operations are registered, how operator rights stop
// commands, how desktop programs and links are launched or reported, the help topics, the status
// bar and the re-login. Every test builds a fresh TMain and TmainFrm. Guard objects set the
// current operator and its comma-delimited rights, and capture every prompt and dialog for
// checking. The environment variables set in initTestCase and the temporary directory m_dir are
// shared by all tests, and several tests override PATH or program settings and restore them
// through scope guards.
PD_DB_TEST

namespace {
// A module window offering its own menus, plus a context menu that is not one of them.
QWidget *moduleWindow(const QString &name, const QStringList &menus)
{
    // The menus tagged with the module group property are meant to be merged. The untagged context
    // menu checks that a child's other menus never reach the menu bar.
    auto *window = new QWidget;
    window->setObjectName(name);
    for (const QString &title : menus) {
        auto *menu = new QMenu(title, window);
        menu->setProperty(TmainFrm::GroupIndexProperty, TmainFrm::ModuleMenuGroup);
    }
    new QMenu(QStringLiteral("右键菜单"), window);
    return window;
}

QMdiSubWindow *subOf(QWidget *window)
{
    // The tests treat a shown child's parent widget as its MDI sub-window; qobject_cast yields
    // null if the parent is anything else.
    return qobject_cast<QMdiSubWindow *>(window->parentWidget());
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

private:
    // Holds the config and data directories plus scratch files and programs; QTemporaryDir removes
    // all of it when the test object is destroyed.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the config and data directories into the temporary directory before any test
        // function runs.
        qputenv("PLANTDESK_CONFIG_DIR", m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PLANTDESK_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    }

    void childMenusStandBetweenFileAndToolsAndFollowTheCurrentChild()
    {
        TMain main;
        TmainFrm frame;
        frame.show();
        // Baseline with no child active: File, Tools and Help, in that order.
        const QStringList system = VisibleMenuTitles(frame);
        QCOMPARE(system, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("工具(&T)"),
                                      QStringLiteral("帮助(&H)")}));

        QWidget *desktop = main.ShowChild(moduleWindow(
            QStringLiteral("desktop"), {QStringLiteral("设备(&B)"), QStringLiteral("备件(&J)")}));
        QWidget *assets =
            main.ShowChild(moduleWindow(QStringLiteral("assets"), {QStringLiteral("台账(&L)")}));
        // A child with no module menus, so after merging only the system menus should show.
        QWidget *plain = main.ShowChild(moduleWindow(QStringLiteral("bill"), {}));

        const struct
        {
            QWidget *current;
            QStringList between;
        } steps[] = {
            {desktop, {QStringLiteral("设备(&B)"), QStringLiteral("备件(&J)")}},
            {assets, {QStringLiteral("台账(&L)")}},
            {plain, {}},
            {desktop, {QStringLiteral("设备(&B)"), QStringLiteral("备件(&J)")}},
        };
        // Returning to the desktop after the plain child checks that its menus come back, not only
        // that they appear the first time.
        for (const auto &step : steps) {
            frame.MDIClient->setActiveSubWindow(subOf(step.current));
            QCOMPARE(frame.MDIClient->currentSubWindow(), subOf(step.current));
            QStringList expected = system;
            // The child's menus go in right after File; for the desktop step this gives 文件, 设备,
            // 备件, 工具, 帮助.
            for (int i = 0; i < step.between.size(); ++i)
                expected.insert(1 + i, step.between[i]);
            QCOMPARE(VisibleMenuTitles(frame), expected);
        }

        // A closing child takes its menus along; the next child's take their place.
        frame.MDIClient->setActiveSubWindow(subOf(assets));
        // Deleting the active sub-window closes the child, and its menus must leave the bar with
        // it.
        delete subOf(assets);
        // Flushes pending deferred deletions so nothing scheduled with deleteLater survives into
        // the merge.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rebuilds the merged menus for whichever child is current now.
        frame.MergeChildMenus();
        QVERIFY(!VisibleMenuTitles(frame).contains(QStringLiteral("台账(&L)")));
        // Whichever child took over, the visible count is the three system menus plus exactly the
        // merged ones.
        QCOMPARE(VisibleMenuTitles(frame).size(), system.size() + frame.MergedMenus().size());
    }

    void moduleCommandsShowOnlyWithTheirWindows()
    {
        TMain main;
        TmainFrm frame;
        // With no operation registered, these module commands and the documents submenu stay
        // hidden.
        for (QAction *a : {frame.N50, frame.N8, frame.SQL1, frame.N19, frame.N2, frame.N30,
                           frame.miTip1, frame.N26, frame.miCompany1})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(!frame.miDocs1->menuAction()->isVisible());
        // Commands of the frame itself are always there.
        for (QAction *a : {frame.N40, frame.N6, frame.N41, frame.N16, frame.N17, frame.N11,
                           frame.N22, frame.N44, frame.N45, frame.N24, frame.N25})
            QVERIFY2(a->isVisible(), qPrintable(a->objectName()));

        // Registering openers and a no-op tip callback, then calling RefreshCommands, is what
        // reveals the matching commands.
        main.Register(QStringLiteral("OpenDepartments"), [] {});
        main.Register(QStringLiteral("OpenDocuments"), [] {});
        main.ShowTipOfDay = [](QWidget *) {
        };
        frame.RefreshCommands();
        QVERIFY(frame.N50->isVisible());
        QVERIFY(frame.N2->isVisible());
        QVERIFY(frame.miDocs1->menuAction()->isVisible());
        QVERIFY(frame.miTip1->isVisible());
        // N1111 stays hidden even after the refresh.
        QVERIFY(!frame.N1111->isVisible());
    }

    void deniedRightStopsTheCommandSilentlyAfterItsMessage_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("rights");
        // Rights strings are comma-delimited lists, and each right must match a whole entry
        // between commas.
        QTest::addColumn<QString>("refusal"); // empty: the command runs
        // ",10," must not grant right 0, nor ",1000," right 10000.
        QTest::newRow("公司信息") << "miCompany1"
                                  << "EditCompany"
                                  << ",1000," << DeniedText(10000);
        QTest::newRow("公司信息 granted") << "miCompany1"
                                          << "EditCompany"
                                          << ",10000,"
                                          << "";
        // Holding 10000 must not satisfy 100001, since one number is a prefix of the other.
        QTest::newRow("操作员及权限") << "N38"
                                      << "OpenOperators"
                                      << ",10000," << DeniedText(100001);
        QTest::newRow("设备权限控制设置") << "N36"
                                          << "OpenCodeRights"
                                          << ",1," << DeniedText(110);
        QTest::newRow("初始化数据") << "N39"
                                    << "OpenDataClear"
                                    << ",10," << DeniedText(0);
        QTest::newRow("初始化数据 granted") << "N39"
                                            << "OpenDataClear"
                                            << ",0,"
                                            << "";
        QTest::newRow("自动备份与恢复") << "N35"
                                        << "OpenBackup"
                                        << ",90," << DeniedText(9);
        QTest::newRow("文档管理") << "N2"
                                  << "OpenDocuments"
                                  << ",17," << DeniedText(7);
        // A refusal of "*" means one non-error prompt is expected but its text is not compared.
        QTest::newRow("从旧版本升级, not sa") << "N5"
                                              << "OpenUpgrade"
                                              << ",0,1,"
                                              << "*";
        // Empty rights with an empty refusal: this command runs without any right.
        QTest::newRow("其他选项 needs none") << "N4"
                                             << "OpenOptions"
                                             << ""
                                             << "";
    }

    void deniedRightStopsTheCommandSilentlyAfterItsMessage()
    {
        QFETCH(QString, command);
        QFETCH(QString, operation);
        QFETCH(QString, rights);
        QFETCH(QString, refusal);

        // The operator and rights are set before the frame is built and refreshed, so the command
        // is visible when it is triggered.
        TOperatorGuard op(QStringLiteral("zhang"), rights);
        TMain main;
        int opened = 0;
        main.Register(operation, [&] { ++opened; });
        TmainFrm frame;
        frame.RefreshCommands();
        auto *action = frame.findChild<QAction *>(command);
        QVERIFY(action);
        QVERIFY(action->isVisible());

        // The prompt capture starts just before the trigger, so only prompts raised by the command
        // are counted.
        TScriptedPromptsGuard prompts;
        action->trigger();
        if (refusal.isEmpty()) {
            QCOMPARE(opened, 1);
            QCOMPARE(prompts->shown.size(), 0);
        } else {
            QCOMPARE(opened, 0);
            // The refusal alone: the silent abort raises no error box after it.
            QCOMPARE(prompts->shown.size(), 1);
            if (refusal != QLatin1String("*"))
                QCOMPARE(prompts->shown[0].text, refusal);
            // A denied command shows its refusal and stops; the abort must not add an error prompt
            // of its own.
            QVERIFY(prompts->shown[0].kind != TPromptKind::Error);
        }
    }

    void facadeDemandsItsRightsBeforeOpening_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("right");
        QTest::newRow("rental list") << "OpenRentList" << 156;
        QTest::newRow("rental editor") << "EditRent" << 156;
        QTest::newRow("accident list") << "OpenAccidentList" << 135;
        QTest::newRow("accident editor") << "EditAccident" << 135;
        QTest::newRow("accident analysis") << "OpenAccidentAnalysis" << 135;
        QTest::newRow("parts catalog") << "OpenPartCatalog" << 178;
    }

    void facadeDemandsItsRightsBeforeOpening()
    {
        QFETCH(QString, operation);
        QFETCH(int, right);
        // The operation must be in TMain's list, so a misspelled data row fails here instead of
        // passing vacuously.
        QVERIFY(TMain::Operations().contains(operation));

        TMain main;
        int opened = 0;
        main.Register(operation, [&] { ++opened; });
        TScriptedPromptsGuard prompts;
        {
            // None of these rights is required by the listed operations. The inner scope ends this
            // guard before the granting one is installed.
            TOperatorGuard op(QStringLiteral("zhang"), QStringLiteral(",15,13,17,"));
            // Open throws TAbort after a single prompt whose text names the right, e.g. "(156)"
            // for the rental list.
            QVERIFY_THROWS_EXCEPTION(TAbort, main.Open(operation));
            QCOMPARE(opened, 0);
            QCOMPARE(prompts->shown.size(), 1);
            QVERIFY(prompts->lastText().contains(QStringLiteral("(%1)").arg(right)));
        }
        // Granting exactly the required right lets Open succeed and run the opener once.
        TOperatorGuard op(QStringLiteral("zhang"), QStringLiteral(",%1,").arg(right));
        QVERIFY(main.Open(operation));
        QCOMPARE(opened, 1);
    }

    void desktopProgramsSayWhenTheSystemHasNone_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("what");
        QTest::newRow("记事本") << "N16"
                                << "记事本";
        QTest::newRow("计算器") << "N17"
                                << "计算器";
    }

    void desktopProgramsSayWhenTheSystemHasNone()
    {
        QFETCH(QString, command);
        QFETCH(QString, what);
        // The current values are saved so the scope guard can put them back on every exit,
        // including a failed check.
        const QByteArray path = qgetenv("PATH");
        const QByteArray notepad = qgetenv("PLANTDESK_NOTEPAD");
        const QByteArray calculator = qgetenv("PLANTDESK_CALCULATOR");
        auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            qputenv("PLANTDESK_NOTEPAD", notepad);
            qputenv("PLANTDESK_CALCULATOR", calculator);
        });
        const QString empty = m_dir.filePath(QStringLiteral("nothing"));
        QVERIFY(QDir().mkpath(empty));
        // An empty PATH directory and no program overrides leave nothing to launch. The command
        // must then say so in one information prompt naming the program.
        qputenv("PATH", empty.toUtf8());
        qunsetenv("PLANTDESK_NOTEPAD");
        qunsetenv("PLANTDESK_CALCULATOR");

        TMain main;
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        frame.findChild<QAction *>(command)->trigger();
        QCOMPARE(prompts->shown.size(), 1);
        QCOMPARE(prompts->shown[0].kind, TPromptKind::Information);
        QVERIFY2(prompts->shown[0].text.contains(what), qPrintable(prompts->shown[0].text));
    }

    void linksTheDesktopCannotOpenAreReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("what");
        QTest::newRow("浏览官方网站") << "N24"
                                      << "http";
    }

    void linksTheDesktopCannotOpenAreReported()
    {
        // The offscreen desktop has no program for files or web pages.
        QFETCH(QString, command);
        QFETCH(QString, what);
        TMain main;
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        frame.findChild<QAction *>(command)->trigger();
        QCOMPARE(prompts->shown.size(), 1);
        // An unopenable link is reported as an error whose text contains the link's scheme.
        QCOMPARE(prompts->shown[0].kind, TPromptKind::Error);
        QVERIFY2(prompts->shown[0].text.contains(what), qPrintable(prompts->shown[0].text));
    }

    void readmeShowsInTheHelpWindowWhenTheDesktopHasNoProgramForIt()
    {
        // Neither the offscreen desktop nor a PATH without xdg-mime names a program for text.
        const QByteArray path = qgetenv("PATH");
        auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        const QString empty = m_dir.filePath(QStringLiteral("no-programs"));
        QVERIFY(QDir().mkpath(empty));
        qputenv("PATH", empty.toUtf8());
        TMain main;
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        frame.N44->trigger();
        // No prompt at all: the readme goes to the help window instead, and any stray prompt texts
        // are printed on failure.
        QVERIFY2(prompts->shown.isEmpty(), qPrintable(prompts->texts().join(QLatin1Char('|'))));
        QPointer<THelpFrm> help = THelpFrm::Instance();
        QVERIFY(help);
        // The help window holds the readme, whose text begins with the application title.
        QVERIFY(help->Browser1->toPlainText().startsWith(Globals::AppTitle()));
        // The QPointer lets the test delete the help window only if it still exists, leaving none
        // open for later tests.
        delete help;
    }

    // F1 in any window a command opens finds a page of the window's own, and the page lists
    // what the window holds.
    void everyWindowsHelpKeyHasATopic()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase db;
        QVERIFY(db.ok());
        TMain main;
        RegisterModules(main);
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        // Logs in as "sa" with an empty rights string for the whole sweep.
        TOperatorGuard op(QStringLiteral("sa"), QString());
        QMap<QString, QString> topics; // window -> its help topic
        // Every modal TaFrm dialog is recorded and rejected at once, so the sweep never blocks on
        // one.
        prompts->onEveryDialog<TaFrm>([&](TaFrm &dialog) {
            topics.insert(dialog.ComponentName(), dialog.HelpTopic());
            return int(QDialog::Rejected);
        });
        // Records every open MDI child that is a TaFrm, keyed by component name so repeated
        // windows count once.
        const auto collect = [&] {
            for (QMdiSubWindow *sub : frame.MDIClient->subWindowList())
                if (auto *window = qobject_cast<TaFrm *>(sub->widget()))
                    topics.insert(window->ComponentName(), window->HelpTopic());
        };
        // Only registered operations are opened, and the children are collected after each one.
        for (const QString &operation : TMain::Operations()) {
            if (main.IsRegistered(operation))
                main.Open(operation);
            collect();
        }
        // The system commands, and the desktop.
        for (const Commands::TCommand &c : Commands::SystemMenus())
            if (c.operation)
                if (auto *action = frame.findChild<QAction *>(QLatin1String(c.objectName)))
                    action->trigger();
        // Opens the desktop, after which the last collection records it.
        frame.N6->trigger();
        collect();
        // More than 20 distinct windows must have been gathered, so a sweep that opened almost
        // nothing cannot pass.
        QVERIFY(topics.size() > 20);
        QStringList missing;
        // An empty TopicFile result means no help page exists for that topic.
        for (auto it = topics.cbegin(); it != topics.cend(); ++it)
            if (THelpFrm::TopicFile(it.value()).isEmpty())
                missing << it.key();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(','))));

        // Spot-checks one real page: the part list's help must describe its title, query
        // conditions, columns, commands and printing.
        main.Open(QStringLiteral("OpenPartList"));
        auto *list = qobject_cast<TaFrm *>(frame.MDIClient->activeSubWindow()->widget());
        QVERIFY(list);
        list->ShowHelp();
        const QString page = THelpFrm::Instance()->Browser1->toPlainText();
        for (const QString &part :
             {QStringLiteral("备件资料"), QStringLiteral("查询条件"), QStringLiteral("列表的列"),
              QStringLiteral("命令"), QStringLiteral("打印")})
            QVERIFY2(page.contains(part), qPrintable(part + QStringLiteral(": ") + page));
        // The note label stays hidden when the page was found.
        QVERIFY(THelpFrm::Instance()->NoteLabel1->isHidden());
        delete THelpFrm::Instance();
    }

    void restoredMainWindowKeepsItsTitleBarOnScreen()
    {
        TMain main;
        TmainFrm frame;
        frame.show();
        // availableGeometry leaves out panels and taskbars, so the restored window must fit inside
        // what is usable.
        const QRect area = frame.screen()->availableGeometry();
        const QRect restored = frame.normalGeometry();
        QVERIFY(area.contains(restored));
        // normalGeometry excludes the window frame, so the gap above it must leave room for a
        // title bar.
        QVERIFY(restored.top() - area.top() >=
                frame.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }

    void settingNamesTheDesktopProgramWithItsArguments()
    {
        const QByteArray notepad = qgetenv("PLANTDESK_NOTEPAD");
        auto restore = qScopeGuard([&] { qputenv("PLANTDESK_NOTEPAD", notepad); });
        const QString script = m_dir.filePath(QStringLiteral("my editor.sh"));
        const QString marker = m_dir.filePath(QStringLiteral("started"));
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script writes its first argument into the file named by its second, which shows
            // how the arguments arrived.
            f.write("#!/bin/sh\necho \"$1\" > \"$2\"\n");
        }
        // Owner read, write and execute, so the script can be started directly.
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Quoted as a shell would, but run without one: the argument stays a single word.
        qputenv("PLANTDESK_NOTEPAD",
                QStringLiteral("\"%1\" \"a b\" \"%2\"").arg(script, marker).toUtf8());
        // The setting splits into program and arguments with the quotes removed, e.g. the path, "a
        // b" and the marker path.
        QCOMPARE(TmainFrm::NotepadCommand(), (QStringList{script, QStringLiteral("a b"), marker}));

        TMain main;
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        frame.N16->trigger();
        QCOMPARE(prompts->shown.size(), 0);
        // The program runs asynchronously, so the check polls until the marker exists and has been
        // written.
        QTRY_VERIFY(QFile::exists(marker) && QFileInfo(marker).size() > 0);
        QFile f(marker);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // "a b" arrived as one argument, so the value was not split again by a shell.
        QCOMPARE(f.readAll().trimmed(), QByteArray("a b"));
    }

    void cancelledReloginKeepsTheSessionAndItsWindows()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase db;
        QVERIFY(db.ok());
        TMain main;
        RegisterModules(main);
        QStringList opened;
        // Replaces the desktop opener with one that records each call and shows a fake desktop
        // with one module menu.
        main.OpenDesktop = [&] {
            opened << QStringLiteral("desktop");
            return main.ShowChild(
                moduleWindow(QStringLiteral("desktop"), {QStringLiteral("设备(&B)")}));
        };
        TmainFrm frame;
        frame.show();
        // Clears the logged-in operator on every exit, so later tests do not inherit the login.
        auto cleanup = qScopeGuard([] { dzProj::CurrentOperator().Clear(); });

        TScriptedPromptsGuard prompts;
        // The login dialog: "sa" logs in; then a second login is cancelled.
        prompts->onDialog<TLoginFrm>([](TLoginFrm &dialog) {
            dialog.cbbUserId1->SetText(QStringLiteral("sa"));
            dialog.OkButton()->click();
            return dialog.result();
        });
        // The first login opens the desktop exactly once.
        frame.N40->trigger();
        QCOMPARE(dzProj::CurrentOperator().LoginId, QStringLiteral("sa"));
        QCOMPARE(opened, QStringList{QStringLiteral("desktop")});
        QPointer<QWidget> bill = main.ShowChild(moduleWindow(QStringLiteral("bill"), {}));
        // Making the desktop active puts its menu in the baseline taken next.
        frame.MDIClient->setActiveSubWindow(subOf(frame.Desktop()));
        const QStringList menusBefore = VisibleMenuTitles(frame);

        // The second login dialog is answered with Rejected.
        prompts->answerDialog(QDialog::Rejected);
        frame.N40->trigger();
        // Flushes deferred deletions so any window the cancelled login closed would already be
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(dzProj::CurrentOperator().LoginId, QStringLiteral("sa"));
        QCOMPARE(opened, QStringList{QStringLiteral("desktop")});
        // Both the desktop and the bill window are still there, and the desktop was not reopened.
        QCOMPARE(frame.MDIClient->subWindowList().size(), 2);
        QVERIFY(bill && frame.Desktop());
        QCOMPARE(VisibleMenuTitles(frame), menusBefore);
        QCOMPARE(prompts->shown.size(), 0);
        // Two dialogs ran, the two logins, and no message prompt was raised.
        QCOMPARE(prompts->ranDialogs.size(), 2);
    }

    void statusBarNamesTheOperatorAndTheDatabaseButNoSecret()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase db;
        QVERIFY(db.ok());
        TMain main;
        RegisterModules(main);
        TmainFrm frame;
        frame.show();
        auto cleanup = qScopeGuard([] { dzProj::CurrentOperator().Clear(); });
        auto *operatorLabel = frame.findChild<QLabel *>(QStringLiteral("lblOperator"));
        auto *databaseLabel = frame.findChild<QLabel *>(QStringLiteral("lblDatabase"));
        auto *engineLabel = frame.findChild<QLabel *>(QStringLiteral("lblEngine"));
        QVERIFY(operatorLabel && databaseLabel && engineLabel);
        // The operator label is hidden until someone logs in.
        QVERIFY(operatorLabel->isHidden());

        TScriptedPromptsGuard prompts;
        prompts->onDialog<TLoginFrm>([](TLoginFrm &dialog) {
            dialog.cbbUserId1->SetText(QStringLiteral("sa"));
            dialog.OkButton()->click();
            return dialog.result();
        });
        frame.N40->trigger();
        QVERIFY(operatorLabel->text().startsWith(QStringLiteral("操作员: sa")));
        const QString connection = TDatabase::Instance().ConnectionString();
        // The database label uses the same caption function as the parsing tests below.
        QCOMPARE(databaseLabel->text(),
                 QStringLiteral("数据库: ") + TmainFrm::DatabaseCaption(connection));
        QCOMPARE(engineLabel->text(), TDatabase::Instance().IsSQLite()
                                          ? QStringLiteral("SQLite 单机数据库")
                                          : QStringLiteral("PostgreSQL 网络数据库"));
        // The password is checked only when the connection has one, so an empty password proves
        // nothing either way.
        const QString password = TConnectionParams::Parse(connection).password;
        if (!password.isEmpty())
            QVERIFY(!databaseLabel->text().contains(password));
    }

    void databaseCaptionShowsFileOrHostAndDatabase_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("caption");
        // SQLite shows only the file name; a server shows host and catalog, with port 5432 left
        // out and 6543 shown.
        QTest::newRow("sqlite") << QStringLiteral("Provider=QSQLITE;Data Source=/home/u/plant/demo.db")
                                << QStringLiteral("demo.db");
        QTest::newRow("server") << QStringLiteral("Provider=QPSQL;Data Source=db1;Port=5432;Initial "
                                                  "Catalog=plant;User ID=u;Password=secret")
                                << QStringLiteral("db1/plant");
        // The quoted password holds a semicolon, which must not be taken as a field separator.
        QTest::newRow("other port") << QStringLiteral("Provider=QPSQL;Data Source=10.0.0.5;Port=6543;"
                                                      "Initial Catalog=plant;Password=\"a;b\"")
                                    << QStringLiteral("10.0.0.5:6543/plant");
    }

    void databaseCaptionShowsFileOrHostAndDatabase()
    {
        QFETCH(QString, connection);
        QFETCH(QString, caption);
        QCOMPARE(TmainFrm::DatabaseCaption(connection), caption);
    }

    void everySystemCommandHasAnIcon()
    {
        TMain main;
        TmainFrm frame;
        QStringList bare;
        // A null 16x16 pixmap means no icon; separators are skipped, and submenu entries are
        // checked through their menu actions.
        for (QMenu *menu : {frame.miFile1, frame.miTools1, frame.miDocs1, frame.miHelp1})
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && action->icon().pixmap(16, 16).isNull())
                    bare << action->text();
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1Char(','))));
    }

    void eachCommandRightIsCheckedOnceWithTheRealOpeners()
    {
        PD_REQUIRE_ENGINE();
        TTestDatabase db;
        QVERIFY(db.ok());
        TMain main;
        RegisterModules(main);
        TmainFrm frame;
        TScriptedPromptsGuard prompts;
        {
            // With only 10000, the operator command shows one refusal for 100001 and runs no
            // dialog.
            TOperatorGuard op(QStringLiteral("zhang"), QStringLiteral(",10000,"));
            frame.N38->trigger();
            QCOMPARE(prompts->texts(), QStringList{DeniedText(100001)});
            QVERIFY(prompts->ranDialogs.isEmpty());
        }
        {
            // The prompt capture spans both scopes, so the earlier refusal is still counted below.
            TOperatorGuard op(QStringLiteral("zhang"), QStringLiteral(",100001,"));
            frame.N38->trigger();
            frame.miCompany1->trigger();
            // The operators dialog opened, while the company command was refused once for right
            // 10000.
            QCOMPARE(prompts->shown.size(), 2); // the one refusal above and the company's
            QCOMPARE(prompts->shown.last().text, DeniedText(10000));
            QCOMPARE(prompts->ranDialogs, QStringList{QStringLiteral("OperatorsFrm")});
        }
    }
};

int main(int argc, char *argv[])
{
    // TApplication is built before the test object runs, in place of the application object of the
    // stock test main.
    TApplication app(argc, argv);
    TestMainFrame test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainframe.moc"
