// The preview window: page navigation, zoom, the list of failed expressions and exporting
// through the prompts service.

#include "Prompts.h"
#include "ReportFixtures.h"
#include "ReportPreviewFrm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixtures;

namespace {
// Builds the report the preview tests open: List() run over Items(100); with withError set, a text
// element whose expression names the field d0.Missing is added to the data section, and that
// expression is what the preview later lists as failed.
TPreparedReport threePages(bool withError = false)
{
    auto d0 = Items(100);
    TReportTemplate t = List();
    if (withError)
        t.sections[0].data.elements << Text(0, 0, 5, 6, QStringLiteral("[d0.Missing]"));
    return Prepare(t, {d0.get()});
}

// Finds a toolbar action by object name; a name that is not there gives null, so every caller
// below relies on each named action existing.
QAction *action(QWidget &w, const char *name)
{
    return w.findChild<QAction *>(QLatin1String(name));
}
} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void navigatesPages();
    void zoomsAndDrawsThePage();
    void listsFailedExpressions();
    void exportsThroughThePromptsService();
};

void TestReportPreview::navigatesPages()
{
    // The spin box counts pages from 1 while CurrentPage() counts from 0, so page index 1 shows
    // the value 2, and setValue(1) returns to index 0.
    TReportPreviewFrm frm(threePages());
    frm.show();
    auto *pageEdit = frm.findChild<QSpinBox *>(QStringLiteral("PageEdit1"));
    QVERIFY(pageEdit);
    QCOMPARE(pageEdit->maximum(), 3);
    QCOMPARE(frm.findChild<QLabel *>(QStringLiteral("PageCountLbl1"))->text().trimmed(),
             QStringLiteral("/ 3"));
    QCOMPARE(frm.CurrentPage(), 0);
    // On the first page the backward actions are disabled; on the last page NextBtn1 is too.
    QVERIFY(!action(frm, "PriorBtn1")->isEnabled());
    QVERIFY(!action(frm, "FirstBtn1")->isEnabled());

    action(frm, "NextBtn1")->trigger();
    QCOMPARE(frm.CurrentPage(), 1);
    QCOMPARE(pageEdit->value(), 2);
    action(frm, "LastBtn1")->trigger();
    QCOMPARE(frm.CurrentPage(), 2);
    QVERIFY(!action(frm, "NextBtn1")->isEnabled());
    QVERIFY(action(frm, "PriorBtn1")->isEnabled());
    // Typing a page number drives the page the same way the actions do.
    pageEdit->setValue(1);
    QCOMPARE(frm.CurrentPage(), 0);
    // The keyboard moves too: PageDown goes one page on, Ctrl+End goes to the last page.
    QTest::keyClick(&frm, Qt::Key_PageDown);
    QCOMPARE(frm.CurrentPage(), 1);
    QTest::keyClick(&frm, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(frm.CurrentPage(), 2);
    frm.SetPage(99); // past the end stays on the last page
    QCOMPARE(frm.CurrentPage(), 2);
}

void TestReportPreview::zoomsAndDrawsThePage()
{
    TReportPreviewFrm frm(threePages());
    frm.resize(800, 600);
    frm.show();
    // The sizes and the grab below need a shown, laid-out and painted view.
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    auto *zoom = frm.findChild<QComboBox *>(QStringLiteral("ZoomBox1"));
    auto *view = frm.findChild<TReportPageView *>(QStringLiteral("PageView1"));
    QVERIFY(zoom && view);
    const int index = zoom->findText(QStringLiteral("200%"));
    zoom->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only on user choice, so the
    // test emits it to reach the form's zoom handler.
    Q_EMIT zoom->activated(index);
    QCOMPARE(frm.Zoom(), 2.0);
    const int wide = view->width();
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("整页")));
    Q_EMIT zoom->activated(zoom->currentIndex());
    QVERIFY(frm.Zoom() < 1.0);
    // At a zoom below 1.0 the view is narrower than at 2.0 by more than half, compared with the
    // width recorded at 200%.
    QVERIFY(view->width() < wide / 2);

    // Every second pixel is sampled in both directions and a gray below 100 counts as ink; more
    // than 50 inked samples show page content was painted, not a blank page.
    const QImage shot = view->grab().toImage();
    int ink = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ink += qGray(shot.pixel(x, y)) < 100;
    QVERIFY(ink > 50);
}

void TestReportPreview::listsFailedExpressions()
{
    // A report with no failed expression keeps the list hidden.
    TReportPreviewFrm clean(threePages());
    QVERIFY(clean.findChild<QListWidget *>(QStringLiteral("ErrorList1"))->isHidden());

    TReportPreviewFrm frm(threePages(true));
    auto *errors = frm.findChild<QListWidget *>(QStringLiteral("ErrorList1"));
    QVERIFY(!errors->isHidden());
    // One failing element gives one entry, opening with the page text and naming the expression.
    QCOMPARE(errors->count(), 1);
    QVERIFY(errors->item(0)->text().contains(QStringLiteral("d0.Missing")));
    QVERIFY(errors->item(0)->text().startsWith(QStringLiteral("第 1 页")));
}

void TestReportPreview::exportsThroughThePromptsService()
{
    QTemporaryDir dir;
    // The guard's fileNames queue supplies the names the file chooser answers, and shown records
    // each message given.
    TScriptedPromptsGuard prompts;
    TReportPreviewFrm frm(threePages());

    prompts->fileNames << dir.filePath(QStringLiteral("list")); // no suffix: the format's is added
    QVERIFY(frm.ExportAs(QStringLiteral("pdf")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("list.pdf"))).size() > 0);

    prompts->fileNames << dir.filePath(QStringLiteral("list.xlsx"));
    QVERIFY(frm.ExportAs(QStringLiteral("xlsx")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("list.xlsx"))));

    prompts->fileNames << dir.filePath(QStringLiteral("p.png"));
    // PNG export writes one image per page with a -N suffix before the extension, so the third
    // page lands in p-3.png.
    QVERIFY(frm.ExportAs(QStringLiteral("png")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("p-3.png"))));

    auto errorsShown = [&] {
        return std::count_if(
            prompts->shown.begin(), prompts->shown.end(),
            [](const TScriptedPrompts::Shown &s) { return s.kind == TPromptKind::Error; });
    };
    // The name queue is empty here, so the chooser answers nothing: the export returns false and
    // shows no error.
    QVERIFY(!frm.ExportAs(QStringLiteral("rtf"))); // chooser cancelled
    QCOMPARE(errorsShown(), 0);

    // A path in a directory that does not exist makes the write fail: false, one Error message,
    // and its text checked.
    prompts->fileNames << dir.filePath(QStringLiteral("missing/dir/list.rtf"));
    QVERIFY(!frm.ExportAs(QStringLiteral("rtf")));
    QCOMPARE(errorsShown(), 1);
    QVERIFY(prompts->lastText().contains(QStringLiteral("无法写入文件")));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
