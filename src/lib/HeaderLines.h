#pragma once
// Records made of a header and its lines (stock bills, maintenance and overhaul plans): loaded
// with the lines in a defined order, saved in one transaction in which every statement must change
// exactly one row, new ids through the shared new-id insert, and lines the user removed deleted.

#include "FieldDesc.h"

#include <QList>
#include <functional>
#include <optional>

struct THeaderLinesDesc
{
    const TTableDesc *header = nullptr;
    const TTableDesc *lines = nullptr; // its id column is the line id ("dlId")
    QString ownerColumn;               // the lines' column holding the header id ("InId")
    QString lineOrder;                 // order of the lines when loaded; empty: the line id
    // What the lines are read from when their descriptor shows joined columns (the part's code
    // and name): "partindl d left join parts p on d.PartId=p.Id"; empty: the line table alone.
    QString linesFrom;
    // Brings a line into shape before it is written (an amount that follows quantity and price).
    std::function<void(TRecord &line)> prepareLine;
    // Lines of another table that point at these lines (inbound lines at the application's
    // lines): such a line is never removed, nor its bill deleted.
    struct TReferrer
    {
        QString table;   // "partindl"
        QString column;  // "AppdlId"
        QString refusal; // the sentence the refused removal shows
    };
    std::optional<TReferrer> referrer;
    // The lines' column that points at a line of another bill (an inbound line at its
    // application's line): a line is saved only while the line it points at exists, and that
    // line stays until the saving transaction ends.
    struct TLink
    {
        QString column;   // "AppdlId"
        QString table;    // "partappdl"
        QString idColumn; // "dlId"
        QString refusal;  // the sentence when the line pointed at is gone
    };
    std::optional<TLink> link;
};

struct THeaderLinesRecord
{
    TRecord header;
    QList<TRecord> lines;
};

class THeaderLinesStore
{
public:
    explicit THeaderLinesStore(const THeaderLinesDesc &desc, TDatabase &db = TDatabase::Instance());

    // The header's stored columns and its lines; an empty header when there is none.
    THeaderLinesRecord Load(int id) const;
    // Inserts (id below 1) or updates the header where the guard holds, then writes the lines:
    // new ones inserted under new ids, stored ones updated, the others of this header deleted.
    // False when the header update found no row (nothing is written); a line that fails throws
    // and rolls everything back. The record carries the ids it was saved under.
    bool Save(THeaderLinesRecord &record, const QString &headerGuard = {},
              const TDBParameters &guardParams = {}) const;
    // The lines alone, for a header already written in the caller's transaction.
    void SaveLines(int headerId, QList<TRecord> &lines) const;
    // Deletes the header where the guard holds, then its lines; false when the header was not
    // deleted (nothing is). A bill whose lines others point at is refused with EUserError.
    bool Delete(int id, const QString &headerGuard = {}, const TDBParameters &guardParams = {}) const;

    const THeaderLinesDesc &Desc() const { return m_desc; }

private:
    // Throws the referrer's refusal when a line of the header (only those not kept, when a list
    // of kept ids is given) is pointed at.
    void refuseReferenced(const QString &keptCondition, const TDBParameters &params) const;
    // Throws the link's refusal when a line points at a line that is not there; holds the lines
    // pointed at otherwise.
    void holdLinked(const QList<TRecord> &lines) const;

    const THeaderLinesDesc &m_desc;
    TDatabase &m_db;
};
