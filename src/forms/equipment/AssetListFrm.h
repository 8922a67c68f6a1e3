#pragma once
// The equipment list "设备台账": the register's main window. On the left the catalog, the
// departments and the reminder groups choose what the grid shows; above the grid a keyword narrows
// the shown rows in memory; below it the dossier of the focused equipment; the status bar tells
// which row, who added it and when.

#include "ListUnit.h"

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TAssetFra;
class TAssetSet;
class TAssetEditFrm;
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

    TAssetSet *Assets() const { return m_set; }
    TdzGridcx *Grid() const { return m_grid; }
    TAssetFra *Dossier() const { return m_dossier; }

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
    void EditCatalog();
    void EditDepartments();

    // The status bar's four panels and the dossier follow the focused row.
    void ShowCurrent();
    QString StatusText(int panel) const;

    QToolBar *ToolBar1;
    QAction *actNav1, *actAdd1, *actOpen1, *actDelete1, *actRefresh1, *actFind1, *actPrint1, *actDetail1,
        *actExit1;
    QTabWidget *NavTabs1; // 分类 / 部门 / 其他
    QTreeWidget *CataTree1, *DeptTree1, *ReminderTree1;
    QLineEdit *edtKeyword1; // 关键字
    QStatusBar *StatusBar1;

private:
    void loadTree(QTreeWidget *tree, bool catalog);
    TAssetEditFrm *openCard();

    TAssetSet *m_set;
    TdzGridcx *m_grid;
    TAssetFra *m_dossier;
    QSplitter *m_split;
    QList<QLabel *> m_panels;
    bool m_remindersBuilt = false;
};
