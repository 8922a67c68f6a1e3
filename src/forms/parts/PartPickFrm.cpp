/*
 * A picker dialog that loads every part into a grid on construction and places the cursor on
 * currentId when it is positive. Typing filters only the rows already loaded, whereas a stock
 * choice reads the parts again and then reapplies the typed keyword. OK goes through Validate,
 * which needs a row with a positive Id and then the caller's OnSelect. Pick runs the dialog on the
 * stack and returns Selected() only when it was accepted.
 */
#include "PartPickFrm.h"

#include "Layout.h"
#include "PartGrid.h"
#include "Prompts.h"
#include "dzComboBox.h"
#include "dzDBGrids.h"

#include <QLineEdit>
#include <QPushButton>

TPartPickFrm::TPartPickFrm(QWidget *parent, int currentId)
    : TADlgFrm(parent)
    , m_set(new TPartSet(this))
{
    setObjectName(QStringLiteral("PartPickFrm"));
    setWindowTitle(QStringLiteral("请选择备件"));
    edtSearch1 = new QLineEdit;
    edtSearch1->setObjectName(QStringLiteral("edtSearch1"));
    edtSearch1->setClearButtonEnabled(true);
    cbbStock1 = new TdzComboBox;
    cbbStock1->setObjectName(QStringLiteral("cbbStock1"));
    for (const auto &[code, text] : Parts::StockFlagChoices())
        cbbStock1->addItem(text, code);
    // The combo opens on AnyStock, which matches the unfiltered QueryAll() below.
    cbbStock1->setCurrentIndex(cbbStock1->findData(int(Parts::AnyStock)));

    auto *gridHost = new QWidget;
    m_set->QueryAll();
    Grid1 = new TGridcx(gridHost, Parts::PickLayout, m_set->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));
    Grid1->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TPartGrid::Attach(Grid1);
    if (currentId > 0)
        m_set->DataSet()->Locate(QStringLiteral("Id"), currentId);

    using namespace Layouting;
    Column{
        Row{QStringLiteral("搜索"), edtSearch1, QStringLiteral("库存"), cbbStock1, st},
        stretch(1, gridHost),
    }
        .attachTo(this);

    connect(edtSearch1, &QLineEdit::textChanged, this,
            [this](const QString &text) { Grid1->FilterByKeyword(text); });
    connect(cbbStock1, &QComboBox::currentIndexChanged, this, [this] { requery(); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { OkBtn1->click(); });
    SetResizable(true);
    resize(860, 520);
}

TPartPickFrm::~TPartPickFrm() = default;

// A new read replaces the rows, so the keyword filter has to be applied again to them.
void TPartPickFrm::requery()
{
    m_set->QueryAll(cbbStock1->currentData().toInt());
    Grid1->FilterByKeyword(edtSearch1->text());
}

// An inactive dataset, an empty one, or a cursor past the end gives an empty parts record whose Id
// is not positive.
TRecord TPartPickFrm::Selected() const
{
    const TDataSet *ds = m_set->DataSet();
    if (!ds->Active() || ds->RecordCount() == 0 || ds->Eof())
        return TRecord(&Parts::Table());
    return TRecord::FromDataSet(Parts::Table(), *ds);
}

bool TPartPickFrm::Validate()
{
    const TRecord part = Selected();
    // With no row, Validate returns false, so OK does not accept the dialog.
    if (part.Id() <= 0)
        return false;
    return !OnSelect || OnSelect(part);
}

// The dialog lives only during this call, so the chosen record is read from it before it is
// destroyed.
std::optional<TRecord> TPartPickFrm::Pick(QWidget *parent, int currentId,
                                          std::function<bool(const TRecord &part)> accept)
{
    TPartPickFrm picker(parent, currentId);
    picker.OnSelect = std::move(accept);
    if (Prompts().Run(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.Selected();
}
