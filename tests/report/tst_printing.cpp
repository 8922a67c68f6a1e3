// Printing through stored templates: the report object's variables and span table, the template
// rows in table `report`, the chooser "打印" with its commands, questions and rights, and the
// preview reached from it.

#include "Company.h"
#include "CustomStatFrm.h"
#include "Errors.h"
#include "PrintChooserFrm.h"
#include "Prompts.h"
#include "Rents.h"
#include "ReportDesignerFrm.h"
#include "ReportFixtures.h"
#include "ReportPreviewFrm.h"
#include "TestDb.h"
#include "TestOperator.h"
#include "Tools.h"
#include "dzProj.h"
#include "movements/RentListFrm.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

PD_DB_TEST

using namespace ReportFixtures;

namespace {

// A snapshot of one report row, read straight from the table. exists is false when the id is
// missing. grpId and title stay invalid when NULL, and design stays empty when Fr3File is NULL,
// which lets tests see a row that holds only its id and design.
struct TRow
{
    bool exists = false;
    QVariant grpId, title;
    QByteArray design;
};

TRow reportRow(int id)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select GrpId, Title, Fr3File from report where Id=:Id"));
    q->Bind(QStringLiteral("Id"), id);
    q->Exec();
    TRow r;
    if (q->Next()) {
        r.exists = true;
        r.grpId = q->IsNull(0) ? QVariant() : QVariant(int(q->Int(0)));
        r.title = q->IsNull(1) ? QVariant() : q->Value(1);
        r.design = q->IsNull(2) ? QByteArray() : q->Blob(2);
    }
    return r;
}

// Counts the template rows of one group directly in the table, independent of any chooser's list.
int reportCount(int groupId)
{
    return TDatabase::Instance()
        .Scalar(QStringLiteral("select count(*) from report where GrpId=:G"),
                {DBParam(QStringLiteral("G"), groupId)})
        .toInt();
}

// A one-band template printing a text.
TReportTemplate textTemplate(const QString &text)
{
    // The template has no data section, so it prepares without any data set. The text sits in one
    // 180 × 8 element of a 10-high title band.
    TReportTemplate t;
    t.reportTitle = Band(TBandKind::ReportTitle, 10, {Text(0, 0, 180, 8, text)});
    return t;
}

// Captures what the preview would show instead of running it.
struct TPreviewCapture
{
    int shown = 0;
    QString firstPage;
    int pages = 0;
    // Registers a handler for every preview dialog the scripted prompts would show. The handler
    // counts it, records the page count and the first page's text, and accepts it. The lambda
    // keeps this, so the capture must stay alive as long as a preview can be shown.
    explicit TPreviewCapture(TScriptedPrompts &prompts)
    {
        prompts.onEveryDialog<TReportPreviewFrm>([this](TReportPreviewFrm &preview) {
            ++shown;
            pages = preview.Report().PageCount();
            firstPage = preview.Report().PageText(0);
            return int(QDialog::Accepted);
        });
    }
};

struct TChooserScript
{
    // Can be replaced between prints; defaultTemplateAndPreview swaps it to change what later
    // choosers do.
    std::function<void(TPrintChooserFrm &)> action;
    int runs = 0;
    TChooserScript(TScriptedPrompts &prompts, std::function<void(TPrintChooserFrm &)> a)
        : action(std::move(a))
    {
        // The handler returns the chooser's own result after the action runs. A preview accepts
        // the dialog, and anything else leaves it rejected.
        prompts.onEveryDialog<TPrintChooserFrm>([this](TPrintChooserFrm &chooser) {
            ++runs;
            action(chooser);
            return chooser.result();
        });
    }
};

// A statistics window printing its list under report group 107.
class TStatWindow : public TCustomStatFrm
{
public:
    // statisticsListPrintsThroughItsGroup checks that the chooser opened from this window uses
    // group 107.
    int ReportGroup() const override { return 107; }
};

// Gives the statistics window four Items rows and a single grouping. Regroup does nothing. The
// item field is Name (field 1) and the count field is Price (field 4).
class TOneGrouping : public TStatCountSource
{
public:
    TOneGrouping()
        : m_rows(Items(4))
    {
    }
    QStringList Groupings() const override { return {QStringLiteral("按部门")}; }
    void Regroup(const QString &) override {}
    TDataSet *DataSet() const override { return m_rows.get(); }
    TField *ItemField() const override { return m_rows->Field(1); }
    TField *CountField() const override { return m_rows->Field(4); }

private:
    std::unique_ptr<TDataSet> m_rows;
};

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts with a fresh database and an operator holding 10002 and 10003. The rights
    // test shows 10002 is needed to print and 10003 to design.
    void init()
    {
        PD_REQUIRE_ENGINE();
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY(m_db->ok());
        SetTestOperator(QStringLiteral(",10002,10003,"));
        TCompany &company = TCompany::Instance();
        // The company object is process-wide, so it is reset to a default before the name and
        // address are set. Tel and Fax stay empty, and variablesAndSpans relies on that.
        company = TCompany();
        company.CompanyName = QStringLiteral("东方机械厂");
        company.Address = QStringLiteral("工业路 8 号");
    }
    void cleanup() { m_db.reset(); }

    // u_Company and u_Address come from the company set in init(), and the "u." prefix reaches the
    // same variables. An unknown name prints itself without the prefix, and an empty value prints
    // as one blank.
    void variablesAndSpans()
    {
        TProjRep rep;
        rep.Engine().SetTemplate(textTemplate(
            QStringLiteral("<[u_Company]|[u_Tel]|[u.u_Address]|[u.Unknown]|[u_Operator]>")));
        const TPreparedReport prepared = rep.Engine().Prepare();
        QVERIFY2(prepared.errors.isEmpty(), qPrintable(prepared.errors.value(0).message));
        // An empty telephone prints as one blank; a name that is no variable answers itself.
        QVERIFY2(prepared.PageText(0).contains(
                     QStringLiteral("<东方机械厂| |工业路 8 号|Unknown|clerk>")),
                 qPrintable(prepared.PageText(0)));
        QCOMPARE(rep.Variable(QStringLiteral("u_Fax")).toString(), QStringLiteral(" "));

        // Span values are kept per name and index. Index 5 was never set and reads 1. A stored 0
        // reads back as 0, not 1. Show1 in a template returns the same numbers, giving "3/0/1".
        rep.SetSpanValue(QStringLiteral("AssetId"), 1, 3);
        rep.SetSpanValue(QStringLiteral("AssetId"), 2, 0);
        QCOMPARE(rep.SpanValue(QStringLiteral("AssetId"), 1), 3);
        QCOMPARE(rep.SpanValue(QStringLiteral("AssetId"), 2), 0);
        QCOMPARE(rep.SpanValue(QStringLiteral("AssetId"), 5), 1);
        rep.Engine().SetTemplate(textTemplate(
            QStringLiteral("[Show1('AssetId', 1)]/[Show1('AssetId', 2)]/[Show1('AssetId', 5)]")));
        QVERIFY(rep.Engine().Prepare().PageText(0).contains(QStringLiteral("3/0/1")));
    }

    void dataSetsAreNamedInOrder()
    {
        // rows and criteria are declared before rep, so they outlive it and the pointers rep
        // returns.
        auto rows = Items(2);
        auto criteria = Items(1);
        TRep rep;
        rep.AddDataSets({rows.get(), criteria.get()});
        // Data sets are named d0, d1, … in the order they were given, and DataSets() returns them
        // in that order too.
        QCOMPARE(rep.Engine().DataSetNames(), QStringList({"d0", "d1"}));
        QCOMPARE(rep.DataSets(), QList<TDataSet *>({rows.get(), criteria.get()}));
    }

    void templateRows()
    {
        // An empty table gives id 1; then the highest id + 1, whatever the group.
        QCOMPARE(TRep::AddTemplate(QStringLiteral("月报"), 155), 1);
        // Row 7 in group 99 makes the next id 8, which shows the highest id is taken over the
        // whole table. The apostrophe in the third title is stored without trouble and gets id 9.
        TDatabase::Instance().Execute(
            QStringLiteral("insert into report(Id,GrpId,Title)values(7,99,'其他')"));
        QCOMPARE(TRep::AddTemplate(QStringLiteral("日报"), 155), 8);
        QCOMPARE(TRep::AddTemplate(QStringLiteral("O'Brien 式"), 155), 9);

        TRepSet set;
        // Open(155) lists only that group's three rows. TitleField carries the display label 标题.
        set.Open(155);
        QCOMPARE(set.RecordCount(), 3);
        QCOMPARE(set.TitleField->DisplayLabel(), QStringLiteral("标题"));
        QStringList titles;
        for (set.DataSet()->First(); !set.DataSet()->Eof(); set.DataSet()->Next())
            titles << set.TitleField->AsString();
        QCOMPARE(titles.first(), QStringLiteral("O'Brien 式")); // ordered by title

        // Renaming changes only the title, and the group stays 155. Deleting id 8 leaves row 7 of
        // group 99 in place.
        TRep::RenameTemplate(8, QStringLiteral("周报"));
        QCOMPARE(reportRow(8).title.toString(), QStringLiteral("周报"));
        QCOMPARE(reportRow(8).grpId.toInt(), 155);
        TRep::DeleteTemplate(8);
        QVERIFY(!reportRow(8).exists);
        QVERIFY(reportRow(7).exists);
    }

    void loadAndSaveDesign()
    {
        // A template that was never designed loads as empty, still records its id, and prepares
        // into at least one page.
        const int id = TRep::AddTemplate(QStringLiteral("样式一"), 108);
        TRep rep;
        // Never designed: an empty report that still prepares.
        rep.LoadTemplate(id);
        QVERIFY(rep.Template().IsEmpty());
        QCOMPARE(rep.TemplateId(), id);
        QVERIFY(rep.PrepareTemplate(id).PageCount() >= 1);

        // The designer's save writes into the existing row and keeps its group and title.
        rep.Template() = textTemplate(QStringLiteral("设计后"));
        // The save writes JSON into Fr3File, since FromJson reads it back, and it leaves the row's
        // title and group as they were. A second TRep loads the same template.
        rep.SaveTemplate();
        TRow row = reportRow(id);
        QCOMPARE(row.title.toString(), QStringLiteral("样式一"));
        QCOMPARE(row.grpId.toInt(), 108);
        QCOMPARE(TReportTemplate::FromJson(row.design), textTemplate(QStringLiteral("设计后")));
        TRep other;
        other.LoadTemplate(id);
        QCOMPARE(other.Template(), textTemplate(QStringLiteral("设计后")));

        // A row deleted meanwhile comes back with only its id and design.
        TRep::DeleteTemplate(id);
        // The row was deleted, so the save inserts it again with only Id and the design. grpId and
        // title come back invalid.
        rep.SaveTemplate();
        row = reportRow(id);
        QVERIFY(row.exists);
        QVERIFY(!row.grpId.isValid());
        QVERIFY(!row.title.isValid());
        QVERIFY(!row.design.isEmpty());

        // A damaged design is an error for the user, and the report is left empty.
        TDatabase::Instance().ExecSQL(QStringLiteral("update report set Fr3File=:F where Id=:Id"),
                                      {DBParam(QStringLiteral("F"), QByteArray("{\"format\":")),
                                       DBParam(QStringLiteral("Id"), id)});
        // The stored bytes are truncated JSON. LoadTemplate throws ETemplateError and leaves rep
        // with an empty template rather than the one it held before.
        QVERIFY_THROWS_EXCEPTION(ETemplateError, rep.LoadTemplate(id));
        QVERIFY(rep.Template().IsEmpty());
    }

    void chooserListsAndSelection()
    {
        // The TScriptedPromptsGuard records every message and input box instead of showing them,
        // and it answers them from queued values.
        TScriptedPromptsGuard prompts;
        TRep rep; // no data sets: no default template is made
        TPrintChooserFrm chooser(rep, 170, true);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("打印"));
        QCOMPARE(chooser.Label1->text(), QStringLiteral("请选择一种打印样式"));
        QCOMPARE(chooser.Titles(), QStringList());
        QCOMPARE(reportCount(170), 0);
        for (auto command :
             {&TPrintChooserFrm::PreviewSelected, &TPrintChooserFrm::DeleteSelected,
              &TPrintChooserFrm::RenameSelected, &TPrintChooserFrm::DesignSelected}) {
            // The log is cleared before each command, so the count of 1 shows that each command
            // alone gives exactly one message when nothing is selected.
            prompts->shown.clear();
            (chooser.*command)();
            QCOMPARE(prompts->texts().size(), 1);
            QVERIFY(prompts->lastText().contains(
                QStringLiteral("请先从左框列表中选中您要操作的项目.")));
        }
        // None of the refused commands closed the chooser.
        QCOMPARE(chooser.result(), int(QDialog::Rejected));

        // 新建: the name is asked, the list reloaded and the new template selected.
        prompts->inputs << QStringLiteral("B 样式") << QStringLiteral("A 样式") << QString();
        // Three names are queued: the first two calls use "B 样式" and "A 样式", and the third gets an
        // empty text and adds nothing, so the group ends with 2 rows. The last template added
        // stays selected, and Titles() lists A before B.
        chooser.NewTemplate();
        chooser.NewTemplate();
        QCOMPARE(prompts->shown.last().title, QStringLiteral("添加报表"));
        QCOMPARE(prompts->shown.last().text, QStringLiteral("请输入报表名称:\t\t"));
        chooser.NewTemplate(); // cancelled
        QCOMPARE(reportCount(170), 2);
        QCOMPARE(chooser.SelectedTitle(), QStringLiteral("A 样式"));
        QCOMPARE(chooser.Titles(), QStringList({"A 样式", "B 样式"}));

        // 重命名 offers the current title.
        const int id = chooser.SelectedId();
        prompts->inputs << QStringLiteral("丙样式");
        // Renaming keeps the selection on the same id, so SelectedId() still returns id
        // afterwards.
        chooser.RenameSelected();
        QCOMPARE(prompts->shown.last().title, QStringLiteral("修改报表标题"));
        QCOMPARE(prompts->shown.last().text, QStringLiteral("请输入新的报表名称:\t\t"));
        QCOMPARE(reportRow(id).title.toString(), QStringLiteral("丙样式"));
        QCOMPARE(chooser.SelectedId(), id);
        QVERIFY(chooser.Titles().contains(QStringLiteral("丙样式")));

        // 删除 asks first; Cancel keeps the template.
        prompts->answer(QMessageBox::Cancel);
        // Cancel leaves the row, and the question names the selected title.
        chooser.DeleteSelected();
        QCOMPARE(prompts->lastText(), QStringLiteral("确定要删除丙样式吗?"));
        QVERIFY(reportRow(id).exists);
        prompts->answer(QMessageBox::Ok);
        // With Ok the row goes, the list is reloaded with only "B 样式", and a remaining template is
        // selected.
        chooser.DeleteSelected();
        QVERIFY(!reportRow(id).exists);
        QCOMPARE(chooser.Titles(), QStringList({"B 样式"}));
        QVERIFY(chooser.SelectedId() != 0); // the first is selected again
    }

    // Group 155 starts empty, and a print with data sets creates "默认样式". The chooser shows only
    // that template, and previewing it accepts the chooser. The title passed in heads the first
    // page, and the third row's 设备3 is printed.
    void defaultTemplateAndPreview()
    {
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        auto rows = Items(3);
        auto criteria = Items(1);
        int chooserResult = -1;
        QStringList titles;
        TChooserScript script(*prompts, [&](TPrintChooserFrm &chooser) {
            titles = chooser.Titles();
            chooser.PreviewSelected();
            chooserResult = chooser.result();
        });
        PrintWithDataSets({rows.get(), criteria.get()}, 155, TReportKind::List,
                          QStringLiteral("入库单列表"));
        QCOMPARE(script.runs, 1);
        QCOMPARE(titles, QStringList({"默认样式"}));
        QCOMPARE(preview.shown, 1);
        QCOMPARE(chooserResult, int(QDialog::Accepted)); // previewing closes the chooser
        QVERIFY2(preview.firstPage.contains(QStringLiteral("入库单列表")),
                 qPrintable(preview.firstPage));
        QVERIFY(preview.firstPage.contains(QStringLiteral("设备3")));

        // Only the first opening of an empty group adds it.
        PrintWithDataSets({rows.get(), criteria.get()}, 155);
        // The second print finds the default already there and adds none. The script still
        // previews, so the count of shown previews goes to 2.
        QCOMPARE(reportCount(155), 1);
        QCOMPARE(preview.shown, 2);

        // "新建" in a window that gives data sets starts from the automatic layout too.
        script.action = [&](TPrintChooserFrm &chooser) {
            prompts->inputs << QStringLiteral("我的样式");
            chooser.NewTemplate();
        };
        auto header = Items(1);
        // A bill with the header set first. The template made through 新建 is found by its title,
        // and its non-empty design shows it started from the automatic layout.
        PrintWithDataSets({header.get(), rows.get()}, 155, TReportKind::Bill);
        const int id = TDatabase::Instance()
                           .Scalar(QStringLiteral("select Id from report where Title=:T"),
                                   {DBParam(QStringLiteral("T"), QStringLiteral("我的样式"))})
                           .toInt();
        QVERIFY(!TReportTemplate::FromJson(reportRow(id).design).IsEmpty());

        // PreviewTemplate previews one template without the chooser.
        PreviewTemplate({header.get(), rows.get()}, id);
        QCOMPARE(preview.shown, 3);
        QVERIFY2(preview.firstPage.contains(QStringLiteral("设备3")),
                 qPrintable(preview.firstPage));
    }

    // 10002 is the printing right and 10003 the design right, as the two halves of this test show.
    void rights()
    {
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        auto rows = Items(2);
        bool toolbarEnabled = true;
        TChooserScript script(*prompts, [&](TPrintChooserFrm &chooser) {
            toolbarEnabled = chooser.ToolBar1->isEnabled();
            prompts->inputs << QStringLiteral("不该出现");
            chooser.NewTemplate();
        });

        // Without 10003 the chooser opens with its design commands disabled and inert.
        SetTestOperator(QStringLiteral(",10002,"));
        // Without 10003 the chooser still opens, but its toolbar is disabled. The NewTemplate in
        // the script adds nothing, so the queued "不该出现" never becomes a title and the group holds
        // only the default template.
        PrintWithDataSets({rows.get()}, 108);
        QCOMPARE(script.runs, 1);
        QVERIFY(!toolbarEnabled);
        QCOMPARE(reportCount(108), 1); // only the default template

        // Without 10002 the rights message ends the command.
        SetTestOperator(QStringLiteral(",10003,"));
        // Each of the three entry points, without 10002, shows exactly DeniedText(10002) and
        // throws TAbort. No chooser and no preview follow.
        for (int step = 0; step < 3; ++step) {
            prompts->shown.clear();
            bool aborted = false;
            try {
                if (step == 0)
                    PrintWithDataSets({rows.get()}, 108);
                else if (step == 1)
                    PreviewTemplate({rows.get()}, 1);
                else {
                    TProjRep rep;
                    PrintWithReport(rep, 108);
                }
            } catch (const TAbort &) {
                aborted = true;
            }
            QVERIFY(aborted);
            QCOMPARE(prompts->texts().size(), 1);
            QCOMPARE(prompts->lastText(), DeniedText(10002));
        }
        QCOMPARE(script.runs, 1);
        QCOMPARE(preview.shown, 0);

        // sa holds both.
        SetTestOperator(QString(), QStringLiteral("sa"));
        PrintWithDataSets({rows.get()}, 108);
        QVERIFY(toolbarEnabled);
    }

    // The chooser is made directly on group 129, whose only template holds a design that is not
    // JSON.
    void damagedTemplateKeepsChooserOpen()
    {
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        const int id = TRep::AddTemplate(QStringLiteral("坏样式"), 129);
        TDatabase::Instance().ExecSQL(QStringLiteral("update report set Fr3File=:F where Id=:Id"),
                                      {DBParam(QStringLiteral("F"), QByteArray("not json")),
                                       DBParam(QStringLiteral("Id"), id)});
        TRep rep;
        TPrintChooserFrm chooser(rep, 129, true);
        // The ETemplateError leaves PreviewSelected. The chooser stays rejected, so it is not
        // closed, and no preview is shown.
        QVERIFY_THROWS_EXCEPTION(ETemplateError, chooser.PreviewSelected());
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QCOMPARE(preview.shown, 0);
    }

    void designer()
    {
        TScriptedPromptsGuard prompts;
        {
            TRep rep;
            TPrintChooserFrm chooser(rep, 147, true);
            // Without an installed designer, actDesign is hidden.
            QVERIFY(!chooser.actDesign->isVisible()); // no designer installed
        }
        int designed = 0;
        TRep::SetDesigner([&](TRep &rep) {
            ++designed;
            rep.Template() = textTemplate(QStringLiteral("设计器"));
            rep.SaveTemplate();
        });
        const int id = TRep::AddTemplate(QStringLiteral("申请单"), 147);
        TRep rep;
        TPrintChooserFrm chooser(rep, 147, true);
        chooser.Select(id);
        // DesignSelected hands the selected template to the installed designer once. Its save
        // lands in that row, and the selection stays on id.
        chooser.DesignSelected();
        TRep::SetDesigner({});
        QCOMPARE(designed, 1);
        QCOMPARE(TReportTemplate::FromJson(reportRow(id).design),
                 textTemplate(QStringLiteral("设计器")));
        QCOMPARE(chooser.SelectedId(), id);
    }

    // The installed designer saves into the template it was opened on: an update that keeps the
    // group and title, and the row with only id and design when it was deleted meanwhile.
    void installedDesignerSavesIntoTheStore()
    {
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        InstallTools();
        auto rows = Items(3);
        const int id = TRep::AddTemplate(QStringLiteral("清单"), 108, nullptr);
        QList<TReportTemplate> saved;
        bool startedEmpty = false, canSave = false;
        // The designer opens on the never-designed template with Save enabled. It adds a d0 data
        // band with Name and saves, then deletes the row, adds Code and saves again. It previews
        // and closes rejected without further questions.
        prompts->onEveryDialog<TReportDesignerFrm>([&](TReportDesignerFrm &designer) {
            TReportDesign &d = designer.Design();
            startedEmpty = d.Template().IsEmpty(); // never designed
            canSave = designer.actSave->isEnabled();
            const TBandRef data = d.AddBand(TBandKind::Data, -1, QStringLiteral("d0"));
            d.DropField(data, QPointF(0, 0), QStringLiteral("d0"), QStringLiteral("Name"),
                        QStringLiteral("名称"));
            designer.Save();
            saved << d.Template();
            TRep::DeleteTemplate(id);
            d.DropField(data, QPointF(60, 0), QStringLiteral("d0"), QStringLiteral("Code"),
                        QStringLiteral("编号"));
            designer.Save();
            saved << d.Template();
            designer.Preview();
            return int(QDialog::Rejected);
        });
        TChooserScript script(*prompts, [&](TPrintChooserFrm &chooser) {
            QVERIFY(chooser.actDesign->isVisible());
            QVERIFY(chooser.ToolBar1->isEnabled());
            chooser.Select(id);
            chooser.DesignSelected();
        });
        // The chooser opened by this print starts the designer on id, with the caller's three rows
        // as d0.
        PrintWithDataSets({rows.get()}, 108);
        TRep::SetDesigner({});
        QCOMPARE(script.runs, 1);
        QVERIFY(startedEmpty && canSave);
        QCOMPARE(saved.size(), 2);
        const TRow row = reportRow(id);
        QVERIFY(row.exists);
        // The second save found no row and put back only id and design, so group and title are
        // invalid. The design stored is the second one, which differs from the first.
        QVERIFY(!row.grpId.isValid());
        QVERIFY(!row.title.isValid());
        QCOMPARE(TReportTemplate::FromJson(row.design), saved.last());
        QVERIFY(saved.first() != saved.last());
        // No question on closing: everything was saved. The preview showed the caller's rows.
        QVERIFY(prompts->texts().isEmpty());
        QCOMPARE(preview.shown, 1);
        QVERIFY(preview.firstPage.contains(QStringLiteral("设备3")));
        QVERIFY(preview.firstPage.contains(QStringLiteral("A-002")));
    }

    void statisticsListPrintsThroughItsGroup()
    {
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        // The chooser opened from the statistics window uses the window's group 107 and previews
        // its list.
        TChooserScript script(*prompts, [](TPrintChooserFrm &chooser) {
            QCOMPARE(chooser.GroupId(), 107);
            chooser.PreviewSelected();
        });
        TOneGrouping source;
        TStatWindow window;
        window.setWindowTitle(QStringLiteral("配件统计"));
        window.SetSourceSet(&source);
        // The print action fetches the chooser for TStatWindow's group. The first page is headed
        // with the window title and the grouping joined by " - ", and it shows the fourth row's
        // 设备4.
        window.actPrintList->trigger();
        QCOMPARE(script.runs, 1);
        QVERIFY2(preview.firstPage.contains(QStringLiteral("配件统计 - 按部门")),
                 qPrintable(preview.firstPage));
        QVERIFY(preview.firstPage.contains(QStringLiteral("设备4")));
    }

    void listPrintoutIsHeadedWithTheListsCaption()
    {
        // A list's caption ("设备租赁中心") heads its printout, not its records' name ("设备租赁").
        SetTestOperator(QString(), QStringLiteral("sa"));
        TScriptedPromptsGuard prompts;
        TPreviewCapture preview(*prompts);
        TChooserScript script(*prompts,
                              [](TPrintChooserFrm &chooser) { chooser.PreviewSelected(); });
        TRentListFrm list;
        // The print button is found by its object name, btnPrint1.
        list.findChild<QAction *>(QStringLiteral("btnPrint1"))->trigger();
        QCOMPARE(script.runs, 1);
        QVERIFY2(preview.firstPage.startsWith(list.windowTitle()), qPrintable(preview.firstPage));
        QVERIFY(list.windowTitle() != Rents::Workflow().name);
    }

    // The expected corners fit the cursor minus half the width and a quarter of the height: (1000,
    // 500) − (200, 75) gives (800, 425).
    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("topLeft");
        // Window 400 x 300 on a 1920 x 1080 screen.
        QTest::newRow("at the cursor") << QPoint(1000, 500) << QPoint(800, 425);
        // 1800 − 200 = 1600, and 1600 + 400 = 2000 goes past 1920. The whole window is then
        // centred at ((1920 − 400) / 2, (1080 − 300) / 2) = (760, 390).
        QTest::newRow("past the right edge: centred") << QPoint(1800, 500) << QPoint(760, 390);
        // 1000 − 75 = 925, and 925 + 300 = 1225 goes past 1080, so both coordinates are centred
        // here as well, not only y.
        QTest::newRow("past the bottom: centred") << QPoint(1000, 1000) << QPoint(760, 390);
        // 100 − 200 = −100 becomes 10, while y keeps its 425.
        QTest::newRow("negative left becomes 10") << QPoint(100, 500) << QPoint(10, 425);
        // 20 − 75 = −55 becomes 10, while x keeps its 800.
        QTest::newRow("negative top becomes 10") << QPoint(1000, 20) << QPoint(800, 10);
        QTest::newRow("both negative") << QPoint(0, 0) << QPoint(10, 10);
    }
    // The screen rectangle is passed in, so the same data moved 1920 to the right onto a second
    // screen must give the same corner moved by 1920.
    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, topLeft);
        QCOMPARE(
            TPrintChooserFrm::ChooserPlacement(cursor, QSize(400, 300), QRect(0, 0, 1920, 1080)),
            topLeft);
        // A second screen to the right works alike.
        QCOMPARE(TPrintChooserFrm::ChooserPlacement(cursor + QPoint(1920, 0), QSize(400, 300),
                                                    QRect(1920, 0, 1920, 1080)),
                 topLeft + QPoint(1920, 0));
    }

private:
    // Replaced in init() and dropped in cleanup(), so every test function works on its own
    // database.
    std::unique_ptr<TTestDatabase> m_db;
};

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
