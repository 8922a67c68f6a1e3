// The base windows: placement at the cursor, resizing zones of borderless windows, help topics,
// the close query of dialogs, Ctrl+Enter and Esc, and the life of modeless windows.

#include "AInfoDlg.h"
#include "Facade.h"
#include "HelpFrm.h"
#include "Layout.h"
#include "ListUnit.h"
#include "Prompts.h"
#include "Win.h"
#include "aDlg.h"
#include "dzEdit.h"
#include "dzLib.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

using namespace Layouting;

// A dialog that refuses OK until its quantity is filled in.
class TQtyDlgFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // The quantity edit is laid out as one labelled row in the dialog's client area.
    TQtyDlgFrm()
    {
        Qty = new TdzEdit(etInteger);
        Qty->setObjectName(QStringLiteral("edtQty1"));
        Form{"数量", Qty}.attachTo(this);
    }
    TdzEdit *Qty;
    // Counts Validate calls, so tests can tell the OK path from Cancel and Esc.
    int validations = 0;

protected:
    // A quantity of zero or below shows a message and returns false, which keeps the dialog open.
    bool Validate() override
    {
        ++validations;
        if (Qty->AsInteger() <= 0) {
            ShowInfo(QStringLiteral("请输入数量"));
            return false;
        }
        return true;
    }
};

// An editor with unsaved changes that the user decides to keep open.
class TKeepOpenFrm : public TWinFrm
{
    Q_OBJECT
public:
    // CloseQuery returns !keep and counts each call in asked.
    bool keep = true;
    int asked = 0;

protected:
    bool CloseQuery() override
    {
        ++asked;
        return !keep;
    }
};

// Left without an object name, so its help topic must come from the class name.
class TDemoListFrm : public TListFrm
{
    Q_OBJECT
public:
    using TListFrm::TListFrm;
};

class tst_BaseWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placementAtCursor_data();
    void placementAtCursor();
    void resizeZones_data();
    void resizeZones();
    void helpTopicIsComponentNameWithoutFrm();
    void helpWindowFallsBackToContents();
    void helpFromModalDialogIsUsableAtOnce();
    void linkTheDesktopCannotOpenIsReported();
    void tallDialogScrollsInsideTheScreen();
    void closeQueryKeepsDialogOpenOnInvalidInput();
    void closeQueryNotAskedOnCancel();
    void ctrlEnterPressesOkAndEscCancels();
    void infoDialogCloseButton();
    void modelessWindowFreesItself();
    void mdiChildOpensInWorkspaceAndFreesItself();
    void listWindowTakesMainWindowAreaInset();
};

// From these rows: x = cursor.x − width/2, kept between left+20 and right−20−width; y = cursor.y −
// height/2, kept between top+20 and bottom−50−height. For example, at (1900,540) x is 1600, capped
// at 1920−20−600 = 1300.
void tst_BaseWindows::placementAtCursor_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    const QRect hd(0, 0, 1920, 1080);
    QTest::newRow("centred at the cursor")
        << hd << QPoint(960, 540) << QSize(600, 400) << QPoint(660, 340);
    QTest::newRow("600 wide, cursor 100 from the left")
        << hd << QPoint(100, 540) << QSize(600, 400) << QPoint(20, 340);
    QTest::newRow("cursor at the right edge")
        << hd << QPoint(1900, 540) << QSize(600, 400) << QPoint(1300, 340);
    QTest::newRow("exactly 20 from the right stays")
        << hd << QPoint(1600, 540) << QSize(600, 400) << QPoint(1300, 340);
    QTest::newRow("cursor near the top")
        << hd << QPoint(960, 10) << QSize(600, 400) << QPoint(660, 20);
    QTest::newRow("cursor near the bottom keeps 50")
        << hd << QPoint(960, 1070) << QSize(600, 400) << QPoint(660, 630);
    QTest::newRow("bottom exactly 50 above stays")
        << hd << QPoint(960, 830) << QSize(600, 400) << QPoint(660, 630);
    QTest::newRow("odd size halves down")
        << hd << QPoint(500, 500) << QSize(301, 201) << QPoint(350, 400);
    // Limits follow the given screen: 1980−300 = 1680 is raised to 1920+20 = 1940, and at the
    // bottom 1000−200 = 800 is lowered to 1024−50−400 = 574.
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << QPoint(1980, 500) << QSize(600, 400) << QPoint(1940, 300);
    QTest::newRow("second screen, bottom")
        << QRect(1920, 0, 1280, 1024) << QPoint(2500, 1000) << QSize(600, 400) << QPoint(2200, 574);
}

void tst_BaseWindows::placementAtCursor()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, cursor);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(TaFrm::CursorPlacement(cursor, size, screen), expected);
}

// From these rows, corners reach 9 px in from both sides (9 and 191 count, 190 does not), and
// edges reach 4 px (4 and 196 count, 5 does not).
void tst_BaseWindows::resizeZones_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("edges");
    const int T = Qt::TopEdge, B = Qt::BottomEdge, L = Qt::LeftEdge, R = Qt::RightEdge;
    // A 200 x 100 window.
    QTest::newRow("top-left corner") << QPoint(9, 9) << (T | L);
    QTest::newRow("top-right corner") << QPoint(191, 9) << (T | R);
    QTest::newRow("x=190 is not the right corner") << QPoint(190, 9) << 0;
    QTest::newRow("bottom-right corner") << QPoint(191, 91) << (B | R);
    QTest::newRow("bottom-left corner") << QPoint(9, 91) << (B | L);
    QTest::newRow("left edge") << QPoint(4, 50) << L;
    QTest::newRow("x=5 is inside") << QPoint(5, 50) << 0;
    QTest::newRow("top edge") << QPoint(100, 4) << T;
    QTest::newRow("right edge") << QPoint(196, 50) << R;
    QTest::newRow("bottom edge") << QPoint(100, 96) << B;
    QTest::newRow("middle") << QPoint(100, 50) << 0;
}

void tst_BaseWindows::resizeZones()
{
    QFETCH(QPoint, pos);
    QFETCH(int, edges);
    // Cast to int so the returned edge flags compare with the plain values in the data.
    QCOMPARE(int(TaFrm::ResizeZone(pos, QSize(200, 100))), edges);
}

void tst_BaseWindows::helpTopicIsComponentNameWithoutFrm()
{
    // The Frm suffix is cut off; a name that is only "Frm" leaves no topic.
    QCOMPARE(TaFrm::HelpTopicFor(QStringLiteral("PartListFrm")), QStringLiteral("PartList"));
    QCOMPARE(TaFrm::HelpTopicFor(QStringLiteral("Frm")), QString());

    // F1 in a window named PartListFrm asks for the topic PartList.
    TWinFrm win;
    win.setObjectName(QStringLiteral("PartListFrm"));
    auto *edit = new TdzEdit;
    Column{edit}.attachTo(&win);
    win.show();
    QVERIFY(QTest::qWaitForWindowActive(&win));
    edit->setFocus();
    // F1 pressed in a child edit is handled by its window, using the window's object name.
    QTest::keyClick(edit, Qt::Key_F1);
    QCOMPARE(THelpFrm::LastTopic(), QStringLiteral("PartList"));

    // Without an object name the class name stands in.
    TDemoListFrm list;
    QCOMPARE(list.HelpTopic(), QStringLiteral("DemoList"));

    // The dialog's help button opens the dialog's own topic.
    TQtyDlgFrm dlg;
    dlg.setObjectName(QStringLiteral("QtyDlgFrm"));
    dlg.HelpBtn1->click();
    QCOMPARE(THelpFrm::LastTopic(), QStringLiteral("QtyDlg"));
    // The help window is a single shared instance; deleting it keeps later tests from finding it
    // already open.
    delete THelpFrm::Instance();
}

void tst_BaseWindows::helpWindowFallsBackToContents()
{
    QVERIFY2(!THelpFrm::TopicFile(QStringLiteral("faq")).isEmpty(), "faq page installed");
    QVERIFY(!THelpFrm::TopicFile(QStringLiteral("index")).isEmpty());
    // A topic with a parent-directory step gets no file.
    QVERIFY(THelpFrm::TopicFile(QStringLiteral("../help/faq")).isEmpty());

    THelpFrm *help = THelpFrm::ShowTopic(QStringLiteral("faq"));
    QCOMPARE(help->Topic(), QStringLiteral("faq"));
    QVERIFY(help->Browser1->toPlainText().contains(QStringLiteral("常见问题")));
    QVERIFY(!help->NoteLabel1->isVisible());

    // An unknown topic reuses the same window, shows the index and names the missing topic in the
    // note.
    QCOMPARE(THelpFrm::ShowTopic(QStringLiteral("NoSuchWindow")), help);
    QCOMPARE(help->Topic(), QStringLiteral("index"));
    QVERIFY(help->NoteLabel1->isVisible());
    QVERIFY(help->NoteLabel1->text().contains(QStringLiteral("NoSuchWindow")));
    delete help;
}

void tst_BaseWindows::helpFromModalDialogIsUsableAtOnce()
{
    TQtyDlgFrm dlg;
    dlg.setObjectName(QStringLiteral("QtyDlgFrm"));
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(&dlg, Qt::Key_F1);
    QPointer<THelpFrm> help = THelpFrm::Instance();
    QVERIFY(help);
    // Not blocked by the modal dialog: it is the dialog's own window and takes the focus.
    QCOMPARE(help->parentWidget(), &dlg);
    QVERIFY(help->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(help));

    // Asked again while open (and behind the dialog), the same window comes to the front.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(THelpFrm::ShowTopic(QStringLiteral("faq")), help.data());
    QVERIFY(QTest::qWaitForWindowActive(help));

    // Once the dialog is gone, help opens under the program again.
    dlg.hide();
    THelpFrm::ShowTopic(QStringLiteral("faq"));
    QVERIFY(THelpFrm::Instance()->parentWidget() != &dlg);
    delete THelpFrm::Instance();
}

// Stands in for the desktop's browser.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Registered through QDesktopServices::setUrlHandler, which calls this slot with each https
    // URL.
    void open(const QUrl &url) { opened << url; }
};

void tst_BaseWindows::linkTheDesktopCannotOpenIsReported()
{
    TScriptedPromptsGuard prompts;
    // The offscreen desktop has no program for web pages.
    const QUrl page(QStringLiteral("https://plantdesk.invalid/faq"));
    // Failing to open gives exactly one error prompt that shows the URL.
    QVERIFY(!OpenUrl(page));
    QCOMPARE(prompts->shown.size(), 1);
    QCOMPARE(prompts->shown[0].kind, TPromptKind::Error);
    QVERIFY(prompts->lastText().contains(page.toDisplayString()));

    // A link in a help page goes to the desktop too, and is reported alike.
    THelpFrm *help = THelpFrm::ShowTopic(QStringLiteral("faq"));
    Q_EMIT help->Browser1->anchorClicked(page);
    QCOMPARE(prompts->shown.size(), 2);
    QCOMPARE(help->Topic(), QStringLiteral("faq"));

    // A desktop that opens it says nothing.
    TUrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QVERIFY(OpenUrl(page));
    // Removed before the checks, so other tests do not see the catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.opened, QList<QUrl>{page});
    QCOMPARE(prompts->shown.size(), 2);

    // Links between topics stay in the help window.
    Q_EMIT help->Browser1->anchorClicked(QUrl(QStringLiteral("index.html")));
    QCOMPARE(help->Topic(), QStringLiteral("index"));
    QCOMPARE(prompts->shown.size(), 2);
    delete help;
}

void tst_BaseWindows::tallDialogScrollsInsideTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TADlgFrm dlg;
    // Fixed-size dialogs offer neither minimise nor maximise.
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    auto *tall = new QWidget;
    // Twice the screen's height forces the content taller than the available area.
    tall->setMinimumSize(area.width() / 2, area.height() * 2);
    auto *first = new TdzEdit;
    Column{first, tall}.attachTo(&dlg);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY2(area.contains(dlg.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(dlg.x())
                                                                .arg(dlg.y())
                                                                .arg(dlg.width())
                                                                .arg(dlg.height())));
    auto *scroll = dlg.findChild<QScrollArea *>(QStringLiteral("ClientScroll"));
    QVERIFY(scroll);
    QVERIFY(scroll->isAncestorOf(first));
    // OK stays outside the scroll area, so it remains visible while the content scrolls.
    QVERIFY(dlg.OkBtn1->isVisible() && !scroll->isAncestorOf(dlg.OkBtn1));
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // A dialog that fits keeps its fixed size and no scroll area.
    TADlgFrm small;
    Column{new TdzEdit}.attachTo(&small);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QVERIFY(!small.findChild<QScrollArea *>());
    // A dialog that fits keeps a fixed size: its minimum equals its maximum.
    QCOMPARE(small.minimumSize(), small.maximumSize());
}

void tst_BaseWindows::closeQueryKeepsDialogOpenOnInvalidInput()
{
    TScriptedPromptsGuard prompts;
    TQtyDlgFrm dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // OK runs Validate once; refusal keeps the dialog shown, not accepted.
    dlg.OkBtn1->click();
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.validations, 1);
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n请输入数量\t"));
    QVERIFY(dlg.ModalResult() != QDialog::Accepted);

    dlg.Qty->SetAsInteger(3);
    dlg.OkBtn1->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.ModalResult(), int(QDialog::Accepted));
}

void tst_BaseWindows::closeQueryNotAskedOnCancel()
{
    TScriptedPromptsGuard prompts;
    TQtyDlgFrm dlg;
    dlg.show();
    // Cancel closes without calling Validate or showing a prompt.
    dlg.CancelBtn1->click();
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.validations, 0);
    QCOMPARE(dlg.ModalResult(), int(QDialog::Rejected));
    QVERIFY(prompts->shown.isEmpty());
}

void tst_BaseWindows::ctrlEnterPressesOkAndEscCancels()
{
    TScriptedPromptsGuard prompts;
    {
        TQtyDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.Qty->setFocus();
        QTest::keyClicks(dlg.Qty, QStringLiteral("5"));
        // Ctrl+Enter acts as OK and still goes through Validate.
        QTest::keyClick(dlg.Qty, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dlg.validations, 1);
        QCOMPARE(dlg.ModalResult(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
    }
    {
        // A plain Enter only moves on; it never closes the dialog.
        TQtyDlgFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.Qty->setFocus();
        QTest::keyClick(dlg.Qty, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.validations, 0);
        // Plain Enter may have moved focus, so Esc goes to whichever widget now has it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.ModalResult(), int(QDialog::Rejected));
    }
}

void tst_BaseWindows::infoDialogCloseButton()
{
    TAInfoDlgFrm dlg;
    QCOMPARE(dlg.CloseBtn1->text(), QStringLiteral("关闭"));
    QCOMPARE(dlg.HelpBtn1->text(), QStringLiteral("帮助"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.ModalResult(), int(QDialog::Rejected));
}

void tst_BaseWindows::modelessWindowFreesItself()
{
    QPointer<TWinFrm> win = new TWinFrm;
    QCOMPARE(win->size(), QSize(TWinFrm::DefaultWidth, TWinFrm::DefaultHeight));
    win->Show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    // Esc does not close a modeless window.
    QTest::keyClick(win, Qt::Key_Escape);
    QVERIFY(win && win->isVisible());
    win->close();
    // Closing frees the window later, so QTRY waits for the QPointer to turn null.
    QTRY_VERIFY(win.isNull());
}

void tst_BaseWindows::mdiChildOpensInWorkspaceAndFreesItself()
{
    TMain facade;
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1200, 800);
    // With a workspace set, Show opens the window as a child in that area.
    facade.SetWorkspace(area);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QPointer<TWinFrm> win = new TWinFrm;
    win->setWindowTitle(QStringLiteral("设备调拨"));
    win->Show();
    QPointer<QMdiSubWindow> sub = win->SubWindow();
    QVERIFY(sub);
    QCOMPARE(area->subWindowList().size(), 1);
    QCOMPARE(area->activeSubWindow(), sub.data());
    QCOMPARE(win->size(), QSize(TWinFrm::DefaultWidth, TWinFrm::DefaultHeight));

    // Closing the frame frees the window and the frame.
    sub->close();
    QTRY_VERIFY(win.isNull() && sub.isNull());
    QVERIFY(area->subWindowList().isEmpty());

    // The window closing itself takes its frame along.
    QPointer<TWinFrm> second = new TWinFrm;
    second->Show();
    QPointer<QMdiSubWindow> sub2 = second->SubWindow();
    second->close();
    QTRY_VERIFY(second.isNull() && sub2.isNull());

    // A close query that refuses keeps the window and its frame.
    QPointer<TKeepOpenFrm> editor = new TKeepOpenFrm;
    editor->Show();
    QPointer<QMdiSubWindow> sub3 = editor->SubWindow();
    QVERIFY(!sub3->close());
    // Runs any pending deletion at once, so the check below would see a window freed despite the
    // refusal.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(editor && sub3 && editor->isVisible());
    QCOMPARE(editor->asked, 1);
    editor->keep = false;
    QVERIFY(sub3->close());
    QTRY_VERIFY(editor.isNull() && sub3.isNull());
}

void tst_BaseWindows::listWindowTakesMainWindowAreaInset()
{
    // The rectangle shrinks by 50 on each side: 10+50 = 60, 20+50 = 70, 1000−100 = 900, 700−100 =
    // 600.
    QCOMPARE(TListFrm::InsetRect(QRect(10, 20, 1000, 700)), QRect(60, 70, 900, 600));

    TMain facade;
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.setGeometry(0, 0, 1400, 900);
    facade.SetWorkspace(area);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    auto *list = new TDemoListFrm;
    list->Show();
    QMdiSubWindow *sub = list->SubWindow();
    QVERIFY(sub);
    // The inset of the 1400×900 main window is 50,50 and 1300×800, mapped into the viewport's
    // coordinates and clipped to the viewport.
    const QRect expected = QRect(area->viewport()->mapFrom(&main, QPoint(50, 50)), QSize(1300, 800))
                               .intersected(area->viewport()->rect());
    QCOMPARE(sub->geometry(), expected);
    sub->close();
}

QTEST_MAIN(tst_BaseWindows)
#include "tst_basewindows.moc"
