// The stock bill windows: the enable table from the empty bill on, lines picked from the open
// application lines and from the parts (one per part and link), amounts that follow quantity
// and price, the close and cancel questions, and the lists that open empty and show the bills
// waiting for their audit in the bill window that asked.

#include <QMdiArea>

#include "Facade.h"
#include "Modules.h"
#include "PartBills.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "parts/PartBillFrm.h"
#include "parts/PartBillListFrm.h"
#include "parts/PartLinePickFrm.h"
#include "parts/PartPickFrm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Tests the stock bill window TPartBillFrm and its lists for the application, inbound, use and
// outbound kinds. Each test adds parts P1 and P2 and signs in an operator with the listed rights.
// application() adds an audited application of 10 of part 1, which gives inbound bills an open
// line to pick. Picker dialogs are answered by handlers that onDialog registers before each click,
// and questions by answers queued before the call. Checks cover the mode, the enabled action
// texts, line values, stock totals and the facade's registrations.
PD_DB_TEST

namespace {
using S = QString;
const QString AllRights = S(",152,153,154,172,125,166,174,175,176,168,169,170,10002,");
} // namespace

class TestPartBillForms : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    // Each call returns the singleton connection, the one the windows use.
    TDatabase &db() { return TDatabase::Instance(); }
    int count(const QString &sql) { return db().Scalar(sql).toInt(); }

    // An audited application of 10 of part 1; its line id.
    int application()
    {
        TPartApp apps;
        TRecord bill = apps.NewBill();
        TRecord l(&PartBills::Kind(PartBills::App).lines);
        l.SetValue(S("PartId"), 1);
        l.SetValue(S("Qty"), 10);
        QList<TRecord> lines{l};
        if (!apps.Save(bill, &lines) || !apps.Toggle(TWorkflowStep::Audit, bill))
            return 0;
        return lines[0].Id();
    }
    // Collects the texts of enabled actions in this fixed order, so expected lists must follow it.
    // An Empty bill, for example, gives 新建, 查找, 返回.
    static QStringList enabled(const TPartBillFrm &frm)
    {
        QStringList names;
        for (QAction *a : {frm.btnNew1, frm.btnDelete1, frm.btnFind1, frm.btnPrior1, frm.btnNext1,
                           frm.btnPrint1, frm.btnOk1, frm.btnCancel1, frm.btnAudit1, frm.btnExit1})
            if (a->isEnabled())
                names << a->text();
        return names;
    }

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>(true);
        SetTestOperator(AllRights);
        for (int id = 1; id <= 2; ++id)
            db().ExecSQL(S("insert into parts (Id, Code, Name) values (:Id, :Code, :Name)"),
                         {DBParam(S("Id"), id), DBParam(S("Code"), S("P%1").arg(id)),
                          DBParam(S("Name"), S("备件%1").arg(id))});
    }
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }

    void inboundBillFromTheEmptyBillToItsAudit()
    {
        TScriptedPromptsGuard prompts;
        const int appdl = application();
        TPartBillFrm frm(PartBills::In);
        // No inbound bill exists yet, so ShowLast leaves the window Empty with the lines area
        // disabled.
        frm.ShowLast();
        QCOMPARE(frm.windowTitle(), S("备件入库"));
        QCOMPARE(frm.Mode(), TRecordEditFrm::Empty);
        QCOMPARE(enabled(frm), (QStringList{S("新建"), S("查找"), S("返回")}));
        QVERIFY(!frm.LinesArea()->isEnabled());

        frm.btnNew1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
        QCOMPARE(frm.lblCode1->text(), S("NO."));
        QCOMPARE(enabled(frm), (QStringList{S("保存"), S("取消"), S("返回")}));
        QCOMPARE(frm.cbbInout1->currentText(), S("增加"));

        // The application's open line, twice: the second is refused and the window stays open.
        const auto pickOpenLine = [](TPartLinePickFrm &picker) {
            picker.OkBtn1->click();
            return picker.result();
        };
        prompts->onDialog<TPartLinePickFrm>(pickOpenLine);
        frm.btnAddLine1->click();
        // The handler is registered again before the second click. Taking the same line twice is
        // refused, and the bill keeps one line.
        prompts->onDialog<TPartLinePickFrm>(pickOpenLine);
        frm.btnAddLine1->click();
        QVERIFY(prompts->lastText().contains(PartBills::DuplicateLineRefusal().trimmed()));
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        TDataSet *lines = frm.Lines()->DataSet();
        QCOMPARE(lines->FieldByName(S("AppdlId"))->AsInteger(), appdl);
        // The quantity comes from the application line: 10.
        QCOMPARE(lines->FieldByName(S("Qty"))->AsFloat(), 10.0);
        QCOMPARE(lines->FieldByName(S("Appcode"))->AsString().left(4), S("BJSG"));
        // The same part from all parts has no link: taken.
        prompts->onDialog<TPartLinePickFrm>([](TPartLinePickFrm &picker) {
            picker.ShowTab(1);
            picker.Parts()->DataSet()->Locate(S("Id"), 1);
            picker.OkBtn1->click();
            return picker.result();
        });
        frm.btnAddLine1->click();
        QCOMPARE(frm.Lines()->RecordCount(), 2);

        // The amount follows quantity and price, and sums in the footer.
        lines->Last();
        lines->Edit();
        lines->FieldByName(S("Qty"))->SetValue(3);
        lines->FieldByName(S("Price"))->SetValue(1.005);
        lines->Post();
        QCOMPARE(lines->FieldByName(S("Fund"))->AsFloat(), 3.02);
        lines->First();
        lines->Edit();
        lines->FieldByName(S("Price"))->SetValue(2);
        lines->Post();
        // The footer sums the amounts: 10 × 2 = 20 plus 3.02 makes 23.02. Fund is computed, so its
        // column takes no focus.
        const int fundColumn = frm.LinesGrid()->ColumnOfField(S("Fund"));
        QCOMPARE(frm.LinesGrid()->FooterText(fundColumn), S("23.02"));
        QVERIFY(!frm.LinesGrid()->ColumnFocusable(fundColumn));

        frm.btnOk1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        // Saving assigns the bill a code, which the label shows after "NO.".
        QVERIFY(frm.lblCode1->text().startsWith(S("NO.BJNK")));
        QCOMPARE(count(S("select count(*) from partindl")), 2);
        QCOMPARE(enabled(frm), (QStringList{S("新建"), S("删除"), S("查找"), S("前一单"), S("后一单"),
                                            S("打印"), S("审核"), S("返回")}));
        frm.btnAudit1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Audited);
        QCOMPARE(frm.btnAudit1->text(), S("反审核"));
        // The audit adds both lines of part 1 to stock, 10 + 3 = 13, and leaves BuyingQty at 0.
        QCOMPARE(db().Scalar(S("select StockQty from partstock where PartId=1")).toDouble(), 13.0);
        QCOMPARE(db().Scalar(S("select BuyingQty from partstock where PartId=1")).toDouble(), 0.0);

        // "后一单" on the last bill changes nothing.
        const int shown = frm.CurrentId();
        frm.btnNext1->trigger();
        QCOMPARE(frm.CurrentId(), shown);
    }

    void closeQuestionKeepsTheWindowWhenTheSaveFails()
    {
        TScriptedPromptsGuard prompts;
        // A bill of another maker: this operator's save is refused.
        TPartUse uses;
        // The use bill is saved under the first operator. Signing in as "other" then makes this
        // window's save fail as not the maker's change.
        TRecord bill = uses.NewBill();
        QList<TRecord> none;
        QVERIFY(uses.Save(bill, &none));
        SetTestOperator(AllRights, S("other"));
        for (PartBills::TKind kind : {PartBills::Use, PartBills::Out}) {
            TPartBillFrm frm(kind);
            // For the use kind, ShowLast loads that saved bill, and editing Appcode puts it in
            // Editing. No outbound bill exists, so the outbound window starts a new one.
            frm.ShowLast();
            if (kind == PartBills::Out) {
                frm.btnNew1->trigger();
            } else {
                QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
                frm.Buffer()->SetValue(S("Appcode"), S("X-1"));
            }
            QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
            // The use and outbound windows ask too; Cancel stays, Yes with a refused save stays.
            prompts->answer(QMessageBox::Cancel);
            QVERIFY(!frm.CloseQuery());
            QCOMPARE(prompts->lastText(), S("\r\n数据已经修改,是否需要保存?\t"));
            if (kind == PartBills::Use) {
                prompts->answer(QMessageBox::Yes);
                QVERIFY(!frm.CloseQuery());
                QVERIFY(prompts->lastText().contains(TWorkflow::NotMakerChange().trimmed()));
                QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
            }
            prompts->answer(QMessageBox::No);
            QVERIFY(frm.CloseQuery());
        }
    }

    void outboundAuditShortOfStockAsksFirst()
    {
        TScriptedPromptsGuard prompts;
        TPartOut outs;
        // Part 1 has no stock here, so an outbound bill for 20 triggers the shortage question on
        // audit.
        TRecord bill = outs.NewBill();
        TRecord l(&PartBills::Kind(PartBills::Out).lines);
        l.SetValue(S("PartId"), 1);
        l.SetValue(S("Qty"), 20);
        l.SetValue(S("Price"), 8);
        QList<TRecord> lines{l};
        QVERIFY(outs.Save(bill, &lines));
        TPartBillFrm frm(PartBills::Out);
        frm.ShowLast();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        // No leaves the bill unaudited, with CheckTime still null; Yes audits it.
        prompts->answer(QMessageBox::No);
        frm.btnAudit1->trigger();
        QCOMPARE(prompts->texts(), QStringList{S("库存不足: 备件 P1 备件1 库存 0, 出库 20, 是否继续?")});
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        QCOMPARE(count(S("select count(*) from partout where CheckTime is null")), 1);
        prompts->answer(QMessageBox::Yes);
        frm.btnAudit1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Audited);
        // Taking the audit back asks nothing.
        frm.btnAudit1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Saved);
        // Two questions in all: undoing the audit asked nothing.
        QCOMPARE(prompts->shown.size(), 2);
    }

    void useBillNotesAreTypedAndCancelAsksFirst()
    {
        TScriptedPromptsGuard prompts;
        TPartBillFrm frm(PartBills::Use);
        frm.btnNew1->trigger();
        // Use bills pick from the parts picker; part 2 is focused and taken.
        prompts->onDialog<TPartPickFrm>([](TPartPickFrm &picker) {
            picker.Parts()->DataSet()->Locate(S("Id"), 2);
            picker.OkBtn1->click();
            return picker.result();
        });
        frm.btnAddLine1->click();
        QCOMPARE(frm.Lines()->RecordCount(), 1);
        // The note column is typed in directly: it is focusable and has no button. The part name
        // is read-only.
        const int note = frm.LinesGrid()->ColumnOfField(S("dlNote"));
        QVERIFY(frm.LinesGrid()->ColumnFocusable(note));
        QVERIFY(!frm.LinesGrid()->IsButtonColumn(note));
        QVERIFY(!frm.LinesGrid()->ColumnFocusable(frm.LinesGrid()->ColumnOfField(S("PartName"))));

        // Cancel keeps the edit; Ok drops the unsaved bill, so partuse stays empty.
        prompts->answer(QMessageBox::Cancel);
        frm.btnCancel1->trigger();
        QCOMPARE(prompts->lastText(), S("\r\n确定放弃所做的修改吗?\t"));
        QCOMPARE(frm.Mode(), TRecordEditFrm::Editing);
        prompts->answer(QMessageBox::Ok);
        frm.btnCancel1->trigger();
        QCOMPARE(frm.Mode(), TRecordEditFrm::Empty);
        QCOMPARE(count(S("select count(*) from partuse")), 0);
    }

    void listsOpenEmptyAndFindShowsTheUnauditedBills()
    {
        TScriptedPromptsGuard prompts;
        // One audited application, then one saved with no lines and left waiting. ShowLast shows
        // the waiting one, the newest.
        application();
        TPartApp apps;
        TRecord waiting = apps.NewBill();
        QList<TRecord> none;
        QVERIFY(apps.Save(waiting, &none));

        TPartBillFrm frm(PartBills::App);
        frm.ShowLast();
        QCOMPARE(frm.CurrentId(), waiting.Id());
        // The list opened by FindClick holds only the unaudited bill.
        frm.FindClick();
        TPartBillListFrm *list = frm.ListWindow();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), S("备件申购列表"));
        QCOMPARE(list->Set()->RecordCount(), 1); // the audited application is left out
        // After the window moves away, opening from the list shows the waiting bill again in the
        // same window.
        frm.btnPrior1->trigger();
        QVERIFY(frm.CurrentId() != waiting.Id());
        list->OpenClick();
        QCOMPARE(frm.CurrentId(), waiting.Id());
        // "查找" drops the unaudited condition.
        list->btnFind1->click();
        QCOMPARE(list->Set()->RecordCount(), 2);
        list->close();

        // A line list opens empty and reads on "查询".
        TPartBillListFrm lines(PartBills::App, true);
        lines.show();
        // The line list reads nothing until "查询". With Pending selected it finds the single open
        // line, of part P1.
        QVERIFY(!lines.Set()->Active() || lines.Set()->RecordCount() == 0);
        QCOMPARE(lines.btnFind1->text(), S("查询"));
        QVERIFY(lines.cbbProgress1);
        lines.cbbProgress1->SetCode(int(PartBills::Pending));
        lines.btnFind1->click();
        QCOMPARE(lines.Set()->RecordCount(), 1);
        QCOMPARE(lines.Set()->FieldByName(S("PartCode"))->AsString(), S("P1"));
    }

    void moduleFillsTheFacade()
    {
        TScriptedPromptsGuard prompts;
        TMain main;
        RegisterModules(main);
        // Each of the four kinds with each of the four patterns must be registered on main and
        // listed in Operations, which makes 16 names.
        for (const char *kind : {"Partapp", "Partin", "Partuse", "Partout"})
            for (const char *pattern : {"Edit%1", "Open%1List", "Open%1Lines", "Open%1Unaudited"}) {
                const QString operation = QString::fromLatin1(pattern).arg(QLatin1String(kind));
                QVERIFY2(main.IsRegistered(operation), qPrintable(operation));
                QVERIFY2(TMain::Operations().contains(operation), qPrintable(operation));
            }
        // Demanded rights are fixed per operation, and some, such as OpenPartoutLines, demand
        // none.
        QCOMPARE(TMain::DemandedRight(S("EditPartin")), 152);
        QCOMPARE(TMain::DemandedRight(S("OpenPartuseList")), 174);
        QCOMPARE(TMain::DemandedRight(S("OpenPartoutLines")), TMain::NoRight);
    }
};

QTEST_MAIN(TestPartBillForms)
#include "tst_partbillforms.moc"
