#pragma once
// The equipment list "设备台账": the register's main window. On the left the catalog, the
// departments and the reminder groups choose what the grid shows; above the grid a keyword narrows
// the shown rows in memory; below it the dossier of the focused equipment; the status bar tells
// which row, who added it and when. The tool bar's drop-downs print the rows, open the other
// modules' ledgers and count, import or export; the menus merged into the main window offer the
// same and the spare-part windows.
//
// The compact list TAssetListXFrm is the same window without the dossier, the reminders, the
// ledgers, the menus and the status information, opened on criteria its opener gives.

#include "ListUnit.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAssetFra;
class TAssetSet;
class TAssetWhere;
class TAssetEditFrm;
class TCommandMenus;
class TdzGridcx;

class TAssetListFrm : public TListFrm
{
    Q_OBJECT
public:
    static constexpr int GridLayout = 1;
    static constexpr int ListReportGroup = 1;
    static constexpr int StatRight = 109;
    static constexpr int ImportRight = 121;

    explicit TAssetListFrm(QWidget *parent = nullptr);
    ~TAssetListFrm() override;

    // The statistics window over a list's set (modal), installed by the tools; "统计" is offered
    // while there is one.
    using TStatWindow = std::function<void(TAssetSet *assets, QWidget *parent)>;
    static TStatWindow &StatWindow();

    TAssetSet *Assets() const { return m_set; }
    TdzGridcx *Grid() const { return m_grid; }
    TAssetFra *Dossier() const { return m_dossier; }
    bool Compact() const { return m_compact; }

    // Reopens the set with the criteria as they stand; returns the row count.
    int Reopen();
    // "刷新": the same criteria, back on the same equipment.
    void Refresh();
    // The navigation: a catalog node or department (by code; empty: all), or a reminder group.
    void ShowCatalog(const QString &code);
    void ShowDepartment(const QString &code);
    void ShowAssets(const QList<int> &ids);
    // Rebuilds the reminder groups of "其他" with their counts.
    void BuildReminders();

    // The commands.
    void AddClick();
    void OpenClick();
    void DeleteClick();
    // "查找": the find dialog on this list's criteria; reopens on OK.
    bool FindClick();
    // "统计" (right 109): the statistics over the rows shown, the list back on its row afterwards.
    void StatClick();
    // "从Excel导入..." (right 121): the import wizard; the list is refreshed when rows came in.
    bool ImportClick();
    // "导出": the grid's export.
    void ExportClick();
    void EditCatalog();
    void EditDepartments();
    // Shows the commands whose windows exist (the import wizard, the export) and hides the rest.
    void RefreshCommands();

    // The status bar's four panels and the dossier follow the focused row; renewed: the row's
    // equipment was saved again, so the dossier shows it afresh.
    void ShowCurrent(bool renewed = false);
    QString StatusText(int panel) const;

    QToolBar *ToolBar1;
    QAction *actNav1, *actAdd1, *actOpen1, *actDelete1, *actRefresh1 = nullptr, *actFind1,
        *actPrint1, *actLedger1 = nullptr, *actOther1, *actDetail1 = nullptr, *actExit1;
    // The drop-downs: 打印, 报表, 其他.
    QMenu *mnuPrint1, *mnuLedgers1 = nullptr, *mnuOther1;
    QAction *actStat1, *actImport1, *actExport1;
    // The menus merged into the main window: 编辑(&E), 视图(&V), 备件(&B).
    QMenu *mnuEdit1 = nullptr, *mnuView1 = nullptr, *mnuParts1 = nullptr;
    QTabWidget *NavTabs1; // 分类 / 部门 / 其他
    QTreeWidget *CataTree1, *DeptTree1, *ReminderTree1 = nullptr;
    QWidget *FindBar1;
    QLineEdit *edtKeyword1; // 关键字
    QStatusBar *StatusBar1;

protected:
    // The compact window: no dossier, reminders, ledgers, menus or status information, and no
    // first open (its opener's criteria come first).
    TAssetListFrm(QWidget *parent, bool compact);

private:
    void build();
    void buildMenus();
    void loadTree(QTreeWidget *tree, bool catalog);
    // The navigation shows what chose the list: the tree's node of that code is highlighted
    // (without choosing it again), or none when the code is empty.
    static void highlight(QTreeWidget *tree, const QString &code);
    void highlightOnly(QTreeWidget *tree, const QString &code);
    TAssetEditFrm *openCard();

    bool m_compact = false;
    TAssetSet *m_set;
    TdzGridcx *m_grid;
    TAssetFra *m_dossier = nullptr;
    QSplitter *m_split;
    QList<QLabel *> m_panels;
    TCommandMenus *m_commands = nullptr;
    bool m_remindersBuilt = false;
};

class TAssetListXFrm : public TAssetListFrm
{
    Q_OBJECT
public:
    // Copies the criteria's values, states and flags into the window's own and opens on them.
    explicit TAssetListXFrm(const TAssetWhere &criteria, QWidget *parent = nullptr);
};
