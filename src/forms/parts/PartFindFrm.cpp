/*
 * Builds the finder dialog over its own TPartWhere. It makes one bound control per labelled
 * criterion from the parts criteria descriptor, plus a stock combo and a category picker that live
 * outside the where. Where() folds these two into the where's StockFlag and CataCode fields before
 * returning it, so callers read the criteria through Where() and not through the member.
 * ResetClick clears the where and both extra controls.
 */
#include "PartFindFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "Parts.h"
#include "dzComboBox.h"
#include "equipment/TreeFrm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TPartFindFrm::TPartFindFrm(QWidget *parent)
    : TADlgFrm(parent)
    , m_where(new TPartWhere(this))
{
    setObjectName(QStringLiteral("PartFindFrm"));
    setWindowTitle(QStringLiteral("备件查找"));
    cbbStock1 = new TdzComboBox;
    cbbStock1->setObjectName(QStringLiteral("cbbStock1"));
    for (const auto &[code, text] : Parts::StockFlagChoices())
        cbbStock1->addItem(text, code);
    // The dialog starts on the any-stock choice; each combo item carries its choice's code as item
    // data.
    cbbStock1->setCurrentIndex(cbbStock1->findData(int(Parts::AnyStock)));
    edtCata1 = new QLineEdit;
    edtCata1->setObjectName(QStringLiteral("edtCata1"));
    edtCata1->setReadOnly(true);
    btnCata1 = new QPushButton(QStringLiteral("..."));
    btnCata1->setObjectName(QStringLiteral("btnCata1"));
    btnCata1->setFixedWidth(28);
    btnReset1 = new QPushButton(QStringLiteral("重置"));
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    auto *category = new QWidget;
    auto *categoryRow = new QHBoxLayout(category);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->setSpacing(2);
    categoryRow->addWidget(edtCata1, 1);
    categoryRow->addWidget(btnCata1);

    // The criteria the list's panel shows, two to a row, in the descriptor's order.
    using namespace Layouting;
    // cell counts the placed criteria, and every second one closes a row with br. With three
    // criteria, e.g., the third sits alone, so the stock field joins it and no empty cell is
    // needed.
    std::vector<LayoutItem> items;
    int cell = 0;
    for (const TCriterionDesc &c : Parts::Criteria().Items()) {
        if (c.label.isEmpty())
            continue;
        items.push_back(field(c.label, TFieldLink::CreateControl(m_where->FieldByName(c.name))));
        if (++cell % 2 == 0)
            items.push_back(br);
    }
    items.push_back(field(QStringLiteral("库存"), cbbStock1));
    // When the criteria fill whole rows, the stock field starts a row alone and empty fills its
    // partner cell, so the category always starts a fresh row.
    if (cell % 2 == 0)
        items.push_back(empty);
    items.push_back(br);
    items.push_back(field(QStringLiteral("分类"), category));
    Column{Form(std::move(items)), Row{btnReset1, st}}.attachTo(this);
    TFieldLink::ConnectSource(m_where, this);

    connect(btnReset1, &QPushButton::clicked, this, [this] { ResetClick(); });
    connect(btnCata1, &QPushButton::clicked, this, [this] { PickCategory(); });
}

TPartFindFrm::~TPartFindFrm() = default;

TPartWhere *TPartFindFrm::Where()
{
    // Pending control edits are posted into the where before the two extra fields are written.
    m_where->PostEdits();
    TDataSet *ds = m_where->DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    m_where->FieldByName(QStringLiteral("StockFlag"))->SetValue(cbbStock1->currentData());
    m_where->FieldByName(QStringLiteral("CataCode"))
        ->SetValue(m_cataCode.isEmpty() ? QVariant() : QVariant(m_cataCode));
    return m_where;
}

void TPartFindFrm::ResetClick()
{
    m_where->Clear();
    // The bound controls are refreshed from the cleared where; the stock combo and the category
    // are not bound, so they are reset by hand.
    TFieldLink::PullAll(this);
    cbbStock1->setCurrentIndex(cbbStock1->findData(int(Parts::AnyStock)));
    m_cataCode.clear();
    edtCata1->clear();
}

void TPartFindFrm::PickCategory()
{
    // Cancelling the picker keeps the previous category.
    const std::optional<TRecord> cata = TTreeFrm::Pick(Parts::CataTree(), this);
    if (!cata)
        return;
    // The code is kept for the criteria, while the name is only shown.
    m_cataCode = cata->AsString(QStringLiteral("Code"));
    edtCata1->setText(cata->AsString(QStringLiteral("Name")));
}
