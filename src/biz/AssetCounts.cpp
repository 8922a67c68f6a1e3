/*
 * Builds in-memory statistics tables from rows that another data set already holds.
 * TCustomCountSet groups its subclass's SourceRows by one column, keyed through keyOf, and refills
 * its own table with one row per group. TEqiCountSet feeds it an equipment set's rows, and
 * TAcsCountSet feeds it accessories that it queries itself before regrouping. TAssetStatusCountSet
 * crosses two dimensions: Open lays out the fields and counts a [row][cell] matrix in one pass,
 * writeCells copies a matrix into the table by position, and RollUp rewrites the table with
 * sub-rows added in.
 */
#include "AssetCounts.h"

#include "Assets.h"
#include "ClassTrees.h"
#include "RefListSet.h"
#include "TreeSet.h"
#include "FieldLabels.h"

#include <QHash>

namespace {
using S = QString;

// The text a value is grouped and matched by: numbers by their value, so 3 and 3.0 meet.
QString keyOf(const TField *f, const QVariant &value)
{
    // Numbers get 15 significant digits, so 1234.5 keys as "1234.5". Other values key by
    // toString(), so texts must match exactly, case included.
    return f->IsNumeric() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

QString cellText(int count, double sum)
{
    // For example, a sum of 1500.5 over 3 rows reads "1500.5(3)".
    return QStringLiteral("%1(%2)").arg(QString::number(sum, 'g', 15)).arg(count);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TCustomCountSet

TCustomCountSet::TCustomCountSet(QObject *parent)
    : TDzClientDataSet(parent)
{
}

// A subclass constructor must call this before any Regroup. It fixes the groupings and sums, then
// lays out Itm, Cnt and one field per sum, and creates the table.
void TCustomCountSet::Define(QList<TGrouping> groupings, QList<TSum> sums)
{
    m_groupings = std::move(groupings);
    m_sums = std::move(sums);
    AddFieldDef(TFieldType::String, S("Itm"), 100, true, S("项目"));
    AddField(TFieldType::Integer, S("Cnt"), true, S("数"));
    for (const TSum &s : m_sums)
        AddField(s.type, s.field, true, s.caption);
    CreateTable();
}

QStringList TCustomCountSet::Groupings() const
{
    QStringList captions;
    for (const TGrouping &g : m_groupings)
        captions << g.caption;
    return captions;
}

void TCustomCountSet::Regroup(const QString &grouping)
{
    // If several groupings match, the last one wins. A grouping matches when its caption is
    // exactly equal or its column is equal ignoring case.
    const TGrouping *g = nullptr;
    for (const TGrouping &candidate : m_groupings)
        if (candidate.caption == grouping ||
            candidate.column.compare(grouping, Qt::CaseInsensitive) == 0)
            g = &candidate;
    if (!g)
        throw EDataSetError(S("没有分组 %1").arg(grouping));

    struct TGroup
    {
        QVariant item;
        int count = 0;
        std::vector<double> sums;
    };
    std::vector<TGroup> groups;
    QHash<QString, int> index;
    const TDataSet *src = SourceRows();
    // With no source, or a closed one, groups stays empty and the table below is only emptied and
    // relabelled.
    if (src && src->Active()) {
        const TField *by = src->FieldByName(g->column);
        QList<const TField *> summed;
        for (const TSum &s : m_sums)
            summed << src->FieldByName(s.column);
        const int n = src->RecordCount();
        for (int row = 0; row < n; ++row) {
            const bool isNull = by->IsNullAt(row);
            const QVariant v = isNull ? QVariant() : by->ValueAt(row);
            // Null gets a key no text has.
            const QString key = isNull ? QString(QChar(0)) : QLatin1Char('v') + keyOf(by, v);
            // The 'v' prefix keeps every non-null key apart from the one-character null key. The
            // hash only maps a key to its position in groups.
            auto it = index.find(key);
            if (it == index.end()) {
                // A new key is appended at the end of groups, which keeps the groups in order of
                // first occurrence.
                it = index.insert(key, int(groups.size()));
                groups.push_back({v, 0, std::vector<double>(size_t(summed.size()), 0.0)});
            }
            TGroup &group = groups[size_t(*it)];
            ++group.count;
            for (int i = 0; i < summed.size(); ++i)
                group.sums[size_t(i)] += summed[i]->ValueAt(row).toDouble();
        }
    }

    TDataSet *ds = DataSet();
    ds->DisableControls();
    ds->EmptyTable();
    ItemField()->SetDisplayLabel(g->caption);
    for (const TGroup &group : groups) {
        ds->Append();
        // The item is stored as the text of the first row's value (a numeric 3.0 shows as "3");
        // null stays null.
        ItemField()->SetValue(group.item.isNull() ? QVariant() : QVariant(group.item.toString()));
        CountField()->SetValue(group.count);
        for (int i = 0; i < m_sums.size(); ++i)
            FieldByName(m_sums[i].field)->SetValue(group.sums[size_t(i)]);
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
}

// ---------------------------------------------------------------------------------------------
// TEqiCountSet

TEqiCountSet::TEqiCountSet(TAssetSet *sourceSet, QObject *parent)
    : TCustomCountSet(parent)
    , m_source(sourceSet)
{
    // Each grouping's caption comes from the equipments table description, so the item column is
    // labelled as the list labels it.
    const TTableDesc &t = Assets::Table();
    QList<TGrouping> groupings;
    for (const char *column :
         {"CataName", "AbcKind", "UseDeptName", "Status", "FundSource", "FinanceType"})
        groupings << TGrouping{QLatin1String(column), t.Caption(t.Field(QLatin1String(column)))};
    // Fnd sums OriginalValue as a Float field; DurableYears is summed into an Integer field of the
    // same name.
    Define(groupings, {{S("Fnd"), S("OriginalValue"), S("金额")},
                       {S("DurableYears"), S("DurableYears"), S("耐用年限"), TFieldType::Integer}});
}

TDataSet *TEqiCountSet::SourceRows() const
{
    // Returns null without a source set, which Regroup treats as no rows.
    return m_source ? m_source->DataSet() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TAcsCountSet

TAcsCountSet::TAcsCountSet(QObject *parent)
    : TCustomCountSet(parent)
    , m_rows(new TQuerySet(this))
{
    // m_rows' fields are declared in the same order as openWhere's select list.
    m_rows->AddField(TFieldType::Integer, S("Id"), 0, false, S("Id"));
    m_rows->AddField(TFieldType::Integer, S("EqiId"), 0, false, S("EqiId"));
    QList<TGrouping> groupings{
        {S("ProductName"), S("附件名称")}, {S("PartNo"), S("型号规格")}, {S("Madein"), S("产地")}};
    // The free-text captions come from FieldLabels 43 to 45 for S1 to S3. The free-number captions
    // come from 47 to 49 for F1 to F3.
    for (int i = 1; i <= 3; ++i)
        groupings << TGrouping{S("S%1").arg(i), FieldLabels::Text(42 + i)};
    for (const TGrouping &g : groupings)
        m_rows->AddField(TFieldType::String, g.column, 50, true, g.caption);
    QList<TSum> sums;
    for (int i = 1; i <= 3; ++i) {
        sums << TSum{S("F%1").arg(i), S("F%1").arg(i), FieldLabels::Text(46 + i)};
        m_rows->AddField(TFieldType::Float, sums.last().column, 0, true, sums.last().caption);
    }
    // Define runs after m_rows has all its fields, so Regroup can find every grouped and summed
    // column.
    Define(groupings, sums);
}

int TAcsCountSet::Open(const TAssetSet &selection)
{
    TDBParameters params;
    // IdStatement fills params and returns the text placed inside "in (...)".
    const QString ids = selection.IdStatement(params);
    return openWhere(S("a.EqiId in (%1)").arg(ids), params);
}

int TAcsCountSet::OpenAccessories(const QString &idStatement, const TDBParameters &params)
{
    return openWhere(S("a.Id in (%1)").arg(idStatement), params);
}

int TAcsCountSet::openWhere(const QString &condition, const TDBParameters &params)
{
    // The condition is pasted into the SQL text, and its values travel in params. Ordering by Id
    // makes groups appear in the Id order of their first accessory.
    m_rows->OpenSqlOrThrow(S("select a.Id, a.EqiId, a.ProductName, a.PartNo, a.Madein, a.S1, a.S2, "
                             "a.S3, a.F1, a.F2, a.F3 from accessories a where %1 order by a.Id")
                               .arg(condition),
                           params);
    // Every open regroups by the first grouping (ProductName), whatever grouping was shown before.
    Regroup(GroupingList().first().column);
    // This is the number of groups in this set, not the number of accessories read.
    return RecordCount();
}

// ---------------------------------------------------------------------------------------------
// TAssetStatusCountSet

TAssetStatusCountSet::TAssetStatusCountSet(TAssetSet *sourceSet, QObject *parent)
    : TDzClientDataSet(parent)
    , m_source(sourceSet)
{
}

TAssetStatusCountSet::~TAssetStatusCountSet() = default;

// States yields one item per state record in load order, coded by Id and matched against StatusId,
// with tree off. Catalog and Departments yield their tree depth first as Code and Name, with tree
// on so RollUp may add sub-codes.
TCountDimension TAssetStatusCountSet::Dimension(TCountAxis axis)
{
    TCountDimension d;
    if (axis == TCountAxis::States) {
        d.column = S("StatusId");
        TEquiStatusSet states;
        states.Load();
        for (const TRecord &r : states.Records())
            d.items.append({r.AsString(S("Id")), r.AsString(S("Name"))});
        return d;
    }
    const bool catalog = axis == TCountAxis::Catalog;
    d.column = catalog ? S("CataCode") : S("UseDeptCode");
    d.tree = true;
    TTreeSet set(catalog ? EquiCatas::Tree() : Departments::Tree());
    const TTree nodes = set.LoadTree();
    for (int n : nodes.DepthFirst())
        d.items.append({nodes.Data(n).AsString(S("Code")), nodes.Data(n).AsString(S("Name"))});
    return d;
}

void TAssetStatusCountSet::Open(const TCountDimension &rows, const TCountDimension &columns,
                                const QString &measure)
{
    // The fields are rebuilt on every Open because their number follows the column dimension.
    TDataSet *ds = DataSet();
    ds->Close();
    ds->ClearFields();
    AddFieldDef(TFieldType::String, S("ItemCode"), 100, false, S("编码"));
    AddFieldDef(TFieldType::String, S("ItemName"), 100, true, S("名称"));
    m_cellNames.clear();
    // Each cell name gets an Integer count c<name>, a Float sum s<name> and a text field. A name
    // starting with a digit has its text field prefixed with 'f': column 0 gives c0, s0 and f0,
    // while Others and Totals keep their names.
    auto addCell = [&](const QString &name, const QString &code, const QString &caption) {
        AddField(TFieldType::Integer, QLatin1Char('c') + name, false, code);
        AddField(TFieldType::Float, QLatin1Char('s') + name, false, code);
        AddFieldDef(TFieldType::String, name.front().isDigit() ? QLatin1Char('f') + name : name, 60,
                    true, caption);
        m_cellNames << name;
    };
    for (int j = 0; j < columns.items.size(); ++j)
        addCell(QString::number(j), columns.items[j].first, columns.items[j].second);
    addCell(S("Others"), S("Others"), OthersText());
    addCell(S("Totals"), S("Totals"), TotalsText());
    CreateTable();

    // One pass over the rows in memory: each row finds its row entries and its column cell.
    const int others = int(columns.items.size()), totals = others + 1;
    const int nullRow = int(rows.items.size());
    m_codes.clear();
    m_rowsTree = rows.tree;
    for (const auto &item : rows.items)
        m_codes << item.first;
    m_codes << S("null");
    // The matrix has one row per row entry plus the null row, and one cell per column entry plus
    // Others and Totals.
    m_built.assign(size_t(m_codes.size()), std::vector<TCell>(size_t(totals + 1)));

    const TDataSet *src = m_source ? m_source->DataSet() : nullptr;
    if (src && src->Active()) {
        const TField *rowField = src->FieldByName(rows.column);
        const TField *colField = src->FieldByName(columns.column);
        const TField *measureField = src->FieldByName(measure);
        // These are multi-hashes, so two entries with the same code both receive a row.
        QMultiHash<QString, int> rowIndex, colIndex;
        for (int i = 0; i < rows.items.size(); ++i)
            rowIndex.insert(keyOf(rowField, rows.items[i].first), i);
        for (int j = 0; j < columns.items.size(); ++j)
            colIndex.insert(keyOf(colField, columns.items[j].first), j);
        const int n = src->RecordCount();
        for (int r = 0; r < n; ++r) {
            // A null row value counts in the null row. A non-null value that no entry matches has
            // no hits, and the row is skipped entirely, totals included.
            QList<int> rowHits{nullRow};
            if (!rowField->IsNullAt(r))
                rowHits = rowIndex.values(keyOf(rowField, rowField->ValueAt(r)));
            if (rowHits.isEmpty())
                continue;
            // A null column value counts under Others. A non-null value that no column matches
            // gets no column cell but still adds to Totals.
            QList<int> colHits{others};
            if (!colField->IsNullAt(r))
                colHits = colIndex.values(keyOf(colField, colField->ValueAt(r)));
            const double m = measureField->ValueAt(r).toDouble();
            for (int i : rowHits) {
                std::vector<TCell> &cells = m_built[size_t(i)];
                // Totals gets one count per row hit, even when several column entries match.
                cells[size_t(totals)].count += 1;
                cells[size_t(totals)].sum += m;
                for (int j : colHits) {
                    cells[size_t(j)].count += 1;
                    cells[size_t(j)].sum += m;
                }
            }
        }
    }

    ds->DisableControls();
    for (int i = 0; i < m_codes.size(); ++i) {
        ds->Append();
        FieldByName(S("ItemCode"))->SetValue(m_codes[i]);
        // Rows are appended in m_codes order so writeCells can walk them by position. The last row
        // is named with OthersText.
        FieldByName(S("ItemName"))->SetValue(i < nullRow ? rows.items[i].second : OthersText());
        ds->Post();
    }
    ds->EnableControls();
    writeCells(m_built);
}

void TAssetStatusCountSet::writeCells(const std::vector<std::vector<TCell>> &cells)
{
    TDataSet *ds = DataSet();
    ds->DisableControls();
    ds->First();
    // Walks table rows and matrix rows together by position and stops when either one runs out.
    for (size_t i = 0; i < cells.size() && !ds->Eof(); ++i, ds->Next()) {
        ds->Edit();
        for (int k = 0; k < m_cellNames.size(); ++k) {
            const QString &name = m_cellNames[k];
            const TCell &c = cells[i][size_t(k)];
            TField *text = FieldByName(name.front().isDigit() ? QLatin1Char('f') + name : name);
            // A cell without equipment has all three fields cleared rather than showing 0.
            if (c.count == 0) {
                FieldByName(QLatin1Char('c') + name)->Clear();
                FieldByName(QLatin1Char('s') + name)->Clear();
                text->Clear();
            } else {
                FieldByName(QLatin1Char('c') + name)->SetValue(c.count);
                FieldByName(QLatin1Char('s') + name)->SetValue(c.sum);
                text->SetValue(cellText(c.count, c.sum));
            }
        }
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
}

void TAssetStatusCountSet::RollUp(bool includeSub)
{
    if (!DataSet()->Active() || m_built.empty())
        throw EUserError(S("请先Open操作."));
    // When includeSub is off, or the row dimension is not a tree, the counts are written as built,
    // which undoes an earlier roll-up.
    if (!includeSub || !m_rowsTree) {
        writeCells(m_built);
        return;
    }
    // Sums are added from m_built, not from rolled, so each descendant is added once however deep
    // it is. With codes 01, 0101 and 010101, row 01 gets both of the others directly.
    std::vector<std::vector<TCell>> rolled = m_built;
    for (int i = 0; i < m_codes.size(); ++i)
        for (int k = 0; k < m_codes.size(); ++k) {
            // This is a prefix test on the code text. The case k == i is skipped so a row does not
            // add itself a second time.
            if (k == i || !m_codes[k].startsWith(m_codes[i]))
                continue;
            for (size_t c = 0; c < rolled[size_t(i)].size(); ++c) {
                rolled[size_t(i)][c].count += m_built[size_t(k)][c].count;
                rolled[size_t(i)][c].sum += m_built[size_t(k)][c].sum;
            }
        }
    writeCells(rolled);
}
