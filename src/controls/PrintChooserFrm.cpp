/*
 * Builds the print chooser dialog and the print commands that use it. The dialog lists a report
 * group's templates read through m_set, and each list item keeps its template's id. Each command
 * reads SelectedId(), calls the report or a TRep static, then calls Reload() with the id that
 * should stay selected. The free functions check the print right and either run the chooser
 * modally or preview one template. FillPrintMenu() offers both from a drop-down and afterwards
 * puts the data sets back on their rows.
 */
#include "PrintChooserFrm.h"

#include "Database.h"
#include "Prompts.h"
#include "Rights.h"
#include "dzLib.h"
#include "dzProj.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The item data role under which each list entry keeps its template id; the entry's text is the
// title.
constexpr int IdRole = Qt::UserRole + 1;

} // namespace

TPrintChooserFrm::TPrintChooserFrm(TRep &report, int groupId, bool designAllowed, QWidget *parent)
    : TaFrm(parent), m_report(report), m_groupId(groupId), m_designAllowed(designAllowed),
      m_set(new TRepSet(this))
{
    setObjectName(QStringLiteral("PrintChooserFrm"));
    setWindowTitle(QStringLiteral("打印"));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addAction = [this](const QString &text, const char *name, void (TPrintChooserFrm::*slot)()) {
        QAction *a = ToolBar1->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actNew = addAction(QStringLiteral("新建"), "actNew", &TPrintChooserFrm::NewTemplate);
    actDelete = addAction(QStringLiteral("删除"), "actDelete", &TPrintChooserFrm::DeleteSelected);
    actRename = addAction(QStringLiteral("重命名"), "actRename", &TPrintChooserFrm::RenameSelected);
    actDesign = addAction(QStringLiteral("设计"), "actDesign", &TPrintChooserFrm::DesignSelected);
    // Disabling the toolbar keeps users without the design right from these commands. Each command
    // also checks m_designAllowed itself, so a direct call does nothing either.
    ToolBar1->setEnabled(designAllowed);
    // The designer is a separate program part; until it is installed its command is not offered.
    actDesign->setVisible(TRep::HasDesigner());

    Label1 = new QLabel(QStringLiteral("请选择一种打印样式"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstReports = new QListWidget(this);
    lstReports->setObjectName(QStringLiteral("lstReports"));
    lstReports->setMinimumSize(240, 220);
    btnPreview = new QPushButton(QStringLiteral("预览"), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    SetCancelButton(btnClose);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnPreview);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lstReports, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    outer->addWidget(ToolBar1);
    auto *bodyMargins = new QVBoxLayout;
    bodyMargins->setContentsMargins(8, 4, 8, 8);
    bodyMargins->addLayout(body);
    outer->addLayout(bodyMargins, 1);

    connect(btnPreview, &QPushButton::clicked, this, &TPrintChooserFrm::PreviewSelected);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click previews, just as the default button does.
    connect(lstReports, &QListWidget::itemDoubleClicked, this, [this] { PreviewSelected(); });

    // Runs before Reload(), so a template made here appears in the first listing.
    ensureDefaultTemplate();
    Reload();
}

TPrintChooserFrm::~TPrintChooserFrm() = default;

void TPrintChooserFrm::ensureDefaultTemplate()
{
    // Without data sets there is nothing to lay out, so no automatic template is made.
    if (m_report.DataSets().isEmpty())
        return;
    TRep::AddFirstTemplate(QString::fromUtf16(DefaultTitle), m_groupId, m_report.AutoTemplate());
}

void TPrintChooserFrm::Reload(int selectId)
{
    m_set->Open(m_groupId);
    lstReports->clear();
    TDataSet *ds = m_set->DataSet();
    // row stays 0 when selectId is 0 or not found, so the first template is selected. After
    // template 7 is renamed, Reload(7) selects it again wherever it now lies in the list.
    int row = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto *item = new QListWidgetItem(m_set->TitleField->AsString(), lstReports);
        const int id = m_set->IdField->AsInteger();
        item->setData(IdRole, id);
        if (id == selectId)
            row = lstReports->count() - 1;
    }
    // An empty group leaves no current item, so SelectedId() reads 0.
    if (lstReports->count() > 0)
        lstReports->setCurrentRow(row);
}

int TPrintChooserFrm::SelectedId() const
{
    const QListWidgetItem *item = lstReports->currentItem();
    // 0 also means nothing is selected, and requireSelection() relies on that.
    return item ? item->data(IdRole).toInt() : 0;
}

QString TPrintChooserFrm::SelectedTitle() const
{
    const QListWidgetItem *item = lstReports->currentItem();
    return item ? item->text() : QString();
}

QStringList TPrintChooserFrm::Titles() const
{
    QStringList titles;
    for (int i = 0; i < lstReports->count(); ++i)
        titles << lstReports->item(i)->text();
    return titles;
}

void TPrintChooserFrm::Select(int id)
{
    // When several items carry the id, the last of them becomes current.
    for (int i = 0; i < lstReports->count(); ++i)
        if (lstReports->item(i)->data(IdRole).toInt() == id)
            lstReports->setCurrentRow(i);
}

bool TPrintChooserFrm::requireSelection() const
{
    if (SelectedId() != 0)
        return true;
    ShowInfo(QStringLiteral("请先从左框列表中选中您要操作的项目."));
    return false;
}

void TPrintChooserFrm::PreviewSelected()
{
    if (!requireSelection())
        return;
    // A template that cannot be loaded raises before the chooser closes, so it stays open.
    m_report.Preview(SelectedId());
    accept();
}

void TPrintChooserFrm::NewTemplate()
{
    if (!m_designAllowed)
        return;
    QString title;
    if (!Prompts().InputText(QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), title))
        return;
    // A title of blanks only cancels the command, as the Cancel button would.
    title = title.trimmed();
    if (title.isEmpty())
        return;
    const TReportTemplate design = m_report.AutoTemplate();
    // The new template starts from the report's automatic layout, and the list is reread with the
    // returned id so the new template is selected.
    Reload(TRep::AddTemplate(title, m_groupId, &design));
}

void TPrintChooserFrm::DeleteSelected()
{
    if (!m_designAllowed || !requireSelection())
        return;
    const QString text = QStringLiteral("确定要删除") + SelectedTitle() + QStringLiteral("吗?");
    // Ok is the default answer; any other answer keeps the template.
    if (Prompts().Message(TPromptKind::Question, QString(), text,
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    TRep::DeleteTemplate(SelectedId());
    // The deleted id no longer exists, so the first template is selected.
    Reload();
}

void TPrintChooserFrm::RenameSelected()
{
    if (!m_designAllowed || !requireSelection())
        return;
    const int id = SelectedId();
    // The prompt starts from the current title, and the id is read before the prompt opens.
    QString title = SelectedTitle();
    if (!Prompts().InputText(QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"),
                             title))
        return;
    title = title.trimmed();
    if (title.isEmpty())
        return;
    TRep::RenameTemplate(id, title);
    Reload(id);
}

void TPrintChooserFrm::DesignSelected()
{
    if (!m_designAllowed || !requireSelection())
        return;
    const int id = SelectedId();
    m_report.Design(id);
    // Reread afterwards so the list shows what the designer stored, with the same template still
    // selected.
    Reload(id);
}

QPoint TPrintChooserFrm::ChooserPlacement(const QPoint &cursor, const QSize &size, const QRect &screen)
{
    // Works in coordinates relative to the screen and adds the screen's origin back at the end.
    const int x = cursor.x() - screen.left();
    const int y = cursor.y() - screen.top();
    const int w = size.width(), h = size.height();
    int top = y - h / 4;
    int left = x - w / 2;
    // On a 1920x1080 screen with a 300x200 window, a cursor at (500,400) gives left 350 and top
    // 350. A cursor at (1800,1000) would give left 1650, and 1650+300 passes 1920, so the window
    // is centred at (810,440).
    if (left + w > screen.width() || top + h > screen.height()) {
        left = (screen.width() - w) / 2;
        top = (screen.height() - h) / 2;
    }
    // A window past the top or left edge is moved 10 pixels in, not to 0. The right and bottom
    // checks run afterwards, so they win when both apply.
    if (top < 0)
        top = 10;
    if (left < 0)
        left = 10;
    if (left + w > screen.width())
        left = screen.width() - w;
    if (top + h > screen.height())
        top = screen.height() - h;
    return {screen.left() + left, screen.top() + top};
}

void TPrintChooserFrm::PlaceWindow()
{
    if (QScreen *screen = CursorScreen())
        move(ChooserPlacement(QCursor::pos(), frameGeometry().size(), screen->geometry()));
}

// ---- the print commands

void RunChooser(TPrintChooserFrm &chooser)
{
    // The call returns only after the chooser closes, so the report the chooser references is
    // still alive for the whole run.
    Prompts().Run(chooser);
}

void PrintWithDataSets(const QList<TDataSet *> &dataSets, int groupId, TReportKind kind,
                       const QString &title)
{
    // The right is checked before anything is built or opened.
    dzProj::CurrentOperator().CheckRight(Rights::Print);
    TProjRep report;
    report.AddDataSets(dataSets);
    report.SetAutoLayout(kind, title);
    // The chooser holds report by reference, and the report lives until this function returns
    // after the modal run.
    TPrintChooserFrm chooser(report, groupId,
                             dzProj::CurrentOperator().HasRight(Rights::PrintDesign),
                             TPrompts::ActiveParent());
    RunChooser(chooser);
}

void PrintWithReport(TProjRep &report, int groupId)
{
    dzProj::CurrentOperator().CheckRight(Rights::Print);
    TPrintChooserFrm chooser(report, groupId,
                             dzProj::CurrentOperator().HasRight(Rights::PrintDesign),
                             TPrompts::ActiveParent());
    RunChooser(chooser);
}

void PreviewTemplate(const QList<TDataSet *> &dataSets, int templateId)
{
    dzProj::CurrentOperator().CheckRight(Rights::Print);
    TProjRep report;
    report.AddDataSets(dataSets);
    report.Preview(templateId);
}

namespace {
// Runs a print command and puts every data set back on the row it was on.
void keepingRows(const QList<TDataSet *> &dataSets, const std::function<void()> &print)
{
    // An inactive data set records -1 and is skipped when the rows are restored, as is a row whose
    // bookmark is no longer valid.
    QList<TBookmark> rows;
    for (TDataSet *ds : dataSets)
        rows << (ds->Active() ? ds->Bookmark() : TBookmark(-1));
    // The scope guard restores the rows even when the print command throws.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < dataSets.size(); ++i)
            if (dataSets[i]->Active() && dataSets[i]->BookmarkValid(rows[i]))
                dataSets[i]->GotoBookmark(rows[i]);
    });
    print();
}
} // namespace

void FillPrintMenu(QMenu *menu, int groupId, std::function<QList<TDataSet *>()> dataSets,
                   TReportKind kind, const QString &title)
{
    // Cleared each time so the entries match the templates stored now.
    menu->clear();
    QAction *design = menu->addAction(QStringLiteral("打印设计..."));
    design->setObjectName(QStringLiteral("actPrintDesign1"));
    QObject::connect(design, &QAction::triggered, menu, [=] {
        // The data sets are fetched when the entry is chosen, not when the menu is filled, so the
        // window's current sets are printed.
        const QList<TDataSet *> sets = dataSets();
        keepingRows(sets, [&] { PrintWithDataSets(sets, groupId, kind, title); });
    });
    // A local set read only while the menu is filled; each entry keeps its template id by value,
    // so the menu does not need the set afterwards.
    TRepSet templates;
    templates.Open(groupId);
    TDataSet *ds = templates.DataSet();
    // With no templates the menu holds only the design entry, with no separator.
    if (ds->IsEmpty())
        return;
    menu->addSeparator();
    for (int row = 0; row < ds->RecordCount(); ++row) {
        const int id = templates.IdField->ValueAt(row).toInt();
        QAction *entry = menu->addAction(templates.TitleField->DisplayTextAt(row));
        entry->setData(id);
        QObject::connect(entry, &QAction::triggered, menu, [=] {
            const QList<TDataSet *> sets = dataSets();
            keepingRows(sets, [&] { PreviewTemplate(sets, id); });
        });
    }
}
