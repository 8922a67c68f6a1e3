#pragma once
// The company record (table Company, one row) that reports print in their headers.

#include "FieldDesc.h"

#include <QString>

class TCompany
{
public:
    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    bool Updated = false; // carried through every save unchanged

    // The process-wide record, loaded after connecting.
    static TCompany &Instance();

    // The table's columns, with the dialog's captions and sizes: the one place they are named.
    static const TTableDesc &Table();
    TRecord ToRecord() const;
    void FromRecord(const TRecord &record);

    // Reads the first row; with none, the record is left empty.
    void LoadCompany();
    // Updates the row with this Id, or inserts it when there is none.
    void SaveCompany();
    // The company information counts as given when the name is longer than 7 bytes in the
    // legacy Chinese code page (a Chinese character counts 2): three characters are not enough.
    bool CompanyKnown() const;
};
