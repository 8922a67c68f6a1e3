/*
 * Holds the shared base of the application's windows. It gives them the form font, F1 help and
 * Ctrl+Enter for the OK button. When a window first shows, it is focused, placed and fitted to the
 * screen. Every close is checked through CloseQuery, and borderless windows can be resized from
 * their edges. showEvent runs FocusFirstField, PlaceWindow and FitToScreen in that order, so the
 * placed window is then pulled back into the screen's work area. Escape goes to the cancel button
 * or rejects a modal window, and plain Enter is left to the focused control. Free helpers lay out
 * the client, bevel and button bar, hide a button row whose buttons moved elsewhere, and wrap the
 * client in a scroll area.
 */
#include "a.h"

#include "Facade.h"
#include "HelpFrm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QWindow>

namespace {
QFont formFont()
{
    // The forms were laid out for a 12-pixel Song face; the CJK sans faces of a Linux desktop
    // stand in when no Song face is installed.
    QFont font;
    // The families are tried in this order, so the first face that is installed is used.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Droid Sans Fallback")});
    // A pixel size, unlike a point size, keeps the 12-pixel layout independent of the logical DPI.
    font.setPixelSize(12);
    return font;
}

bool pressable(QAbstractButton *b)
{
    // A null, disabled or hidden button is never clicked by a shortcut or by Escape. Visibility is
    // judged relative to the window, so it holds before the window is shown.
    return b && b->isEnabled() && b->isVisibleTo(b->window());
}
} // namespace

QScreen *TaFrm::CursorScreen()
{
    // Takes the screen under the mouse and falls back to the primary screen when no screen
    // contains the cursor.
    if (QScreen *s = QGuiApplication::screenAt(QCursor::pos()))
        return s;
    return QGuiApplication::primaryScreen();
}

TaFrm::TaFrm(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // The window colour of the palette is the desktop's button face.
    setFont(formFont());

    // Shortcuts bound to the window and its children, so windows side by side in the workspace
    // each answer for themselves.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(QString()); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *ok = new QShortcut(keys, this);
        ok->setContext(Qt::WidgetWithChildrenShortcut);
        connect(ok, &QShortcut::activated, this, [this] {
            if (pressable(m_okButton))
                m_okButton->click();
        });
    }
}

TaFrm::~TaFrm() = default;

// The object name wins; otherwise the class name is used without a leading T, so an unnamed
// TSortFrm would give SortFrm.
QString TaFrm::ComponentName() const
{
    if (!objectName().isEmpty())
        return objectName();
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

QString TaFrm::HelpTopicFor(const QString &componentName)
{
    // Drops the last three characters (the "Frm"): SortFrm gives Sort, and a name of three
    // characters or fewer gives an empty topic.
    return componentName.left(qMax(0, componentName.size() - 3));
}

QStringList TaFrm::HelpTopics() const
{
    // The window's own topic comes first. Then each class up the hierarchy, stopping before TaFrm,
    // whose name without the T ends in Frm adds its topic. Empty and repeated topics are skipped,
    // so TSortFrm adds Sort only once.
    QStringList topics{HelpTopic()};
    for (const QMetaObject *m = metaObject(); m && m != &TaFrm::staticMetaObject;
         m = m->superClass()) {
        QString name = QString::fromLatin1(m->className());
        if (name.startsWith(QLatin1Char('T')))
            name.remove(0, 1);
        if (!name.endsWith(QLatin1String("Frm")))
            continue;
        const QString topic = HelpTopicFor(name);
        if (!topic.isEmpty() && !topics.contains(topic))
            topics << topic;
    }
    return topics;
}

void TaFrm::ShowHelp(const QString &topic)
{
    // An empty topic means the window's own topic.
    THelpFrm::ShowTopic(topic.isEmpty() ? HelpTopic() : topic, this);
}

void TaFrm::SetBorderless(bool borderless)
{
    setWindowFlag(Qt::FramelessWindowHint, borderless);
    // Mouse tracking delivers moves without a held button, so mouseMoveEvent can show the edge
    // cursors as the pointer passes.
    setMouseTracking(borderless);
}

bool TaFrm::Borderless() const
{
    return windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool TaFrm::IsMdiChild() const
{
    // This is true only when the direct parent is an MDI frame, as TWinFrm::Show makes it.
    return qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
}

// Example: on a 1920×1080 screen at (1920,0), with the cursor at (2000,500) and a 400×300 window,
// cx is 80. Then left = 80-200 = -120, which is below 0, so left becomes 20. top = 350, and
// 350+300 stays within 1080-50. The result is (1940,350). The margins differ on purpose: 20 pixels
// on the sides and top, and 50 at the bottom.
QPoint TaFrm::CursorPlacement(const QPoint &cursor, const QSize &size, const QRect &screen)
{
    // Screen-relative arithmetic, so a second monitor left of or above the first works alike.
    const int cx = cursor.x() - screen.left();
    const int cy = cursor.y() - screen.top();
    int left = cx - size.width() / 2;
    if (left < 0)
        left = 20;
    else if (left > screen.width() - size.width() - 20)
        left = screen.width() - size.width() - 20;
    int top = cy - size.height() / 2;
    if (top < 0)
        top = 20;
    else if (top + size.height() > screen.height() - 50)
        top = screen.height() - size.height() - 50;
    return {screen.left() + left, screen.top() + top};
}

Qt::Edges TaFrm::ResizeZone(const QPoint &pos, const QSize &size)
{
    // Corners take a 10-pixel square and are tested before edges, which take 5 pixels. In an
    // 800×600 window, (796,300) is RightEdge, (796,595) is the bottom-right corner, and (795,300)
    // is no zone.
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    if (x <= 9 && y <= 9)
        return Qt::TopEdge | Qt::LeftEdge;
    if (x > w - 10 && y < 10)
        return Qt::TopEdge | Qt::RightEdge;
    if (x > w - 10 && y > h - 10)
        return Qt::BottomEdge | Qt::RightEdge;
    if (x < 10 && y > h - 10)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (x <= 4)
        return Qt::LeftEdge;
    if (y <= 4)
        return Qt::TopEdge;
    if (x > w - 5)
        return Qt::RightEdge;
    if (y > h - 5)
        return Qt::BottomEdge;
    return {};
}

QWidget *TaFrm::MainWindow()
{
    // Returns the top-level window that holds the main workspace, or null when there is no main
    // object or no workspace.
    if (TMain *main = TMain::Instance())
        if (QMdiArea *ws = main->Workspace())
            return ws->window();
    return nullptr;
}

void TaFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show that comes from the window system (restoring a window), or a window embedded in
    // another widget, skips focusing and placing.
    if (isWindow() && !event->spontaneous()) {
        FocusFirstField();
        PlaceWindow();
        if (QScreen *screen = this->screen())
            FitToScreen(screen->availableGeometry());
    }
}

void TaFrm::SetFixedFrame(bool fixed)
{
    // A window that cannot change its size offers no minimise or maximise button.
    Qt::WindowFlags flags = windowFlags();
    if (fixed)
        flags = (flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint) &
                ~Qt::WindowMinMaxButtonsHint;
    else
        flags &= ~Qt::CustomizeWindowHint;
    // setWindowFlags hides a visible window, so the caller must show it again.
    setWindowFlags(flags);
}

void TaFrm::FitToScreen(const QRect &area)
{
    // The window manager's frame; before the window is first mapped Qt knows only our guess of
    // the title bar.
    const QRect outer = frameGeometry(), inner = geometry();
    // Each margin is the frame's thickness on one side. If all of them are zero (not yet mapped),
    // only the style's title-bar height is assumed.
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.isNull())
        frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    // Scrolling is tried only when the window does not fit and MakeScrollable agrees; otherwise
    // the window keeps its size and is only moved.
    if ((width() > room.width() || height() > room.height()) && MakeScrollable()) {
        // The content scrolls inside a window the size of the screen's work area.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // A scroll bar's width is added to the width when the height overflows, and to the height
        // when the width overflows; then each side is capped at the room. Example: room 1000×700,
        // window 800×900, bar 16 give width min(816,1000) = 816 and height min(900,700) = 700.
        resize(qMin(width() + (height() > room.height() ? bar : 0), room.width()),
               qMin(height() + (width() > room.width() ? bar : 0), room.height()));
    }
    // The title bar stays on the screen: top-left wins when the window is still too big.
    const QSize whole = size().grownBy(frame);
    QPoint at = pos();
    // QRect's right and bottom are inclusive, hence the +1. qMax is applied last, so the area's
    // top-left wins over its right or bottom edge when the window is larger than the area.
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - whole.width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - whole.height())));
    if (at != pos())
        move(at);
}

bool TaFrm::MakeScrollable()
{
    // The base has no scrollable client, so for it FitToScreen only moves the window.
    return false;
}

namespace {
// A field that only shows (the equipment of a movement bill) is no place to start typing.
bool onlyShows(const QWidget *w)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->isReadOnly();
    return false;
}
} // namespace

void TaFrm::FocusFirstField()
{
    // The base dialogs create their button row before the form, so the focus chain starts on a
    // button; a window whose own code chose no field starts in its first input field.
    QWidget *current = focusWidget();
    // A field that the window's own code chose is kept. The focus moves only when it is nowhere,
    // on the dialog itself, on a button or on a read-only box.
    if (current && current != this && !qobject_cast<QAbstractButton *>(current) && !onlyShows(current))
        return;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // The loop skips widgets of other windows, buttons, widgets Tab does not reach, and
        // disabled, hidden or read-only widgets. The first widget left in the focus chain takes
        // the focus.
        if (w->window() != this || qobject_cast<QAbstractButton *>(w) ||
            !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this) ||
            onlyShows(w))
            continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void TaFrm::PlaceWindow()
{
    // poDesigned centres the window on the cursor, within the full geometry of the cursor's
    // screen. The other cases centre it on the owner's window, the main window or the work area of
    // the cursor's screen, and they leave the window where it is when that target is missing.
    switch (m_position) {
    case poDesigned: {
        QScreen *screen = CursorScreen();
        if (screen)
            move(CursorPlacement(QCursor::pos(), frameGeometry().size(), screen->geometry()));
        break;
    }
    case poOwnerFormCenter:
        if (QWidget *owner = parentWidget()) {
            QRect r = frameGeometry();
            r.moveCenter(owner->window()->frameGeometry().center());
            move(r.topLeft());
        }
        break;
    case poMainFormCenter:
        if (QWidget *main = MainWindow()) {
            QRect r = frameGeometry();
            r.moveCenter(main->frameGeometry().center());
            move(r.topLeft());
        }
        break;
    case poScreenCenter:
        if (QScreen *screen = CursorScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        break;
    }
}

void TaFrm::keyPressEvent(QKeyEvent *event)
{
    // Escape clicks a usable cancel button. With none, a modal window rejects, and a modeless one
    // ignores the key so that it can reach the parent widget.
    if (event->matches(QKeySequence::Cancel)) {
        if (pressable(m_cancelButton))
            m_cancelButton->click();
        else if (isModal() || (isWindow() && windowModality() != Qt::NonModal))
            reject();
        else
            event->ignore();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Enter belongs to the focused control (the shared controls move the focus); a plain
        // line edit must not close the window through a default button.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TaFrm::done(int result)
{
    // The close query sees how the window is leaving; a refusal keeps it open as it was.
    const int previous = this->result();
    setResult(result);
    bool canClose = false;
    try {
        canClose = CloseQuery();
    } catch (...) {
        // If CloseQuery throws, the old result is restored and the exception goes on to the
        // caller.
        setResult(previous);
        throw;
    }
    if (!canClose) {
        setResult(previous);
        return;
    }
    QDialog::done(result);
}

void TaFrm::mousePressEvent(QMouseEvent *event)
{
    if (Borderless() && event->button() == Qt::LeftButton) {
        const Qt::Edges edges = ResizeZone(event->position().toPoint(), size());
        // The window system drives the resize. If the platform cannot start one, the press falls
        // through to QDialog.
        if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) {
            event->accept();
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void TaFrm::mouseMoveEvent(QMouseEvent *event)
{
    if (Borderless()) {
        const Qt::Edges e = ResizeZone(event->position().toPoint(), size());
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge))
            shape = Qt::SizeFDiagCursor;
        else if (e == (Qt::TopEdge | Qt::RightEdge) || e == (Qt::BottomEdge | Qt::LeftEdge))
            shape = Qt::SizeBDiagCursor;
        else if (e == Qt::LeftEdge || e == Qt::RightEdge)
            shape = Qt::SizeHorCursor;
        else if (e == Qt::TopEdge || e == Qt::BottomEdge)
            shape = Qt::SizeVerCursor;
        // unsetCursor, rather than an explicit arrow, lets the inherited cursor show again away
        // from the edges.
        if (shape == Qt::ArrowCursor)
            unsetCursor();
        else
            setCursor(shape);
    }
    QDialog::mouseMoveEvent(event);
}

void HideEmptyButtonRow(QWidget *buttonBar, QFrame *bevel, const QList<QPushButton *> &buttons)
{
    // own stays true only while no listed button is still a child of the bar. Each button placed
    // elsewhere is removed from the bar's layout. The bar and bevel are hidden when no button
    // remains, and an empty list hides both.
    bool own = true;
    for (QPushButton *b : buttons) {
        if (b->parentWidget() == buttonBar)
            own = false;
        else
            buttonBar->layout()->removeWidget(b);
    }
    buttonBar->setVisible(!own);
    bevel->setVisible(!own);
}

bool MakeClientScrollable(QWidget *dialog, QWidget *client)
{
    auto *outer = qobject_cast<QBoxLayout *>(dialog->layout());
    if (!outer)
        return false;
    // QScrollArea::setWidget moves the client under the viewport, whose parent is the area. A
    // client found there is already wrapped, so a second call adds no second scroll area.
    if (qobject_cast<QScrollArea *>(client->parentWidget() ? client->parentWidget()->parentWidget()
                                                           : nullptr))
        return true;
    const int index = outer->indexOf(client);
    // The client must be a direct item of the dialog's box layout; otherwise the dialog is left
    // unchanged.
    if (index < 0)
        return false;
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("ClientScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->removeWidget(client);
    scroll->setWidget(client);
    // The scroll area takes the client's place in the layout, with stretch 1.
    outer->insertWidget(index, scroll, 1);
    // This drops the fixed-size constraint that BuildButtonFrame sets, so the dialog can become
    // smaller than its content and the scroll area scrolls.
    outer->setSizeConstraint(QLayout::SetDefaultConstraint);
    outer->activate();
    return true;
}

TButtonFrame BuildButtonFrame(QWidget *dialog, const QList<QPushButton *> &buttons)
{
    TButtonFrame f;
    f.client = new QWidget(dialog);
    f.client->setObjectName(QStringLiteral("ClientArea"));
    f.bevel = new QFrame(dialog);
    f.bevel->setObjectName(QStringLiteral("Bevel1"));
    f.bevel->setFrameShape(QFrame::HLine);
    f.bevel->setFrameShadow(QFrame::Sunken);
    f.buttonBar = new QWidget(dialog);
    auto *bar = new QHBoxLayout(f.buttonBar);
    bar->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes the buttons to the right, where they keep the order given.
    bar->addStretch(1);
    for (QPushButton *b : buttons)
        bar->addWidget(b);
    auto *outer = new QVBoxLayout(dialog);
    // The client takes all spare height, while the bevel and the button bar keep their natural
    // heights.
    outer->addWidget(f.client, 1);
    outer->addWidget(f.bevel);
    outer->addWidget(f.buttonBar);
    // A dialog border: the dialog keeps the size its content asks for.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    return f;
}
