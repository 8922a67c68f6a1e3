// The bill window base on the inbound bill tables: header and lines shown, edited, summed and
// saved together.

#include "BillEditFrm.h"
#include "Layout.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzDBGrids.h"

#include <QPushButton>
#include <QtTest>

// Builds a two-table inbound bill and drives it through the form's buttons, checking the stored
// rows with count queries. The bill has a header table, partin, and a lines table, partindl,
// linked by the line column InId. TTestBillFrm lays out two header fields above the lines area and
// hands out one made-up line per add-line click through PickLines. Each test gets a fresh test
// database and an operator holding rights 125 and 166 in init. cleanup clears that operator before
// dropping the database, so no test sees another's rows or rights.
PD_DB_TEST

namespace {
const TTableDesc &header()
{
    static const TTableDesc d(QStringLiteral("partin"), QString(),
                              {Fld(QStringLiteral("Id"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("Code"), QStringLiteral("单号"), TFieldType::String, 30),
                               Fld(QStringLiteral("Indate"), QStringLiteral("入库日期"), TFieldType::Date),
                               Fld(QStringLiteral("Billman"), QStringLiteral("制单人"), TFieldType::String, 30),
                               Fld(QStringLiteral("BillTime"), QStringLiteral("制单时间"), TFieldType::DateTime),
                               Fld(QStringLiteral("Checkman"), QStringLiteral("审核人"), TFieldType::String, 30),
                               Fld(QStringLiteral("CheckTime"), QStringLiteral("审核时间"), TFieldType::DateTime)});
    return d;
}

const TTableDesc &lines()
{
    static const TTableDesc d(QStringLiteral("partindl"), QString(),
                              {Fld(QStringLiteral("dlId"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("InId"), QString(), TFieldType::Integer),
                               Fld(QStringLiteral("PartId"), QStringLiteral("备件"), TFieldType::Integer),
                               Fld(QStringLiteral("Qty"), QStringLiteral("数量"), TFieldType::Float),
                               Fld(QStringLiteral("Fund"), QStringLiteral("金额"), TFieldType::Float)},
                              QStringLiteral("dlId"));
    return d;
}

const TWorkflowDesc &bill()
{
    // Links the lines table to the header through the lines' InId column; the form uses this link
    // to save and load the lines with their header.
    static const THeaderLinesDesc hl{&header(), &lines(), QStringLiteral("InId"), QString()};
    // Built once by an immediately invoked lambda, so every call returns the same description
    // whose table and lines pointers refer to the statics above.
    static const TWorkflowDesc d = [] {
        TWorkflowDesc w;
        w.name = QStringLiteral("入库单");
        w.table = &header();
        w.lines = &hl;
        w.kind = TRecordKind::Bill;
        w.makerColumn = QStringLiteral("Billman");
        w.makeTimeColumn = QStringLiteral("BillTime");
        // Save, delete and audit rights 125 and 166 are exactly the rights init gives the test
        // operator, so every action in these tests is permitted.
        w.saveRight = 125;
        w.deleteRight = 125;
        // The audit stamp fills Checkman and CheckTime; the text after the right is the refusal
        // shown to an operator who may not undo the audit.
        w.audit = TStampDesc{QStringLiteral("Checkman"), QStringLiteral("CheckTime"), 166,
                             QStringLiteral("\r\n您不是审核人不能进行反审核\t"), QString()};
        return w;
    }();
    return d;
}

class TTestBillFrm : public TBillEditFrm
{
public:
    // Qty and Fund are the summed line columns whose totals show in the lines grid footer.
    TTestBillFrm() : TBillEditFrm(bill(), 0, {QStringLiteral("Qty"), QStringLiteral("Fund")})
    {
        using namespace Layouting;
        Column{Form{field(Buffer()->FieldByName(QStringLiteral("Code"))),
                    field(Buffer()->FieldByName(QStringLiteral("Indate")))},
               LinesArea()}
            .attachTo(Inputs());
    }
    int nextPart = 1;

protected:
    // Each call yields one line for part n with Qty n*1.5 and Fund n*10, then bumps n, so
    // successive clicks add distinct parts 1, 2, 3 and so on.
    QList<TRecord> PickLines() override
    {
        TRecord line(&lines());
        line.SetValue(QStringLiteral("PartId"), nextPart);
        line.SetValue(QStringLiteral("Qty"), nextPart * 1.5);
        line.SetValue(QStringLiteral("Fund"), nextPart * 10.0);
        ++nextPart;
        return {line};
    }
};
} // namespace

class TestBillWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    // Runs a scalar query against the current database and reads the first value as an int.
    int count(const char *sql) { return TDatabase::Instance().Scalar(QString::fromUtf8(sql)).toInt(); }

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>(true);
        // The operator's rights as a comma-wrapped list holding 125 and 166.
        SetTestOperator(QStringLiteral(",125,166,"));
    }
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }

    void newBillWithLinesIsSavedTogetherAndSummed()
    {
        // Collects every prompt the form raises; the last check asserts none appeared during a
        // plain save.
        TScriptedPromptsGuard prompts;
        TTestBillFrm frm;
        frm.NewClick();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
        frm.btnAddLine1->click();
        frm.btnAddLine1->click();
        const int qtyColumn = frm.LinesGrid()->ColumnOfField("Qty");
        // Two clicks add parts 1 and 2, so the footer sums 1.5 + 3.0 = 4.5.
        QCOMPARE(frm.LinesGrid()->FooterText(qtyColumn), QStringLiteral("4.5"));
        QVERIFY(frm.OkClick());
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        QCOMPARE(count("select count(*) from partin"), 1);
        // In the fresh database the first header gets Id 1, so both lines carry InId 1.
        QCOMPARE(count("select count(*) from partindl where InId=1"), 2);
        QCOMPARE(frm.Lines()->RecordCount(), 2);

        // A removed line switches to editing and is deleted with the save.
        frm.LoadRecord(1);
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        // Deleting the current line, part 1, puts the form back into Editing.
        frm.btnDeleteLine1->click();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
        frm.btnAddLine1->click();
        QVERIFY(frm.OkClick());
        // Part 1 was removed and part 3 added, leaving parts 2 and 3.
        QCOMPARE(count("select count(*) from partindl"), 2);
        QCOMPARE(count("select count(*) from partindl where PartId=1"), 0);
        QVERIFY(prompts->shown.isEmpty());
    }

    void auditedBillKeepsItsLines()
    {
        TScriptedPromptsGuard prompts;
        TTestBillFrm frm;
        frm.NewClick();
        frm.btnAddLine1->click();
        QVERIFY(frm.OkClick());
        // The first AuditClick audits the bill, disables the lines area and turns the button into
        // the undo-audit caption.
        frm.AuditClick();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Audited);
        QVERIFY(!frm.LinesArea()->isEnabled());
        QCOMPARE(frm.btnAudit1->text(), QStringLiteral("反审核"));
        // Another workstation audited it since this one read it: the lines stay as stored.
        frm.AuditClick();
        // The second AuditClick undoes the audit; the SQL below then stamps an audit directly in
        // the table, as another workstation would.
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        TDatabase::Instance().ExecSQL(QStringLiteral("update partin set Checkman='boss', CheckTime=BillTime"));
        frm.btnAddLine1->click();
        // The save is refused with the audited-change message wrapped in CR LF and a tab, the
        // stored line count stays at 1 and the form stays in Editing.
        QVERIFY(!frm.OkClick());
        QCOMPARE(prompts->lastText(), QStringLiteral("\r\n%1\t").arg(TWorkflow::AuditedChange()));
        QCOMPARE(count("select count(*) from partindl"), 1);
        QCOMPARE(frm.Mode(), TRecordEditFrm::Editing); // nothing typed is lost
    }
};

QTEST_MAIN(TestBillWindow)
#include "tst_billwindow.moc"
