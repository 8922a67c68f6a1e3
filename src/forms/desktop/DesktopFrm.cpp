/*
 * The main desktop window: a title strip, two page buttons, an icon view of the desktop actions
 * available on the current page, and a list of hints. The constructor builds the widgets and
 * menus, loads the login's saved icon positions into m_layout, and opens the first page with
 * commands. ShowPage copies the shown icons' positions into m_layout before refilling the view,
 * and placeIcons then gives each icon its stored place or the next free grid cell. The destructor
 * saves m_layout under the login. Show embeds the window as a frameless background filling its
 * workspace when it runs in one.
 */
#include "DesktopFrm.h"

#include "CommandMenus.h"

#include "DesktopHints.h"
#include "Errors.h"
#include "Facade.h"
#include "Globals.h"
#include "Paths.h"
#include "dzLib.h"
#include "dzProj.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

// The icon view, with the places of its icons open to the desktop.
class TIconView : public QListWidget
{
public:
    using QListView::rectForIndex;
    using QListView::setPositionForIndex;
    using QListWidget::QListWidget;
};

namespace {
using Commands::TDesktopAction;
using Commands::TDesktopPage;

// Both roles are Qt::UserRole but sit on different widgets, icon items and hint items, so they
// never clash.
constexpr int ActionNameRole = Qt::UserRole;
constexpr int HintOperationRole = Qt::UserRole;
// The room one icon takes on the page, and the first place of the grid.
const QSize IconCell(96, 84);
const QPoint GridOrigin(16, 12);

// A page counts as having commands when at least one action of that page is available.
bool pageHasCommands(TDesktopPage page)
{
    for (const TDesktopAction &a : Commands::DesktopActions())
        if (a.page == page && TDesktopFrm::Available(a))
            return true;
    return false;
}
} // namespace

TDesktopFrm::TDesktopFrm(QWidget *parent)
    : TWinFrm(parent)
{
    setObjectName(QStringLiteral("DesktopFrm"));
    setWindowTitle(QStringLiteral("桌面"));
    setWindowIcon(QIcon(Paths::Resource(QStringLiteral("desktop/page-equipment.svg"))));
    m_loginId = dzProj::CurrentOperator().LoginId;

    // The title strip: the system title, a filler, the page title, the web and exit buttons.
    pnlTitle1 = new QWidget(this);
    pnlTitle1->setObjectName(QStringLiteral("pnlTitle1"));
    pnlTitle1->setAttribute(Qt::WA_StyledBackground);
    pnlTitle1->setStyleSheet(QStringLiteral(
        "#pnlTitle1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d4f91, "
        "stop:1 #3f8fd2); } #pnlTitle1 QLabel { color: white; } "
        "#pnlTitle1 QToolButton { color: white; border: none; padding: 2px 6px; } "
        "#pnlTitle1 QToolButton:hover { background: rgba(255,255,255,40); border-radius: 3px; }"));
    imgTitle1 = new QLabel(pnlTitle1);
    imgTitle1->setObjectName(QStringLiteral("imgTitle1"));
    // Without the title picture the application title is drawn as large bold text instead.
    if (const QPixmap title = LoadPicture(QStringLiteral("900")); !title.isNull()) {
        imgTitle1->setPixmap(title);
    } else {
        imgTitle1->setText(Globals::AppTitle());
        QFont font = imgTitle1->font();
        // The font is scaled by 1.8 either way: a 9-point font becomes 16.2 points, and a 12-pixel
        // font becomes 21 pixels by integer division.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 1.8);
        else
            font.setPixelSize(font.pixelSize() * 9 / 5);
        font.setBold(true);
        imgTitle1->setFont(font);
        imgTitle1->setContentsMargins(14, 8, 14, 8);
    }
    imgPageTitle1 = new QLabel(pnlTitle1);
    imgPageTitle1->setObjectName(QStringLiteral("imgPageTitle1"));
    // The page title stays hidden until ShowPage finds a picture for it.
    imgPageTitle1->hide();
    btnWeb1 = pictureButton("btnWeb1", QStringLiteral("000"), QStringLiteral("网站"),
                            QStringLiteral("web"));
    btnWeb1->setToolTip(QStringLiteral("浏览官方网站"));
    btnExit1 = pictureButton("btnExit1", QStringLiteral("001"), QStringLiteral("退出"),
                             QStringLiteral("exit"));
    btnExit1->setToolTip(QStringLiteral("退出\r\n\r\n关闭并返回上一个界面"));
    // pictureButton parents each button to the form, so the title buttons are moved into the
    // strip.
    for (QToolButton *b : {btnWeb1, btnExit1})
        b->setParent(pnlTitle1);
    auto *titleRow = new QHBoxLayout(pnlTitle1);
    titleRow->setContentsMargins(0, 0, 8, 0);
    titleRow->addWidget(imgTitle1);
    titleRow->addStretch(1);
    titleRow->addWidget(imgPageTitle1);
    titleRow->addWidget(btnWeb1);
    titleRow->addWidget(btnExit1);

    // The page buttons.
    btnEquipment1 = pictureButton("btnEquipment1", QStringLiteral("005"),
                                  QStringLiteral("设备管理"), QStringLiteral("page-equipment"));
    btnParts1 = pictureButton("btnParts1", QStringLiteral("006"), QStringLiteral("备件管理"),
                              QStringLiteral("page-parts"));
    for (QToolButton *b : {btnEquipment1, btnParts1}) {
        b->setCheckable(true);
        // Both page buttons share the form as parent, so checking one unchecks the other.
        b->setAutoExclusive(true);
    }
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(8, 4, 8, 0);
    pageRow->addWidget(btnEquipment1);
    pageRow->addWidget(btnParts1);
    pageRow->addStretch(1);

    // The icons with the greeting below, the hints on the right.
    lvIcons1 = new TIconView(this);
    lvIcons1->setObjectName(QStringLiteral("lvIcons1"));
    lvIcons1->setViewMode(QListView::IconMode);
    // Free movement lets the user drag icons; with fixed resize mode the view does not rearrange
    // them when its size changes.
    lvIcons1->setMovement(QListView::Free);
    lvIcons1->setResizeMode(QListView::Fixed);
    lvIcons1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvIcons1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvIcons1->setIconSize(QSize(48, 48));
    lvIcons1->setWordWrap(true);
    lvIcons1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets Enter in the icon view open the selected icon.
    lvIcons1->installEventFilter(this);
    lblHello1 = new QLabel(QStringLiteral("您好! %1").arg(m_loginId), this);
    lblHello1->setObjectName(QStringLiteral("lblHello1"));
    lblHello1->setContentsMargins(6, 2, 6, 4);

    tvHints1 = new QTreeWidget(this);
    tvHints1->setObjectName(QStringLiteral("tvHints1"));
    tvHints1->setHeaderLabel(QStringLiteral("提示"));
    tvHints1->setRootIsDecorated(false);
    tvHints1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvHints1->setColumnCount(1);
    tvHints1->setFixedWidth(280);
    tvHints1->setToolTip(QStringLiteral("双击打开相应的列表, F5 刷新"));
    tvHints1->installEventFilter(this);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    iconColumn->addWidget(lvIcons1, 1);
    iconColumn->addWidget(lblHello1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addLayout(iconColumn, 1);
    body->addWidget(tvHints1);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(pnlTitle1);
    page->addLayout(pageRow);
    page->addLayout(body, 1);

    // The icons' context menu.
    pmIcons1 = new QMenu(this);
    pmIcons1->setObjectName(QStringLiteral("pmIcons1"));
    actOpen1 = pmIcons1->addAction(QStringLiteral("打开"), this, [this] { openSelected(); });
    actOpen1->setObjectName(QStringLiteral("actOpen1"));
    pmIcons1->addSeparator();
    actAlignTop1 =
        pmIcons1->addAction(QStringLiteral("顶对齐"), this, [this] { alignSelected(true); });
    actAlignTop1->setObjectName(QStringLiteral("actAlignTop1"));
    actAlignLeft1 =
        pmIcons1->addAction(QStringLiteral("左对齐"), this, [this] { alignSelected(false); });
    actAlignLeft1->setObjectName(QStringLiteral("actAlignLeft1"));
    connect(lvIcons1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The actions are enabled for the current selection before the menu appears.
        updateIconActions();
        pmIcons1->popup(lvIcons1->viewport()->mapToGlobal(at));
    });
    connect(lvIcons1, &QListWidget::itemSelectionChanged, this, [this] { updateIconActions(); });
    connect(lvIcons1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { RunAction(item->data(ActionNameRole).toString()); });
    connect(tvHints1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { openHint(item); });

    connect(btnEquipment1, &QToolButton::clicked, this,
            [this] { ShowPage(TDesktopPage::Equipment); });
    connect(btnParts1, &QToolButton::clicked, this, [this] { ShowPage(TDesktopPage::Parts); });
    connect(btnExit1, &QToolButton::clicked, this, [] {
        if (QWidget *mainWindow = TaFrm::MainWindow())
            mainWindow->close();
    });
    connect(btnWeb1, &QToolButton::clicked, this,
            [] { OpenUrl(QUrl(QLatin1String(Globals::WebSite))); });

    // The menus must exist before ShowPage, which refreshes them, and the layout must be loaded
    // before ShowPage places the icons.
    buildMenus();
    m_layout = DesktopLayout::Load(m_loginId);
    updateTitleStrip();
    // The parts page is opened only when the equipment page has no commands and the parts page has
    // some.
    ShowPage(pageHasCommands(TDesktopPage::Equipment) || !pageHasCommands(TDesktopPage::Parts)
                 ? TDesktopPage::Equipment
                 : TDesktopPage::Parts);
}

TDesktopFrm::~TDesktopFrm()
{
    // The icon positions are written under the login as the window goes.
    SaveLayout();
}

void TDesktopFrm::Show()
{
    TWinFrm::Show();
    QMdiSubWindow *sub = SubWindow();
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    // Outside a workspace the desktop runs as a maximised window of its own.
    if (!area) {
        showMaximized();
        placeIcons();
        return;
    }
    // The desktop is the workspace's background: it fills the workspace without a frame, so the
    // module windows open over it as over an empty workspace instead of restoring it from
    // maximised to a small window.
    sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // Later resizes of the viewport are caught in eventFilter and refit the window to it.
    sub->setGeometry(area->viewport()->rect());
    area->viewport()->installEventFilter(this);
    // Activated (its menus merged), it still stays behind the module windows: a click on the
    // desktop must not bury them where nothing shows them again.
    // The workspace raises the window it activates after telling so: lower it afterwards.
    connect(
        area, &QMdiArea::subWindowActivated, sub,
        [sub](QMdiSubWindow *active) {
            // The queued call runs after the workspace has raised the activated window, so
            // lowering it then keeps it last.
            if (active == sub)
                sub->lower();
        },
        Qt::QueuedConnection);
    sub->show();
    // The icons are placed again once the window is shown and its viewport has its real width.
    placeIcons();
}

QToolButton *TDesktopFrm::pictureButton(const char *name, const QString &code, const QString &text,
                                        const QString &fallbackPicture)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(24, 24));
    // The maker's pictures when the installation has them: normal and highlighted.
    const QPixmap normal = LoadPicture(code + QLatin1Char('A'));
    const QPixmap lit = LoadPicture(code + QLatin1Char('B'));
    if (!normal.isNull()) {
        QIcon icon(normal);
        if (!lit.isNull()) {
            icon.addPixmap(lit, QIcon::Active);
            // The highlighted picture shows on hover and while the button is checked.
            icon.addPixmap(lit, QIcon::Normal, QIcon::On);
        }
        button->setIcon(icon);
        button->setIconSize(normal.size());
        // A picture button shows only the picture, at the picture's own size; the text remains as
        // the button's text.
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setIcon(
            QIcon(Paths::Resource(QStringLiteral("desktop/%1.svg").arg(fallbackPicture))));
    }
    return button;
}

QPixmap TDesktopFrm::LoadPicture(const QString &code, const QString &dir)
{
    // The file name is "Z" followed by the code, in the given folder or else the resource folder.
    const QString path = (dir.isEmpty() ? Paths::ResourceDir() : dir) + QStringLiteral("/Z") + code;
    // The pictures are optional: without them the desktop draws its own.
    if (!QFileInfo::exists(path))
        return QPixmap();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        // A file that exists but cannot be read is reported with its code and the reader's error,
        // then treated as missing.
        ShowInfo(QStringLiteral("%1:%2").arg(code, reader.errorString()));
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

void TDesktopFrm::updateTitleStrip()
{
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    // The strip shows only on screens wider than 800 pixels: it hides at 800 and shows at 1024;
    // with no screen known it stays shown.
    pnlTitle1->setVisible(!where || where->geometry().width() > 800);
}

void TDesktopFrm::buildMenus()
{
    m_menus = new TCommandMenus(this);
    for (const Commands::TModuleMenu &m : Commands::DesktopMenus()) {
        QMenu *menu = m_menus->Build(m.objectName, QString::fromUtf16(m.title));
        // The commands are refreshed each time a menu opens, so availability is current when it
        // shows.
        connect(menu, &QMenu::aboutToShow, this, &TDesktopFrm::RefreshCommands);
    }
    // The two menus are looked up by name among the form's direct children; each stays null if no
    // such child exists.
    mnuEquipment1 = findChild<QMenu *>(QStringLiteral("mnuEquipment1"), Qt::FindDirectChildrenOnly);
    mnuParts1 = findChild<QMenu *>(QStringLiteral("mnuParts1"), Qt::FindDirectChildrenOnly);
    RefreshCommands();
}

bool TDesktopFrm::Available(const TDesktopAction &action)
{
    return ModuleCommands::Available(QLatin1String(action.operation));
}

void TDesktopFrm::RefreshCommands()
{
    m_menus->Refresh();
    // A page button is hidden while its page has no available action.
    btnEquipment1->setVisible(pageHasCommands(TDesktopPage::Equipment));
    btnParts1->setVisible(pageHasCommands(TDesktopPage::Parts));
}

bool TDesktopFrm::RunAction(const QString &name)
{
    const TDesktopAction *action = ModuleCommands::FindAction(name);
    // Unknown names give false without running anything.
    return action && ModuleCommands::Run(QLatin1String(action->operation));
}

void TDesktopFrm::ShowPage(TDesktopPage page)
{
    RefreshCommands();
    // The outgoing page's icon positions are recorded before the view is cleared, so returning to
    // that page restores them.
    recordPositions();
    m_page = page;
    (page == TDesktopPage::Parts ? btnParts1 : btnEquipment1)->setChecked(true);
    lvIcons1->clear();
    for (const TDesktopAction &a : Commands::DesktopActions()) {
        if (a.page != page || !Available(a))
            continue;
        // Only the page's available actions get an icon, in the order DesktopActions lists them.
        auto *item = new QListWidgetItem(ModuleCommands::ActionPicture(a.picture), QString::fromUtf16(a.caption));
        item->setData(ActionNameRole, QLatin1String(a.name));
        item->setSizeHint(IconCell - QSize(8, 8));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lvIcons1->addItem(item);
    }
    placeIcons();
    // Without a page title picture the label keeps its previous state.
    if (const QPixmap pageTitle = LoadPicture(QStringLiteral("902")); !pageTitle.isNull()) {
        imgPageTitle1->setPixmap(pageTitle);
        imgPageTitle1->show();
    }
    if (lvIcons1->count() > 0)
        lvIcons1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    updateIconActions();
    RefreshHints();
}

void TDesktopFrm::placeIcons()
{
    // Where an icon may stand: within the largest area the view can have, the screen's.
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    // Example: an available area of 1920 x 1040 gives bounds of 1824 x 956, so a stored place at
    // (1900, 10) is dropped and that icon goes to the grid.
    const QSize area = where ? where->availableGeometry().size() : QSize(1024, 768);
    const QRect bounds(QPoint(0, 0), area - IconCell);
    QList<QRect> taken;
    QList<QListWidgetItem *> unplaced;
    for (int i = 0; i < lvIcons1->count(); ++i) {
        QListWidgetItem *item = lvIcons1->item(i);
        const QString name = item->data(ActionNameRole).toString();
        const auto stored = m_layout.constFind(name);
        if (stored != m_layout.constEnd() && bounds.contains(*stored)) {
            icons()->setPositionForIndex(*stored, lvIcons1->indexFromItem(item));
            taken << QRect(*stored, IconCell);
        } else {
            unplaced << item;
        }
    }
    // An icon without a place of its own takes the next free cell of a grid, row by row.
    const int width = qMax(lvIcons1->viewport()->width(), 5 * IconCell.width());
    // Example: a 600-pixel viewport gives (600 - 16) / 96 = 6 columns; a viewport narrower than
    // 480 pixels is counted as 480, giving 4.
    const int columns = qMax(1, (width - GridOrigin.x()) / IconCell.width());
    int cell = 0;
    for (QListWidgetItem *item : std::as_const(unplaced)) {
        QRect slot;
        do {
            // Cell n has its top left at (16 + (n % columns) * 96, 12 + (n / columns) * 84); with
            // 6 columns, cell 7 is at (112, 96).
            slot = QRect(GridOrigin + QPoint(cell % columns * IconCell.width(),
                                             cell / columns * IconCell.height()),
                         IconCell);
            ++cell;
        } while (std::any_of(taken.cbegin(), taken.cend(),
                             [&](const QRect &r) { return r.intersects(slot); }));
        icons()->setPositionForIndex(slot.topLeft(), lvIcons1->indexFromItem(item));
        taken << slot;
    }
    lvIcons1->viewport()->update();
}

void TDesktopFrm::recordPositions()
{
    for (int i = 0; i < lvIcons1->count(); ++i) {
        QListWidgetItem *item = lvIcons1->item(i);
        // Entries are only added or overwritten, so positions of icons on the other page stay in
        // the map.
        m_layout.insert(item->data(ActionNameRole).toString(),
                        icons()->rectForIndex(lvIcons1->indexFromItem(item)).topLeft());
    }
}

DesktopLayout::TPositions TDesktopFrm::Layout()
{
    // The shown icons' current positions are merged in first, so the returned map is up to date.
    recordPositions();
    return m_layout;
}

QPoint TDesktopFrm::IconPosition(const QString &name) const
{
    for (int i = 0; i < lvIcons1->count(); ++i)
        if (lvIcons1->item(i)->data(ActionNameRole).toString() == name)
            return icons()->rectForIndex(lvIcons1->indexFromItem(lvIcons1->item(i))).topLeft();
    // An unknown name gives a null point.
    return QPoint();
}

void TDesktopFrm::MoveIcon(const QString &name, const QPoint &position)
{
    for (int i = 0; i < lvIcons1->count(); ++i)
        if (lvIcons1->item(i)->data(ActionNameRole).toString() == name)
            icons()->setPositionForIndex(position, lvIcons1->indexFromItem(lvIcons1->item(i)));
    lvIcons1->viewport()->update();
}

bool TDesktopFrm::SaveLayout()
{
    // Runs from the destructor: a failure is reported on the console, never raised.
    try {
        // Without a login there is nowhere to store the layout, so nothing is written.
        if (m_loginId.isEmpty())
            return false;
        return DesktopLayout::Save(m_loginId, Layout());
    } catch (const EError &e) {
        qWarning("desktop layout not saved: %s", qPrintable(e.Message()));
    } catch (...) {
        qWarning("desktop layout not saved");
    }
    return false;
}

void TDesktopFrm::RefreshHints()
{
    tvHints1->clear();
    const TMain *main = TMain::Instance();
    if (!main)
        return;
    for (const DesktopHints::THint &hint : DesktopHints::Lines(m_page)) {
        // Hints whose operation is not registered are left out, and so are hints with empty text.
        if (!main->IsRegistered(hint.operation))
            continue;
        const QString text = DesktopHints::Compute(hint);
        if (text.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(tvHints1, {text});
        // The operation is kept on the item so a double click or Enter can open it.
        item->setData(0, HintOperationRole, hint.operation);
        item->setToolTip(0, text);
    }
}

TIconView *TDesktopFrm::icons() const
{
    return static_cast<TIconView *>(lvIcons1);
}

void TDesktopFrm::openHint(QTreeWidgetItem *item)
{
    TMain *main = TMain::Instance();
    if (item && main)
        main->Open(item->data(0, HintOperationRole).toString());
}

void TDesktopFrm::openSelected()
{
    QListWidgetItem *item = lvIcons1->currentItem();
    // The current icon is used when it is selected; otherwise the first selected icon is used.
    if (!item || !item->isSelected()) {
        const QList<QListWidgetItem *> selected = lvIcons1->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.first();
    }
    if (item)
        RunAction(item->data(ActionNameRole).toString());
}

void TDesktopFrm::alignSelected(bool top)
{
    QListWidgetItem *focused = lvIcons1->currentItem();
    if (!focused)
        return;
    // The current icon is the reference even when it is not selected itself.
    const QPoint ref = icons()->rectForIndex(lvIcons1->indexFromItem(focused)).topLeft();
    for (QListWidgetItem *item : lvIcons1->selectedItems()) {
        const QModelIndex index = lvIcons1->indexFromItem(item);
        QPoint at = icons()->rectForIndex(index).topLeft();
        (top ? at.ry() : at.rx()) = top ? ref.y() : ref.x();
        icons()->setPositionForIndex(at, index);
    }
    lvIcons1->viewport()->update();
}

void TDesktopFrm::updateIconActions()
{
    const qsizetype selected = lvIcons1->selectedItems().size();
    actOpen1->setEnabled(selected > 0);
    // Aligning needs at least two selected icons, opening at least one.
    actAlignTop1->setEnabled(selected > 1);
    actAlignLeft1->setEnabled(selected > 1);
}

bool TDesktopFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        QMdiSubWindow *sub = SubWindow();
        // Only resizes of the workspace viewport refit the window, and the event still goes on to
        // the base class.
        if (sub && sub->mdiArea() && watched == sub->mdiArea()->viewport())
            sub->setGeometry(sub->mdiArea()->viewport()->rect());
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the icon view opens the selected icon and Enter in the hints opens the current
        // hint; both are consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == lvIcons1) {
                openSelected();
                return true;
            }
            if (watched == tvHints1) {
                openHint(tvHints1->currentItem());
                return true;
            }
        }
    }
    return TWinFrm::eventFilter(watched, event);
}

void TDesktopFrm::keyPressEvent(QKeyEvent *event)
{
    // F5 refills the hints without touching the icons.
    if (event->key() == Qt::Key_F5) {
        RefreshHints();
        event->accept();
        return;
    }
    // The desktop has no OK or cancel button: Enter and Esc do nothing here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    TWinFrm::keyPressEvent(event);
}

void TDesktopFrm::resizeEvent(QResizeEvent *event)
{
    TWinFrm::resizeEvent(event);
    // The strip is checked again on each resize, using the screen the window is on.
    updateTitleStrip();
}
