#pragma once
// The business command layer's common machinery. Every module states as data what its records
// are (table, stamp columns, rights, messages); the steps here do the rest once for all of them:
// rights, the maker and auditor rules, server-time stamps, the confirmations, and statements that
// carry their precondition in the where-clause and must change exactly one row.

#include "FieldDesc.h"
#include "HeaderLines.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class TDatabase;

// The base operations every command of the layer uses.
class TBizOperator
{
public:
    // CheckRight with abort: without the right the rights message is shown and the command ends
    // silently. A right of 0 means none is needed.
    static void Require(int right);
    static bool Allowed(int right);
    // The database server's clock, in whole seconds.
    static QDateTime ServerTime();
    static QDateTime ServerTime(TDatabase &db);
    static QString LoginName();
};

enum class TWorkflowStep { Audit, Approve, Close };

// One toggle of a record: who took it, when, with which right, and its messages.
struct TStampDesc
{
    QString who;        // "Checkman"
    QString when;       // "CheckTime"
    int right = 0;
    QString giveBackRefusal; // another operator tries to take it back
    // Added to the where-clause of the take (" and CheckTime is not null": approve only what is
    // audited).
    QString takePrecondition;
};

enum class TRecordKind {
    Record,        // saved and deleted under the module's edit right
    AuditedRecord, // a record with an audit toggle: changed and deleted only while unaudited
    Bill,          // an audited record with a maker: only the maker changes or deletes it
};

struct TWorkflowDesc
{
    QString name;                  // the module's caption, "设备租赁"
    const TTableDesc *table = nullptr;
    // What a record is read from when its table descriptor shows joined columns ("rents r left
    // join equipments e on r.AssetId=e.Id"); empty: the table alone.
    QString from;
    // Bills with lines: the header is the table above; save and delete carry the lines along.
    const THeaderLinesDesc *lines = nullptr;
    TRecordKind kind = TRecordKind::Record;
    QString makerColumn;           // "Billman"; empty when the record has no maker
    // A number given once, at the first save of a record that has none: the prefix followed by
    // the server's clock as "yyyyMMddHHmmss" ("SGBG20261216103000"), in the Code column, which the
    // caller's record receives; a second record of the table in the same second gets "-2" after
    // it, a third "-3" (the column has a unique index). Empty: no number is given.
    QString codePrefix;
    QString makeTimeColumn;        // "BillTime"
    int viewRight = 0;
    int createRight = 0;           // a new record; 0: the save right
    int saveRight = 0;
    int deleteRight = 0;           // 0: deleting needs no right
    int printRight = 0;
    int billReportGroup = 0;
    int listReportGroup = 0;
    std::optional<TStampDesc> audit, approve, close;
    QString deleteQuestion;        // empty: "\r\n确定要删除记录吗?\t"
    // Recorder rules: only the operator who recorded a stored record (the maker column) changes
    // or deletes it, and one whose make time is not on the server's current date may be changed
    // only with notTodayRight as well.
    bool recorderRules = false;
    int notTodayRight = 0;

    // Statements of the module that run in the same transaction as a step; each returns false
    // when its guard found no row, which rolls the whole step back.
    std::function<bool(TDatabase &, const TRecord &, TWorkflowStep, bool taking)> onToggle;
    // Shown when onToggle refused ("\r\n审核失败,无法更新,台账信息与调拨记录不同步\t"); empty: silence.
    QString toggleFailure;
    std::function<void(TDatabase &, TRecord &)> onSave;
    std::function<void(TDatabase &, const TRecord &)> onDelete;

    const TStampDesc *Stamp(TWorkflowStep step) const;
    // The columns only the toggles write.
    QStringList StampColumns() const;
};

// The generic steps over a descriptor. Refusals show their message and return false; a refused
// right ends the command silently (TAbort); database errors roll back and propagate.
class TWorkflow
{
public:
    explicit TWorkflow(const TWorkflowDesc &desc, TDatabase &db);
    explicit TWorkflow(const TWorkflowDesc &desc);

    const TWorkflowDesc &Desc() const { return m_desc; }

    // A blank record: id 0, maker and make time stamped, toggles empty. Requires the create right.
    TRecord NewRecord() const;
    // Reads one record by id with every column its descriptor shows (empty record when there is
    // none).
    TRecord Read(int id) const;
    // With lines (for a descriptor that has them), the lines are written in the same transaction
    // and carry their new ids afterwards.
    bool Save(TRecord &record, QList<TRecord> *lines = nullptr) const;
    bool Delete(const TRecord &record) const;
    // Takes the step when the record's stamp is empty, gives it back otherwise (only its owner).
    // On success the record carries the new stamp.
    bool Toggle(TWorkflowStep step, TRecord &record) const;

    // The checks windows run before they open: the rights message and TAbort when refused.
    void CanView() const { TBizOperator::Require(m_desc.viewRight); }
    void CanCreate() const;
    void CanPrint() const { TBizOperator::Require(m_desc.printRight); }

    // Ids of the table in order for first (0) / prior (1) / next (2) / last (3), from id; 0 when
    // there is none. Records read from a source that joins the equipment keep to the operator's
    // restriction, as the lists do.
    int Navigate(int id, int direction) const;

    // Messages the steps show (the ones the modules share).
    static QString NotMakerChange() { return QStringLiteral("\r\n您不是制单人不能修改\t"); }
    static QString NotMakerDelete() { return QStringLiteral("\r\n您不是制单人不能删除\t"); }
    static QString AuditedChange() { return QStringLiteral("\r\n单据已经审核不能修改\t"); }
    static QString AuditedDelete() { return QStringLiteral("\r\n单据已审核不能被删除\t"); }
    static QString StaleStep(TWorkflowStep step);
    static QString NotRecorderChange() { return QStringLiteral("您不是录入人不能修改"); }
    static QString NotRecorderDelete() { return QStringLiteral("您不是录入人不能删除"); }
    static QString NotTodayChange() { return QStringLiteral("您没有修改权限并且该记录不是今天添加"); }
    static QString VanishedRecord() { return QStringLiteral("\r\n记录已经被其他操作员删除\t"); }

private:
    bool audited(const TRecord &record) const;
    bool byRecorder(const TRecord &record) const;
    QString unauditedGuard() const;
    // Whether only the maker changes or deletes a stored record.
    bool makerRule() const;
    // The rules of the stored row as the where-clause of the change or the delete (unaudited,
    // made by this operator, made today).
    QString storedGuard(bool deleting, TDBParameters *params) const;
    // The message for the stored row that refuses this operator the change or the delete; empty
    // when it does not.
    QString storedRefusal(int id, bool deleting) const;
    // A number nobody has in the table, the prefix and the server's clock to the second, "-2",
    // "-3", ... appended when that is taken; called in the saving transaction.
    QString freeNumber() const;
    bool ask(const QString &question) const;

    const TWorkflowDesc &m_desc;
    TDatabase &m_db;
};
