#pragma once
// The base of the module list windows ("设备租赁中心", "设备调拨", …): a criteria panel built from
// the module's criteria descriptor with "查找" and "重置", a row of shortcut labels whose counts
// are taken when the window opens, a toolbar of the module's commands, and the grid with its saved
// layout. "新增" and "打开" open the module's editor bound to the list; "打印" prints the shown
// list with the module's list template group.

#include "Criteria.h"
#include "ListUnit.h"
#include "Workflow.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QVBoxLayout;
class TdzGridcx;
class TQuerySet;
class TRecordEditFrm;

class TRecordListFrm : public TListFrm
{
    Q_OBJECT
public:
    // A shortcut label: its caption with "%1" for the count, and the criteria it selects.
    struct TShortcut
    {
        QString caption;                               // "本周到期(%1)"
        std::function<void(TCustomWhere &)> criteria;  // sets the criteria (after a reset)
    };

    TRecordListFrm(const TWorkflowDesc &desc, const TCriteriaDesc &criteria, TCustomWhere *where,
                   TQuerySet *set, int layoutId, QWidget *parent = nullptr);
    ~TRecordListFrm() override;

    TCustomWhere *Where() const { return m_where; }
    TQuerySet *Set() const { return m_set; }
    TdzGridcx *Grid() const { return m_grid; }
    const TWorkflowDesc &Desc() const { return m_desc; }

    // Whether the list is read when the window first shows (the default); off: the grid stays
    // empty until the user searches.
    void SetQueryOnShow(bool on) { m_queryOnShow = on; }
    // The module's shortcut labels ("快捷标签:"); counted when the window opens.
    void SetShortcuts(const QList<TShortcut> &shortcuts);
    // Runs the query with the criteria as they stand ("查找"); returns the row count.
    int Find();
    void Reset();           // "重置": empty criteria, then 查找
    void ApplyShortcut(int index);
    // The counts shown on the shortcut labels, read afresh.
    void CountShortcuts();
    QString ShortcutText(int index) const;

    // A criterion chosen with a picker "...": pick answers the value written into the criterion
    // and the text the box shows (a department's code and its name), nothing when cancelled.
    using TPick = std::function<std::optional<std::pair<QVariant, QString>>(QWidget *parent)>;
    // The pickers a descriptor's criterion names by kind ("department", "catalog"), installed by
    // the modules that own the trees; a criterion whose kind has none shows no "...".
    static void RegisterPicker(const QString &kind, TPick pick);
    // Picks for the criterion as its "..." does.
    void PickCriterion(const QString &whereField);

    // The commands.
    void NewClick();
    void OpenClick();
    void PrintClick();

    QAction *btnNew1, *btnOpen1, *btnPrint1, *btnExit1;
    QPushButton *btnFind1, *btnReset1;

protected:
    // Runs the module's query on the set with the criteria record; returns the row count.
    virtual int Query() = 0;
    // How many rows the query would give, without loading them (the shortcut counts).
    virtual int Count() = 0;
    // The module's editor, on its own (the list binds it).
    virtual TRecordEditFrm *CreateEditor() = 0;
    // Shows the record of the current row ("打开", a double-click); the default opens the
    // module's editor bound to the list.
    virtual void OpenRecord(int id);
    // A module's own criteria controls (a choice box) go here, after the descriptor's.
    QGridLayout *CriteriaGrid() const { return m_criteriaGrid; }
    // Where the criteria panel's next control goes (at a position among those placed so far:
    // 0 first, -1 last).
    void AddCriterion(const QString &label, QWidget *control, int position = -1);
    // The box of a criterion the descriptor leaves without a caption, bound to it, placed next.
    QWidget *AddFieldCriterion(const QString &label, const QString &whereField, int position = -1);
    // A criterion chosen with a picker "..." (TPick). A typed criterion keeps its box bound and
    // editable, and the picker fills it (the picked equipment's code); otherwise the box only
    // shows the choice and "重置" empties it.
    void AddPickedCriterion(const QString &label, const QString &whereField, TPick pick,
                            bool typed = false, int position = -1);
    // The first shortcut's criteria (an index of SetShortcuts) select what the window opens with;
    // -1: every record.
    void SetOpeningShortcut(int index) { m_openingShortcut = index; }
    // A module's own command on the toolbar, before "退出".
    QAction *AddCommand(const QString &text, const char *objectName, std::function<void()> run);
    // The window's menu "视图(&V)" that shows or hides the toolbar and the criteria panel.
    void AddViewMenu();
    // "功能 ▼" under "查找" and "重置": pops the grid's tool menu up.
    QPushButton *AddGridMenuButton();
    // A module's navigator (a category tree) left of the grid.
    void SetNavigator(QWidget *navigator);
    void showEvent(QShowEvent *event) override;

private:
    TRecordEditFrm *openEditor();

    const TWorkflowDesc &m_desc;
    const TCriteriaDesc &m_criteria;
    TCustomWhere *m_where;
    TQuerySet *m_set;
    TdzGridcx *m_grid;
    QSplitter *m_body;
    QToolBar *m_toolBar;
    QGridLayout *m_criteriaGrid;
    QVBoxLayout *m_criteriaButtons; // 查找, 重置 (and 功能 ▼)
    QWidget *m_shortcutRow;
    QWidget *m_criteriaPanel;
    QHash<QString, QLineEdit *> m_pickedBoxes;             // the boxes that only show a picked criterion
    QHash<QString, std::pair<TPick, QWidget *>> m_picks; // by criterion: its picker and box
    QList<TShortcut> m_shortcuts;
    QList<QLabel *> m_shortcutLabels;
    QList<std::pair<QLabel *, QWidget *>> m_criteriaCells; // in the panel's order
    int m_openingShortcut = -1;
    bool m_counted = false;
    bool m_queryOnShow = true;
};
