#pragma once
// Records made of a header and its lines (stock bills, maintenance and overhaul plans): loaded
// with the lines in a defined order, saved in one transaction in which every statement must change
// exactly one row, new ids through the shared new-id insert, and lines the user removed deleted.

#include "FieldDesc.h"

#include <QList>

struct THeaderLinesDesc
{
    const TTableDesc *header = nullptr;
    const TTableDesc *lines = nullptr; // its id column is the line id ("dlId")
    QString ownerColumn;               // the lines' column holding the header id ("InId")
    QString lineOrder;                 // order of the lines when loaded; empty: the line id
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
    // Deletes the lines and the header where the guard holds; false when the header was not
    // deleted (nothing is).
    bool Delete(int id, const QString &headerGuard = {}, const TDBParameters &guardParams = {}) const;

    const THeaderLinesDesc &Desc() const { return m_desc; }

private:
    const THeaderLinesDesc &m_desc;
    TDatabase &m_db;
};
