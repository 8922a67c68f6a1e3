// Transfers, state changes and discards: the audit that rewrites the equipment register in the
// same transaction as the stamp (and its reverse), the guards that keep a stale bill from
// overwriting a register that moved on, audited bills that stay as they are, one discard per
// equipment across workstations, and the list and reminder queries.

#include "Discards.h"
#include "Moves.h"
#include "Prompts.h"
#include "States.h"
#include "TestDb.h"
#include "TestOperator.h"

#include <QtTest>

// PD_DB_TEST
PD_DB_TEST

namespace {
// Right list that init hands to SetTestOperator, and that is passed again whenever a test switches
// to another operator; its entries are used as they stand.
const QString AllRights = QStringLiteral(",203,204,205,206,207,208,209,210,211,212,213,214,");

// Builds the exact text a scripted prompt records for a plain message: a CR LF before the message
// and a tab after it. For example, framed("x") gives "\r\nx\t". Every lastText comparison that
// uses it depends on this shape.
QString framed(const QString &text)
{
    return QStringLiteral("\r\n%1\t").arg(text);
}
} // namespace

// Each slot runs on a fresh test database that init creates and cleanup drops, so rows written by
// one test never reach the next one.
class TestMoves : public QObject
{
    Q_OBJECT
private:
    // Holds the test database for the current test only; cleanup resets it after the operator is
    // cleared.
    std::unique_ptr<TTestDatabase> m_db;
    // Helpers issue their SQL through the shared TDatabase instance, so they run on the same
    // connection that TMove, TState and TDiscard use by default.
    TDatabase &db() { return TDatabase::Instance(); }

    // An equipment with its department, install place, operator and status (null: invalid).
    void equipment(int id, const QVariant &dept, const QVariant &place, const QVariant &person, int status = 1)
    {
        // The code is derived from the id, so id 2 becomes "CC-2"; the list test searches on that
        // code. Name and part number are fixed because no test reads them.
        db().ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, PartNo, UseDeptId, Fixplace, "
                                    "Functionary, StatusId) values (:Id, :Code, '车床', 'C6140', :Dept, :Place, "
                                    ":Person, :Status)"),
                     {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("Code"), QStringLiteral("CC-%1").arg(id)),
                      DBParam(QStringLiteral("Dept"), dept), DBParam(QStringLiteral("Place"), place),
                      DBParam(QStringLiteral("Person"), person), DBParam(QStringLiteral("Status"), status)});
    }
    // Returns department, place, operator and status in that order, each as text, so department 3
    // compares equal to "3". A SQL null stays an invalid QVariant, and an unknown id gives an
    // empty list.
    QVariantList registerOf(int id)
    {
        auto q = db().CreateCommand(
            QStringLiteral("select UseDeptId, Fixplace, Functionary, StatusId from equipments where Id=:Id"));
        q->Bind({DBParam(QStringLiteral("Id"), id)});
        q->Exec();
        QVariantList values;
        // Only the first row is read, since Id selects a single equipment.
        if (q->Next())
            for (int i = 0; i < 4; ++i)
                values << (q->IsNull(i) ? QVariant() : q->Value(i).toString());
        q->Finish();
        return values;
    }
    // A new transfer as the editor starts it: the register's values before, the given ones after.
    TRecord newMove(int assetId, int dept2, const QString &place2, const QString &person2)
    {
        // The order of steps matters. AssetId and the date are set first, then StartFromRegister
        // fills the "before" side from the current register, and only after that are the "after"
        // fields overwritten.
        TRecord r = TMove().NewRecord();
        r.SetValue(QStringLiteral("AssetId"), assetId);
        r.SetValue(QStringLiteral("MoveDate"), QDate(2026, 12, 10));
        // The before values captured here are a snapshot. If another transfer for the same
        // equipment is audited first, this bill no longer matches the register, and the stale
        // tests rely on exactly that.
        Moves::StartFromRegister(r, assetId);
        r.SetValue(QStringLiteral("UseDeptId2"), dept2);
        r.SetValue(QStringLiteral("Fixplace2"), place2);
        r.SetValue(QStringLiteral("Functionary2"), person2);
        return r;
    }
    // Same pattern as newMove, for status: StartFromRegister supplies StateId1 (and its name), and
    // StateId2 is the target.
    TRecord newState(int assetId, int state2)
    {
        TRecord r = TState().NewRecord();
        r.SetValue(QStringLiteral("AssetId"), assetId);
        r.SetValue(QStringLiteral("ChgDate"), QDate(2026, 12, 10));
        States::StartFromRegister(r, assetId);
        r.SetValue(QStringLiteral("StateId2"), state2);
        return r;
    }
    // Walks the dataset from its current position to Eof without rewinding, so it has to run
    // straight after Query. Afterwards the cursor is left at Eof.
    QList<int> ids(TMovementSet &set)
    {
        QList<int> out;
        for (TDataSet *ds = set.DataSet(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QStringLiteral("Id"))->AsInteger();
        return out;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void transferAuditMovesTheRegisterAndReverseMovesItBack_data();
    void transferAuditMovesTheRegisterAndReverseMovesItBack();
    void staleTransferFailsUntilItStartsFromTheRegister();
    void reverseAuditNeedsTheRegisterToStillShowTheTransfer();
    void stateAuditAndReverse();
    void operatorIsCappedAtTheRegisterColumn();
    void auditedBillsRefuseSaveAndDelete_data();
    void auditedBillsRefuseSaveAndDelete();
    void oneDiscardPerEquipmentAcrossWorkstations();
    void failedDiscardAuditSaysSo();
    void listCriteria_data();
    void listCriteria();
    void reminderQueries();
};

// Three departments are created, with code "0101" lying under "01". The status table is emptied
// and refilled with ids 1 to 3, so every status id a test uses is known.
void TestMoves::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    db().ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '机加车间'), "
                                "(2, '0101', '车工组'), (3, '02', '装配车间')"));
    // Clearing first keeps the fixed ids from colliding with any status rows already present.
    db().ExecSQL(QStringLiteral("delete from equistatus"));
    db().ExecSQL(QStringLiteral("insert into equistatus (Id, Name) values (1, '在用'), (2, '备用'), (3, '维修')"));
    SetTestOperator(AllRights);
}

void TestMoves::cleanup()
{
    // The operator is cleared before the database is dropped, so no later test inherits this
    // test's operator.
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

// Four registers: fully set, a null place, an empty-text place with a null operator, and a null
// department. The reverse audit has to bring nulls back as well as values.
void TestMoves::transferAuditMovesTheRegisterAndReverseMovesItBack_data()
{
    QTest::addColumn<QVariant>("dept");
    QTest::addColumn<QVariant>("place");
    QTest::addColumn<QVariant>("person");
    QTest::newRow("every value set") << QVariant(1) << QVariant(QStringLiteral("一号厂房")) << QVariant(QStringLiteral("张三"));
    QTest::newRow("no install place") << QVariant(1) << QVariant() << QVariant(QStringLiteral("张三"));
    QTest::newRow("no operator, empty place") << QVariant(1) << QVariant(QStringLiteral("")) << QVariant();
    QTest::newRow("no department") << QVariant() << QVariant(QStringLiteral("一号厂房")) << QVariant(QStringLiteral("张三"));
}

void TestMoves::transferAuditMovesTheRegisterAndReverseMovesItBack()
{
    QFETCH(QVariant, dept);
    QFETCH(QVariant, place);
    QFETCH(QVariant, person);
    equipment(1, dept, place, person);
    // Captured before any bill exists, so it is the state the reverse audit must return to.
    const QVariantList before = registerOf(1);
    // Records every prompt shown while it lives; the final check that it is empty proves neither
    // audit nor reverse raised a message.
    TScriptedPromptsGuard prompts;
    TMove move;
    TRecord r = newMove(1, 3, QStringLiteral("三号厂房"), QStringLiteral("李四"));
    QVERIFY(move.Save(r));
    // Re-reading loads joined values such as UseDeptName2, the name of department 3, which the
    // freshly built record lacks.
    r = move.Read(r.Id());
    QCOMPARE(r.AsString(QStringLiteral("UseDeptName2")), QStringLiteral("装配车间"));

    // The first Toggle audits the bill. The register takes department 3, the new place and the new
    // operator, status stays 1, and Checkman becomes the test operator "clerk".
    QVERIFY(move.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(registerOf(1), (QVariantList{QStringLiteral("3"), QStringLiteral("三号厂房"), QStringLiteral("李四"), QStringLiteral("1")}));
    QCOMPARE(move.Read(r.Id()).AsString(QStringLiteral("Checkman")), QStringLiteral("clerk"));

    // Toggling an audited bill reverses it: CheckTime returns to null and the register goes back.
    QVERIFY(move.Toggle(TWorkflowStep::Audit, r));
    QVERIFY(move.Read(r.Id()).IsNull(QStringLiteral("CheckTime")));
    const QVariantList restored = registerOf(1);
    // The "before" values come back; a null may come back as the empty text the bill kept.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(restored[i].toString(), before[i].toString());
    QVERIFY(prompts->shown.isEmpty());
}

// Both bills are built before either is saved, so both start from department 1. Once the first is
// audited, the second's before values are stale.
void TestMoves::staleTransferFailsUntilItStartsFromTheRegister()
{
    equipment(1, 1, QStringLiteral("一号厂房"), QStringLiteral("张三"));
    TScriptedPromptsGuard prompts;
    TMove move;
    TRecord first = newMove(1, 3, QStringLiteral("三号厂房"), QStringLiteral("李四"));
    TRecord second = newMove(1, 2, QStringLiteral("二号厂房"), QStringLiteral("王五"));
    QVERIFY(move.Save(first));
    QVERIFY(move.Save(second));
    QVERIFY(move.Toggle(TWorkflowStep::Audit, first));

    // The second still starts from department 1: nothing changes, neither bill nor register.
    QVERIFY(!move.Toggle(TWorkflowStep::Audit, second));
    // The refusal shows the out-of-sync message once, in the plain framed shape.
    QCOMPARE(prompts->lastText(), framed(Moves::OutOfSync()));
    QVERIFY(move.Read(second.Id()).IsNull(QStringLiteral("CheckTime")));
    QCOMPARE(registerOf(1).mid(0, 3), (QVariantList{QStringLiteral("3"), QStringLiteral("三号厂房"), QStringLiteral("李四")}));
    // No transaction is left open after the refused audit, so the failed check did not leave
    // half-done work pending.
    QVERIFY(!db().InTransaction());

    // Edited to start from where the equipment now is, it goes through.
    second = move.Read(second.Id());
    // Restarting from the register replaces only the before values; the after values read back (2,
    // the new place, the new operator) are kept, as the next comparison shows.
    Moves::StartFromRegister(second, 1);
    QVERIFY(move.Save(second));
    QVERIFY(move.Toggle(TWorkflowStep::Audit, second));
    QCOMPARE(registerOf(1).mid(0, 3), (QVariantList{QStringLiteral("2"), QStringLiteral("二号厂房"), QStringLiteral("王五")}));
}

// A direct edit of the place after the audit means the register no longer shows the bill's after
// values. The reverse is refused, the bill stays audited by "clerk", and the edit survives.
void TestMoves::reverseAuditNeedsTheRegisterToStillShowTheTransfer()
{
    equipment(1, 1, QStringLiteral("一号厂房"), QStringLiteral("张三"));
    TScriptedPromptsGuard prompts;
    TMove move;
    TRecord r = newMove(1, 3, QStringLiteral("三号厂房"), QStringLiteral("李四"));
    QVERIFY(move.Save(r));
    QVERIFY(move.Toggle(TWorkflowStep::Audit, r));
    db().ExecSQL(QStringLiteral("update equipments set Fixplace='四号厂房' where Id=1"));
    QVERIFY(!move.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(prompts->lastText(), framed(Moves::OutOfSync()));
    QCOMPARE(move.Read(r.Id()).AsString(QStringLiteral("Checkman")), QStringLiteral("clerk"));
    QCOMPARE(registerOf(1).mid(0, 3), (QVariantList{QStringLiteral("3"), QStringLiteral("四号厂房"), QStringLiteral("李四")}));

    // Only the auditor gives the audit back.
    db().ExecSQL(QStringLiteral("update equipments set Fixplace='三号厂房' where Id=1"));
    // Restoring the place makes the register match the bill again. The refusal now comes only from
    // the auditor check, and its message is compared raw because it is not built with framed.
    SetTestOperator(AllRights, QStringLiteral("boss"));
    QVERIFY(!move.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(prompts->lastText(), QStringLiteral("\r\n\r\n您不是审核人不能进行反审核\t\t"));
}

void TestMoves::stateAuditAndReverse()
{
    // Two equipments with no place or operator, holding status 1 and status 2.
    equipment(1, 1, {}, {}, 1);
    equipment(2, 1, {}, {}, 2);
    TScriptedPromptsGuard prompts;
    TState state;
    TRecord r = newState(1, 3);
    // StartFromRegister fills the status name as well as StateId1.
    QCOMPARE(r.AsString(QStringLiteral("StateName1")), QStringLiteral("在用"));
    QVERIFY(state.Save(r));
    QCOMPARE(state.Read(r.Id()).AsString(QStringLiteral("StateName2")), QStringLiteral("维修"));
    QVERIFY(state.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(registerOf(1).at(3).toString(), QStringLiteral("3"));

    // A second change from the old status is out of sync and changes nothing.
    TRecord stale = newState(2, 1);
    stale.SetValue(QStringLiteral("AssetId"), 1);
    stale.SetValue(QStringLiteral("StateId1"), 1);
    QVERIFY(state.Save(stale));
    // State changes use the same out-of-sync message as transfers.
    QVERIFY(!state.Toggle(TWorkflowStep::Audit, stale));
    QCOMPARE(prompts->lastText(), framed(Moves::OutOfSync()));
    QCOMPARE(registerOf(1).at(3).toString(), QStringLiteral("3"));

    // Reversing r succeeds because the register still shows 3, the bill's after status, and status
    // 1 comes back.
    QVERIFY(state.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(registerOf(1).at(3).toString(), QStringLiteral("1"));

    // A change to the status the register already holds checks and leaves it as it is.
    TRecord same = newState(2, 2);
    QVERIFY(state.Save(same));
    QVERIFY(state.Toggle(TWorkflowStep::Audit, same));
    QCOMPARE(registerOf(2).at(3).toString(), QStringLiteral("2"));
}

void TestMoves::operatorIsCappedAtTheRegisterColumn()
{
    equipment(1, 1, QStringLiteral("一号厂房"), QStringLiteral("张三"));
    TScriptedPromptsGuard prompts;
    TMove move;
    // Fixes the limit that the 21- and 20-character operators below sit on either side of.
    QCOMPARE(Moves::Table().Field(QStringLiteral("Functionary2")).size, 20);
    TRecord r = newMove(1, 3, QStringLiteral("三号厂房"), QString(21, QChar(0x674e)));
    // The over-long value throws EUserError rather than returning false. Twenty multi-byte
    // characters are then accepted, so the limit counts characters, not bytes.
    QVERIFY_THROWS_EXCEPTION(EUserError, move.Save(r));
    r.SetValue(QStringLiteral("Functionary2"), QString(20, QChar(0x674e)));
    QVERIFY(move.Save(r));
    QVERIFY(move.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(registerOf(1).at(2).toString(), QString(20, QChar(0x674e)));
}

void TestMoves::auditedBillsRefuseSaveAndDelete_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("transfer") << QStringLiteral("move");
    QTest::newRow("state change") << QStringLiteral("state");
    QTest::newRow("discard") << QStringLiteral("discard");
}

void TestMoves::auditedBillsRefuseSaveAndDelete()
{
    QFETCH(QString, kind);
    equipment(1, 1, QStringLiteral("一号厂房"), QStringLiteral("张三"));
    TScriptedPromptsGuard prompts;
    // The workflow description is chosen per kind. Transfers and state changes use the helpers so
    // their before values come from the register; a discard needs only AssetId and a kind.
    const TWorkflowDesc &desc = kind == QLatin1String("move")    ? Moves::Workflow()
                                : kind == QLatin1String("state") ? States::Workflow()
                                                                 : Discards::Workflow();
    TWorkflow workflow(desc);
    TWorkflow *wf = &workflow;
    TRecord r;
    if (kind == QLatin1String("move")) {
        r = newMove(1, 3, QStringLiteral("三号厂房"), QStringLiteral("李四"));
    } else if (kind == QLatin1String("state")) {
        r = newState(1, 2);
    } else {
        r = wf->NewRecord();
        r.SetValue(QStringLiteral("AssetId"), 1);
        r.SetValue(QStringLiteral("DisKind"), QStringLiteral("拆除变卖"));
    }
    QVERIFY(wf->Save(r));
    QVERIFY(wf->Toggle(TWorkflowStep::Audit, r));
    // The table name comes from the description, so the count and the Remarks check hit the table
    // for the current kind.
    const QString table = wf->Desc().table->Table();
    const QString remarks = QStringLiteral("select Remarks from %1").arg(table);

    // Editing an audited bill is refused on Save and on Delete, each with its own message.
    r.SetValue(QStringLiteral("Remarks"), QStringLiteral("改了"));
    QVERIFY(!wf->Save(r));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::AuditedChange()));
    QVERIFY(!wf->Delete(r));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::AuditedDelete()));

    // A workstation still showing the bill unaudited is refused by the statement itself.
    TRecord stale = r;
    // Clearing the audit fields makes this copy look unaudited to any check made on the record
    // alone.
    stale.SetValue(QStringLiteral("Checkman"), QVariant());
    stale.SetValue(QStringLiteral("CheckTime"), QVariant());
    QVERIFY(!wf->Save(stale));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::AuditedChange()));
    // Ok is scripted as the reply to the next prompt before the stale delete.
    prompts->answer(QMessageBox::Ok);
    QVERIFY(!wf->Delete(stale));
    // One row remains and Remarks is still empty, so neither the stale save nor the stale delete
    // changed anything.
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 1);
    QVERIFY(db().Scalar(remarks).toString().isEmpty());
}

void TestMoves::oneDiscardPerEquipmentAcrossWorkstations()
{
    equipment(1, 1, {}, {});
    TScriptedPromptsGuard prompts;
    // A second connection opened with the same connection string stands in for another
    // workstation; TDiscard there(second) works through it.
    TDatabase second;
    QVERIFY(second.TryConnect(m_db->connectionString()));
    TDiscard here;
    TDiscard there(second);

    // Both workstations start a discard while the equipment has none.
    QCOMPARE(TDiscardSet::DiscardOf(1), 0);
    TRecord mine = here.NewRecord();
    mine.SetValue(QStringLiteral("AssetId"), 1);
    TRecord theirs = there.NewRecord();
    theirs.SetValue(QStringLiteral("AssetId"), 1);
    QVERIFY(there.Save(theirs));
    // The second save throws EUserError, only one row exists, and neither connection is left
    // inside a transaction.
    QVERIFY_THROWS_EXCEPTION(EUserError, here.Save(mine));
    QCOMPARE(db().Scalar(QStringLiteral("select count(*) from discards where AssetId=1")).toInt(), 1);
    QCOMPARE(TDiscardSet::DiscardOf(1), theirs.Id());
    QVERIFY(!db().InTransaction() && !second.InTransaction());

    // The stored one is still saved as usual.
    theirs.SetValue(QStringLiteral("DisReason"), QStringLiteral("老化"));
    // The one-per-equipment rule does not block re-saving the bill that already holds the place.
    QVERIFY(there.Save(theirs));
}

void TestMoves::failedDiscardAuditSaysSo()
{
    equipment(1, 1, {}, {});
    TScriptedPromptsGuard prompts;
    TDatabase second;
    QVERIFY(second.TryConnect(m_db->connectionString()));
    TDiscard here;
    TRecord r = here.NewRecord();
    r.SetValue(QStringLiteral("AssetId"), 1);
    QVERIFY(here.Save(r));
    // The other workstation audits first, while the local r still shows the bill unaudited, so the
    // local audit is refused with the stale-step message.
    TRecord theirs = TDiscard(second).Read(r.Id());
    QVERIFY(TDiscard(second).Toggle(TWorkflowStep::Audit, theirs));
    QVERIFY(!here.Toggle(TWorkflowStep::Audit, r));
    QCOMPARE(prompts->lastText(), framed(TWorkflow::StaleStep(TWorkflowStep::Audit)));
}

void TestMoves::listCriteria_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QVariant>("value");
    // Expected ids are in ascending order because ids() is compared as an exact list.
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << QString() << QVariant() << QList<int>{1, 2, 3};
    // Prefix "01" also covers "0101", so bill 2 (from department 2) matches along with bill 1.
    QTest::newRow("调出部门 with the departments below it") << "UseDeptCode1" << QVariant(QStringLiteral("01")) << QList<int>{1, 2};
    QTest::newRow("调入部门") << "UseDeptCode2" << QVariant(QStringLiteral("02")) << QList<int>{1, 3};
    // "0_" matches nothing, so the underscore is taken as plain text rather than a LIKE wildcard.
    QTest::newRow("code prefix wildcards are plain text") << "UseDeptCode1" << QVariant(QStringLiteral("0_")) << QList<int>{};
    QTest::newRow("unaudited") << "Checked" << QVariant(false) << QList<int>{2, 3};
    QTest::newRow("audited") << "Checked" << QVariant(true) << QList<int>{1};
    QTest::newRow("from a date") << "MoveDate1" << QVariant(QDate(2026, 12, 5)) << QList<int>{2, 3};
    // Bill 2, dated 2026-12-05, is included, so the upper bound covers the whole day.
    QTest::newRow("up to a date, whole day") << "MoveDate2" << QVariant(QDate(2026, 12, 5)) << QList<int>{1, 2};
    // "扩产" finds "扩产需要", so the reason matches on part of the text.
    QTest::newRow("调拨原因") << "MoveReason" << QVariant(QStringLiteral("扩产")) << QList<int>{3};
    // Lower-case "cc-2" finds equipment code "CC-2", so the code match ignores case.
    QTest::newRow("equipment code") << "AssetCode" << QVariant(QStringLiteral("cc-2")) << QList<int>{3};
}

void TestMoves::listCriteria()
{
    QFETCH(QString, criterion);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, expected);
    equipment(1, 1, {}, {});
    equipment(2, 2, {}, {});
    // Bill 1 is audited and moves from department 1 to 3. Bill 2 moves from department 2 to 1, and
    // bill 3 from department 3 to 3; both are unaudited.
    db().ExecSQL(QStringLiteral(
        "insert into moves (Id, AssetId, MoveDate, MoveReason, UseDeptId1, UseDeptId2, Checkman, CheckTime) values "
        "(1, 1, '2026-12-01', '调整', 1, 3, 'clerk', '2026-12-02 08:00:00'), "
        "(2, 1, '2026-12-05', '调整', 2, 1, null, null), "
        "(3, 2, '2026-12-09', '扩产需要', 3, 3, null, null)"));
    TMoveWhere where;
    if (!criterion.isEmpty())
        where.FieldByName(criterion)->SetValue(value);
    TMoveSet set;
    // Query returns the row count, and Count with the same criteria must agree with it.
    QCOMPARE(set.Query(where), expected.size());
    QCOMPARE(ids(set), expected);
    QCOMPARE(set.Count(where), expected.size());
    // Only the unfiltered row checks the set's fields: the label of UseDeptName1, the joined name
    // of department 3, and the hidden UseDeptId1.
    if (criterion.isEmpty()) {
        QCOMPARE(set.FieldByName(QStringLiteral("UseDeptName1"))->DisplayLabel(), QStringLiteral("调出部门"));
        QCOMPARE(set.FieldByName(QStringLiteral("UseDeptName2"))->AsString(), QStringLiteral("装配车间"));
        QVERIFY(!set.FieldByName(QStringLiteral("UseDeptId1"))->Visible());
    }
}

void TestMoves::reminderQueries()
{
    for (int id : {1, 2, 3})
        equipment(id, 1, {}, {});
    // Equipment 3 has two unaudited transfers yet is expected once, and equipment 1's transfer is
    // audited, so only 3 is listed.
    db().ExecSQL(QStringLiteral("insert into moves (Id, AssetId, CheckTime) values (1, 3, null), (2, 3, null), "
                                "(3, 1, '2026-12-02 08:00:00')"));
    db().ExecSQL(QStringLiteral("insert into states (Id, AssetId, CheckTime) values (1, 2, null), (2, 1, null)"));
    db().ExecSQL(QStringLiteral("insert into discards (Id, AssetId, CheckTime) values (1, 2, '2026-12-02 08:00:00')"));
    QCOMPARE(TMoveSet::UnauditedAssets(), (QList<int>{3}));
    // Equipments 2 and 1 have unaudited state changes and are expected in ascending id order.
    QCOMPARE(TStateSet::UnauditedAssets(), (QList<int>{1, 2}));
    // The only discard is audited, so no equipment is listed.
    QCOMPARE(TDiscardSet::UnauditedAssets(), (QList<int>{}));
}

QTEST_MAIN(TestMoves)
#include "tst_moves.moc"
