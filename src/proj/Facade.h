#pragma once
// The facade TMain: the one entry through which a window of one module is opened from another
// module, the desktop or the equipment list, and the steps the start-up, the main window and the
// shutdown ask of the modules.
//
// Each module fills its slots when it is linked in. A slot nobody has filled yet does nothing,
// and where a step must answer, the empty slot gives the answer that lets the program go on: the
// login succeeds (so the empty main window shows), no prompt is due.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QMdiArea;
class QWidget;

class TMain : public QObject
{
    Q_OBJECT
public:
    explicit TMain(QObject *owner = nullptr);
    ~TMain() override;

    // The process-wide facade; null before start-up creates it and after it is gone.
    static TMain *Instance();

    // ---- Post-connection initialisation, in this order (start-up) ----------------------------
    std::function<void()> LoadCompany;     // the company record from table Company
    std::function<void()> CreateOptions;   // the options store
    std::function<void()> LoadFieldLabels; // the configurable field labels
    std::function<void()> LoadDepartments; // the department tree
    void InitAfterConnect();

    // ---- Login -----------------------------------------------------------------------------
    // Shows the login dialog; false when the user cancels it.
    std::function<bool(QWidget *parent)> LoginDialog;
    bool Login(QWidget *parent);

    // ---- The main window's base child ------------------------------------------------------
    // Key-value entry 129: 0 opens the desktop after login, any other value the equipment list.
    std::function<int()> StartWindowSetting;
    // Create the window and show it in the main window's workspace; return it.
    std::function<QWidget *()> OpenDesktop;
    std::function<QWidget *()> OpenAssetList;
    // The main window's MDI workspace, where module windows open.
    void SetWorkspace(QMdiArea *workspace);
    QMdiArea *Workspace() const { return m_workspace; }
    // Adds a window to the workspace and shows it; without a workspace it shows on its own.
    QWidget *ShowChild(QWidget *window);

    // ---- After the main window shows -------------------------------------------------------
    std::function<void(QWidget *parent)> EditCompany;
    std::function<bool()> DailyTipPrompt; // key-value entry 1
    std::function<void(QWidget *parent)> ShowTipOfDay;
    // The current operator may set the company information and the company is not known yet.
    static bool CompanyInfoDue();

    // ---- Shutdown --------------------------------------------------------------------------
    std::function<bool()> FeedbackPrompt; // key-value entry 0
    std::function<void(QWidget *parent)> ShowFeedback;
    std::function<void()> RunScheduledBackup;

    // ---- Errors ----------------------------------------------------------------------------
    // The error-report form, given the exception's message and the raiser's class name.
    std::function<void(const QString &message, const QString &className)> ReportError;

    // ---- Window openers by operation name ("OpenPartList", "EditAsset", ...) -----------------
    // A module registers an opener under one of the names below when its window exists; callers
    // show a command only while its operation is registered, so nothing is ever offered dead.
    using TOpener = std::function<void()>;
    void Register(const QString &operation, TOpener opener);
    bool IsRegistered(const QString &operation) const;
    // Runs the opener after the right the facade demands for it (a refusal shows its message and
    // ends the command silently); false when the operation has none yet.
    bool Open(const QString &operation);
    // The right the facade itself demands before opening, or NoRight.
    static constexpr int NoRight = -1;
    static int DemandedRight(const QString &operation);
    // Every opening operation of the facade, for the modules that fill them.
    static const QStringList &Operations();

    // Openers that take arguments; a slot nobody filled yet is empty.
    // The repair-order editor on an order (-1: none given).
    std::function<void(int id)> OpenRepair;
    // The repair-request editor on a request, or for -1 on its own first record.
    std::function<void(QWidget *owner, int id)> OpenRepairapp;

    // A module's new record for a given equipment ("NewRentFor", "NewMoveFor", …): the editor opens
    // on a new record of that equipment. False when the module has not registered it.
    using TNewFor = std::function<void(int assetId)>;
    void RegisterNewFor(const QString &operation, TNewFor opener);
    bool NewFor(const QString &operation, int assetId);

    // A window of one equipment ("OpenAssetPhotos", "OpenAssetDocuments", "OpenAssetEvents",
    // "OpenAssetAccessories"), opened on that equipment after the right the facade demands for
    // it. The window is returned so its opener can pass it the next equipment (its SetAssetId);
    // null when the module has not registered it.
    using TForAsset = std::function<QWidget *(int assetId)>;
    void RegisterForAsset(const QString &operation, TForAsset opener);
    QWidget *OpenForAsset(const QString &operation, int assetId);

    // Pickers a module fills: the chosen equipment's id, or 0 when the user cancelled. A command
    // that needs a picker nobody filled yet is not offered.
    std::function<int(QWidget *parent)> PickAsset;
    std::function<int(QWidget *parent)> PickPart;
    std::function<int(QWidget *parent)> PickDepartment;

    // The import wizard over a workbook for the equipment register ("从Excel导入..." of the
    // equipment list, right 121) and for the parts (the parts list's, right 151): true when rows
    // were imported, so the caller refreshes its list. A list offers the command only while its
    // slot is filled.
    std::function<bool(QWidget *parent)> ImportAssets;
    std::function<bool(QWidget *parent)> ImportParts;

private:
    QPointer<QMdiArea> m_workspace;
    QHash<QString, TOpener> m_openers;
    QHash<QString, TNewFor> m_newFor;
    QHash<QString, TForAsset> m_forAsset;
};
