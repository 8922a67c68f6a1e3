#pragma once
// The print command of every printable window: the chooser "打印" lists the report group's
// templates; the user previews one (and prints or exports from the preview) or, with the right
// to design, adds, renames, deletes or designs templates (template files are opened and saved
// from the designer).

#include "a.h"
#include "dzRep.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QListWidget;
class QPushButton;
class QToolBar;

class TPrintChooserFrm : public TaFrm
{
    Q_OBJECT
public:
    // Opens the group's templates. A group that has no template at all and is given data sets
    // gets a "默认样式" laid out from them, so the print command works at once.
    TPrintChooserFrm(TRep &report, int groupId, bool designAllowed, QWidget *parent = nullptr);
    ~TPrintChooserFrm() override;

    static constexpr const char16_t *DefaultTitle = u"默认样式";

    int GroupId() const { return m_groupId; }
    bool DesignAllowed() const { return m_designAllowed; }
    TRepSet &Templates() { return *m_set; }
    // Rereads the group's templates; selects the template with that id, else the first.
    void Reload(int selectId = 0);
    // The selected template's id (0: none) and title.
    int SelectedId() const;
    QString SelectedTitle() const;
    QStringList Titles() const;
    void Select(int id);

    // The commands. Those needing a template say so when none is selected.
    void PreviewSelected(); // previews and closes the chooser
    void NewTemplate();
    void DeleteSelected();
    void RenameSelected();
    void DesignSelected();

    // Where the window goes for the cursor at that point: its top a quarter of its height above
    // the cursor and centred across it; centred on the screen when it would reach past the
    // right or bottom edge; never above or left of 10; never past the right or bottom edge.
    static QPoint ChooserPlacement(const QPoint &cursor, const QSize &size, const QRect &screen);

    QToolBar *ToolBar1;
    QAction *actNew;
    QAction *actDelete;
    QAction *actRename;
    QAction *actDesign;
    QLabel *Label1;
    QListWidget *lstReports;
    QPushButton *btnPreview;
    QPushButton *btnClose;

protected:
    void PlaceWindow() override;

private:
    bool requireSelection() const;
    void ensureDefaultTemplate();

    TRep &m_report;
    int m_groupId;
    bool m_designAllowed;
    TRepSet *m_set;
};

// Runs the chooser modally through the prompts service.
void RunChooser(TPrintChooserFrm &chooser);

// Checks right 10002 (a refusal ends the command), registers the data sets as d0, d1, ... with
// the company and operator variables, and opens the group's chooser, with design allowed when
// the operator holds right 10003. kind and title shape the automatic templates.
void PrintWithDataSets(const QList<TDataSet *> &dataSets, int groupId,
                       TReportKind kind = TReportKind::List, const QString &title = QString());
// The same chooser for a report the caller prepared (span table, data sets); the caller keeps it.
void PrintWithReport(TProjRep &report, int groupId);
// Checks right 10002 and previews that template directly.
void PreviewTemplate(const QList<TDataSet *> &dataSets, int templateId);

// Fills a print drop-down afresh (call it each time the drop-down opens): "打印设计..." opens
// the group's chooser over the data sets, then, after a separator, one entry per stored template
// of the group in title order previews them with that template directly. The data sets' rows
// are where they were afterwards.
void FillPrintMenu(QMenu *menu, int groupId, std::function<QList<TDataSet *>()> dataSets,
                   TReportKind kind = TReportKind::List, const QString &title = QString());
