/*
 * Builds the picker: a keyword box above a grid of the set, which open fills once before the grid
 * is made. Typing trims the text and passes it to the grid's FilterByKeyword. A double-click on a
 * row with an id presses OK. Validate refuses an empty list and then lets OnPick refuse the row.
 */
#include "RecordPickerFrm.h"

#include "Layout.h"
#include "QuerySet.h"
#include "dzDBGrids.h"

#include <QLineEdit>
#include <QPushButton>

TRecordPickerFrm::TRecordPickerFrm(const QString &caption, TQuerySet *set,
                                   std::function<void(TQuerySet &)> open, int layoutId, QWidget *parent)
    : TADlgFrm(parent), m_set(set)
{
    setObjectName(QStringLiteral("RecordPickerFrm"));
    setWindowTitle(caption);
    m_set->setParent(this);
    edtKeyword1 = new QLineEdit;
    edtKeyword1->setObjectName(QStringLiteral("edtKeyword1"));
    edtKeyword1->setClearButtonEnabled(true);
    auto *gridHost = new QWidget;
    // The set is filled before the grid is created, so the grid binds to a data set that is
    // already loaded.
    open(*m_set);
    Grid1 = new TdzGridcx(gridHost, layoutId, m_set->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));

    using namespace Layouting;
    Column{Row{field(QStringLiteral("关键字搜索"), edtKeyword1), st}, stretch(1, gridHost)}
        .margins(0)
        .attachTo(this);
    // Narrowed in memory as the user types: no statement runs.
    connect(edtKeyword1, &QLineEdit::textChanged, this,
            [this](const QString &text) { Grid1->FilterByKeyword(text.trimmed()); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] {
        if (SelectedId() > 0)
            OkBtn1->click();
    });
    SetResizable(true);
    resize(760, 520);
    edtKeyword1->setFocus();
}

TRecordPickerFrm::~TRecordPickerFrm() = default;

void TRecordPickerFrm::SelectId(int id)
{
    TDataSet *ds = m_set->DataSet();
    // On an inactive set or a non-positive id, Locate is skipped and the current row stays where
    // it is.
    if (ds->Active() && id > 0)
        ds->Locate(QStringLiteral("Id"), id);
}

int TRecordPickerFrm::SelectedId() const
{
    const TDataSet *ds = m_set->DataSet();
    if (!ds->Active() || ds->RecordCount() == 0)
        return 0;
    return ds->FieldByName(QStringLiteral("Id"))->AsInteger();
}

bool TRecordPickerFrm::Validate()
{
    // An empty list has nothing to take.
    if (SelectedId() <= 0)
        return false;
    // Without OnPick, any row with an id is taken; otherwise the caller's answer alone decides.
    return !OnPick || OnPick(*m_set);
}
