/*
 * Builds the shared data module: two checkable actions that start checked, and a large and a small
 * icon list filled from the application style. A file-level pointer gives process-wide access
 * through Instance().
 */
#include "Pub.h"

#include <QAction>
#include <QApplication>
#include <QStyle>

namespace {
// Set by every constructor, so the most recently built instance is the one Instance() returns;
// cleared only by that same instance's destructor.
TPubFrm *s_instance = nullptr;
} // namespace

TPubFrm::TPubFrm(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("PubFrm"));
    s_instance = this;

    NavBarAction = new QAction(QStringLiteral("导航栏"), this);
    NavBarAction->setObjectName(QStringLiteral("NavBarAction1"));
    NavBarAction->setCheckable(true);
    NavBarAction->setChecked(true);
    TitleBarAction = new QAction(QStringLiteral("标题栏"), this);
    TitleBarAction->setObjectName(QStringLiteral("TitleBarAction1"));
    TitleBarAction->setCheckable(true);
    TitleBarAction->setChecked(true);

    // A starting set from the style; the desktop and the modules add their own icons.
    if (const QStyle *style = QApplication::style()) {
        // Each standard pixmap appends one large and one small entry in the same step, so index i
        // names the same picture in both lists.
        for (const QStyle::StandardPixmap sp :
             {QStyle::SP_ComputerIcon, QStyle::SP_DirIcon, QStyle::SP_FileIcon,
              QStyle::SP_DriveHDIcon, QStyle::SP_FileDialogDetailedView,
              QStyle::SP_FileDialogInfoView, QStyle::SP_DialogSaveButton, QStyle::SP_BrowserReload,
              QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
              QStyle::SP_TrashIcon}) {
            const QIcon icon = style->standardIcon(sp);
            // The pixmap is rendered at a fixed size and then wrapped in a new icon, so each entry
            // holds just that one rendered size.
            LargeImages << QIcon(icon.pixmap(LargeIconSize, LargeIconSize));
            SmallImages << QIcon(icon.pixmap(SmallIconSize, SmallIconSize));
        }
    }
}

TPubFrm::~TPubFrm()
{
    // An older instance destroyed after a newer one was built leaves the newer pointer in place.
    if (s_instance == this)
        s_instance = nullptr;
}

TPubFrm *TPubFrm::Instance()
{
    return s_instance;
}
