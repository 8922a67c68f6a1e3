// The report designer: its edits of the template model, undo and redo, fields dropped from the
// field tree, the expression editor's test, and the window's open, save, save as, preview and
// property panel. The store behind the save is tested with the chooser (tst_printing).

#include "AutoLayout.h"
#include "Prompts.h"
#include "ReportDesign.h"
#include "ReportDesignCanvas.h"
#include "ReportDesignerFrm.h"
#include "ReportExport.h"
#include "ReportExprEditorFrm.h"
#include "ReportFieldTree.h"
#include "ReportFixtures.h"
#include "ReportPreviewFrm.h"
#include "ReportPropertyPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixtures;

namespace {

const TBandRef TitleBand{TBandKind::ReportTitle};
const TBandRef HeaderBand{TBandKind::ColumnHeader, 0};
const TBandRef DataBand{TBandKind::Data, 0};

// Collects each element's rect in the band's stored order. The result of Find is dereferenced
// unchecked, so the band must exist in the design's template.
QList<QRectF> rects(const TReportDesign &d, const TBandRef &band)
{
    QList<QRectF> list;
    for (const TReportElement &e : ReportBands::Find(d.Template(), band)->elements)
        list << e.rect;
    return list;
}

// Collects each element's text in stored order, with the same rule that the band must exist.
QStringList texts(const TReportDesign &d, const TBandRef &band)
{
    QStringList list;
    for (const TReportElement &e : ReportBands::Find(d.Template(), band)->elements)
        list << e.text;
    return list;
}

// Builds element refs in the order given. Order matters because Selection() is compared as a list:
// the Ctrl+click case below expects {1, 0}, not {0, 1}.
QList<TElementRef> refs(const TBandRef &band, std::initializer_list<int> indexes)
{
    QList<TElementRef> list;
    for (int i : indexes)
        list.append({band, i});
    return list;
}

} // namespace

// Drives TReportDesign directly for model edits, and drives TReportDesignerFrm and its canvas,
// tree and panel through events for the window. Each slot starts from a fresh List() template or
// engine.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the footer is assigned to the new group, yet the expected order still lists a
    // GroupHeader for section 0, group 0. Find must also resolve it to a band of that kind.
    void bandsInPrintOrder()
    {
        TReportTemplate t = List();
        TReportGroup g;
        g.condition = QStringLiteral("[d0.Dept]");
        g.footer = TReportBand(TBandKind::GroupFooter);
        t.sections[0].groups << g;
        const QList<TBandRef> expected = {
            TitleBand,
            HeaderBand,
            {TBandKind::GroupHeader, 0, 0},
            DataBand,
            {TBandKind::GroupFooter, 0, 0},
            {TBandKind::DataFooter, 0},
            {TBandKind::PageFooter},
        };
        QCOMPARE(ReportBands::All(t), expected);
        for (const TBandRef &ref : expected)
            QCOMPARE(ReportBands::Find(t, ref)->kind, ref.kind);
        // List() has no summary band and only one data section, so both lookups come back null.
        QVERIFY(!ReportBands::Find(t, {TBandKind::Summary}));
        QVERIFY(!ReportBands::Find(t, {TBandKind::Data, 1}));
        QCOMPARE(ReportBands::Caption(t, DataBand), QStringLiteral("数据: d0"));
    }

    // Every command leaves a template that reads back from its JSON unchanged, and changes what
    // it says it changes.
    void commandsRoundTripThroughJson()
    {
        // The name doubles as the QVERIFY2 message. Edit runs on a fresh design built from List(),
        // and check reads the result.
        struct TCase
        {
            const char *name;
            std::function<void(TReportDesign &)> edit;
            std::function<bool(const TReportDesign &)> check;
        };
        const QList<TCase> cases = {
            {"insert every kind",
             [](TReportDesign &d) {
                 // The title band starts with one element. One element of each of the five kinds
                 // plus a second barcode makes 7. Index 5 is the first barcode, with the default
                 // symbology code128. Index 6 took "qr" from the third argument. The selection
                 // follows the last insertion.
                 for (TElementKind k : {TElementKind::Text, TElementKind::Line, TElementKind::Rect,
                                        TElementKind::Image, TElementKind::Barcode})
                     d.AddElement(TitleBand, TReportDesign::NewElement(k, QPointF(5, 1)));
                 d.AddElement(TitleBand, TReportDesign::NewElement(TElementKind::Barcode, QPointF(),
                                                                   QStringLiteral("qr")));
             },
             [](const TReportDesign &d) {
                 const auto &e = ReportBands::Find(d.Template(), TitleBand)->elements;
                 return e.size() == 7 && e[5].kind == TElementKind::Barcode &&
                        e[5].symbology == QLatin1String("code128") &&
                        e[6].symbology == QLatin1String("qr") &&
                        d.Selection() == refs(TitleBand, {6});
             }},
            {"move and resize",
             [](TReportDesign &d) {
                 // Element 0 (0,0,40,6) and element 1 (40,0,100,6) move by (2.5, 1). Shrinking
                 // their widths by 100 mm would give -60 and 0, but both end at 1 mm. The heights
                 // grow from 6 to 9.
                 d.Select(refs(DataBand, {0, 1}));
                 d.MoveSelected(2.5, 1);
                 d.ResizeSelected(-100, 3);
             },
             [](const TReportDesign &d) {
                 return rects(d, DataBand).mid(0, 2) ==
                        QList<QRectF>{QRectF(2.5, 1, 1, 9), QRectF(42.5, 1, 1, 9)};
             }},
            {"align right and same size",
             [](TReportDesign &d) {
                 // Element 2, listed first, is the reference. The expected rects put element 0 at
                 // x 150, so that its 40 mm width ends at 190, where element 2 (140 + 50) ends.
                 // Width then gives element 0 the width 50 while keeping its x.
                 d.Select(refs(DataBand, {2, 0}));
                 d.AlignSelected(TAlignMode::Right);
                 d.SameSizeSelected(TSameSize::Width);
             },
             [](const TReportDesign &d) {
                 return rects(d, DataBand)[0] == QRectF(150, 0, 50, 6) &&
                        rects(d, DataBand)[2] == QRectF(140, 0, 50, 6);
             }},
            {"z-order",
             [](TReportDesign &d) {
                 // Code and Name move above Qty and keep their relative order. The selection
                 // follows them to their new indexes 1 and 2.
                 d.Select(refs(DataBand, {0, 1}));
                 d.BringToFront();
             },
             [](const TReportDesign &d) {
                 return texts(d, DataBand) == QStringList{"[d0.Qty]", "[d0.Code]", "[d0.Name]"} &&
                        d.Selection() == refs(DataBand, {1, 2});
             }},
            {"copy and paste into another band",
             [](TReportDesign &d) {
                 d.Select(refs(DataBand, {1}));
                 const QByteArray copied = d.CopySelected();
                 d.SelectBand(TitleBand);
                 d.Paste(copied);
                 d.Paste(copied); // lands on the first copy: moved by the grid
             },
             [](const TReportDesign &d) {
                 // The first paste keeps the copied rect (40,0). The second paste would sit
                 // exactly on it, so the expected rect is shifted by 1 mm on each axis to (41,1).
                 const auto &e = ReportBands::Find(d.Template(), TitleBand)->elements;
                 return e.size() == 3 && e[1].text == QLatin1String("[d0.Name]") &&
                        e[1].rect == QRectF(40, 0, 100, 6) && e[2].rect == QRectF(41, 1, 100, 6);
             }},
            {"properties and delete",
             [](TReportDesign &d) {
                 d.Select(refs(DataBand, {0, 2}));
                 // The string is the step's label. The lambda runs once for each selected element,
                 // here elements 0 and 2.
                 d.EditSelected(QStringLiteral("字体"), [](TReportElement &e) {
                     e.font.bold = true;
                     e.format = {TValueFormat::Number, QStringLiteral("#,##0.00"), true};
                     e.fill = QColor(0xee, 0xee, 0xee);
                     e.canGrow = true;
                 });
                 d.Select(refs(DataBand, {1}));
                 // Deleting index 1 shifts the old element 2 down to index 1. That is why the
                 // check reads canGrow and the format pattern from e[1].
                 d.DeleteSelected();
             },
             [](const TReportDesign &d) {
                 const auto &e = ReportBands::Find(d.Template(), DataBand)->elements;
                 return e.size() == 2 && e[0].font.bold && e[1].canGrow &&
                        e[1].format.pattern == QLatin1String("#,##0.00") && d.Selection().isEmpty();
             }},
            {"bands and page",
             [](TReportDesign &d) {
                 // The header and the footer both land in group 0 of section 0, which is why the
                 // check expects exactly one group.
                 d.AddBand(TBandKind::GroupHeader, 0, QStringLiteral("[d0.Dept]"));
                 d.AddBand(TBandKind::GroupFooter, 0);
                 d.AddBand(TBandKind::Summary);
                 d.SetBandHeight(DataBand, 9);
                 d.RemoveBand({TBandKind::PageFooter});
                 TPageSetup page = d.Template().page;
                 page.landscape = true;
                 page.marginLeft = 25;
                 d.SetPage(page);
             },
             [](const TReportDesign &d) {
                 const TReportTemplate &t = d.Template();
                 return t.sections[0].groups.size() == 1 && t.sections[0].groups[0].footer &&
                        t.summary && !t.pageFooter && t.sections[0].data.height == 9 &&
                        t.page.landscape && t.page.marginLeft == 25;
             }},
        };
        // Each case gets its own List() design, so no case sees another's edits.
        for (const TCase &c : cases) {
            TReportDesign d(List());
            c.edit(d);
            QVERIFY2(c.check(d), c.name);
            // Serialising to JSON and reading back must give a template equal to the edited one.
            QVERIFY2(TReportTemplate::FromJson(d.Template().ToJson()) == d.Template(), c.name);
            QVERIFY2(d.IsModified(), c.name);
        }
    }

    void undoRedoRestoresExactTemplates()
    {
        TReportDesign d(List());
        // Holds the template before the first edit and after each step. Index i is therefore the
        // state after step i.
        QList<TReportTemplate> states{d.Template()};
        auto step = [&](const std::function<void()> &edit) {
            edit();
            states << d.Template();
        };
        step([&] { d.AddElement(TitleBand, TReportDesign::NewElement(TElementKind::Rect, {})); });
        // Held arrow keys: the repeated nudges are one step.
        step([&] {
            d.MoveSelected(1, 0);
            // The true flag folds each nudge into the preceding move. All three calls then leave
            // one undo entry, which the count check further down requires.
            d.MoveSelected(1, 0, true);
            d.MoveSelected(0, 1, true);
        });
        // The data band had three elements, so the dropped field becomes index 3. The next step
        // selects it together with index 0.
        step([&] { d.DropField(DataBand, {150, 2}, "d0", "Price", "单价"); });
        step([&] {
            d.Select(refs(DataBand, {0, 3}));
            d.SendToBack();
        });
        step([&] { d.RemoveBand(HeaderBand); });
        step([&] { d.SetBandHeight(DataBand, 12); });
        // Replacing the whole template is an undoable step too, with its own label.
        step([&] { d.Replace(TReportTemplate(), QStringLiteral("打开模板文件")); });
        // Seven steps leave seven commands and eight recorded states.
        QCOMPARE(d.UndoStack().count(), int(states.size()) - 1);
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            d.UndoStack().undo();
            QCOMPARE(d.Template(), states[i]);
            // Each state is compared both as a value and as JSON text.
            QCOMPARE(d.Template().ToJson(), states[i].ToJson());
        }
        // Undoing back to the start clears the modified flag.
        QVERIFY(!d.IsModified());
        for (int i = 1; i < states.size(); ++i) {
            d.UndoStack().redo();
            QCOMPARE(d.Template(), states[i]);
        }
        // A selection pointing past what undo left is dropped, not followed.
        d.UndoStack().undo();
        d.UndoStack().undo();
        // Two undos from the last state reach state 5, where the data band still holds four
        // elements, so index 3 exists. Three more undos reach state 2, before the drop, where only
        // three elements remain.
        d.Select(refs(DataBand, {3}));
        d.UndoStack().undo();
        d.UndoStack().undo();
        d.UndoStack().undo();
        QVERIFY(d.Selection().isEmpty());
    }

    // The data band gets the bound text, the column header its caption above it, as one step.
    void droppedFieldPrintsInPdf()
    {
        // The PDF check at the end reads the text through pdftotext.
        REQUIRE_TOOL("pdftotext");
        auto rows = Items(3);
        TReportEngine engine;
        engine.SetDataSets({rows.get()});
        TReportTemplate t;
        // One empty data section, so the data band starts with no elements and the drop's text is
        // the only one.
        t.sections << TDataSection();
        engine.SetTemplate(t);
        TReportDesignerFrm designer(engine);
        TReportDesign &d = designer.Design();
        TReportDesignCanvas *canvas = designer.Canvas();

        // The drag as the tree packs it, dropped on the data band's area.
        TReportFieldTree *tree = designer.FieldTree();
        // Packs the drag payload exactly as a drag from the tree would.
        std::unique_ptr<QMimeData> mime(tree->mimeData({tree->FieldItem("d0", "Name")}));
        QVERIFY(mime);
        const QRect area = canvas->BandArea(DataBand);
        // Converts 40 mm to pixels at zoom times 96 dpi over 25.4 mm per inch. At zoom 1 this is
        // int(151.18) = 151 px. That is 39.95 mm, and the checks below expect it to land on 40.
        const QPoint at(area.left() + int(40 * canvas->Zoom() * 96 / 25.4), area.center().y());
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        // The canvas must accept the tree's mime format on enter.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &drop);

        QCOMPARE(texts(d, DataBand), QStringList{"[d0.Name]"});
        QCOMPARE(texts(d, HeaderBand), QStringList{"名称"});
        const TReportElement &text = ReportBands::Find(d.Template(), DataBand)->elements[0];
        QCOMPARE(text.rect.x(), 40.0);
        QCOMPARE(ReportBands::Find(d.Template(), HeaderBand)->elements[0].rect.x(), 40.0);
        // The data text and the header caption together make one undo entry.
        QCOMPARE(d.UndoStack().count(), 1);

        QTemporaryDir dir;
        // The engine still holds the template it was given. The design's edited template has to be
        // handed over before export.
        engine.SetTemplate(d.Template());
        const QString file = dir.filePath(QStringLiteral("dropped.pdf"));
        ReportExport::ExportPdf(engine.Prepare(), file);
        const QString pdf = PdfText(file);
        // The caption and the three item names from Items(3) must all appear in the exported text.
        for (const char *expected : {"名称", "设备1", "设备2", "设备3"})
            QVERIFY2(pdf.contains(QString::fromUtf8(expected)), expected);
    }

    void expressionTestOnFirstRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        // Failing rows carry an empty value; only the error prefix is checked for them.
        QTest::addColumn<bool>("fails");
        QTest::newRow("field") << "[d0.Name]"
                               << "设备1" << false;
        QTest::newRow("literal and field") << "编号: [d0.Code]"
                                           << "编号: A-001" << false;
        QTest::newRow("variable") << "[u_Company]"
                                  << "东方机械厂" << false;
        // The first row's Qty must exceed 1 for the script to yield big.
        QTest::newRow("script") << "[IIF(d0.Qty > 1, 'big', 'small')]"
                                << "big" << false;
        QTest::newRow("unknown field") << "[d0.NoSuchField]"
                                       << "" << true;
        QTest::newRow("syntax error") << "[d0.Qty +* 2]"
                                      << "" << true;
    }

    void expressionTestOnFirstRow()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(bool, fails);
        auto rows = Items(3);
        rows->Last(); // the test reads the first row wherever the cursor stands
        TReportEngine engine;
        engine.SetDataSets({rows.get()});
        engine.SetVariable(QStringLiteral("u_Company"), QStringLiteral("东方机械厂"));
        engine.SetTemplate(List());
        TReportExprEditorFrm editor(engine, text);
        // TestFirstRow reports success. ResultText then carries either the result or the error,
        // each with its own prefix.
        QCOMPARE(editor.TestFirstRow(), !fails);
        if (fails)
            QVERIFY(editor.ResultText().startsWith(QStringLiteral("错误: ")));
        else
            QCOMPARE(editor.ResultText(), QStringLiteral("结果: ") + value);
        QCOMPARE(engine.Template(), List()); // the test leaves the template alone
        QCOMPARE(rows->RecNo(), 3);          // and the cursor where it stood
    }

    void openSaveAsAndClose()
    {
        // Scripts the file names and message box answers that the designer would otherwise ask the
        // user for.
        TScriptedPromptsGuard prompts;
        QTemporaryDir dir;
        TReportEngine engine;
        engine.SetTemplate(List());
        TReportDesignerFrm designer(engine);
        QVERIFY(!designer.actSave->isEnabled()); // nothing to save into
        QList<TReportTemplate> stored;
        // Each save hands the template to this hook instead of changing the engine.
        designer.SetSaveHook([&](const TReportTemplate &t) { stored << t; });
        TReportDesign &d = designer.Design();

        // Save as adds the suffix when none was typed and writes the design as it stands.
        d.SetBandHeight(DataBand, 8);
        // The typed name has no suffix, and the file is expected to appear as list.json.
        prompts->fileNames << dir.filePath(QStringLiteral("list"));
        designer.SaveAs();
        QCOMPARE(TReportTemplate::FromFile(dir.filePath(QStringLiteral("list.json"))),
                 d.Template());

        // A damaged file changes nothing; a good one replaces the design as one undoable step.
        const QString damaged = dir.filePath(QStringLiteral("damaged.json"));
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A header carrying version 99 and no template body, which the reader is expected to
        // reject.
        f.write("{\"format\": \"plantdesk-report\", \"version\": 99}");
        f.close();
        const TReportTemplate before = d.Template();
        prompts->fileNames << damaged;
        // OpenFile lets ETemplateError escape, and the design stays as it was.
        QVERIFY_THROWS_EXCEPTION(ETemplateError, designer.OpenFile());
        QCOMPARE(d.Template(), before);
        TReportTemplate other = List();
        other.title = QStringLiteral("来自文件");
        other.SaveToFile(dir.filePath(QStringLiteral("other.json")));
        prompts->fileNames << dir.filePath(QStringLiteral("other.json"));
        designer.OpenFile();
        QCOMPARE(d.Template(), other);
        // The window title carries the opened template's title.
        QVERIFY(designer.windowTitle().startsWith(QStringLiteral("报表设计 - 来自文件")));
        // Opening is one step: undo returns to the design before it, and redo brings the opened
        // file back.
        d.UndoStack().undo();
        QCOMPARE(d.Template(), before);
        d.UndoStack().redo();

        // Closing a changed design asks; Cancel keeps the window, Yes saves.
        prompts->answer(QMessageBox::Cancel);
        // Closing through reject shows the prompt. Cancel leaves the hook uncalled.
        designer.reject();
        QCOMPARE(prompts->lastText(), QStringLiteral("报表样式已修改, 是否保存?"));
        QVERIFY(stored.isEmpty());
        prompts->answer(QMessageBox::Yes);
        // Yes saves through the hook with the current design and clears the modified flag.
        designer.reject();
        QCOMPARE(stored, QList<TReportTemplate>{other});
        QVERIFY(!d.IsModified());
        QCOMPARE(engine.Template(), List()); // the caller's template changes only through save
    }

    void previewUsesTheCallersData()
    {
        TScriptedPromptsGuard prompts;
        auto rows = Items(4);
        TReportEngine engine;
        engine.SetDataSets({rows.get()});
        engine.SetTemplate(List());
        TReportDesignerFrm designer(engine);
        designer.Design().Select(refs(DataBand, {1}));
        // The label names the step. Element 1's text now mixes a literal with the Name field.
        designer.Design().EditSelected(QStringLiteral("内容"),
                                       [](TReportElement &e) { e.text = "名称=[d0.Name]"; });
        QString page;
        // Intercepts the modal preview, reads page 0's text while it is open, and closes it as
        // Accepted.
        prompts->onDialog<TReportPreviewFrm>([&](TReportPreviewFrm &preview) {
            page = preview.Report().PageText(0);
            return int(QDialog::Accepted);
        });
        designer.Preview();
        // The fourth row of Items(4) appears on page 0, so the preview printed the rows held by
        // the caller's engine. The engine's template stays List().
        QVERIFY(page.contains(QStringLiteral("名称=设备4")));
        QCOMPARE(engine.Template(), List());
    }

    // The panel edits every selected element as one step and rereads its values after undo.
    void propertyPanelEditsSelection()
    {
        TReportEngine engine;
        engine.SetTemplate(List());
        TReportDesignerFrm designer(engine);
        TReportDesign &d = designer.Design();
        d.Select(refs(DataBand, {0, 1}));
        QCoreApplication::processEvents(); // the panel rebuilds after the selection settles
        auto *size = designer.PropertyPanel()->findChild<QDoubleSpinBox *>("edtFontSize");
        QVERIFY(size);
        // Both selected elements start at 9 in List(), so the panel shows 9.
        QCOMPARE(size->value(), 9.0);
        // Setting the spin box edits elements 0 and 1 together in one step and leaves element 2
        // untouched.
        size->setValue(14);
        for (int i : {0, 1})
            QCOMPARE(d.Element({DataBand, i})->font.size, 14.0);
        QCOMPARE(d.Element({DataBand, 2})->font.size, 9.0);
        QCOMPARE(d.UndoStack().count(), 1);
        d.UndoStack().undo();
        // After undo the panel shows the restored size again.
        QCOMPARE(size->value(), 9.0);
        QCOMPARE(d.Template(), List());

        // Nothing selected: the band and the page.
        d.SelectBand(DataBand);
        QCoreApplication::processEvents();
        auto *height = designer.PropertyPanel()->findChild<QDoubleSpinBox *>("edtBandHeight");
        auto *margin = designer.PropertyPanel()->findChild<QDoubleSpinBox *>("edtMarginLeft");
        QVERIFY(height && margin);
        height->setValue(10);
        margin->setValue(20);
        QCOMPARE(d.Template().sections[0].data.height, 10.0);
        QCOMPARE(d.Template().page.marginLeft, 20.0);
    }

    // Mouse and keys on the canvas become snapped edits of the design, one step each.
    void canvasMouseAndKeys()
    {
        TReportEngine engine;
        engine.SetTemplate(List());
        TReportDesignerFrm designer(engine);
        TReportDesign &d = designer.Design();
        TReportDesignCanvas *canvas = designer.Canvas();
        // Pixels per millimetre at the current zoom.
        const double px = canvas->Zoom() * 96 / 25.4;
        const QRect data = canvas->BandArea(DataBand);
        // Maps millimetres inside the data band to canvas pixels, rounded to the nearest pixel.
        auto at = [&](double xMm, double yMm) {
            return QPoint(data.left() + int(std::lround(xMm * px)),
                          data.top() + int(std::lround(yMm * px)));
        };

        // Drag Name (40, 0) by 10.3 mm right: it lands on the grid.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(60, 3));
        // The press at x 60 falls inside Name (40 to 140), which selects element 1 alone.
        QCOMPARE(d.Selection(), refs(DataBand, {1}));
        QTest::mouseMove(canvas, at(70.3, 3));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at(70.3, 3));
        // The move of 10.3 mm would put x at 50.3; the design keeps 50.
        QCOMPARE(d.Element({DataBand, 1})->rect, QRectF(50, 0, 100, 6));

        // Ctrl adds to the selection; arrows nudge, Shift+arrows resize.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, at(5, 3));
        // Ctrl+click on Code at x 5 appends it after Name instead of replacing the selection.
        QCOMPARE(d.Selection(), refs(DataBand, {1, 0}));
        QTest::keyClick(canvas, Qt::Key_Down);
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        // Down moves both elements 1 mm down. Shift+Right widens both by 1 mm: Code (0,0,40,6)
        // becomes (0,1,41,6) and Name (50,0,100,6) becomes (50,1,101,6).
        QCOMPARE(d.Element({DataBand, 0})->rect, QRectF(0, 1, 41, 6));
        QCOMPARE(d.Element({DataBand, 1})->rect, QRectF(50, 1, 101, 6));

        // The band's bottom edge drags its height.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier,
                          data.bottomLeft() + QPoint(300, 0));
        // Dragging the bottom edge 4 mm down takes the band height from 6 to 10.
        QTest::mouseMove(canvas, data.bottomLeft() + QPoint(300, int(4 * px)));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier,
                            data.bottomLeft() + QPoint(300, int(4 * px)));
        QCOMPARE(d.Template().sections[0].data.height, 10.0);

        // A rubber band from free space selects what it touches, across bands.
        const QRect header = canvas->BandArea(HeaderBand);
        // The press at x 48 is free space, between Code ending at 41 and Name starting at 50. The
        // rectangle spans x 38 to 48 up into the header. It touches Code and both header captions,
        // but not Name. The selection lists the header band first.
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at(48, 5.5));
        QTest::mouseMove(canvas, QPoint(at(38, 0).x(), header.center().y()));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier,
                            QPoint(at(38, 0).x(), header.center().y()));
        QCOMPARE(d.Selection(),
                 (QList<TElementRef>{{HeaderBand, 0}, {HeaderBand, 1}, {DataBand, 0}}));

        // Delete removes the selection; every gesture was one step.
        QTest::keyClick(canvas, Qt::Key_Delete);
        // Only Code left the data band, and both touched captions left the header.
        QCOMPARE(texts(d, DataBand), (QStringList{"[d0.Name]", "[d0.Qty]"}));
        QCOMPARE(texts(d, HeaderBand), QStringList{"数量"});
        // Five steps: the drag, Down, Shift+Right, the band height and the delete. Selection
        // changes add none.
        QCOMPARE(d.UndoStack().count(), 5);
        while (d.UndoStack().canUndo())
            d.UndoStack().undo();
        QCOMPARE(d.Template(), List());

        // Ctrl+wheel zooms the canvas, and the toolbar's zoom follows.
        const int width = canvas->BandArea(DataBand).width();
        // An angle delta of 120 is one wheel notch. With Ctrl held it zooms the canvas instead of
        // scrolling.
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(canvas, &wheel);
        QCOMPARE(canvas->Zoom(), 1.25);
        QCOMPARE(designer.cbZoom->currentText(), QStringLiteral("125%"));
        // The band's pixel width scales with the zoom, within one pixel of rounding.
        QVERIFY(std::abs(canvas->BandArea(DataBand).width() - width * 1.25) <= 1);
    }

    // What "新建" lays out for a bill opens with its bands and fields in place.
    void designerOpensAutomaticBill()
    {
        auto header = Items(1);
        // Two data sets: a header with one row as d0 and lines with five rows as d1.
        auto lines = Items(5);
        TReportEngine engine;
        engine.SetDataSets({header.get(), lines.get()});
        engine.SetTemplate(ReportAutoLayout::BillLayout(*header, *lines, QStringLiteral("出库单")));
        TReportDesignerFrm designer(engine);
        const QList<TBandRef> bands = ReportBands::All(designer.Design().Template());
        QVERIFY(bands.contains(TBandRef{TBandKind::Data, 0}));
        // Every band listed in the laid-out template gets a non-empty area on the canvas.
        for (const TBandRef &b : bands)
            QVERIFY(!designer.Canvas()->BandArea(b).isEmpty());
        // The field tree lists the second data set's fields under d1.
        QVERIFY(designer.FieldTree()->FieldItem("d1", "Qty"));
        QCOMPARE(designer.windowTitle(), QStringLiteral("报表设计 - 出库单"));
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
