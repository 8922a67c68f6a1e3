// The consumption windows: the detail with its picked criteria, the footer sum and the repair
// order it opens; the statistics with the hint before the first computation, the progress bar,
// the layout per period and content and the re-shaping without a new computation.

#include "Facade.h"
#include "Modules.h"
#include "PeriodStatFrm.h"
#include "RepairFixture.h"
#include "RepairStat.h"
#include "RepairUnion.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"
#include "parts/PartusetailFrm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

PD_DB_TEST

class TestConsumptionForms : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TMain> m_main;
    TDatabase &db() { return TDatabase::Instance(); }
    // Collects the text of every QLabel under the window, in no particular order, so a test can
    // check that a criterion caption is present without depending on the form's layout.
    static QStringList captions(QWidget &window)
    {
        QStringList texts;
        for (QLabel *l : window.findChildren<QLabel *>())
            texts << l->text();
        return texts;
    }
    // Returns the captions of the visible columns in the order VisibleColumns gives them, so a
    // test can compare a slice by position, such as the period columns that start at index 5.
    static QStringList shownColumns(TCustomDzGrid *grid)
    {
        QStringList out;
        for (int c : grid->VisibleColumns())
            out << grid->ColumnCaption(c);
        return out;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void detailSearchesByPickedCriteriaAndSumsTheAmount();
    void detailOpensTheRepairOrderOnlyWithAnEditor();
    void statisticsComputeOnceAndReshape();
    void openersAreRegistered();
};

// Each test gets a fresh database, a TMain with the modules registered, and the repair fixture
// rows; the fixture is filled last, after the operator and modules exist.
void TestConsumptionForms::init()
{
    PD_REQUIRE_ENGINE();
    m_db = std::make_unique<TTestDatabase>(true);
    // The operator's rights are given as the comma-wrapped list ",128,"; the forms under test read
    // them through the current operator.
    SetTestOperator(QStringLiteral(",128,"));
    m_main = std::make_unique<TMain>();
    RegisterModules(*m_main);
    RepairFixture::Fill(db());
}

// Tears down in the reverse order of init, so the TMain is gone before the operator is cleared and
// the database is dropped.
void TestConsumptionForms::cleanup()
{
    m_main.reset();
    dzProj::CurrentOperator().Clear();
    m_db.reset();
}

void TestConsumptionForms::detailSearchesByPickedCriteriaAndSumsTheAmount()
{
    // The registered pickers return fixed results instead of asking the user. PickCriterion then
    // fills the criterion edit with the returned text: part id 2 shown as P-02, and department
    // code 0101 shown by its name.
    TRecordListFrm::RegisterPicker(QStringLiteral("part"), [](QWidget *) {
        return std::optional<std::pair<QVariant, QString>>({2, QStringLiteral("P-02")});
    });
    TRecordListFrm::RegisterPicker(QStringLiteral("department"), [](QWidget *) {
        return std::optional<std::pair<QVariant, QString>>({QStringLiteral("0101"), QStringLiteral("一工段")});
    });
    TPartusetailFrm list;
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("备件消耗明细"));
    const QStringList texts = captions(list);
    for (const char *caption : {"消耗日期", "至", "经手人", "备件", "设备", "使用部门"})
        QVERIFY2(texts.contains(QString::fromUtf8(caption)), caption);
    QVERIFY(list.findChild<TdzComboBox *>(QStringLiteral("cbxHandman")));
    QCOMPARE(list.Grid()->Tag, RepairUnion::PartuseLayout);
    // The detail list only browses; its new-record button stays hidden.
    QVERIFY(!list.btnNew1->isVisible());

    // Everything on opening; the footer sums the amount.
    QCOMPARE(list.Set()->RecordCount(), 6);
    // The column is looked up by field name, so the footer check does not depend on where Fund
    // sits in the layout.
    const int fund = list.Grid()->ColumnOfField(QStringLiteral("Fund"));
    QCOMPARE(list.Grid()->FooterText(fund), QStringLiteral("105.75"));

    list.PickCriterion(QStringLiteral("PartId"));
    QCOMPARE(list.findChild<QLineEdit *>(QStringLiteral("edtPartId"))->text(), QStringLiteral("P-02"));
    // Find returns the number of matching rows. Criteria combine: 4 of the fixture's 6 rows use
    // the picked part, and adding the department narrows that to 1 row, whose Fund of 30 becomes
    // the whole footer sum.
    QCOMPARE(list.Find(), 4);
    list.PickCriterion(QStringLiteral("AssetUseDeptCode"));
    QCOMPARE(list.findChild<QLineEdit *>(QStringLiteral("edtAssetUseDeptCode"))->text(), QStringLiteral("一工段"));
    QCOMPARE(list.Find(), 1);
    QCOMPARE(list.Grid()->FooterText(fund), QStringLiteral("30"));
    // Reset clears the picked criteria and reloads the unfiltered set, back to all 6 rows.
    list.Reset();
    QVERIFY(list.findChild<QLineEdit *>(QStringLiteral("edtPartId"))->text().isEmpty());
    QCOMPARE(list.Set()->RecordCount(), 6);
}

void TestConsumptionForms::detailOpensTheRepairOrderOnlyWithAnEditor()
{
    {
        // Without an OpenRepair callback on TMain the open button is hidden; the inner scope
        // destroys this list before the callback is set.
        TPartusetailFrm list;
        list.show();
        QVERIFY(!list.btnOpen1->isVisible());
    }
    QList<int> opened;
    m_main->OpenRepair = [&opened](int id) { opened << id; };
    TPartusetailFrm list;
    list.show();
    QVERIFY(list.btnOpen1->isVisible());
    // The cursor is on the last fixture record, whose repair id is 6. The button and a grid
    // double-click both pass that id to the callback, so opened ends with two 6s.
    list.Set()->DataSet()->Last();
    list.btnOpen1->trigger();
    emit list.Grid()->DblClick();
    QCOMPARE(opened, (QList<int>{6, 6}));
}

void TestConsumptionForms::statisticsComputeOnceAndReshape()
{
    QVERIFY(m_main->Open(QStringLiteral("OpenPartuseStat")));
    TPeriodStatFrm *window = nullptr;
    // Open does not return the window, so the top-level widgets are searched; the unique_ptr then
    // deletes the window when the test ends.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TPeriodStatFrm *>(w))
            window = f;
    QVERIFY(window);
    std::unique_ptr<TPeriodStatFrm> owner(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("备件消耗统计"));
    QCOMPARE(window->objectName(), QStringLiteral("PartuseStatFrm"));
    // Before the first computation only the hint shows; the progress bar is hidden and the content
    // choice is disabled, defaulting to the first of its three entries.
    QCOMPARE(window->lblHint1->text(), QStringLiteral("请选择统计条件..."));
    QVERIFY(window->lblHint1->isVisible());
    QVERIFY(!window->ProgressBar1->isVisible());
    QVERIFY(!window->cbxContent1->isEnabled());
    QCOMPARE(window->cbxContent1->currentText(), QStringLiteral("数量"));
    QCOMPARE(window->cbxContent1->count(), 3);
    QCOMPARE(window->cbxPeriod1->itemText(3), QStringLiteral("周环比"));

    // Records the bar's visibility at each Progress signal, which proves the bar is shown while
    // the computation runs and hidden again once it ends.
    QList<bool> barShown;
    connect(window->Stat(), &TDzClientDataSet::Progress, this,
            [&] { barShown << window->ProgressBar1->isVisible(); });
    window->btnStat1->click();
    QVERIFY(barShown.contains(true));
    QVERIFY(!window->ProgressBar1->isVisible());
    QVERIFY(window->Grid1->isVisible());
    // The default period gives layout 242, and its period columns follow the first five fixed
    // columns.
    QCOMPARE(window->Grid1->LayoutId(), 242);
    QCOMPARE(shownColumns(window->Grid1).mid(5, 3), (QStringList{"1月", "2月", "3月"}));

    // A new line is not read again by re-shaping.
    db().ExecSQL(QStringLiteral("insert into repairspt (RepairId, PartId, Qty, Fund) values (7, 1, 5, 50)"));
    // Changing the period re-shapes the computed result without reading the table again. The row
    // inserted just before is not counted, so the TotalA footer stays at 10.5.
    window->cbxPeriod1->setCurrentIndex(2);
    QCOMPARE(window->Grid1->LayoutId(), 248);
    QCOMPARE(shownColumns(window->Grid1).mid(5), (QStringList{"2025年", "2026年", "合计"}));
    const auto totalText = [window] {
        return window->Grid1->FooterText(window->Grid1->ColumnOfField(QStringLiteral("TotalA")));
    };
    QCOMPARE(totalText(), QStringLiteral("10.5"));
    window->cbxPeriod1->setCurrentIndex(3);
    QCOMPARE(window->Grid1->LayoutId(), 251);
    // Period index 3 keeps the 5 fixed columns and adds 8 period columns.
    QCOMPARE(shownColumns(window->Grid1).size(), 5 + 8);
    // Only another click recomputes, and the new row's Qty of 5 raises the total from 10.5 to
    // 15.5.
    window->btnStat1->click();
    QCOMPARE(totalText(), QStringLiteral("15.5"));
}

void TestConsumptionForms::openersAreRegistered()
{
    // Both operations are registered and demand no right, so any operator may open them.
    for (const char *operation : {"OpenPartusetail", "OpenPartuseStat"}) {
        QVERIFY(m_main->IsRegistered(QLatin1String(operation)));
        QCOMPARE(TMain::DemandedRight(QLatin1String(operation)), TMain::NoRight);
    }
    QVERIFY(m_main->Open(QStringLiteral("OpenPartusetail")));
    // QPointer entries let qDeleteAll remove the opened window without a dangling reference;
    // exactly one detail window must come from one Open call.
    QList<QPointer<QWidget>> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TPartusetailFrm *>(w))
            opened << w;
    QCOMPARE(opened.size(), 1);
    qDeleteAll(opened);
}

QTEST_MAIN(TestConsumptionForms)
#include "tst_consumptionforms.moc"
