/*
 * Implements TMain, the process-wide facade: one current instance, start-up steps run through
 * optional function slots, and three tables of window openers keyed by operation name. Open,
 * OpenForAsset and NewFor each look the name up and return a failure value when no callable opener
 * is stored. Otherwise they check the right DemandedRight gives for the name against the current
 * operator, and only then run a copy of the opener. ShowChild places windows in the workspace
 * given to SetWorkspace, or shows them plainly when there is none.
 */
#include "Facade.h"

#include "Commands.h"

#include "Company.h"
#include "Rights.h"
#include "dzProj.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
// The most recently constructed TMain. The destructor clears it only while it still points at the
// object being destroyed, so destroying an older facade leaves a newer one in place.
TMain *s_instance = nullptr;
} // namespace

TMain::TMain(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("Main"));
    s_instance = this;
}

TMain::~TMain()
{
    if (s_instance == this)
        s_instance = nullptr;
}

TMain *TMain::Instance()
{
    return s_instance;
}

void TMain::InitAfterConnect()
{
    // Runs the four slots in the fixed order company, options, field labels, departments, and
    // skips any slot left empty. The list holds pointers to the members, so each test sees the
    // slot's current content.
    for (const auto *step : {&LoadCompany, &CreateOptions, &LoadFieldLabels, &LoadDepartments})
        if (*step)
            (*step)();
}

bool TMain::Login(QWidget *parent)
{
    // Until the operators module provides the login dialog, everyone is let in.
    if (!LoginDialog)
        return true;
    return LoginDialog(parent);
}

void TMain::SetWorkspace(QMdiArea *workspace)
{
    m_workspace = workspace;
}

QWidget *TMain::ShowChild(QWidget *window)
{
    if (!window)
        return nullptr;
    if (m_workspace) {
        // addSubWindow wraps the window in an MDI frame. With WA_DeleteOnClose on that frame,
        // closing it deletes the frame together with the window inside it.
        QMdiSubWindow *sub = m_workspace->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        // Reached when SetWorkspace was never called or the area has since been destroyed, which
        // the QPointer turns into null.
        window->show();
    }
    return window;
}

bool TMain::CompanyInfoDue()
{
    // The right is tested first, so the company record is consulted only for operators who hold
    // it.
    return dzProj::CurrentOperator().HasRight(Rights::CompanyInfo) &&
           !TCompany::Instance().CompanyKnown();
}

void TMain::Register(const QString &operation, TOpener opener)
{
    // Registering a name again replaces its earlier opener.
    m_openers.insert(operation, std::move(opener));
}

bool TMain::IsRegistered(const QString &operation) const
{
    return m_openers.contains(operation);
}

int TMain::DemandedRight(const QString &operation)
{
    // A right from Commands wins, and the fixed table is read only when Commands gives none. For
    // example, OpenRentList and EditRent both demand 156 here unless Commands names a right for
    // them; a name in neither gives NoRight.
    if (const int right = Commands::RightOf(operation); right != Commands::NoRight)
        return right;
    static const QHash<QString, int> rights = {
        {QStringLiteral("OpenRentList"), 156},         {QStringLiteral("EditRent"), 156},
        {QStringLiteral("OpenAccidentList"), 135},     {QStringLiteral("EditAccident"), 135},
        {QStringLiteral("OpenAccidentAnalysis"), 135}, {QStringLiteral("OpenPartCatalog"), 178},
    };
    return rights.value(operation, NoRight);
}

const QStringList &TMain::Operations()
{
    // Built once, on the first call. Each of the five module stems yields four names, so Move
    // gives OpenMoveList, EditMove, OpenMove and NewMoveFor. Ding's four names follow written out,
    // then the single names.
    static const QStringList names = [] {
        QStringList all;
        // The business modules' pattern: list, editor without a list, editor on a list's row,
        // new record for a given equipment.
        for (const char *m : {"Move", "State", "Discard", "Rent", "Accident"})
            all << QStringLiteral("Open%1List").arg(QLatin1String(m))
                << QStringLiteral("Edit%1").arg(QLatin1String(m))
                << QStringLiteral("Open%1").arg(QLatin1String(m))
                << QStringLiteral("New%1For").arg(QLatin1String(m));
        all << QStringLiteral("OpenDingList") << QStringLiteral("EditDing")
            << QStringLiteral("OpenDing") << QStringLiteral("NewDingFor");
        for (const char *name : {"EditPartout",
                                 "OpenRepair",
                                 "OpenRepairFromList",
                                 "OpenPartoutList",
                                 "Login",
                                 "OpenOptions",
                                 "OpenEquiCatalog",
                                 "OpenEquiStatus",
                                 "OpenEquiKinds",
                                 "OpenAssetList",
                                 "PickAsset",
                                 "EditAsset",
                                 "OpenAccessories",
                                 "OpenRunonList",
                                 "EditRunRecord",
                                 "OpenEquipartList",
                                 "EditEquipart",
                                 "OpenAccidentAnalysis",
                                 "EditDianLog",
                                 "EditDianblem",
                                 "OpenDianblemList",
                                 "OpenJian",
                                 "OpenOverhaulList",
                                 "OpenRepairapp",
                                 "OpenRepairappList",
                                 "OpenRepairList",
                                 "OpenRepairStat",
                                 "OpenOilItemList",
                                 "EditOilItem",
                                 "OpenOilcordList",
                                 "OpenTezhongList",
                                 "OpenCheckupList",
                                 "OpenPartCatalog",
                                 "EditPart",
                                 "OpenPartList",
                                 "EditPartapp",
                                 "EditPartin",
                                 "EditPartuse",
                                 "OpenPartappList",
                                 "OpenPartinList",
                                 "OpenPartuseList",
                                 "OpenPartoutLines",
                                 "OpenPartappLines",
                                 "OpenPartinLines",
                                 "OpenPartuseLines",
                                 "OpenPartappUnaudited",
                                 "OpenPartinUnaudited",
                                 "OpenPartuseUnaudited",
                                 "OpenPartoutUnaudited",
                                 "OpenPartLowStock",
                                 "OpenPartusetail",
                                 "OpenPartuseStat",
                                 "OpenPartfixs",
                                 "OpenPartrepairs"})
            all << QLatin1String(name);
        return all;
    }();
    return names;
}

bool TMain::Open(const QString &operation)
{
    const auto it = m_openers.constFind(operation);
    // A missing name and a stored empty function both give false before any right is checked, so
    // no refusal is shown for an operation nothing can open.
    if (it == m_openers.constEnd() || !*it)
        return false;
    // The one check of the command's right: neither the menu nor the opener checks it again.
    if (const int right = DemandedRight(operation); right == Commands::SaOnly)
        dzProj::CurrentOperator().RequireSa();
    else if (right != NoRight)
        dzProj::CurrentOperator().CheckRight(right);
    // A copy: the opener may register or replace openers while it runs.
    const TOpener opener = *it;
    opener();
    return true;
}

void TMain::RegisterForAsset(const QString &operation, TForAsset opener)
{
    m_forAsset.insert(operation, std::move(opener));
}

QWidget *TMain::OpenForAsset(const QString &operation, int assetId)
{
    const auto it = m_forAsset.constFind(operation);
    if (it == m_forAsset.constEnd() || !*it)
        return nullptr;
    if (const int right = DemandedRight(operation); right != NoRight)
        dzProj::CurrentOperator().CheckRight(right);
    // Copied for the same reason as in Open: the opener may change the table while it runs.
    const TForAsset opener = *it;
    return opener(assetId);
}

void TMain::RegisterNewFor(const QString &operation, TNewFor opener)
{
    m_newFor.insert(operation, std::move(opener));
}

bool TMain::NewFor(const QString &operation, int assetId)
{
    const auto it = m_newFor.constFind(operation);
    // Same order as OpenForAsset: lookup, then the right, then a copy of the opener run with the
    // asset id. Returns true once the opener has run.
    if (it == m_newFor.constEnd() || !*it)
        return false;
    if (const int right = DemandedRight(operation); right != NoRight)
        dzProj::CurrentOperator().CheckRight(right);
    const TNewFor opener = *it;
    opener(assetId);
    return true;
}
