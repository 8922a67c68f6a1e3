/*
 * Shows a prepared report one page at a time. TReportPageView paints the current page centred on a
 * dark background inside a scroll area, by handing TReportPainter a dpi scaled by the zoom. Its
 * size hint follows the page size and zoom, which gives the scroll area its range.
 * TReportPreviewFrm builds the tool bar for printing, exporting, paging and zooming, and lists the
 * report's expression errors below the page. After each page change, updateNavigation keeps the
 * buttons and the page box in step, and the event filter reapplies the fit mode held in m_fit on
 * each viewport resize.
 */
#include "ReportPreviewFrm.h"

#include "FileOutput.h"
#include "Prompts.h"
#include "ReportExport.h"
#include "dzLib.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int PaperMargin = 12; // grey border around the page, pixels
// These are the fixed zoom factors the zoom box offers, as fractions of 100 %.
const double ZoomSteps[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
} // namespace

TReportPageView::TReportPageView(const TPreparedReport &report, QWidget *parent)
    : QWidget(parent)
    , m_report(report)
{
    setObjectName(QStringLiteral("PageView1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TReportPageView::SetPage(int page)
{
    // Clamps to the existing pages: with five pages, 7 gives 4 and -1 gives 0. A report with no
    // pages stays at 0.
    m_page = qBound(0, page, qMax(0, m_report.PageCount() - 1));
    update();
}

void TReportPageView::SetZoom(double zoom)
{
    // The view is resized to its size hint because the scroll area takes its scroll range from the
    // widget's own size.
    m_zoom = qBound(0.1, zoom, 8.0);
    resize(sizeHint());
    updateGeometry();
    update();
}

QSizeF TReportPageView::PageSize() const
{
    // An empty report still gets an A4 page of 210 by 297 mm, so the view has a size to show.
    const QSizeF units = m_report.pages.empty()
                             ? QSizeF(ReportUnits::FromMm(210), ReportUnits::FromMm(297))
                             : m_report.pages[size_t(m_page)].size;
    // Report units become screen pixels through the logical dpi. The zoom is applied by the
    // callers.
    return QSizeF(units.width() * logicalDpiX() / ReportUnits::PerInch,
                  units.height() * logicalDpiY() / ReportUnits::PerInch);
}

QSize TReportPageView::sizeHint() const
{
    const QSizeF page = PageSize() * m_zoom;
    // The size is rounded up and padded by PaperMargin on each side, matching where paintEvent
    // places the paper.
    return QSize(qCeil(page.width()) + 2 * PaperMargin, qCeil(page.height()) + 2 * PaperMargin);
}

void TReportPageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // WA_OpaquePaintEvent promises that the whole widget is painted, so the background is filled
    // first.
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QSizeF page = PageSize() * m_zoom;
    // The paper is centred when the view is wider than it, and otherwise kept PaperMargin from the
    // left. For example, a 1000 px view with a 600 px page puts it at x = 200, and a 1100 px page
    // puts it at x = 12.
    const QRectF paper(qMax(double(PaperMargin), (width() - page.width()) / 2), PaperMargin,
                       page.width(), page.height());
    // A translucent rectangle shifted 3 px down and right serves as the shadow.
    p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping keeps band content that runs past the paper edge off the grey border.
    p.setClipRect(paper);
    // Passing the zoomed dpi makes the painter scale the whole page to the zoom.
    TReportPainter::DrawPage(p, m_report, m_page, logicalDpiX() * m_zoom, logicalDpiY() * m_zoom,
                             paper.topLeft());
}

// ---------------------------------------------------------------------------------------------

TReportPreviewFrm::TReportPreviewFrm(TPreparedReport report, QWidget *parent)
    : QDialog(parent)
    , m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreviewFrm"));
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("打印预览")
                                            : QStringLiteral("打印预览 - %1").arg(m_report.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 760);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QAction *print =
        m_toolBar->addAction(QStringLiteral("打印"), this, &TReportPreviewFrm::PrintReport);
    print->setObjectName(QStringLiteral("PrintBtn1"));
    print->setShortcut(QKeySequence::Print);

    auto *exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("ExportMenu1"));
    // Each export format gets one menu action. The name is copied into the lambda, so each action
    // exports in its own format.
    for (const ReportExport::TFormatInfo &f : ReportExport::Formats()) {
        QAction *a = exportMenu->addAction(f.caption);
        a->setObjectName(QStringLiteral("Export_%1").arg(f.name));
        const QString name = f.name;
        connect(a, &QAction::triggered, this, [this, name] { ExportAs(name); });
    }
    auto *exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("ExportBtn1"));
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(exportButton);
    m_toolBar->addSeparator();

    m_first = m_toolBar->addAction(QStringLiteral("首页"), this, [this] { SetPage(0); });
    m_first->setObjectName(QStringLiteral("FirstBtn1"));
    m_prior = m_toolBar->addAction(QStringLiteral("上一页"), this,
                                   [this] { SetPage(CurrentPage() - 1); });
    m_prior->setObjectName(QStringLiteral("PriorBtn1"));
    m_pageEdit = new QSpinBox(this);
    m_pageEdit->setObjectName(QStringLiteral("PageEdit1"));
    // The box keeps a minimum of 1 even for an empty report. Without keyboard tracking, it reports
    // a page only when the entry is finished.
    m_pageEdit->setRange(1, qMax(1, m_report.PageCount()));
    m_pageEdit->setKeyboardTracking(false);
    m_toolBar->addWidget(m_pageEdit);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(m_report.PageCount()), this);
    m_pageCount->setObjectName(QStringLiteral("PageCountLbl1"));
    m_toolBar->addWidget(m_pageCount);
    m_next = m_toolBar->addAction(QStringLiteral("下一页"), this,
                                  [this] { SetPage(CurrentPage() + 1); });
    m_next->setObjectName(QStringLiteral("NextBtn1"));
    m_last = m_toolBar->addAction(QStringLiteral("末页"), this,
                                  [this] { SetPage(m_report.PageCount() - 1); });
    m_last->setObjectName(QStringLiteral("LastBtn1"));
    m_toolBar->addSeparator();

    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox1"));
    for (double z : ZoomSteps)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // The fit entries carry -1 for page width and -2 for whole page as their data, and zoomChosen
    // tells them apart from the fixed factors by these values.
    m_zoomBox->addItem(QStringLiteral("页宽"), -1.0);
    m_zoomBox->addItem(QStringLiteral("整页"), -2.0);
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addSeparator();
    QAction *close = m_toolBar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);
    close->setObjectName(QStringLiteral("CloseBtn1"));

    m_view = new TReportPageView(m_report, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    // The filter watches the viewport's resizes so that the fitted zooms can follow them.
    m_scroll->viewport()->installEventFilter(this);

    m_errors = new QListWidget(this);
    m_errors->setObjectName(QStringLiteral("ErrorList1"));
    m_errors->setMaximumHeight(110);
    auto *errorTitle = new QLabel(QStringLiteral("以下表达式出错, 出错的格子印为 #ERR:"), this);
    errorTitle->setObjectName(QStringLiteral("ErrorLbl1"));
    // An error with a page number gets that page as a prefix. The list and its title stay hidden
    // when the report has no errors.
    for (const TReportError &e : std::as_const(m_report.errors))
        m_errors->addItem(
            e.page > 0
                ? QStringLiteral("第 %1 页  [%2]  %3").arg(e.page).arg(e.expression, e.message)
                : QStringLiteral("[%1]  %2").arg(e.expression, e.message));
    errorTitle->setVisible(!m_report.errors.isEmpty());
    m_errors->setVisible(!m_report.errors.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(errorTitle);
    layout->addWidget(m_errors);

    // The box counts pages from 1, while the view counts from 0.
    connect(m_pageEdit, &QSpinBox::valueChanged, this, [this](int v) { SetPage(v - 1); });
    connect(m_zoomBox, &QComboBox::activated, this, &TReportPreviewFrm::zoomChosen);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(-1.0));
    // Sets the button states and the page box for the starting page.
    updateNavigation();
}

int TReportPreviewFrm::CurrentPage() const
{
    return m_view->Page();
}

void TReportPreviewFrm::SetPage(int page)
{
    m_view->SetPage(page);
    // Each page change starts at the top of the new page.
    m_scroll->verticalScrollBar()->setValue(0);
    updateNavigation();
}

void TReportPreviewFrm::updateNavigation()
{
    const int page = CurrentPage();
    const int count = m_report.PageCount();
    // With no pages the count is 0, so all four buttons are disabled.
    m_first->setEnabled(page > 0);
    m_prior->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
    // Signals are blocked while the box is set, so the change does not come back through
    // valueChanged into SetPage.
    const QSignalBlocker block(m_pageEdit);
    m_pageEdit->setValue(page + 1);
}

double TReportPreviewFrm::Zoom() const
{
    return m_view->Zoom();
}

void TReportPreviewFrm::SetZoom(double zoom)
{
    // A fixed zoom ends any fit mode, so later viewport resizes leave the zoom alone.
    m_fit = TFit::None;
    m_view->SetZoom(zoom);
}

void TReportPreviewFrm::FitWidth()
{
    m_fit = TFit::Width;
    const QSizeF page = m_view->PageSize();
    // Room for the vertical scroll bar, so that fitting does not make it appear and refit.
    const double avail = m_scroll->viewport()->width() - 2 * PaperMargin -
                         (m_scroll->verticalScrollBar()->isVisible()
                              ? 0
                              : m_scroll->verticalScrollBar()->sizeHint().width());
    // For example, an 800 px viewport with the scroll bar hidden and a 17 px bar hint leaves 800 -
    // 24 - 17 = 759 px. A 794 px wide page then gets a zoom of about 0.96, and the zoom never goes
    // below 0.1.
    m_view->SetZoom(qMax(0.1, avail / page.width()));
}

void TReportPreviewFrm::FitPage()
{
    m_fit = TFit::Page;
    const QSizeF page = m_view->PageSize();
    const QSize vp = m_scroll->viewport()->size();
    // The smaller of the width and height ratios makes the whole page fit both ways, again with
    // 0.1 as the floor.
    m_view->SetZoom(qMax(0.1, qMin((vp.width() - 2 * PaperMargin) / page.width(),
                                   (vp.height() - 2 * PaperMargin) / page.height())));
}

void TReportPreviewFrm::zoomChosen(int index)
{
    const double z = m_zoomBox->itemData(index).toDouble();
    // Compares the data with the values the fit entries were added with; any other value is a
    // fixed factor.
    if (z == -1.0)
        FitWidth();
    else if (z == -2.0)
        FitPage();
    else
        SetZoom(z);
}

// The viewport gets its size after the dialog's own resize, so a fitted zoom follows the viewport.
bool TReportPreviewFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        if (m_fit == TFit::Width)
            FitWidth();
        else if (m_fit == TFit::Page)
            FitPage();
    }
    // The event is always passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void TReportPreviewFrm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        // SetPage clamps, so paging past either end stays on the first or last page.
        SetPage(CurrentPage() + 1);
        return;
    case Qt::Key_PageUp:
        SetPage(CurrentPage() - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            SetPage(0);
            return;
        }
        // Home and End without Ctrl go on to the base class.
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            SetPage(m_report.PageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool TReportPreviewFrm::ExportAs(const QString &format)
{
    const ReportExport::TFormatInfo *kind = ReportExport::FindFormat(format);
    if (!kind)
        return false;
    // The chosen name gets the format's first suffix when it has none. An empty name means the
    // chooser was cancelled.
    const QString fileName = FileOutput::WithDefaultSuffix(
        Prompts().SaveFileName(QStringLiteral("导出"), m_report.title,
                               FileOutput::ChooserFilter(kind->filter)),
        kind->suffixes.first());
    if (fileName.isEmpty())
        return false;
    try {
        // Writes with Export's default dpi. A failure arrives as EError, is shown to the user, and
        // makes ExportAs return false.
        ReportExport::Export(m_report, fileName, kind->format);
    } catch (const EError &e) {
        ShowError(e.Message(), QStringLiteral("导出"));
        return false;
    }
    return true;
}

void TReportPreviewFrm::PrintReport()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The dialog offers page numbers from 1 to the page count, and at least 1.
    dialog.setMinMax(1, qMax(1, m_report.PageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return;
    if (printer.printRange() != QPrinter::PageRange)
        printer.setFromTo(0, 0);
    try {
        ReportExport::Print(m_report, printer);
    } catch (const EError &e) {
        // A print failure is only shown to the user; PrintReport returns nothing.
        ShowError(e.Message(), QStringLiteral("打印"));
    }
}
