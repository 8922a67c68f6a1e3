// The equipment statistics "设备统计" over a list's rows: the cross tabulation of the chosen
// dimensions with its roll-up (tree rows only), the group counts by one column with their chart
// and the printing under report groups 132 and 105.

#include "AssetCounts.h"
#include "AssetStatFrm.h"
#include "Assets.h"
#include "ChartFrm.h"
#include "ClassTrees.h"
#include "PrintChooserFrm.h"
#include "Prompts.h"
#include "TestCodeRight.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "TreeSet.h"
#include "dzDBGrids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

PD_DB_TEST

namespace {
// Joins the display text of each row's fields with '|', so a whole cross-tab row compares as one
// string. Empty cells leave adjacent bars, as in "二车间|||10(1)|10(1)".
QStringList rowsOf(TDataSet *ds, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << ds->FieldByName(f)->DisplayTextAt(r);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
// The row caption, the two state columns f0 and f1, the Others column for rows with no state, and
// the row total.
const QStringList CrossColumns{QStringLiteral("ItemName"), QStringLiteral("f0"), QStringLiteral("f1"),
                               QStringLiteral("Others"), QStringLiteral("Totals")};
} // namespace

class TestAssetStat : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>(true);
        TDatabase &db = TDatabase::Instance();
        // 一车间 with 装配组, 二车间; states 1 and 10, which are no parent and child.
        TTree tree;
        // Builds a department record with only its Name set, for the tree to store.
        const auto dept = [](const char *name) {
            return TRecord::Keyed(Departments::Tree().table, 0, {{QStringLiteral("Name"), QString::fromUtf8(name)}});
        };
        // 装配组 sits under 一车间. The expected rows show that the equipment's UseDeptId values 1, 2
        // and 3 refer to 一车间, 装配组 and 二车间 in the order they are added here.
        tree.Add(tree.Add(TTree::Root, dept("一车间")), dept("装配组"));
        tree.Add(TTree::Root, dept("二车间"));
        TTreeSet(Departments::Tree()).SaveTree(tree);
        db.ExecSQL(QStringLiteral("insert into equistatus (Id, Name, IsGood) values (1, '完好', 1), "
                                  "(10, '报废', 0)"));
        // Equipment 4 has no state and no ABC kind, so it falls into the Others column and the 此外
        // row, and into an empty-labelled group.
        db.ExecSQL(QStringLiteral(
            "insert into equipments (Id, Code, EqiName, UseDeptId, StatusId, AbcKind, OriginalValue) values "
            "(1, 'A-1', '车床', 1, 1, 'A', 100), (2, 'A-2', '钻床', 2, 1, 'A', 200), "
            "(3, 'A-3', '铣床', 2, 10, 'B', 50), (4, 'A-4', '磨床', 3, null, null, 10)"));
        SetTestOperator(QStringLiteral(",109,10002,"));
    }
    void cleanup()
    {
        dzProj::CurrentOperator().Clear();
        m_db.reset();
    }

    void crossTabRollsUpTreeRowsOnly()
    {
        TAssetSet assets(SeeingAll());
        assets.Query();
        TAssetStatFrm frm(&assets);
        QCOMPARE(frm.windowTitle(), QStringLiteral("设备统计"));
        QCOMPARE(frm.cbxRows1->currentText(), QStringLiteral("使用部门"));
        QCOMPARE(frm.cbxCols1->currentText(), QStringLiteral("设备状态"));
        QCOMPARE(frm.cbxField1->currentData().toString(), QStringLiteral("OriginalValue1"));
        QCOMPARE(frm.CrossGrid1->LayoutId(), TAssetStatFrm::CrossLayout);
        frm.CountClick();
        TDataSet *ds = frm.Cross()->DataSet();
        QCOMPARE(frm.CrossGrid1->DataSet(), ds);
        // Each department counted on its own. Values read as sum(count), e.g. 装配组: 200+50 = 250
        // over 2 pieces. The 此外 row is empty because every piece of equipment has a department.
        const QStringList own{QStringLiteral("一车间|100(1)|||100(1)"), QStringLiteral("装配组|200(1)|50(1)||250(2)"),
                              QStringLiteral("二车间|||10(1)|10(1)"), QStringLiteral("此外||||")};
        // With roll-up, 一车间 takes in its child 装配组: f0 100+200 = 300(2), f1 50(1), total 350(3).
        // The other rows stay as they are.
        QCOMPARE(rowsOf(ds, CrossColumns),
                 (QStringList{QStringLiteral("一车间|300(2)|50(1)||350(3)"), own[1], own[2], own[3]}));
        // The check box applies at once.
        frm.chkSub1->setChecked(false);
        QCOMPARE(rowsOf(ds, CrossColumns), own);

        // States by departments: state 1 does not take in state 10.
        frm.chkSub1->setChecked(true);
        // Swapping the dimensions puts the states in the rows: 完好 covers equipment 1 and 2 (300),
        // 报废 covers 3 (50), and 4 with no state goes to 此外. The roll-up stays on but changes
        // nothing, because the two states have no parent–child link.
        frm.cbxRows1->setCurrentIndex(frm.cbxRows1->findText(QStringLiteral("设备状态")));
        frm.cbxCols1->setCurrentIndex(frm.cbxCols1->findText(QStringLiteral("使用部门")));
        frm.CountClick();
        QCOMPARE(rowsOf(ds, {QStringLiteral("ItemName"), QStringLiteral("Totals")}),
                 (QStringList{QStringLiteral("完好|300(2)"), QStringLiteral("报废|50(1)"),
                              QStringLiteral("此外|10(1)")}));

        TScriptedPromptsGuard prompts;
        int group = 0;
        prompts->onEveryDialog<TPrintChooserFrm>([&](TPrintChooserFrm &chooser) {
            group = chooser.GroupId();
            return int(QDialog::Rejected);
        });
        frm.PrintCross();
        QCOMPARE(group, TAssetStatFrm::CrossReportGroup);
    }

    void groupCountsPrintAndDrawBars()
    {
        TAssetSet assets(SeeingAll());
        assets.Query();
        // The list is moved off its first row so the check below can show that the counts do not
        // move it.
        assets.DataSet()->SetRecNo(3);
        TAssetStatFrm frm(&assets);
        QCOMPARE(frm.lstGroups1->count(), 6);
        // Row 1 groups by ABC分类: A for equipment 1 and 2, B for 3, and the null kind of 4 under an
        // empty label.
        frm.lstGroups1->setCurrentRow(1);
        QCOMPARE(frm.lblGroup1->text(), QStringLiteral("ABC分类"));
        QCOMPARE(frm.CountGrid1->LayoutId(), TAssetStatFrm::CountLayout);
        QCOMPARE(frm.ChartItems(), (QList<std::pair<QString, double>>{{QStringLiteral("A"), 2.0},
                                                                     {QStringLiteral("B"), 1.0},
                                                                     {QString(), 1.0}}));
        QCOMPARE(assets.DataSet()->RecNo(), 3); // the list's rows are not moved

        TScriptedPromptsGuard prompts;
        int type = -1;
        // onDialog answers only the next chart dialog. Accepting lets ChartClick return after the
        // type has been read.
        prompts->onDialog<TChartFrm>([&](TChartFrm &chart) {
            type = chart.ChartType();
            return int(QDialog::Accepted);
        });
        frm.ChartClick();
        QCOMPARE(type, int(TChartFrm::ctBar));
        int group = 0;
        prompts->onEveryDialog<TPrintChooserFrm>([&](TPrintChooserFrm &chooser) {
            group = chooser.GroupId();
            return int(QDialog::Rejected);
        });
        frm.PrintCounts();
        QCOMPARE(group, TAssetStatFrm::CountReportGroup);
    }
};

QTEST_MAIN(TestAssetStat)
#include "tst_assetstat.moc"
