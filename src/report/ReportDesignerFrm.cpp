/*
 * Hosts the report designer dialog: a field tree, the scrolled design canvas and a property panel
 * side by side, all sharing one TReportDesign built from the engine's template. buildCommands
 * creates the menus, toolbar and canvas context menu, and they forward nearly every command to
 * that design. Saving goes through a hook set by the caller; until one is set, Save does nothing
 * and closing does not ask about saving. Preview lends the design to the engine for one layout and
 * then hands the engine back its own template. Copy, cut and paste use both a local buffer and the
 * system clipboard.
 */
#include "ReportDesignerFrm.h"

#include "FileOutput.h"
#include "Prompts.h"
#include "ReportDesignCanvas.h"
#include "ReportEngine.h"
#include "ReportFieldTree.h"
#include "ReportPreviewFrm.h"
#include "ReportPropertyPanel.h"
#include "dzLib.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Format under which copied elements travel on the system clipboard, so another designer window
// can paste them.
const char ClipboardMimeType[] = "application/x-plantdesk-report-elements";

QString fileFilter()
{
    // The filter is kept as a UTF-16 constant on the dialog class and converted here for the file
    // prompts.
    return QString::fromUtf16(TReportDesignerFrm::FileFilter);
}

} // namespace

TReportDesignerFrm::TReportDesignerFrm(TReportEngine &engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
    , m_design(engine.Template())
{
    setObjectName(QStringLiteral("ReportDesignerFrm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 760);

    m_fieldTree = new TReportFieldTree(engine, this);
    m_canvas = new TReportDesignCanvas(m_design, this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("CanvasScroll"));
    // The canvas sizes itself in relayout, so the scroll area shows scroll bars as zoom and bands
    // grow.
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    m_properties = new TReportPropertyPanel(m_design, engine, this);

    auto *fieldsBox = new QWidget(this);
    auto *fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("数据字段 (拖到报表带上)"), fieldsBox));
    fieldsLayout->addWidget(m_fieldTree, 1);
    auto *propsBox = new QWidget(this);
    auto *propsLayout = new QVBoxLayout(propsBox);
    propsLayout->setContentsMargins(0, 0, 0, 0);
    propsLayout->addWidget(new QLabel(QStringLiteral("属性"), propsBox));
    propsLayout->addWidget(m_properties, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(fieldsBox);
    splitter->addWidget(scroll);
    splitter->addWidget(propsBox);
    // Only the canvas column takes extra width when the dialog is resized.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 700, 300});

    MenuBar1 = new QMenuBar(this);
    MenuBar1->setObjectName(QStringLiteral("MenuBar1"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 0, 4, 4);
    outer->setSpacing(2);
    outer->setMenuBar(MenuBar1);
    outer->addWidget(ToolBar1);
    outer->addWidget(splitter, 1);

    // Must run before any call to SetSaveHook, because it creates actSave.
    buildCommands();
    // The title's "*" follows the undo stack's clean state, so it also goes away when undo returns
    // to the saved point.
    connect(&m_design.UndoStack(), &QUndoStack::cleanChanged, this,
            &TReportDesignerFrm::updateTitle);
    connect(&m_design, &TReportDesign::Changed, this, &TReportDesignerFrm::updateTitle);
    // A double click on one element opens that element's expression editor in the property panel.
    connect(m_canvas, &TReportDesignCanvas::EditRequested, m_properties,
            &TReportPropertyPanel::EditExpression);
    updateTitle();
}

TReportDesignerFrm::~TReportDesignerFrm() = default;

void TReportDesignerFrm::SetSaveHook(std::function<void(const TReportTemplate &)> save)
{
    m_save = std::move(save);
    // Saving stays disabled until a hook is set, and is disabled again if an empty function is
    // passed.
    actSave->setEnabled(bool(m_save));
}

void TReportDesignerFrm::updateTitle()
{
    QString title = QStringLiteral("报表设计");
    if (!m_design.Template().title.isEmpty())
        title += QStringLiteral(" - ") + m_design.Template().title;
    if (m_design.IsModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void TReportDesignerFrm::buildCommands()
{
    // Helper that adds a menu action, names it and connects it; the names let the context menu
    // below find the same actions with findChild.
    auto action = [this](QMenu *menu, const QString &text, const char *name, auto slot,
                         const QKeySequence &key = QKeySequence()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Lambdas below capture this reference; they stay valid because their actions are children of
    // the dialog, which owns m_design.
    TReportDesign &d = m_design;

    QMenu *file = MenuBar1->addMenu(QStringLiteral("文件(&F)"));
    actOpen = action(file, QStringLiteral("打开模板文件..."), "actOpen",
                     &TReportDesignerFrm::OpenFile, QKeySequence::Open);
    actSave = action(
        file, QStringLiteral("保存"), "actSave", [this] { Save(); }, QKeySequence::Save);
    actSave->setEnabled(false);
    actSaveAs =
        action(file, QStringLiteral("模板另存为..."), "actSaveAs", &TReportDesignerFrm::SaveAs);
    file->addSeparator();
    actPreview = action(file, QStringLiteral("预览"), "actPreview", &TReportDesignerFrm::Preview,
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    // Selects a default-constructed band reference, so no band is current.
    action(file, QStringLiteral("页面设置"), "actPageSetup", [&d] { d.SelectBand(TBandRef()); });
    file->addSeparator();
    action(file, QStringLiteral("关闭"), "actClose", &TReportDesignerFrm::reject);

    QMenu *edit = MenuBar1->addMenu(QStringLiteral("编辑(&E)"));
    // Undo and redo come from the design's undo stack, so their text and enabled state follow it.
    actUndo = d.UndoStack().createUndoAction(this, QStringLiteral("撤销"));
    actUndo->setObjectName(QStringLiteral("actUndo"));
    actUndo->setShortcut(QKeySequence::Undo);
    actRedo = d.UndoStack().createRedoAction(this, QStringLiteral("重做"));
    actRedo->setObjectName(QStringLiteral("actRedo"));
    actRedo->setShortcut(QKeySequence::Redo);
    edit->addAction(actUndo);
    edit->addAction(actRedo);
    edit->addSeparator();
    action(edit, QStringLiteral("剪切"), "actCut", &TReportDesignerFrm::Cut, QKeySequence::Cut);
    action(edit, QStringLiteral("复制"), "actCopy", &TReportDesignerFrm::Copy, QKeySequence::Copy);
    action(edit, QStringLiteral("粘贴"), "actPaste", &TReportDesignerFrm::Paste,
           QKeySequence::Paste);
    action(edit, QStringLiteral("删除"), "actDeleteElements", [&d] { d.DeleteSelected(); });
    action(
        edit, QStringLiteral("全选(当前报表带)"), "actSelectAll",
        [&d] {
            // Selects only the current band's elements; with no current band, the selection is
            // cleared.
            QList<TElementRef> all;
            if (const TReportBand *b = ReportBands::Find(d.Template(), d.CurrentBand()))
                for (int i = 0; i < b->elements.size(); ++i)
                    all.append({d.CurrentBand(), i});
            d.Select(all);
        },
        QKeySequence::SelectAll);
    edit->addSeparator();
    action(edit, QStringLiteral("编辑表达式..."), "actEditExpression",
           [this] { m_properties->EditExpression(); });

    QMenu *insert = MenuBar1->addMenu(QStringLiteral("插入(&I)"));
    // Only the barcode kinds carry a symbology; the rest pass an empty string.
    const QList<std::tuple<QString, const char *, TElementKind, QString>> kinds = {
        {QStringLiteral("文本"), "actInsertText", TElementKind::Text, QString()},
        {QStringLiteral("线条"), "actInsertLine", TElementKind::Line, QString()},
        {QStringLiteral("矩形"), "actInsertRect", TElementKind::Rect, QString()},
        {QStringLiteral("图片"), "actInsertImage", TElementKind::Image, QString()},
        {QStringLiteral("条形码"), "actInsertBarcode", TElementKind::Barcode,
         QStringLiteral("code128")},
        {QStringLiteral("二维码"), "actInsertQr", TElementKind::Barcode, QStringLiteral("qr")},
    };
    QList<QAction *> insertActions;
    for (const auto &[text, name, kind, symbology] : kinds)
        insertActions << action(insert, text, name,
                                [this, kind, symbology] { InsertElement(kind, symbology); });

    QMenu *bands = MenuBar1->addMenu(QStringLiteral("报表带(&B)"));
    const QList<std::pair<QString, TBandKind>> bandKinds = {
        {QStringLiteral("报表标题"), TBandKind::ReportTitle},
        {QStringLiteral("页眉"), TBandKind::PageHeader},
        {QStringLiteral("数据"), TBandKind::Data},
        {QStringLiteral("列标题"), TBandKind::ColumnHeader},
        {QStringLiteral("分组页眉"), TBandKind::GroupHeader},
        {QStringLiteral("分组页脚"), TBandKind::GroupFooter},
        {QStringLiteral("数据页脚"), TBandKind::DataFooter},
        {QStringLiteral("报表合计"), TBandKind::Summary},
        {QStringLiteral("页脚"), TBandKind::PageFooter},
    };
    for (const auto &[text, kind] : bandKinds) {
        // A plain copy of the binding, since the lambda below captures it by value.
        const TBandKind k = kind;
        QAction *a = bands->addAction(QStringLiteral("添加") + text);
        connect(a, &QAction::triggered, this, [this, k] {
            TReportDesign &d = m_design;
            // A data band asks for its data set name.
            if (k == TBandKind::Data) {
                const QStringList names = m_engine.DataSetNames();
                QString name =
                    names.value(qMin(int(d.Template().sections.size()), int(names.size()) - 1),
                                QStringLiteral("d0"));
                if (!Prompts().InputText(QStringLiteral("添加数据带"),
                                         QStringLiteral("数据集名称:"), name) ||
                    name.trimmed().isEmpty())
                    return;
                // Cancelling the prompt or entering a blank name adds nothing; the name is stored
                // trimmed.
                d.AddBand(k, -1, name.trimmed());
                return;
            }
            // These kinds belong to a data section; they go to the current band's section, or to
            // section 0 when the current band is in none.
            const bool perSection = k == TBandKind::ColumnHeader || k == TBandKind::GroupHeader ||
                                    k == TBandKind::GroupFooter || k == TBandKind::DataFooter;
            int section = d.CurrentBand().section;
            if (perSection && section < 0) {
                if (d.Template().sections.isEmpty()) {
                    ShowInfo(QStringLiteral("请先添加数据带."));
                    return;
                }
                section = 0;
            }
            if (!perSection) {
                d.AddBand(k);
                return;
            }
            // A returned reference that cannot be found means AddBand refused the band, and the
            // user is told why.
            if (!ReportBands::Find(d.Template(), d.AddBand(k, section)))
                ShowInfo(QStringLiteral("每个分组只能有一个分组页脚, 请先添加分组页眉."));
        });
    }
    bands->addSeparator();
    action(bands, QStringLiteral("删除当前报表带"), "actRemoveBand", [this] {
        TReportDesign &d = m_design;
        // With no current band, the command does nothing, without asking.
        if (!ReportBands::Find(d.Template(), d.CurrentBand()))
            return;
        const QString text = QStringLiteral("确定要删除") +
                             ReportBands::Caption(d.Template(), d.CurrentBand()) +
                             QStringLiteral("吗?");
        if (Prompts().Message(TPromptKind::Question, QString(), text,
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok)
            d.RemoveBand(d.CurrentBand());
    });

    QMenu *arrange = MenuBar1->addMenu(QStringLiteral("排列(&A)"));
    const QList<std::tuple<QString, const char *, TAlignMode>> aligns = {
        {QStringLiteral("左对齐"), "actAlignLeft", TAlignMode::Left},
        {QStringLiteral("右对齐"), "actAlignRight", TAlignMode::Right},
        {QStringLiteral("顶端对齐"), "actAlignTop", TAlignMode::Top},
        {QStringLiteral("底端对齐"), "actAlignBottom", TAlignMode::Bottom},
        {QStringLiteral("水平居中对齐"), "actAlignHCenter", TAlignMode::HCenter},
        {QStringLiteral("垂直居中对齐"), "actAlignVCenter", TAlignMode::VCenter},
    };
    QList<QAction *> alignActions;
    for (const auto &[text, name, mode] : aligns)
        alignActions << action(arrange, text, name, [&d, mode] { d.AlignSelected(mode); });
    arrange->addSeparator();
    action(arrange, QStringLiteral("同宽"), "actSameWidth",
           [&d] { d.SameSizeSelected(TSameSize::Width); });
    action(arrange, QStringLiteral("同高"), "actSameHeight",
           [&d] { d.SameSizeSelected(TSameSize::Height); });
    action(arrange, QStringLiteral("同样大小"), "actSameSize",
           [&d] { d.SameSizeSelected(TSameSize::Both); });
    arrange->addSeparator();
    QAction *front =
        action(arrange, QStringLiteral("置于顶层"), "actBringToFront", [&d] { d.BringToFront(); });
    QAction *back =
        action(arrange, QStringLiteral("置于底层"), "actSendToBack", [&d] { d.SendToBack(); });

    QMenu *view = MenuBar1->addMenu(QStringLiteral("查看(&V)"));
    QAction *snap = view->addAction(QStringLiteral("对齐网格"));
    snap->setObjectName(QStringLiteral("actSnap"));
    snap->setCheckable(true);
    snap->setChecked(d.SnapToGrid());
    connect(snap, &QAction::toggled, this, [this](bool on) {
        m_design.SetSnapToGrid(on);
        // The canvas is repainted here so the grid dots appear or vanish at once.
        m_canvas->update();
    });
    QMenu *grid = view->addMenu(QStringLiteral("网格间距"));
    for (double mm : {0.5, 1.0, 2.0, 2.5, 5.0}) {
        QAction *a = grid->addAction(QStringLiteral("%1 毫米").arg(mm));
        connect(a, &QAction::triggered, this, [this, mm] {
            m_design.SetGridSize(mm);
            m_canvas->update();
        });
    }

    // A right click on the canvas offers what acts on the selection.
    m_canvas->setContextMenuPolicy(Qt::ActionsContextMenu);
    // An empty name becomes a separator, and so does any name that findChild cannot find.
    for (const char *name : {"actCut", "actCopy", "actPaste", "actDeleteElements", "",
                             "actEditExpression", "", "actBringToFront", "actSendToBack"}) {
        QAction *a = *name ? findChild<QAction *>(QLatin1String(name)) : nullptr;
        if (!a) {
            a = new QAction(m_canvas);
            a->setSeparator(true);
        }
        m_canvas->addAction(a);
    }

    // The toolbar holds the commands used all the time.
    ToolBar1->addAction(actOpen);
    ToolBar1->addAction(actSave);
    ToolBar1->addAction(actPreview);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actUndo);
    ToolBar1->addAction(actRedo);
    ToolBar1->addSeparator();
    for (QAction *a : insertActions)
        ToolBar1->addAction(a);
    ToolBar1->addSeparator();
    // Indices 0 and 2 are left and top alignment, in the order of the aligns list.
    ToolBar1->addAction(alignActions[0]);
    ToolBar1->addAction(alignActions[2]);
    ToolBar1->addAction(front);
    ToolBar1->addAction(back);
    ToolBar1->addSeparator();
    cbZoom = new QComboBox(ToolBar1);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    for (int percent : {50, 75, 100, 125, 150, 200})
        cbZoom->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Index 2 is 100%, matching the canvas's starting zoom of 1.
    cbZoom->setCurrentIndex(2);
    // activated fires only on user choice, so setting the index from ZoomChanged does not feed
    // back into SetZoom.
    connect(cbZoom, &QComboBox::activated, this,
            [this](int i) { m_canvas->SetZoom(cbZoom->itemData(i).toDouble()); });
    connect(m_canvas, &TReportDesignCanvas::ZoomChanged, this, [this](double zoom) {
        // A wheel zoom that is not in the list is added as a new item, e.g. 1.55 as "155%".
        int i = cbZoom->findData(zoom);
        if (i < 0) {
            cbZoom->addItem(QStringLiteral("%1%").arg(std::lround(zoom * 100)), zoom);
            i = cbZoom->count() - 1;
        }
        cbZoom->setCurrentIndex(i);
    });
    ToolBar1->addWidget(new QLabel(QStringLiteral(" 缩放 "), ToolBar1));
    ToolBar1->addWidget(cbZoom);
}

// ---- commands

bool TReportDesignerFrm::Save()
{
    // Without a hook, nothing is written and false is returned.
    if (!m_save)
        return false;
    m_save(m_design.Template());
    // Marks the design saved after the hook has run, which clears the "*" in the title.
    m_design.SetSaved();
    return true;
}

void TReportDesignerFrm::OpenFile()
{
    // An empty name means the user cancelled.
    const QString fileName =
        Prompts().OpenFileName(QStringLiteral("打开报表模板文件"), QString(), fileFilter());
    if (fileName.isEmpty())
        return;
    // The file is read whole before the design changes, so a damaged file leaves it as it was.
    m_design.Replace(TReportTemplate::FromFile(fileName), QStringLiteral("打开模板文件"));
}

void TReportDesignerFrm::SaveAs()
{
    const QString title = m_design.Template().title;
    QString fileName = Prompts().SaveFileName(
        QStringLiteral("报表模板另存为"),
        (title.isEmpty() ? QStringLiteral("报表") : title) + QStringLiteral(".json"), fileFilter());
    if (fileName.isEmpty())
        return;
    // Writes the file only, to the name with a ".json" suffix added when it has none; the design's
    // saved state and the save hook are not touched.
    m_design.Template().SaveToFile(FileOutput::WithDefaultSuffix(fileName, QStringLiteral("json")));
}

void TReportDesignerFrm::Preview()
{
    // The engine lays out the design as it stands; its own template is given back afterwards,
    // also when the layout fails.
    const TReportTemplate saved = m_engine.Template();
    m_engine.SetTemplate(m_design.Template());
    TPreparedReport prepared;
    try {
        prepared = m_engine.Prepare();
    } catch (...) {
        m_engine.SetTemplate(saved);
        // The failure is passed on to the caller after the engine's template is restored.
        throw;
    }
    m_engine.SetTemplate(saved);
    // The prepared pages are moved into the preview, which runs modally through Prompts.
    TReportPreviewFrm preview(std::move(prepared), this);
    Prompts().Run(preview);
}

void TReportDesignerFrm::InsertElement(TElementKind kind, const QString &symbology)
{
    const TBandRef band = m_design.CurrentBand();
    // Elements go into the current band, so a band must have been clicked first.
    if (!ReportBands::Find(m_design.Template(), band)) {
        ShowInfo(QStringLiteral("请先在报表上点击要放入对象的报表带."));
        return;
    }
    // New elements stack diagonally so a few inserted in a row stay apart.
    const int count = int(ReportBands::Find(m_design.Template(), band)->elements.size());
    // Offsets cycle through 0, 2, 4, 6 and 8 mm across the band's top by element count, then wrap
    // back to 0; each offset is snapped to the grid.
    const double offset = m_design.Snap((count % 5) * 2.0);
    m_design.AddElement(band, TReportDesign::NewElement(kind, QPointF(offset, 0), symbology));
}

void TReportDesignerFrm::Copy()
{
    // The local buffer is replaced even when nothing is selected; the system clipboard is left
    // alone in that case.
    m_clipboard = m_design.CopySelected();
    if (m_clipboard.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(ClipboardMimeType), m_clipboard);
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TReportDesignerFrm::Cut()
{
    Copy();
    // Deletes whatever is selected after it has been copied.
    m_design.DeleteSelected();
}

void TReportDesignerFrm::Paste()
{
    // Another designer window's copy arrives through the system clipboard.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Elements on the system clipboard take priority; otherwise the last local copy is pasted
    // again.
    if (mime && mime->hasFormat(QLatin1String(ClipboardMimeType)))
        m_clipboard = mime->data(QLatin1String(ClipboardMimeType));
    m_design.Paste(m_clipboard);
}

// Runs for the Close command, the Escape key and the window's close button, since each of these
// goes through reject.
void TReportDesignerFrm::reject()
{
    // Asks only when there are unsaved changes and a hook to save them with; Yes saves then
    // closes, No closes, and Cancel or closing the prompt keeps the dialog open.
    if (m_design.IsModified() && m_save) {
        switch (Prompts().Message(
            TPromptKind::Question, QString(), QStringLiteral("报表样式已修改, 是否保存?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            Save();
            break;
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}
