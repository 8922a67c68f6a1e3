#pragma once
// The equipment register's gateway: the equipments table with its catalog, department and state
// joined, the list's criteria, the operator's data restriction and the masking of the facts the
// operator may not see, and the reading and saving of one equipment.

#include "CodeRights.h"
#include "Criteria.h"
#include "FieldDesc.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDatabase;

namespace Assets {
const TTableDesc &Table();
// The equipments with their catalog node, department and state joined (aliases e, k, d, a).
const QString &From();
const TCriteriaDesc &Criteria();

// The ids of the equipments table in order for first (0) / prior (1) / next (2) / last (3), from
// id, whatever the criteria and the restriction; 0 when there is none in that direction.
int Navigate(int id, int direction);

// Removes an equipment with everything that belongs to it alone (documents, photos, accessories,
// change history, special-equipment file, events, extension row, fitted parts) in one
// transaction; exactly one equipment row must go, else nothing does. Throws on failure.
void DeleteCascade(int id, TDatabase &db);

// Recomputes the fitted quantities of the parts an equipment held, inside the delete's
// transaction: the stock engine's, unless a test watches the call.
using TFixedQtyHook = std::function<void(TDatabase &, const QList<int> &partIds)>;
TFixedQtyHook &RecalcFixedQtyHook();

// What a masked column reads for an operator who may not see it.
inline QString HiddenText()
{
    return QStringLiteral("无权限");
}
} // namespace Assets

// An equipment state as the register shows it.
struct TEquiStateData
{
    int Id = 0;
    QString Name;
    bool IsGood = false;
    QString Color;
};

// One equipment in memory. Variants hold null for an empty date, number or reference.
struct TAssetData
{
    int Id = 0;
    QString Code, EqiName, PartNo, Manufactory;
    QVariant FactoryDate;
    QString FactoryCode, MainCode, AbcKind;
    QVariant CataId;
    QString CataCode, CataName;
    QVariant BuyDate, UseDate;
    QString ChkAcpt;
    QVariant UseDeptId;
    QString UseDeptCode, UseDeptName, Functionary, FixPlace;
    TEquiStateData Status;
    QString FundSource;
    QVariant OriginalValue;
    QString Remark;
    QVariant DurableYears;
    QString FinanceType;
    QVariant DepreciationYears;
    QString Kinds;
    QString Addman;
    QDateTime AddTime;

    // The stored columns as a record of the equipments table.
    TRecord ToRecord() const;
    static TAssetData FromRecord(const TRecord &record);
};

// The list's criteria: one row of fields (all empty after Clear) plus the chosen states, flags
// and equipment ids.
class TAssetWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TAssetWhere(QObject *parent = nullptr);

    QList<TEquiStateData> Status; // any of these states
    QStringList Kinds;            // any of these flag names
    QList<int> AssetIds;          // only these equipment

    void Clear() override;
    // Takes the other criteria's field values, states and flags (not its equipment ids).
    void Assign(const TAssetWhere &other);
    // The chosen states' and flags' names joined by ", ".
    QString StateCalc() const;
    QString KindCalc() const;
    // A criterion field by name ("Code", "BuyDate2"); throws when there is none.
    void Set(const QString &name, const QVariant &value);

    // Adds every criterion that is set.
    void Apply(TWhereBuilder &builder) const;
};

class TAssetSet : public TQuerySet
{
    Q_OBJECT
public:
    // Takes a copy of the current operator's data restriction.
    explicit TAssetSet(QObject *parent = nullptr);
    TAssetSet(const TCodeRightData &right, QObject *parent = nullptr);

    TAssetWhere *Where() const { return m_where; }
    const TCodeRightData &CodeRight() const { return m_right; }

    // The equipment the criteria and the restriction let through, in id order. The model,
    // maker and value columns the operator may not see read "无权限" / 0, raw ones included, so
    // no count or sum over the set shows them. Returns the row count.
    int Query();
    // The whole statement Query runs, with its parameters.
    QString Statement(TDBParameters &params) const;

    // The current row.
    TAssetData AsData() const;
    // One equipment as stored, if the restriction lets the operator see it; false otherwise
    // (and for id 0). The facts the list masks are read as stored: the card masks them itself.
    bool Read(int id, TAssetData &data) const;
    // Inserts (id below 1, the new id written back) or updates the equipment. A code outside
    // the operator's prefix is refused with "编码不符合要求."; an empty code is stored as null.
    // Returns the saved id; throws EUserError when no row was written. An update of a stored
    // equipment writes its change history (one entry with a line per changed field) in the same
    // transaction.
    int Save(TAssetData &data) const;
    // The delete cascade; a failure is shown and gives false.
    bool Delete(int id) const;
    static int Navigate(int id, int direction) { return Assets::Navigate(id, direction); }

    // Moves the open set's cursor one row; false (and no move) at the beginning / end. id is the
    // current row's id afterwards.
    bool Prior(int &id);
    bool Next(int &id);
    // Shows a saved equipment in the open set without reopening it: its row is updated, or
    // appended when the set has none. The facts the operator may not see stay masked.
    void Put(const TAssetData &data);
    // Takes the equipment's row out of the open set only.
    void RemoveRow(int id);
    // "select e.Id from ... where ...": the equipment the criteria and restriction let through,
    // for statements over their details.
    QString IdStatement(TDBParameters &params) const;

private:
    TAssetWhere *m_where;
    TCodeRightData m_right;
};
