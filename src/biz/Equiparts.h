#pragma once
// The spare parts fitted to an equipment: which part, how many, a note. Saving or deleting a
// fitted part recomputes the part's fitted quantity in the same transaction.

#include "Attachments.h"

#include <functional>

namespace Equiparts {
constexpr int EditLayout = 214;
constexpr int ListLayout = 229;
constexpr int ListReportGroup = 166;

const TTableDesc &Table();
const TCriteriaDesc &Criteria();

// The stock engine's recomputation of a part's fitted quantity over all its equiparts rows, run
// inside the transaction of the save or delete; it returns false when it could not (the change
// is then rolled back). The stock engine's, unless a test stands in for it.
using TRecalcFixedQty = std::function<bool(TDatabase &db, int partId)>;
extern TRecalcFixedQty RecalcFixedQty;

QString DeleteQuestion();
} // namespace Equiparts

class TEquipartWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TEquipartWhere(QObject *parent = nullptr);
};

// The fitted parts of one equipment (Open) or those the criteria select (Query), with the part's
// and the equipment's columns.
class TEquipartSet : public TAttachmentSet
{
    Q_OBJECT
public:
    explicit TEquipartSet(QObject *parent = nullptr);

    // The fitted parts the criteria select, in id order.
    int Query(const TEquipartWhere &where);
    // A new fitted part of the equipment: quantity 1.
    static TRecord Blank(int assetId, int partId);

    // Inserts (dlId below 1; the new id is written back) or updates the row, recomputes the part's
    // fitted quantity, all in one transaction; then the row is put into the open list. False when
    // the statement changed no row or the recomputation failed (nothing is kept); database errors
    // roll back and propagate.
    bool Save(TRecord &record);
    // Deletes the row and recomputes its part's fitted quantity in one transaction; then the row
    // leaves the open list.
    bool Delete(const TRecord &record);

    // The equipment's columns of the list (code, name, model, maker, department, place, person);
    // empty for equipment the operator may not see.
    static TRecord Asset(int assetId);
    // The equipment the operator may see before (forward false) or after the given one by id; 0
    // when there is none.
    static int NextAsset(int assetId, bool forward);
    // The equipment that received fitted parts, in the order of their latest one: the first (0),
    // previous (1), next (2) or last (3) from the given equipment; 0 when there is none.
    static int Step(int assetId, int how);
};
