/*
 * Builds the open dialog: two date pickers with 查找 and 重置 in a row above a grid bound to the set's
 * data set, where a double-click on a row presses OK. Both public constructors delegate to the
 * private one. The plain one clears the dates and runs the query at once. The one with an initial
 * query clears the dates without querying and lets initial fill the set. Find hands the pickers'
 * dates to the caller's query, and SelectedId reads the id of the grid's current row from the same
 * data set.
 */
#include "RecordOpenFrm.h"

#include "QuerySet.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRecordOpenFrm::TRecordOpenFrm(TQuerySet *set, TQuery query, TInitialQuery initial, int layoutId,
                               const QString &fromLabel, const QString &toLabel, QWidget *parent)
    : TRecordOpenFrm(set, std::move(query), layoutId, fromLabel, toLabel, parent, false)
{
    // This runs after the delegated constructor has built the grid and cleared the dates without a
    // query (reset false), so the set is read exactly once, by initial.
    initial(*m_set);
}

TRecordOpenFrm::TRecordOpenFrm(TQuerySet *set, TQuery query, int layoutId, const QString &fromLabel,
                               const QString &toLabel, QWidget *parent)
    : TRecordOpenFrm(set, std::move(query), layoutId, fromLabel, toLabel, parent, true)
{
}

TRecordOpenFrm::TRecordOpenFrm(TQuerySet *set, TQuery query, int layoutId, const QString &fromLabel,
                               const QString &toLabel, QWidget *parent, bool reset)
    : TADlgFrm(parent), m_set(set), m_query(std::move(query))
{
    setObjectName(QStringLiteral("RecordOpenFrm"));
    setWindowTitle(QStringLiteral("打开..."));
    // The set becomes a child of the dialog, so Qt frees it together with the dialog.
    m_set->setParent(this);
    QWidget *client = ClientArea();
    dtpFrom1 = new TdzDateTimePicker(client);
    dtpFrom1->setObjectName(QStringLiteral("dtpFrom1"));
    dtpTo1 = new TdzDateTimePicker(client);
    dtpTo1->setObjectName(QStringLiteral("dtpTo1"));
    btnFind1 = new QPushButton(QStringLiteral("查找"), client);
    btnFind1->setObjectName(QStringLiteral("btnFind1"));
    btnReset1 = new QPushButton(QStringLiteral("重置"), client);
    btnReset1->setObjectName(QStringLiteral("btnReset1"));
    auto *gridHost = new QWidget(client);
    Grid1 = new TdzGridcx(gridHost, layoutId, m_set->DataSet());
    Grid1->setObjectName(QStringLiteral("Grid1"));

    auto *criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(fromLabel, client));
    criteria->addWidget(dtpFrom1);
    criteria->addWidget(new QLabel(toLabel, client));
    criteria->addWidget(dtpTo1);
    criteria->addWidget(btnFind1);
    criteria->addWidget(btnReset1);
    criteria->addStretch();
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(criteria);
    layout->addWidget(gridHost, 1);

    connect(btnFind1, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnReset1, &QPushButton::clicked, this, [this] { Reset(); });
    // A double-click on an inactive or empty grid does nothing; otherwise it goes through OK
    // exactly as a click on the button would.
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] {
        if (SelectedId() > 0)
            OkBtn1->click();
    });
    SetResizable(true);
    resize(660, 500);
    if (reset) {
        Reset();
    } else {
        dtpFrom1->SetAsDate(QVariant());
        dtpTo1->SetAsDate(QVariant());
    }
}

TRecordOpenFrm::~TRecordOpenFrm() = default;

int TRecordOpenFrm::Find()
{
    // The count the query returns is passed back unchanged; Reset calls this and drops the count.
    return m_query(*m_set, dtpFrom1->AsDate().toDate(), dtpTo1->AsDate().toDate());
}

void TRecordOpenFrm::Reset()
{
    dtpFrom1->SetAsDate(QVariant());
    dtpTo1->SetAsDate(QVariant());
    Find();
}

int TRecordOpenFrm::SelectedId(const QString &idField) const
{
    TDataSet *ds = m_set->DataSet();
    // An inactive or empty data set gives 0, which the double-click handler reads as no selection,
    // so only a positive id counts as chosen.
    if (!ds->Active() || ds->RecordCount() == 0)
        return 0;
    return ds->FieldByName(idField)->AsInteger();
}
