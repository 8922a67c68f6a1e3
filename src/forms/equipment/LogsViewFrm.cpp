/*
 * Defines two query windows over log tables. Each is a record list built from a static
 * description, criteria and its own set, with the new and open buttons hidden, no editor, and a
 * Count of 0. Both replace some free-text criteria with editable drop-downs bound to the same
 * where-fields. The operation log adds a grid menu entry that deletes the selected rows. The
 * update report fills its drop-downs from the equipment table's visible captions and from the
 * operator logins.
 */
#include "LogsViewFrm.h"

#include "AssetLogs.h"
#include "Assets.h"
#include "Database.h"
#include "QuerySet.h"
#include "Globals.h"
#include "Prompts.h"
#include "DataLink.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "dzPopupMenu.h"

#include <QAction>
#include <algorithm>

namespace {
const TWorkflowDesc &logsDesc()
{
    // Built once, on the first call, so the returned reference stays valid for every window.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d;
        d.name = QStringLiteral("操作日志");
        d.table = &AssetLogs::LogTable();
        d.listReportGroup = TLogsViewFrm::ReportGroup;
        return d;
    }();
    return desc;
}

const TWorkflowDesc &reportDesc()
{
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d;
        d.name = QStringLiteral("设备修改日志");
        d.table = &AssetLogs::ReportTable();
        d.viewRight = TEquiplogsReportFrm::ViewRight;
        d.listReportGroup = TEquiplogsReportFrm::ReportGroup;
        return d;
    }();
    return desc;
}

// A criterion's free edit replaced by a drop-down of the given texts.
void offerTexts(TRecordListFrm &list, const QString &field, const QStringList &texts)
{
    // Looks up the criterion editor by "edt" plus the field name; when none is found, the
    // criterion is left as it is.
    auto *edit = list.findChild<QWidget *>(QStringLiteral("edt") + field);
    if (!edit)
        return;
    auto *combo = new TdzComboBox(edit->parentWidget());
    combo->setObjectName(QStringLiteral("cbx") + field);
    combo->setEditable(true);
    // The leading empty entry lets the user clear the criterion.
    combo->SetItems(QStringList{QString()} + texts);
    combo->setMinimumWidth(140);
    if (QLayout *layout = edit->parentWidget()->layout())
        delete layout->replaceWidget(edit, combo);
    // Bound to the where record's field, so the query reads whatever the combo holds.
    TFieldLink::Bind(combo, list.Where()->FieldByName(field));
    edit->deleteLater();
}
} // namespace

// Delegates so the set exists before the base is built, because the base takes the set's where
// record.
TLogsViewFrm::TLogsViewFrm(QWidget *parent) : TLogsViewFrm(new TLogset, parent) {}

TLogsViewFrm::TLogsViewFrm(TLogset *set, QWidget *parent)
    : TRecordListFrm(logsDesc(), AssetLogs::LogCriteria(), set->Where(), set, GridLayout, parent)
{
    setObjectName(QStringLiteral("LogsViewFrm"));
    btnNew1->setVisible(false);
    btnOpen1->setVisible(false);
    offerTexts(*this, QStringLiteral("Actname"), AssetLogs::ActionNames());
    AddGridMenuButton();
    QMenu *menu = Grid()->PopupMenuDz();
    AddSeparator(menu, 0);
    AddMenuItem(menu, QStringLiteral("删除..."), true, [this] { DeleteSelected(); });
}

TLogset *TLogsViewFrm::Logs() const
{
    // The cast holds because both constructors pass only a TLogset.
    return static_cast<TLogset *>(Set());
}

int TLogsViewFrm::Query()
{
    return Logs()->Query();
}

void TLogsViewFrm::DeleteSelected()
{
    TDataSet *ds = Logs()->DataSet();
    // Does nothing when the data set is closed or has no records.
    if (!ds->Active() || ds->RecordCount() == 0)
        return;
    QList<int> rows = Grid()->SelectedRows();
    if (rows.isEmpty())
        rows << ds->RecNo() - 1;
    if (Prompts().Message(TPromptKind::Information, Globals::AppTitle(),
                          QStringLiteral("\r确定删除选中的%1行记录吗?\t\t").arg(rows.size()),
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    // Last first, so the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int row : rows) {
        // Each row is reached by record number before it is deleted, for example row 4 as record
        // 5.
        ds->SetRecNo(row + 1);
        Logs()->DeleteCurrent();
    }
}

TEquiplogsReportFrm::TEquiplogsReportFrm(QWidget *parent) : TEquiplogsReportFrm(new TEquiplogsReport, parent) {}

TEquiplogsReportFrm::TEquiplogsReportFrm(TEquiplogsReport *set, QWidget *parent)
    : TRecordListFrm(reportDesc(), AssetLogs::ReportCriteria(), set->Where(), set, GridLayout, parent)
{
    setObjectName(QStringLiteral("EquiplogsReportFrm"));
    btnNew1->setVisible(false);
    btnOpen1->setVisible(false);
    btnExit1->setText(QStringLiteral("返回"));
    // The items: the captions of the list's visible columns; the editors: every operator but sa.
    QStringList captions;
    // Only visible fields are offered, and a caption shared by several fields is offered once.
    for (const TFieldDesc &f : Assets::Table().Fields())
        if (f.visible && !captions.contains(f.label))
            captions << f.label;
    offerTexts(*this, QStringLiteral("FldLabel"), captions);
    QStringList logins;
    TRecordSet operators;
    // The query itself leaves out sa and orders the logins that become the Updateman choices.
    operators.OpenSqlOrThrow(QStringLiteral("select LoginId from operator where LoginId<>'sa' order by LoginId"));
    TDataSet *rows = operators.DataSet();
    for (rows->First(); !rows->Eof(); rows->Next())
        logins << rows->Field(0)->AsString();
    offerTexts(*this, QStringLiteral("Updateman"), logins);
    AddGridMenuButton();
}

TEquiplogsReport *TEquiplogsReportFrm::Report() const
{
    return static_cast<TEquiplogsReport *>(Set());
}

int TEquiplogsReportFrm::Query()
{
    return Report()->Query();
}
