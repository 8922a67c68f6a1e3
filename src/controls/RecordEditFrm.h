#pragma once
// The base of every record editor (transfers, state changes, discards, rentals, accidents and the
// other module records): a toolbar of the standard commands, the record held in a buffer that the
// module's data-aware controls bind to, the modes with the enable table of the commands, dirty
// tracking that stays silent while a record loads, the close question that keeps the window open
// when the save fails, and first / prior / next over a bound list or the table.
//
// A module's editor is a descriptor (TWorkflowDesc) plus its layout of fields; it overrides
// PrepareNew for what a new record starts with.

#include "RecordBuffer.h"
#include "Win.h"
#include "Workflow.h"

#include <QPointer>
#include <functional>

class QAction;
class QToolBar;
class TDataSet;

class TRecordEditFrm : public TWinFrm
{
    Q_OBJECT
public:
    // Viewing: a stored record shown read-only (an operator who may look but not change).
    enum TMode { Empty = 0, Saved = 1, Editing = 2, Audited = 3, Viewing = 4 };
    enum TCommand { CmdNew, CmdOpen, CmdPrior, CmdNext, CmdDelete, CmdPrint, CmdOk, CmdCancel, CmdAudit, CmdInputs, CmdAlways };

    TRecordEditFrm(const TWorkflowDesc &desc, QWidget *parent = nullptr);
    ~TRecordEditFrm() override;

    // Whether a command is enabled in a mode. Records without an audit have no audit command and
    // print only when saved.
    static bool Enabled(TCommand command, TMode mode, bool audited);

    TMode Mode() const { return m_mode; }
    TRecordBuffer *Buffer() const { return m_buffer; }
    const TWorkflowDesc &Desc() const { return m_desc; }
    TWorkflow Workflow() const { return TWorkflow(m_desc); }

    // Shows the stored record (0 or a missing id: the empty editor).
    void LoadRecord(int id);
    // Shows a new record, ready to be typed into.
    void LoadNew(const TRecord &record);
    // The editor follows a list: prior and next move the list's cursor and show its row.
    void BindList(TDataSet *list, const QString &idField = QStringLiteral("Id"));
    int CurrentId() const { return m_id; }
    // Stored records are shown read-only (new records can still be made when the commands allow).
    void SetViewOnly(bool on);
    // A step past the first or last record empties the editor instead of staying on it, and an
    // editor without a record does not step.
    void SetEmptyPastEnds(bool on);
    // The control a new record starts in (the card's code).
    void SetFirstInput(QWidget *input) { m_firstInput = input; }

    // The commands (toolbar buttons).
    void NewClick();
    void PriorClick();
    void NextClick();
    bool OkClick();
    void CancelClick();
    void DeleteClick();
    void AuditClick();
    void PrintClick();
    // "打开": the chosen record is shown.
    void OpenClick();

    bool CloseQuery() override;

    QAction *btnNew1, *btnOpen1, *btnPrior1, *btnNext1, *btnDelete1, *btnPrint1, *btnOk1,
        *btnCancel1, *btnAudit1;

Q_SIGNALS:
    // A bound list should drop the deleted record's row.
    void RecordDeleted(int id);
    void RecordSaved(int id);

protected:
    // The area the module's layout of fields goes into (enabled with the inputs).
    QWidget *Inputs() const { return m_inputs; }
    QToolBar *ToolBar() const { return m_toolBar; }
    // Whether the command is enabled in the mode; a module with its own enable table (the stock
    // bills keep stepping and printing to stored bills) narrows the shared one here.
    virtual bool CommandEnabled(TCommand command, TMode mode) const
    {
        return Enabled(command, mode, m_desc.audit.has_value());
    }
    // What "打印" hands to the report chooser as d0, d1, …: the record by default.
    virtual QList<TDataSet *> PrintDataSets() const;
    // What a new record starts with (a picked equipment, today's dates); false cancels the new
    // record. The default is the workflow's blank record.
    virtual bool PrepareNew(TRecord &record);
    // Details stored apart from the record (a bill's lines): shown with the record, 0 for none.
    virtual void LoadDetails(int id) { Q_UNUSED(id); }
    // The details saved with the record, in the same transaction; null for none.
    virtual QList<TRecord> *DetailsToSave() { return nullptr; }
    // Marks the record changed (a detail edited): the editor switches to editing.
    void DetailsChanged();
    // The stored record with that id (an empty record when there is none or the operator may
    // not see it); the workflow's read by default.
    virtual TRecord ReadRecord(int id);
    // Saves through the module's business commands; false when refused (they said why).
    virtual bool SaveRecord(TRecord &record);
    // Deletes after the module's checks and question; false when refused or cancelled.
    virtual bool DeleteRecord(const TRecord &record);
    // What the editor shows after the record was deleted: the next record, else the prior one
    // (in the bound list, or in id order), else nothing.
    int FollowerOf(int id);
    // The module's "打开..." dialog (a TRecordOpenFrm over its list set); without one the command
    // is hidden.
    void SetOpenDialog(std::function<class TRecordOpenFrm *()> factory);
    // "打开" through a picker that answers a record id (0: cancelled) instead of the dialog.
    void SetChooser(std::function<int()> chooser);
    // A module's own command on the toolbar, enabled in the modes where `like` is.
    QAction *AddCommand(const QString &text, const char *objectName, std::function<void()> run,
                        TCommand like);

    void SetMode(TMode mode);

private:
    void updateCommands();
    void step(bool forward);

    const TWorkflowDesc &m_desc;
    TRecordBuffer *m_buffer;
    QToolBar *m_toolBar;
    QWidget *m_inputs;
    TMode m_mode = Empty;
    int m_id = 0;
    int m_lastStoredId = 0; // what cancelling a new record goes back to
    bool m_viewOnly = false;
    bool m_emptyPastEnds = false;
    QPointer<TDataSet> m_list;
    std::function<TRecordOpenFrm *()> m_openDialog;
    std::function<int()> m_chooser;
    QList<std::pair<QAction *, TCommand>> m_extraCommands;
    QString m_listIdField;
    QPointer<QWidget> m_firstInput;
};
