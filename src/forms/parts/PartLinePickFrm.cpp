/*
 * Builds the two-tab line picker for inbound or outbound bills and turns the chosen row into a
 * bill line. Each tab's set and read-only grid are made in ShowTab the first time that tab is
 * shown, and the constructor shows tab 0, so the open lines are read at once. Line() converts the
 * current row through PartBills, either from the source kind's line list or from the parts table.
 * Validate accepts only a line with a part and then lets OnPick refuse it.
 */
#include "PartLinePickFrm.h"

#include "Layout.h"
#include "PartGrid.h"
#include "Parts.h"
#include "dzDBGrids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The grid sits in its own host widget added to the page's layout. Editing is turned off so that a
// double-click goes to DblClick instead of starting an editor.
TGridcx *readOnlyGrid(QWidget *page, int layoutId, TDataSet *dataSet)
{
    auto *host = new QWidget(page);
    auto *grid = new TGridcx(host, layoutId, dataSet);
    grid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->layout()->addWidget(host);
    return grid;
}
} // namespace

TPartLinePickFrm::TPartLinePickFrm(PartBills::TKind kind, QWidget *parent)
    : TADlgFrm(parent), m_kind(kind)
{
    // Any kind other than In gets the outbound names and titles.
    const bool in = kind == PartBills::In;
    setObjectName(in ? QStringLiteral("PartindlPickFrm") : QStringLiteral("PartoutdlPickFrm"));
    setWindowTitle(in ? QStringLiteral("备件入库选择") : QStringLiteral("备件出库选择"));
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_openPage = new QWidget;
    m_openPage->setObjectName(QStringLiteral("TabOpen1"));
    // The open page gets an empty column layout now; readOnlyGrid adds its grid there later.
    new QVBoxLayout(m_openPage);
    m_partsPage = new QWidget;
    m_partsPage->setObjectName(QStringLiteral("TabParts1"));
    auto *partsLayout = new QVBoxLayout(m_partsPage);
    edtSearch1 = new QLineEdit;
    edtSearch1->setObjectName(QStringLiteral("edtSearch1"));
    edtSearch1->setClearButtonEnabled(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("搜索")));
    searchRow->addWidget(edtSearch1);
    searchRow->addStretch();
    partsLayout->addLayout(searchRow);
    PageControl1->addTab(m_openPage, in ? QStringLiteral("申购到货入库") : QStringLiteral("领料出库"));
    PageControl1->addTab(m_partsPage, in ? QStringLiteral("其他入库") : QStringLiteral("其他出库"));

    using namespace Layouting;
    Column{PageControl1}.attachTo(this);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { ShowTab(index); });
    // The keyword filter works only once the parts grid exists.
    connect(edtSearch1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (grdParts1)
            grdParts1->FilterByKeyword(text);
    });
    SetResizable(true);
    resize(900, 540);
    ShowTab(0);
}

TPartLinePickFrm::~TPartLinePickFrm() = default;

void TPartLinePickFrm::ShowTab(int index)
{
    if (PageControl1->currentIndex() != index)
        PageControl1->setCurrentIndex(index); // comes back here through currentChanged
    // When tab 0 is first shown, the source kind's open lines are read. The source is
    // dereferenced, so the kind's descriptor must name one.
    if (index == 0 && !grdOpen1) {
        const PartBills::TKind source = *PartBills::Kind(m_kind).source;
        m_openLines = new TPartBillLineSet(source, this);
        m_openLines->QueryOpen();
        grdOpen1 = readOnlyGrid(m_openPage, PartBills::Kind(source).openLinesLayout,
                                m_openLines->DataSet());
        grdOpen1->setObjectName(QStringLiteral("grdOpen1"));
        connect(grdOpen1, &TCustomDzGrid::DblClick, this, [this] { OkBtn1->click(); });
    } else if (index == 1 && !grdParts1) {
        // Clearing the box before the grid exists leaves no stale keyword, and textChanged does
        // nothing yet because grdParts1 is still null.
        edtSearch1->clear();
        m_parts = new TPartSet(this);
        m_parts->QueryAll();
        grdParts1 = readOnlyGrid(m_partsPage, Parts::PickLayout, m_parts->DataSet());
        grdParts1->setObjectName(QStringLiteral("grdParts1"));
        // The same below-limit red rule as the parts list.
        TPartGrid::Attach(grdParts1);
        connect(grdParts1, &TCustomDzGrid::DblClick, this, [this] { OkBtn1->click(); });
    }
}

TRecord TPartLinePickFrm::Line() const
{
    // The line comes from whichever tab is current.
    const bool open = PageControl1->currentIndex() == 0;
    const TQuerySet *set = open ? static_cast<TQuerySet *>(m_openLines) : m_parts;
    const TDataSet *ds = set ? set->DataSet() : nullptr;
    // No set yet, an inactive or empty set, or a position past the end gives an empty record of
    // the bill kind's line table.
    if (!ds || !ds->Active() || ds->RecordCount() == 0 || ds->Eof())
        return TRecord(&PartBills::Kind(m_kind).lines);
    if (open) {
        const PartBills::TKind source = *PartBills::Kind(m_kind).source;
        // An open line is read with the source kind's line-list table and then converted for this
        // kind, e.g. an application line becomes an inbound line.
        return PartBills::LineFromSource(m_kind,
                                         TRecord::FromDataSet(PartBills::Kind(source).lineList, *ds));
    }
    return PartBills::LineFromPart(m_kind, TRecord::FromDataSet(Parts::Table(), *ds));
}

bool TPartLinePickFrm::Validate()
{
    const TRecord line = Line();
    // A line without a positive part id keeps the dialog open.
    if (line.AsInteger(QStringLiteral("PartId")) <= 0)
        return false;
    // Without OnPick, any line with a part is accepted.
    return !OnPick || OnPick(line);
}
