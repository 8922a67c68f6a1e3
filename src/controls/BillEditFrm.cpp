/*
 * Keeps a bill's lines in TLinesBuffer, an in-memory data set shaped by the lines descriptor, and
 * edits them in a grid inside TBillEditFrm. Load replaces the table with stored records while
 * m_loading mutes the line rule and the Changed signal. User edits run the optional rule and then
 * emit Changed, which the form forwards to DetailsChanged. DetailsToSave flushes the current row
 * and copies every line for the save.
 */
#include "BillEditFrm.h"

#include "dzDBGrids.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TLinesBuffer::TLinesBuffer(const TTableDesc &desc, QObject *parent) : TSqlSet(parent), m_desc(desc)
{
    // Fields are declared before CreateTable, so an empty table with the descriptor's columns
    // exists before any Load.
    m_desc.DeclareFields(*this);
    m_dataSet->CreateTable();
    const auto changed = [this] {
        if (!m_loading)
            Q_EMIT Changed();
    };
    connect(m_dataSet.get(), &TDataSet::FieldChanged, this, [this, changed](TField *field) {
        applyRule(field);
        changed();
    });
    connect(m_dataSet.get(), &TDataSet::RowInserted, this, changed);
    connect(m_dataSet.get(), &TDataSet::RowRemoved, this, changed);
}

void TLinesBuffer::applyRule(TField *changed)
{
    // The rule is skipped when none is set, while it is already running (its own SetValue calls
    // fire FieldChanged again), during Load, or for fields outside the descriptor.
    if (!m_rule || m_applying || m_loading || !changed || !m_desc.Find(changed->FieldName()))
        return;
    m_applying = true;
    const auto done = qScopeGuard([this] { m_applying = false; });
    TRecord line = TRecord::FromDataSet(m_desc, *m_dataSet);
    const TRecord before = line;
    m_rule(line);
    // Only columns the rule actually altered are written back, so unchanged fields fire no extra
    // FieldChanged.
    for (const QString &column : line.Columns())
        if (line.Value(column) != before.Value(column))
            if (TField *f = m_dataSet->FindField(column))
                f->SetValue(line.Value(column));
}

void TLinesBuffer::Load(const QList<TRecord> &lines)
{
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    m_dataSet->CreateTable();
    for (const TRecord &line : lines)
        Append(line);
    m_dataSet->First();
}

void TLinesBuffer::Append(const TRecord &line)
{
    TRecord shaped = line;
    // Appended lines are shaped by the rule before posting, so a derived value such as an amount
    // is already set.
    if (m_rule)
        m_rule(shaped);
    m_dataSet->Append();
    for (const TFieldDesc &f : m_desc.Fields())
        if (shaped.Has(f.column))
            m_dataSet->FieldByName(f.column)->SetValue(shaped.Value(f.column));
    m_dataSet->Post();
}

QList<TRecord> TLinesBuffer::Records()
{
    PostRecord();
    QList<TRecord> lines;
    TDataSet *ds = m_dataSet.get();
    // The position is restored only when RecNo was positive; otherwise the cursor stays where the
    // scan ended.
    const int at = ds->RecNo();
    for (ds->First(); !ds->Eof(); ds->Next())
        lines << TRecord::FromDataSet(m_desc, *ds);
    if (at > 0)
        ds->SetRecNo(at);
    return lines;
}

TBillEditFrm::TBillEditFrm(const TWorkflowDesc &desc, int linesLayoutId, const QStringList &sums,
                           QWidget *parent)
    : TRecordEditFrm(desc, parent), m_lines(new TLinesBuffer(*desc.lines->lines, this))
{
    m_lines->SetLineRule(desc.lines->prepareLine);
    m_area = new QWidget(Inputs());
    m_area->setObjectName(QStringLiteral("LinesArea1"));
    auto *gridHost = new QWidget(m_area);
    m_grid = new TEditGrid(gridHost, linesLayoutId, m_lines->DataSet());
    m_grid->setObjectName(QStringLiteral("LinesGrid1"));
    for (const QString &column : sums)
        m_grid->AddFooterSum(column);
    btnAddLine1 = new QPushButton(QStringLiteral("增加明细"), m_area);
    btnAddLine1->setObjectName(QStringLiteral("btnAddLine1"));
    btnDeleteLine1 = new QPushButton(QStringLiteral("删除明细"), m_area);
    btnDeleteLine1->setObjectName(QStringLiteral("btnDeleteLine1"));
    connect(btnAddLine1, &QPushButton::clicked, this, &TBillEditFrm::AddLinesClick);
    connect(btnDeleteLine1, &QPushButton::clicked, this, &TBillEditFrm::DeleteLineClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddLine1);
    buttons->addWidget(btnDeleteLine1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(gridHost, 1);
    connect(m_lines, &TLinesBuffer::Changed, this, [this] { DetailsChanged(); });
}

TBillEditFrm::~TBillEditFrm() = default;

void TBillEditFrm::LoadDetails(int id)
{
    // A non-positive id is a bill with no stored lines, so the grid starts with an empty table.
    if (id <= 0) {
        m_lines->Load({});
        return;
    }
    m_lines->Load(THeaderLinesStore(*Desc().lines).Load(id).lines);
}

QList<TDataSet *> TBillEditFrm::PrintDataSets() const
{
    return {Buffer()->DataSet(), m_lines->DataSet()};
}

QList<TRecord> *TBillEditFrm::DetailsToSave()
{
    // Keeping the copy in a member keeps the returned pointer valid after this call returns.
    m_toSave = m_lines->Records();
    return &m_toSave;
}

void TBillEditFrm::AddLinesClick()
{
    const QList<TRecord> picked = PickLines();
    for (const TRecord &line : picked)
        m_lines->Append(line);
}

void TBillEditFrm::DeleteLineClick()
{
    TDataSet *ds = m_lines->DataSet();
    // The guard makes the button do nothing on a closed or empty set.
    if (ds->Active() && ds->RecordCount() > 0)
        ds->Delete();
}
