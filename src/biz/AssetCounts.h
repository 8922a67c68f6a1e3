#pragma once
// The equipment statistics over the rows already read: the group count of an open equipment
// list, the cross tabulation of the list by two dimensions (states by departments) with its
// roll-up over tree codes, and the group count of the accessories of a selection of equipment.
// All of them count what the list holds, so a fact masked in the list stays masked in them.

#include "QuerySet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TAssetSet;

// A group count over the rows of a data set: one row per distinct value of the grouped column,
// in order of first occurrence (null is a group of its own), with the number of rows and the sums
// of some numeric columns.
class TCustomCountSet : public TDzClientDataSet
{
    Q_OBJECT
public:
    struct TGrouping
    {
        QString column;  // of the source rows
        QString caption; // what the groupings list and the item column show
    };
    struct TSum
    {
        QString field;  // of the result ("Fnd")
        QString column; // of the source rows ("OriginalValue")
        QString caption;
        TFieldType type = TFieldType::Float;
    };

    const QList<TGrouping> &GroupingList() const { return m_groupings; }
    QStringList Groupings() const;
    // Counts the source rows by the grouping of that caption or column; throws for an unknown one.
    void Regroup(const QString &grouping);
    TField *ItemField() const { return FieldByName(QStringLiteral("Itm")); }
    TField *CountField() const { return FieldByName(QStringLiteral("Cnt")); }

protected:
    explicit TCustomCountSet(QObject *parent = nullptr);
    // The result's columns: Itm, Cnt ("数") and the sums.
    void Define(QList<TGrouping> groupings, QList<TSum> sums);
    virtual TDataSet *SourceRows() const = 0;

private:
    QList<TGrouping> m_groupings;
    QList<TSum> m_sums;
};

// The group count of an open equipment list: Itm, Cnt, Fnd (the value) and DurableYears, by
// catalog, ABC class, department, state, fund source or finance type.
class TEqiCountSet : public TCustomCountSet
{
    Q_OBJECT
public:
    explicit TEqiCountSet(TAssetSet *sourceSet, QObject *parent = nullptr);
    TAssetSet *SourceSet() const { return m_source; }

protected:
    TDataSet *SourceRows() const override;

private:
    TAssetSet *m_source;
};

// The group count of the accessories of the equipment an equipment list's criteria and
// restriction select: by name, model, origin or the free texts, with the free numbers summed.
class TAcsCountSet : public TCustomCountSet
{
    Q_OBJECT
public:
    explicit TAcsCountSet(QObject *parent = nullptr);
    // Reads the accessories of the selection and counts them by the first grouping.
    int Open(const TAssetSet &selection);
    // The same for the accessories a statement of their ids selects (an accessory list's).
    int OpenAccessories(const QString &idStatement, const TDBParameters &params);
    // The accessories read, every one of them.
    TDataSet *Rows() const { return m_rows->DataSet(); }

protected:
    TDataSet *SourceRows() const override { return m_rows->DataSet(); }

private:
    int openWhere(const QString &condition, const TDBParameters &params);
    TQuerySet *m_rows;
};

// One dimension of a cross tabulation: its entries (code, name) and the source column matched
// against the codes.
struct TCountDimension
{
    QString column;
    QList<std::pair<QString, QString>> items;
    // Tree codes: an entry's sub-items are the entries whose code starts with its code. Only
    // such rows roll up (state ids such as 1 and 10 are no parent and child).
    bool tree = false;
};

// The dimensions the equipment statistics offer: every state in load order, every catalog node
// or department depth first, matched against the list's StatusId, CataCode or UseDeptCode.
enum class TCountAxis { States, Catalog, Departments };

// The cross tabulation of an open equipment list: one row per row entry plus "此外" for the rows
// without a value, one column group per column entry (c<j> count, s<j> sum, f<j> "sum(count)")
// plus "此外" and "合计"; cells without equipment stay empty.
class TAssetStatusCountSet : public TDzClientDataSet
{
    Q_OBJECT
public:
    explicit TAssetStatusCountSet(TAssetSet *sourceSet, QObject *parent = nullptr);
    ~TAssetStatusCountSet() override;

    static QString OthersText() { return QStringLiteral("此外"); }
    static TCountDimension Dimension(TCountAxis axis);
    static QString TotalsText() { return QStringLiteral("合计"); }

    // Counts the source set's rows; measure is the numeric column summed.
    void Open(const TCountDimension &rows, const TCountDimension &columns, const QString &measure);
    // With includeSub every row shows its own equipment and that of every row whose code starts
    // with its code (its sub-items); without, its own only. Needs a built result.
    void RollUp(bool includeSub);

private:
    struct TCell
    {
        int count = 0;
        double sum = 0;
    };
    void writeCells(const std::vector<std::vector<TCell>> &cells);

    TAssetSet *m_source;
    QStringList m_codes;                     // of the result's rows
    bool m_rowsTree = false;
    QStringList m_cellNames;                 // "0", "1", ..., "Others", "Totals"
    std::vector<std::vector<TCell>> m_built; // [row][cell] as counted
};
