// The desktop: icon positions kept per operator, bad positions and missing pictures, the hint
// counts against the lists they open, the module menus in the main window, and the keys.

#include "CodeRights.h"
#include "DesktopHints.h"
#include "DesktopLayout.h"
#include "Facade.h"
#include "Globals.h"
#include "MainFrm.h"
#include "MenuTitles.h"
#include "Modules.h"
#include "Prompts.h"
#include "Rents.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "desktop/DesktopFrm.h"
#include "dzComboBox.h"
#include "movements/RentListFrm.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

PD_DB_TEST

namespace {
// The operations whose windows the tests pretend exist, counting how often each opened.
struct TFakeModules
{
    // Counts how often each operation's callback ran, keyed by operation name.
    QHash<QString, int> opened;
    // Registers a callback that only increments the count for each operation, so the desktop
    // treats these lists as existing and offers their icons without opening real windows. The
    // callback captures this, so the callbacks must not run after the struct is gone.
    void registerIn(TMain &main, const QStringList &operations)
    {
        for (const QString &op : operations)
            main.Register(op, [this, op] { ++opened[op]; });
    }
};

// Operations behind the equipment page's icons; EditRent is included alongside the four lists.
const QStringList EquipmentLists = {QStringLiteral("OpenMoveList"), QStringLiteral("OpenStateList"),
                                    QStringLiteral("OpenRentList"),
                                    QStringLiteral("OpenDiscardList"), QStringLiteral("EditRent")};

// Reads column 0 of each top-level hint item in tree order, so a comparison also checks the order
// of the lines.
QStringList hintTexts(const TDesktopFrm &desktop)
{
    QStringList texts;
    for (int i = 0; i < desktop.tvHints1->topLevelItemCount(); ++i)
        texts << desktop.tvHints1->topLevelItem(i)->text(0);
    return texts;
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    TDatabase &db() { return TDatabase::Instance(); }
    void addOperators()
    {
        // Two operators with empty rights, used as the login ids opa and opb whose stored icon
        // positions are compared.
        db().ExecSQL(QStringLiteral("insert into operator (LoginId, Name, Rights) values "
                                    "('opa', 'A', ''), ('opb', 'B', '')"));
    }
    // The screen's area, where every icon must stand.
    static QRect screenArea()
    {
        // The rectangle starts at the origin rather than at the screen's own offset, so it can be
        // compared directly with icon positions.
        return QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->availableGeometry().size());
    }

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>(true);
        addOperators();
        // The code right is reset so that a department restriction set by one test does not carry
        // into the next.
        CurrentCodeRight() = TCodeRightData();
    }
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        CurrentCodeRight() = TCodeRightData();
        m_db.reset();
    }

    void positionsStayWithTheOperatorTheDesktopWasOpenedFor();
    void storedPositionsOutsideTheViewFallBackIntoAGrid_data();
    void storedPositionsOutsideTheViewFallBackIntoAGrid();
    void movedIconsSurviveAPageSwitchAndReachTheTableOnClose();
    void missingOrUnreadablePicturesNeverStopTheDesktop();
    void closingWhenTheLayoutCannotBeWrittenDoesNotRaise();
    void rentalHintCountsEqualTheListUnderADepartmentRestriction();
    void hintLinesShowOnlyForListsThatExist();
    void enterOpensTheSelectedIconAndF5RefreshesTheHints();
    void iconsAlignToTheFocusedIcon();
    void moduleMenusAreMergedAndLeaveWithTheDesktopBehindModuleWindows();
    void switchDesktopTogglesWithTheEquipmentList();
};

void TestDesktop::positionsStayWithTheOperatorTheDesktopWasOpenedFor()
{
    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    // OpenDesktop builds and shows a real desktop on each login, and LoginDialog makes whatever
    // next holds the current operator, so each LoginStep can switch the user.
    main.OpenDesktop = [] {
        auto *desktop = new TDesktopFrm;
        desktop->Show();
        return desktop;
    };
    QString next = QStringLiteral("opa");
    main.LoginDialog = [&next](QWidget *) {
        SetTestOperator(QString(), next);
        return true;
    };
    TmainFrm frame;
    QVERIFY(frame.LoginStep());
    auto *desktop = qobject_cast<TDesktopFrm *>(frame.Desktop());
    QVERIFY(desktop);
    QCOMPARE(desktop->LoginId(), QStringLiteral("opa"));
    // The move is only held by the open desktop. The next LoginStep replaces the desktop, and the
    // layout must then be written under the login id the desktop was opened for, opa, and not
    // under the new operator.
    desktop->MoveIcon(QStringLiteral("RentListAction1"), QPoint(300, 200));

    // B logs in over A's session: A's icons are written for A, not for B.
    next = QStringLiteral("opb");
    QVERIFY(frame.LoginStep());
    QCOMPARE(DesktopLayout::Load(QStringLiteral("opa")).value(QStringLiteral("RentListAction1")),
             QPoint(300, 200));
    QVERIFY(
        !DesktopLayout::Load(QStringLiteral("opb")).contains(QStringLiteral("RentListAction1")));
    desktop = qobject_cast<TDesktopFrm *>(frame.Desktop());
    // opb's desktop falls back to its own placement instead of showing opa's move.
    QVERIFY(desktop->IconPosition(QStringLiteral("RentListAction1")) != QPoint(300, 200));

    next = QStringLiteral("opa");
    // Logging in as opa again reads the stored layout back, restoring the moved icon.
    QVERIFY(frame.LoginStep());
    desktop = qobject_cast<TDesktopFrm *>(frame.Desktop());
    QCOMPARE(desktop->IconPosition(QStringLiteral("RentListAction1")), QPoint(300, 200));
    frame.CloseChildren();
}

void TestDesktop::storedPositionsOutsideTheViewFallBackIntoAGrid_data()
{
    // The Menus value is stored raw as name=x,y lines separated by CRLF; each row stores one
    // variant for opa.
    QTest::addColumn<QString>("menus");
    QTest::addColumn<bool>("kept"); // the rental icon keeps its stored place
    QTest::newRow("nothing stored") << QString() << false;
    QTest::newRow("a place of its own") << QStringLiteral("RentListAction1=240,160") << true;
    // A stored 0,0 counts as unset and is laid out like a missing entry.
    QTest::newRow("the old default 0,0") << QStringLiteral("RentListAction1=0,0") << false;
    QTest::newRow("negative") << QStringLiteral("RentListAction1=-40,160") << false;
    QTest::newRow("beyond the screen") << QStringLiteral("RentListAction1=99999,20") << false;
    // An unparseable value and a line with no name=x,y form are ignored without any prompt, and
    // the icon falls back to the grid.
    QTest::newRow("not a number") << QStringLiteral("RentListAction1=abc,1\r\nbroken line")
                                  << false;
    QTest::newRow("every icon on one point")
        << QStringLiteral("MoveListAction1=0,0\r\nStateListAction1=0,0\r\nRentListAction1=0,0")
        << false;
}

void TestDesktop::storedPositionsOutsideTheViewFallBackIntoAGrid()
{
    QFETCH(QString, menus);
    QFETCH(bool, kept);
    // The stored value is written before the desktop is built, so the desktop reads it when it
    // lays out the icons.
    db().ExecSQL(QStringLiteral("update operator set Menus=:Menus where LoginId='opa'"),
                 {DBParam(QStringLiteral("Menus"), menus)});
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    TDesktopFrm desktop;
    desktop.show();

    QList<QPoint> seen;
    for (const char *name :
         {"MoveListAction1", "StateListAction1", "RentListAction1", "DiscardListAction1"}) {
        const QPoint at = desktop.IconPosition(QLatin1String(name));
        // A 64 by 64 icon cell must fit wholly inside the screen area, and no two icons may share
        // a point, even when every stored position is 0,0.
        QVERIFY2(screenArea().contains(QRect(at, QSize(64, 64))), name);
        QVERIFY2(!seen.contains(at), name); // a first layout is a grid, not a stack
        seen << at;
    }
    // Only the in-range row keeps 240,160; every rejected value moves the rental icon elsewhere.
    QCOMPARE(desktop.IconPosition(QStringLiteral("RentListAction1")) == QPoint(240, 160), kept);
}

void TestDesktop::movedIconsSurviveAPageSwitchAndReachTheTableOnClose()
{
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    TFakeModules modules;
    // Adding OpenPartList makes the parts page offer one icon, so the parts button is shown.
    modules.registerIn(main, EquipmentLists + QStringList{QStringLiteral("OpenPartList")});
    // A position of an action this installation does not offer is kept as it was.
    db().ExecSQL(QStringLiteral("update operator set Menus='OilitemEditAction1=50,60' "
                                "where LoginId='opa'"));
    {
        TDesktopFrm desktop;
        QVERIFY(desktop.btnParts1->isVisibleTo(&desktop));
        desktop.MoveIcon(QStringLiteral("MoveListAction1"), QPoint(420, 300));
        // Switching to the parts page and back must keep the unsaved move made on the equipment
        // page.
        desktop.ShowPage(Commands::TDesktopPage::Parts);
        QCOMPARE(desktop.lvIcons1->count(), 1);
        desktop.ShowPage(Commands::TDesktopPage::Equipment);
        QCOMPARE(desktop.IconPosition(QStringLiteral("MoveListAction1")), QPoint(420, 300));
        // Until the desktop is destroyed, the store still holds only the foreign entry that was
        // written at the start.
        QVERIFY(DesktopLayout::Load(QStringLiteral("opa")).size() == 1); // not written yet
    }
    // The destructor has written the layout by now: the move, the untouched foreign entry and a
    // position for the parts icon.
    const DesktopLayout::TPositions stored = DesktopLayout::Load(QStringLiteral("opa"));
    QCOMPARE(stored.value(QStringLiteral("MoveListAction1")), QPoint(420, 300));
    QCOMPARE(stored.value(QStringLiteral("OilitemEditAction1")), QPoint(50, 60));
    QVERIFY(stored.contains(QStringLiteral("PartListAction1")));
}

void TestDesktop::missingOrUnreadablePicturesNeverStopTheDesktop()
{
    // The guard collects prompts instead of showing them. Missing pictures must add none: the
    // title falls back to the application title text, and the exit button still gets an icon.
    TScriptedPromptsGuard prompts;
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    // The installation has none of the maker's pictures: the desktop draws its own, silently.
    TDesktopFrm desktop;
    QCOMPARE(desktop.imgTitle1->text(), Globals::AppTitle());
    QVERIFY(!desktop.btnExit1->icon().isNull());
    QVERIFY(prompts->texts().isEmpty());
    QCOMPARE(desktop.lblHello1->text(), QStringLiteral("您好! opa"));

    // A picture that is there but cannot be read is reported with its code.
    QTemporaryDir dir;
    // The file name is Z followed by the code. The file exists but holds no image, so LoadPicture
    // returns a null image and raises exactly one prompt whose text contains the code followed by
    // a colon.
    QFile broken(dir.filePath(QStringLiteral("Z902")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVERIFY(TDesktopFrm::LoadPicture(QStringLiteral("902"), dir.path()).isNull());
    QCOMPARE(prompts->texts().size(), 1);
    QVERIFY2(prompts->texts().first().contains(QStringLiteral("902:")),
             qPrintable(prompts->texts().first()));
}

void TestDesktop::closingWhenTheLayoutCannotBeWrittenDoesNotRaise()
{
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    auto desktop = std::make_unique<TDesktopFrm>();
    // Dropping the operator table makes writing the layout fail, so SaveLayout returns false
    // instead of raising.
    db().ExecSQL(QStringLiteral("drop table operator"));
    QVERIFY(!desktop->SaveLayout());
    desktop.reset(); // the destructor saves again, and must not raise either
}

void TestDesktop::rentalHintCountsEqualTheListUnderADepartmentRestriction()
{
    TScriptedPromptsGuard prompts;
    // Department codes nest by prefix: 1.1. lies under 1., while 2. is separate. Equipment 1 and 2
    // fall in the 1. tree and equipment 3 does not.
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values "
                                "(1, '1.', '机修'), (2, '1.1.', '机修一班'), (3, '2.', '仓库')"));
    db().ExecSQL(
        QStringLiteral("insert into equipments (Id, Code, EqiName, UseDeptId) values "
                       "(1, 'A1', '车床', 1), (2, 'A2', '钻床', 2), (3, 'B1', '铣床', 3)"));
    const QDate today = QDate::currentDate();
    int id = 0;
    // Each call adds a rental with the next id; ReturnDate stays null unless the rental is
    // returned, in which case it is today.
    auto rental = [&](int assetId, const QDate &end, bool returned) {
        db().ExecSQL(
            QStringLiteral("insert into rents (Id, AssetId, Lessee, EndDate, ReturnDate) "
                           "values (:Id, :AssetId, 'x', :EndDate, :ReturnDate)"),
            {DBParam(QStringLiteral("Id"), ++id), DBParam(QStringLiteral("AssetId"), assetId),
             DBParam(QStringLiteral("EndDate"), end),
             DBParam(QStringLiteral("ReturnDate"), returned ? QVariant(today) : QVariant())});
    };
    // Each asset gets three rentals. Under the 1. restriction only assets 1 and 2 count: due this
    // week = 2 (today's rental of each), overdue = 2 × 2 = 4 (today's and the 10-day-old open
    // one); returned rentals count for neither.
    for (int asset : {1, 2, 3}) {
        rental(asset, today, false);              // due today: this week and overdue
        rental(asset, today.addDays(-10), false); // overdue only
        rental(asset, today.addDays(-10), true);  // returned
    }

    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    // RegisterModules runs after the fakes and supplies the rental hint line that is checked
    // below.
    RegisterModules(main); // the rentals' own hint line
    SetTestOperator(QStringLiteral(",156,"), QStringLiteral("opa"));
    // opa sees the equipment of 机修 and below it.
    TDeptData repairs;
    repairs.Id = 1;
    repairs.Code = QStringLiteral("1.");
    // Restricting the code right to department 1 limits both the list and the hint to equipment
    // under that department.
    CurrentCodeRight().Depts = {repairs};

    TDesktopFrm desktop;
    // A fresh list per option returns Find's row count, so the hint is checked against what the
    // list itself shows, not against fixed numbers.
    auto listRows = [](TRentWhere::TOption option) {
        TRentListFrm list;
        list.cbbOption1->setCurrentIndex(option);
        return list.Find();
    };
    const int due = listRows(TRentWhere::DueThisWeek);
    const int overdue = listRows(TRentWhere::Overdue);
    QCOMPARE(due, 2);
    QCOMPARE(overdue, 4);
    QVERIFY(hintTexts(desktop).contains(
        QStringLiteral("设备租赁记录, 到期(%1), 超期(%2).").arg(due).arg(overdue)));
}

void TestDesktop::hintLinesShowOnlyForListsThatExist()
{
    TOperatorGuard op(QStringLiteral("opa"), QStringLiteral(",156,"));
    TMain main;
    RegisterModules(main);
    // Built with only the real modules, the desktop shows a hint line for each list that is
    // registered, in a fixed order.
    TDesktopFrm desktop;
    // The movements, rentals, accidents and the parts consumption exist; the repair register does
    // not yet, so its fixed line is not offered. No equipment runs, so that line is left out.
    const QStringList movements{QStringLiteral("设备调拨台账, 待审核(0)"), QStringLiteral("设备状态变动, 待审核(0) ."),
                                QStringLiteral("设备租赁记录, 到期(0), 超期(0)."),
                                QStringLiteral("设备报废台账, 待审核(0).")};
    QCOMPARE(hintTexts(desktop),
             movements + QStringList({QStringLiteral("设备事故台账"), QStringLiteral("备件消耗统计")}));
    // Empty callbacks are enough for these lists to count as existing, but their lines only appear
    // after RefreshHints, and they are inserted at fixed places in the order, not appended.
    main.Register(QStringLiteral("OpenRepairList"), [] {});
    main.Register(QStringLiteral("OpenCheckupList"), [] {});
    desktop.RefreshHints();
    QCOMPARE(hintTexts(desktop),
             (movements + QStringList{QStringLiteral("特种设备检定流水账"), QStringLiteral("设备事故台账"),
                                      QStringLiteral("设备维修台账"), QStringLiteral("备件消耗统计")}));
    // The store's lines show at 0 too: nothing waits.
    desktop.ShowPage(Commands::TDesktopPage::Parts);
    QCOMPARE(hintTexts(desktop),
             (QStringList{QStringLiteral("备件库存低于下限 0, 在途申购 0."),
                          QStringLiteral("备件入库 0 张等待审核."), QStringLiteral("备件出库 0 张等待审核."),
                          QStringLiteral("备件领用 0 张等待审核."), QStringLiteral("备件申购 0 张等待审核.")}));
}

void TestDesktop::enterOpensTheSelectedIconAndF5RefreshesTheHints()
{
    TScriptedPromptsGuard prompts;
    // The rental and transfer lists' rights.
    TOperatorGuard op(QStringLiteral("opa"), QStringLiteral(",156,203,"));
    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    // The hint's counts lambda reads pending by reference, so changing pending and pressing F5
    // shows the new value without registering the hint again.
    int pending = 3;
    DesktopHints::THint moves;
    moves.operation = QStringLiteral("OpenMoveList");
    moves.text = QStringLiteral("设备调拨台账, 待审核(%1)");
    moves.counts = [&pending] {
        return QList<int>{pending};
    };
    // The hint is registered through a static call, not on this desktop or main; it is removed at
    // the end so it does not remain for later tests.
    DesktopHints::Register(moves);
    TDesktopFrm desktop;
    desktop.show();
    // The window must be exposed before key clicks are sent to its focused views.
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));

    QListWidgetItem *rent =
        desktop.lvIcons1->findItems(QStringLiteral("设备租赁"), Qt::MatchExactly).value(0);
    QVERIFY(rent);
    desktop.lvIcons1->setFocus();
    desktop.lvIcons1->setCurrentItem(rent);
    // Return on the current icon runs its operation once through the fake module.
    QTest::keyClick(desktop.lvIcons1, Qt::Key_Return);
    QCOMPARE(modules.opened.value(QStringLiteral("OpenRentList")), 1);

    QVERIFY(hintTexts(desktop).contains(QStringLiteral("设备调拨台账, 待审核(3)")));
    pending = 5;
    QTest::keyClick(desktop.lvIcons1, Qt::Key_F5);
    QVERIFY(hintTexts(desktop).contains(QStringLiteral("设备调拨台账, 待审核(5)")));

    // Enter on a hint opens its list.
    desktop.tvHints1->setFocus();
    // The first hint line is the transfer hint, so Return on it opens OpenMoveList.
    desktop.tvHints1->setCurrentItem(desktop.tvHints1->topLevelItem(0));
    QTest::keyClick(desktop.tvHints1, Qt::Key_Return);
    QCOMPARE(modules.opened.value(QStringLiteral("OpenMoveList")), 1);
    DesktopHints::Unregister(QStringLiteral("OpenMoveList"));
}

void TestDesktop::iconsAlignToTheFocusedIcon()
{
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    TFakeModules modules;
    modules.registerIn(main, EquipmentLists);
    TDesktopFrm desktop;
    // The icons are placed at known points so the alignment results can be traced exactly.
    desktop.MoveIcon(QStringLiteral("MoveListAction1"), QPoint(100, 40));
    desktop.MoveIcon(QStringLiteral("StateListAction1"), QPoint(300, 90));
    desktop.MoveIcon(QStringLiteral("RentListAction1"), QPoint(500, 200));
    QListWidget *view = desktop.lvIcons1;
    view->clearSelection();
    // Open needs a selected icon; with a single selection aligning stays disabled, since it needs
    // other icons to align to the focused one.
    QCOMPARE(desktop.actOpen1->isEnabled(), false);
    view->item(0)->setSelected(true);
    QVERIFY(desktop.actOpen1->isEnabled() && !desktop.actAlignTop1->isEnabled());
    view->item(1)->setSelected(true);
    // Item 1 becomes current without changing the selection. It is the focused icon whose
    // coordinate the others take.
    view->setCurrentItem(view->item(1), QItemSelectionModel::NoUpdate);
    desktop.actAlignTop1->trigger();
    // Align top copies the focused icon's y to each selected icon: (100,40) becomes (100,90).
    // Align left then copies its x, giving (300,90); the unselected rental icon stays at
    // (500,200).
    QCOMPARE(desktop.IconPosition(QStringLiteral("MoveListAction1")), QPoint(100, 90));
    desktop.actAlignLeft1->trigger();
    QCOMPARE(desktop.IconPosition(QStringLiteral("MoveListAction1")), QPoint(300, 90));
    QCOMPARE(desktop.IconPosition(QStringLiteral("RentListAction1")), QPoint(500, 200));
}

void TestDesktop::moduleMenusAreMergedAndLeaveWithTheDesktopBehindModuleWindows()
{
    TOperatorGuard op(QStringLiteral("sa"), QString());
    TMain main;
    RegisterModules(main);
    main.LoginDialog = [](QWidget *) {
        return true;
    };
    TmainFrm frame;
    frame.show();
    QVERIFY(frame.LoginStep());
    auto *desktop = qobject_cast<TDesktopFrm *>(frame.Desktop());
    QVERIFY(desktop);
    QCOMPARE(VisibleMenuTitles(frame),
             (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("设备(&B)"), QStringLiteral("备件(&J)"),
                          QStringLiteral("工具(&T)"), QStringLiteral("帮助(&H)")}));
    QStringList offered;
    // The commands are refreshed before reading so each one's visibility reflects which windows
    // exist.
    desktop->RefreshCommands();
    for (QAction *a : desktop->mnuEquipment1->actions())
        if (a->isVisible() && !a->isSeparator())
            offered << a->text();
    // Only the commands whose windows exist.
    QCOMPARE(offered, (QStringList{QStringLiteral("设备分类"), QStringLiteral("设备状态"),
                                   QStringLiteral("设备标识"),
                                   QStringLiteral("设备登记"), QStringLiteral("设备台账"),
                                   QStringLiteral("设备变更"), QStringLiteral("设备维修"),
                                   QStringLiteral("设备事故"),
                                   QStringLiteral("设备运行"), QStringLiteral("运行中的设备"),
                                   QStringLiteral("设备备件"),
                                   QStringLiteral("设备与备件"), QStringLiteral("设备附件"),
                                   QStringLiteral("修改日志")}));
    // The change submenu is looked up by object name; each kind of change is followed by its query
    // command.
    auto *change = desktop->findChild<QMenu *>(QStringLiteral("mnuChange1"));
    QStringList changes;
    for (QAction *a : change->actions())
        if (a->isVisible())
            changes << a->text();
    QCOMPARE(changes, (QStringList{QStringLiteral("设备调拨"), QStringLiteral("设备调拨查询"),
                                   QStringLiteral("设备租赁"), QStringLiteral("设备租赁查询"),
                                   QStringLiteral("设备报废"), QStringLiteral("设备报废查询"),
                                   QStringLiteral("状态变更"), QStringLiteral("状态变更查询")}));

    // The desktop fills the workspace, and a module window opening over it leaves it so.
    const QRect workspace = frame.MDIClient->viewport()->rect();
    // The desktop's sub-window fills the viewport, and opening a module window through ShowChild
    // makes that window active without moving or resizing the desktop.
    QCOMPARE(desktop->SubWindow()->geometry(), workspace);
    QWidget *module = main.ShowChild(new QWidget);
    QCOMPARE(frame.MDIClient->activeSubWindow()->widget(), module);
    QCOMPARE(desktop->SubWindow()->geometry(), workspace);
    // Activating the desktop brings its menus, not the desktop over the module window.
    frame.MDIClient->setActiveSubWindow(desktop->SubWindow());
    // Processing events lets the activation merge the desktop's menus into the main menu bar
    // before the titles are read.
    QCoreApplication::processEvents();
    QCOMPARE(VisibleMenuTitles(frame).value(1), QStringLiteral("设备(&B)"));
    // The point at the module's center must still hit the module's sub-window, which shows that
    // activating the desktop did not raise it over the module.
    const QPoint inModule = module->mapTo(frame.MDIClient->viewport(), module->rect().center());
    QWidget *hit = frame.MDIClient->viewport()->childAt(inModule);
    QVERIFY(hit == module->parentWidget() || module->parentWidget()->isAncestorOf(hit));

    frame.CloseChildren();
    // CloseChildren removes the desktop; merging the menus afterwards must drop the equipment menu
    // it contributed.
    QVERIFY(!frame.Desktop());
    frame.MergeChildMenus();
    QVERIFY(!VisibleMenuTitles(frame).contains(QStringLiteral("设备(&B)")));
}

void TestDesktop::switchDesktopTogglesWithTheEquipmentList()
{
    TOperatorGuard op(QStringLiteral("opa"), QString());
    TMain main;
    RegisterModules(main);
    main.LoginDialog = [](QWidget *) {
        return true;
    };
    TmainFrm frame;
    QVERIFY(frame.LoginStep());
    QVERIFY(frame.Desktop());

    QPointer<QWidget> list;
    // OpenAssetList returns the shown child, and a QPointer tracks it so its deletion can be
    // observed.
    main.OpenAssetList = [&main, &list] {
        list = main.ShowChild(new QWidget);
        return list.data();
    };
    // The first switch closes the desktop and opens the equipment list; the second closes the list
    // and opens the desktop again.
    frame.SwitchDesktop();
    QVERIFY(!frame.Desktop());
    QVERIFY(list);
    frame.SwitchDesktop();
    // The list is removed through deferred deletion, so posted deletes are processed before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.Desktop());
    QVERIFY(!list);
    frame.CloseChildren();
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
