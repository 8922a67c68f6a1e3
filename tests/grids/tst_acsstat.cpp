// The accessory statistics window "附件统计": the accessories of the selected equipment by each
// grouping, listed with their total and printed under report group 107.

#include "AcsStatFrm.h"
#include "AssetCounts.h"
#include "Assets.h"
#include "PrintChooserFrm.h"
#include "Prompts.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzDBGrids.h"

#include <QListWidget>
#include <QtTest>

PD_DB_TEST

class TestAcsStat : public QObject
{
    Q_OBJECT
private:
    // A fresh test database for each test: init builds it and cleanup drops it, after the operator
    // is cleared.
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>(true);
        TDatabase &db = TDatabase::Instance();
        db.ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName) values (1, 'A-1', "
                                  "'车床'), (2, 'B-1', '钻床')"));
        // Equipment 1 has 油泵 twice, both from 上海 with F1 2 and 3, plus one 电机 with no 产地.
        // Equipment 2's 油泵 lies outside the selection. Grouped by name this gives 2 rows, and the
        // first holds Cnt 2 and F1 2+3=5.
        db.ExecSQL(QStringLiteral(
            "insert into accessories (Id, EqiId, ProductName, Madein, F1) values "
            "(1, 1, '油泵', '上海', 2), (2, 1, '油泵', '上海', 3), (3, 1, '电机', null, 1), "
            "(4, 2, '油泵', '北京', 7)"));
        SetTestOperator(QStringLiteral(",109,10002,"));
    }
    void cleanup()
    {
        // Clears the rights that init set, so the next test starts with no operator rights.
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }

    void showsTheSelectionsAccessoriesByEachGroupingAndPrintsGroup107()
    {
        TCodeRightData right;
        right.Prefix = QStringLiteral("A-");
        // Only equipment 1 (code A-1) matches the "A-" prefix, so only its three accessories are
        // counted.
        TAssetSet selection(right);
        TAcsStatFrm frm;
        // The window lives on the stack, so it must not delete itself when it closes.
        frm.setAttribute(Qt::WA_DeleteOnClose, false);
        frm.Open(selection);
        QCOMPARE(frm.windowTitle(), QStringLiteral("附件统计"));
        QCOMPARE(frm.lstGroups->count(), 6);
        QCOMPARE(frm.lstGroups->item(0)->text(), QStringLiteral("附件名称"));
        QCOMPARE(frm.DBGrid1->LayoutId(), 108);
        QCOMPARE(frm.DBGrid1->DataSet(), frm.Counts()->DataSet());
        TDataSet *ds = frm.Counts()->DataSet();
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->FieldByName(QStringLiteral("Cnt"))->ValueAt(0).toInt(), 2);
        QCOMPARE(ds->FieldByName(QStringLiteral("F1"))->ValueAt(0).toDouble(), 5.0);

        // Row 2 regroups by 产地: 上海 (twice) and the null origin make 2 rows, and the same data set
        // is refilled in place.
        frm.lstGroups->setCurrentRow(2);
        QCOMPARE(frm.Counts()->ItemField()->DisplayLabel(), QStringLiteral("产地"));
        QCOMPARE(ds->RecordCount(), 2);

        TScriptedPromptsGuard prompts;
        int group = 0;
        // The handler records the chooser's report group and rejects, so nothing is printed and
        // the trigger returns.
        prompts->onEveryDialog<TPrintChooserFrm>([&](TPrintChooserFrm &chooser) {
            group = chooser.GroupId();
            return int(QDialog::Rejected);
        });
        frm.actPrintList->trigger();
        QCOMPARE(group, 107);
    }
};

QTEST_MAIN(TestAcsStat)
#include "tst_acsstat.moc"
