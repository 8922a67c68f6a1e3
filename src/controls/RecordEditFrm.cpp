/*
 * Drives one record editor through its modes. Commands call the overridable read, save and delete
 * hooks, then LoadRecord fills the buffer, loads the details and picks the mode. Every mode change
 * goes through SetMode, which reruns updateCommands so the toolbar actions and the input area
 * follow the enable table through the CommandEnabled hook. Edits reported by the buffer or by
 * DetailsChanged move a Saved record to Editing. Prior and next walk the bound list's cursor when
 * one is active, and otherwise the workflow's navigation by id; m_id and m_lastStoredId decide
 * what cancel and delete show next.
 */
#include "RecordEditFrm.h"

#include "DataSet.h"
#include "Globals.h"
#include "PrintChooserFrm.h"
#include "RecordOpenFrm.h"
#include "Prompts.h"
#include "dzLib.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

// m_desc is stored as a reference, so the descriptor passed in must outlive the editor; the buffer
// is built over the descriptor's table and parented to the editor.
TRecordEditFrm::TRecordEditFrm(const TWorkflowDesc &desc, QWidget *parent)
    : TWinFrm(parent), m_desc(desc), m_buffer(new TRecordBuffer(*desc.table, this))
{
    setWindowTitle(desc.name);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto command = [this](const char *name, const QString &text, void (TRecordEditFrm::*slot)()) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    btnNew1 = command("btnNew1", QStringLiteral("新增"), &TRecordEditFrm::NewClick);
    btnOpen1 = command("btnOpen1", QStringLiteral("打开"), &TRecordEditFrm::OpenClick);
    btnPrior1 = command("btnPrior1", QStringLiteral("上一个"), &TRecordEditFrm::PriorClick);
    btnNext1 = command("btnNext1", QStringLiteral("下一个"), &TRecordEditFrm::NextClick);
    m_toolBar->addSeparator();
    btnDelete1 = command("btnDelete1", QStringLiteral("删除"), &TRecordEditFrm::DeleteClick);
    btnPrint1 = command("btnPrint1", QStringLiteral("打印"), &TRecordEditFrm::PrintClick);
    btnAudit1 = command("btnAudit1", QStringLiteral("审核"), &TRecordEditFrm::AuditClick);
    m_toolBar->addSeparator();
    btnOk1 = m_toolBar->addAction(QStringLiteral("确定"));
    btnOk1->setObjectName(QStringLiteral("btnOk1"));
    // OkClick returns bool, so it does not fit the void member-pointer type the command helper
    // takes and is wrapped in a lambda instead.
    connect(btnOk1, &QAction::triggered, this, [this] { OkClick(); });
    btnCancel1 = command("btnCancel1", QStringLiteral("取消"), &TRecordEditFrm::CancelClick);

    m_inputs = new QWidget(this);
    m_inputs->setObjectName(QStringLiteral("Inputs1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_inputs, 1);

    // Any change the user makes switches to editing; loading a record changes nothing.
    connect(m_buffer, &TRecordBuffer::Changed, this, [this] {
        if (m_mode == Saved)
            SetMode(Editing);
    });
    // This runs only after every action and the input area exist, because updateCommands
    // dereferences all of them; the mode starts as Empty.
    updateCommands();
}

TRecordEditFrm::~TRecordEditFrm() = default;

// The table is pure. For example, an audited record in Audited mode enables print and audit
// (labelled for unaudit) but not delete, ok or the inputs. Without an audit, the same mode enables
// only new, open, prior and next among the buttons.
bool TRecordEditFrm::Enabled(TCommand command, TMode mode, bool audited)
{
    switch (command) {
    case CmdNew:
    case CmdOpen:
    case CmdPrior:
    case CmdNext: return mode != Editing;
    case CmdDelete: return mode == Saved;
    case CmdPrint: return mode == Saved || mode == Viewing || (audited && mode == Audited);
    case CmdOk:
    case CmdCancel: return mode == Editing;
    case CmdAudit: return audited && (mode == Saved || mode == Audited);
    case CmdInputs: return mode == Saved || mode == Editing;
    case CmdAlways: return true;
    }
    return false;
}

void TRecordEditFrm::SetMode(TMode mode)
{
    m_mode = mode;
    updateCommands();
}

void TRecordEditFrm::updateCommands()
{
    const bool audited = m_desc.audit.has_value();
    const std::pair<QAction *, TCommand> commands[] = {
        {btnNew1, CmdNew},       {btnOpen1, CmdOpen},   {btnPrior1, CmdPrior},
        {btnNext1, CmdNext},     {btnDelete1, CmdDelete}, {btnPrint1, CmdPrint},
        {btnOk1, CmdOk},         {btnCancel1, CmdCancel}, {btnAudit1, CmdAudit}};
    for (const auto &[action, command] : commands)
        action->setEnabled(CommandEnabled(command, m_mode));
    // With empty-past-ends, prior and next are also off in Empty mode, so an emptied editor cannot
    // step. Without it, Empty enables them and the first step finds a record.
    if (m_emptyPastEnds)
        for (QAction *a : {btnPrior1, btnNext1})
            a->setEnabled(m_mode != Empty && m_mode != Editing);
    // Module commands follow the mode through CommandEnabled like the standard ones, but the
    // empty-past-ends rule above is not applied to them.
    for (const auto &[action, command] : m_extraCommands)
        action->setEnabled(CommandEnabled(command, m_mode));
    btnAudit1->setVisible(audited);
    btnAudit1->setText(m_mode == Audited ? QStringLiteral("反审核") : QStringLiteral("审核"));
    // Open shows when either a dialog factory or a chooser is set; a print right of 0 or less
    // hides print.
    btnOpen1->setVisible(m_openDialog || m_chooser);
    btnPrint1->setVisible(m_desc.printRight > 0);
    m_inputs->setEnabled(CommandEnabled(CmdInputs, m_mode));
}

TRecord TRecordEditFrm::ReadRecord(int id)
{
    return Workflow().Read(id);
}

bool TRecordEditFrm::SaveRecord(TRecord &record)
{
    return Workflow().Save(record, DetailsToSave());
}

bool TRecordEditFrm::DeleteRecord(const TRecord &record)
{
    return Workflow().Delete(record);
}

void TRecordEditFrm::SetViewOnly(bool on)
{
    // Only Saved and Viewing swap at once. A record being edited, an audited record or an empty
    // editor keeps its mode, and the flag takes effect at the next LoadRecord.
    m_viewOnly = on;
    if (m_mode == Saved || m_mode == Viewing)
        SetMode(on ? Viewing : Saved);
}

void TRecordEditFrm::SetEmptyPastEnds(bool on)
{
    m_emptyPastEnds = on;
    updateCommands();
}

void TRecordEditFrm::LoadRecord(int id)
{
    const TRecord record = id > 0 ? ReadRecord(id) : TRecord(m_desc.table);
    // A record with no columns counts as none, whether it was read or built from the table.
    if (record.Columns().isEmpty()) {
        // m_lastStoredId is left as it was, so cancelling a later new record can still return to
        // the last record shown.
        m_id = 0;
        m_buffer->Clear();
        LoadDetails(0);
        SetMode(Empty);
        return;
    }
    m_id = id;
    m_lastStoredId = id;
    m_buffer->Load(record);
    LoadDetails(id);
    // The mode is set last, after the buffer and details are loaded, so it reflects the record
    // whatever the load reported. An audited record shows as Audited even when view-only is on.
    SetMode(m_desc.audit && !record.IsNull(m_desc.audit->when) ? Audited
            : m_viewOnly                                         ? Viewing
                                                                 : Saved);
}

void TRecordEditFrm::LoadNew(const TRecord &record)
{
    // m_lastStoredId is kept, so Cancel returns to the record shown before New.
    m_id = 0;
    m_buffer->Load(record);
    LoadDetails(0);
    SetMode(Editing);
    if (m_firstInput)
        m_firstInput->setFocus();
}

void TRecordEditFrm::DetailsChanged()
{
    if (m_mode == Saved)
        SetMode(Editing);
}

void TRecordEditFrm::BindList(TDataSet *list, const QString &idField)
{
    m_list = list;
    m_listIdField = idField;
}

bool TRecordEditFrm::PrepareNew(TRecord &)
{
    return true;
}

void TRecordEditFrm::NewClick()
{
    TRecord record = Workflow().NewRecord();
    // A false PrepareNew leaves the current record and mode untouched.
    if (PrepareNew(record))
        LoadNew(record);
}

void TRecordEditFrm::step(bool forward)
{
    if (m_emptyPastEnds && m_id <= 0)
        return;
    if (m_list && m_list->Active()) {
        // At the first or last row the editor shows that row again, or nothing.
        forward ? m_list->Next() : m_list->Prior();
        const bool past = m_list->IsEmpty() || (forward ? m_list->Eof() : m_list->Bof());
        if (past && m_emptyPastEnds) {
            LoadRecord(0);
            return;
        }
        // Moving forward off the last row leaves the cursor at Eof, so it is moved back to the
        // last row before its id is read.
        if (forward && m_list->Eof())
            m_list->Last();
        LoadRecord(m_list->FieldByName(m_listIdField)->AsInteger());
        return;
    }
    // Without a record the first step goes to the first (or last) record of the table.
    const int id = Workflow().Navigate(m_id, m_id > 0 ? (forward ? 2 : 1) : (forward ? 0 : 3));
    // When nothing lies in that direction (id 0 or less), the current record stays, unless
    // empty-past-ends is set, which empties the editor.
    if (id > 0 || m_emptyPastEnds)
        LoadRecord(id);
}

void TRecordEditFrm::PriorClick()
{
    step(false);
}

void TRecordEditFrm::NextClick()
{
    step(true);
}

bool TRecordEditFrm::OkClick()
{
    // The record is copied out of the buffer. SaveRecord takes it by reference, so record.Id()
    // after the save is what the save left there; LoadRecord reads that id back and RecordSaved
    // reports it.
    TRecord record = m_buffer->Record();
    try {
        if (!SaveRecord(record))
            return false;
    } catch (const EUserError &e) {
        // A refusal the user can mend: the editor keeps what was typed.
        ShowInfo(e.Message());
        return false;
    }
    LoadRecord(record.Id());
    Q_EMIT RecordSaved(record.Id());
    return true;
}

void TRecordEditFrm::CancelClick()
{
    // A stored record is read again; a new one gives way to the last stored record shown.
    LoadRecord(m_id > 0 ? m_id : m_lastStoredId);
}

int TRecordEditFrm::FollowerOf(int id)
{
    if (m_list && m_list->Active()) {
        // Each direction moves the cursor one row, reads the id there and returns to the bookmark,
        // so the list's position is unchanged. For example, with rows 5, 7 and 9 and the cursor on
        // 9, Next hits Eof, so Prior gives 7.
        for (const bool forward : {true, false}) {
            const TBookmark here = m_list->Bookmark();
            forward ? m_list->Next() : m_list->Prior();
            const bool moved = forward ? !m_list->Eof() : !m_list->Bof();
            const int other = moved ? m_list->FieldByName(m_listIdField)->AsInteger() : 0;
            m_list->GotoBookmark(here);
            // An id equal to the deleted one is skipped, so the follower is never the record
            // itself.
            if (other > 0 && other != id)
                return other;
        }
        return 0;
    }
    const int next = Workflow().Navigate(id, 2);
    return next > 0 ? next : Workflow().Navigate(id, 1);
}

void TRecordEditFrm::DeleteClick()
{
    const TRecord record = m_buffer->Record();
    const int id = m_id;
    // The follower is found before deleting, while the record's list row still exists to step
    // from.
    const int follower = FollowerOf(id);
    try {
        if (!DeleteRecord(record))
            return;
    } catch (const EUserError &e) {
        // A refusal of the module's (a bill that others point at): the record stays shown.
        ShowInfo(e.Message());
        return;
    }
    // This is cleared so a later Cancel on a new record does not try to reload the deleted id.
    m_lastStoredId = 0;
    // It is emitted before LoadRecord, so a listener drops the row before the editor moves to the
    // follower; a follower of 0 empties the editor.
    Q_EMIT RecordDeleted(id);
    LoadRecord(follower);
}

void TRecordEditFrm::AuditClick()
{
    TRecord record = m_buffer->Record();
    // The same command audits or unaudits. On success the record is read again, so LoadRecord
    // recomputes Audited from the audit's when column.
    if (Workflow().Toggle(TWorkflowStep::Audit, record))
        LoadRecord(m_id);
}

void TRecordEditFrm::SetOpenDialog(std::function<TRecordOpenFrm *()> factory)
{
    m_openDialog = std::move(factory);
    updateCommands();
}

void TRecordEditFrm::SetChooser(std::function<int()> chooser)
{
    m_chooser = std::move(chooser);
    updateCommands();
}

QAction *TRecordEditFrm::AddCommand(const QString &text, const char *objectName,
                                    std::function<void()> run, TCommand like)
{
    QAction *a = m_toolBar->addAction(text);
    a->setObjectName(QLatin1String(objectName));
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // The pair is kept so every later updateCommands enables the action as `like` is; the call
    // below sets it for the current mode.
    m_extraCommands.append({a, like});
    updateCommands();
    return a;
}

void TRecordEditFrm::OpenClick()
{
    // A chooser takes precedence over the dialog, and an id of 0 or less leaves the editor as it
    // is.
    if (m_chooser) {
        if (const int id = m_chooser(); id > 0)
            LoadRecord(id);
        return;
    }
    // The dialog is owned here and deleted on every return path. No factory, or a dialog that is
    // not accepted, changes nothing.
    std::unique_ptr<TRecordOpenFrm> dialog(m_openDialog ? m_openDialog() : nullptr);
    if (!dialog || Prompts().Run(*dialog) != QDialog::Accepted)
        return;
    if (const int id = dialog->SelectedId(m_desc.table->IdColumn()); id > 0)
        LoadRecord(id);
}

void TRecordEditFrm::PrintClick()
{
    // The print right is required before the record's data sets are handed on with the bill report
    // group and the descriptor's name.
    TBizOperator::Require(m_desc.printRight);
    PrintWithDataSets(PrintDataSets(), m_desc.billReportGroup, TReportKind::Bill, m_desc.name);
}

QList<TDataSet *> TRecordEditFrm::PrintDataSets() const
{
    return {m_buffer->DataSet()};
}

bool TRecordEditFrm::CloseQuery()
{
    // Only Editing has unsaved changes to ask about; every other mode closes at once.
    if (m_mode != Editing)
        return true;
    switch (Prompts().Message(TPromptKind::Question, Globals::AppTitle(),
                              QStringLiteral("\r\n数据已经修改,是否需要保存?\t"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                              QMessageBox::Yes)) {
    case QMessageBox::Yes:
        // OkClick already handles a user refusal; any other EError is shown here and the window
        // stays open.
        try {
            return OkClick(); // a failed save keeps the window and what was typed
        } catch (const EError &e) {
            ShowInfo(e.Message());
            return false;
        }
    case QMessageBox::No: return true;
    // Cancel, or any other answer, keeps the window open.
    default: return false;
    }
}
