#pragma once
// The desktop "桌面": the launch surface shown after login. It offers the module commands three
// ways — its module menus "设备(&B)" and "备件(&J)" (merged into the main menu), a page of large
// icons each operator arranges freely, and a column of hint lines reporting pending work that
// open the matching list on a double-click. Only commands whose windows exist are offered.
//
// The icon positions are the layout table of the operator the desktop was opened for: read at
// creation, kept across page switches, written back when the desktop goes (never raising).

#include "Commands.h"
#include "DesktopLayout.h"
#include "Win.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCommandMenus;
class TIconView;

class TDesktopFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TDesktopFrm(QWidget *parent = nullptr);
    ~TDesktopFrm() override;

    // Shows the desktop over the whole workspace, behind the module windows.
    void Show() override;

    void ShowPage(Commands::TDesktopPage page);
    Commands::TDesktopPage Page() const { return m_page; }
    // Recomputes the hint lines of the page shown.
    void RefreshHints();
    // Shows the module menu items whose windows exist, hides the rest.
    void RefreshCommands();
    // Runs a desktop action by name; false when its window does not exist.
    bool RunAction(const QString &name);
    // Whether the action's window exists (its facade operation is there).
    static bool Available(const Commands::TDesktopAction &action);

    // The login the layout belongs to, and the layout table with the current icons' positions.
    const QString &LoginId() const { return m_loginId; }
    DesktopLayout::TPositions Layout();
    // Where an icon of the page shown sits (null point when it is not on the page).
    QPoint IconPosition(const QString &name) const;
    void MoveIcon(const QString &name, const QPoint &position);
    // Writes the layout table for the desktop's operator; false (nothing raised) on a failure.
    bool SaveLayout();

    // Pictures of the window: a JPEG file without extension ("Z900") in the resources (or the
    // directory given), null when the file is not there; a file that cannot be read is reported
    // with its code.
    static QPixmap LoadPicture(const QString &code, const QString &dir = QString());

    QWidget *pnlTitle1;         // the title strip
    QLabel *imgTitle1;          // Z900
    QLabel *imgPageTitle1;      // Z902
    QToolButton *btnWeb1;       // 000
    QToolButton *btnExit1;      // 001
    QToolButton *btnEquipment1; // 005: the equipment page
    QToolButton *btnParts1;     // 006: the spare-parts page
    QListWidget *lvIcons1;
    QLabel *lblHello1;
    QTreeWidget *tvHints1;
    QMenu *mnuEquipment1; // 设备(&B)
    QMenu *mnuParts1;     // 备件(&J)
    QMenu *pmIcons1;      // the icons' context menu
    QAction *actOpen1, *actAlignTop1, *actAlignLeft1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TIconView *icons() const;
    void buildMenus();
    QToolButton *pictureButton(const char *name, const QString &code, const QString &text,
                               const QString &fallbackPicture);
    void recordPositions();
    void placeIcons();
    void openSelected();
    void openHint(QTreeWidgetItem *item);
    void alignSelected(bool top);
    void updateIconActions();
    void updateTitleStrip();

    QString m_loginId;
    DesktopLayout::TPositions m_layout;
    Commands::TDesktopPage m_page = Commands::TDesktopPage::None;
    TCommandMenus *m_menus = nullptr;
};
