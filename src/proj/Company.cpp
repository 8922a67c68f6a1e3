/*
 * Maps the single company row to and from the database through one list of column names, captions,
 * sizes and member pointers. The table description, the record conversions and the load all walk
 * that list in the same order. Instance holds the process-wide copy. LoadCompany resets it and
 * reads the lowest-Id row, and SaveCompany tries an update before falling back to an insert whose
 * Id it keeps.
 */
#include "Company.h"

#include "Database.h"
#include "dzLib.h"

TCompany &TCompany::Instance()
{
    // A function-local static: it is built on the first call, and the same object is returned
    // afterwards.
    static TCompany company;
    return company;
}

namespace {
// The text columns and the members that hold them.
struct TCompanyText
{
    const char *column;
    const char16_t *caption;
    // A size of 0 makes the column a Memo instead of a String, as Profile is.
    int size;
    // A pointer to member, so the loops can read or assign each field through this->*member
    // without naming it.
    QString TCompany::*member;
};
const TCompanyText companyTexts[] = {
    {"CompanyName", u"企业名称", 100, &TCompany::CompanyName},
    {"Manager", u"负责人", 30, &TCompany::Manager},
    {"Tel", u"联系电话", 30, &TCompany::Tel},
    {"Address", u"地址", 100, &TCompany::Address},
    {"Zip", u"邮编", 10, &TCompany::Zip},
    {"Fax", u"传真号码", 30, &TCompany::Fax},
    {"Profile", u"公司简介", 0, &TCompany::Profile},
};
} // namespace

const TTableDesc &TCompany::Table()
{
    // Built once, on the first call. The column order is Id, the text columns in array order, then
    // Updated, and LoadCompany's select list follows it.
    static const TTableDesc desc = [] {
        QList<TFieldDesc> fields{Fld(QStringLiteral("Id"), QString(), TFieldType::Integer)};
        for (const TCompanyText &t : companyTexts)
            fields << Fld(QLatin1String(t.column), QString::fromUtf16(t.caption),
                          t.size > 0 ? TFieldType::String : TFieldType::Memo, t.size);
        fields << Fld(QStringLiteral("Updated"), QString(), TFieldType::Boolean);
        return TTableDesc(QStringLiteral("Company"), QString(), fields);
    }();
    return desc;
}

TRecord TCompany::ToRecord() const
{
    TRecord r(&Table());
    r.SetId(Id);
    for (const TCompanyText &t : companyTexts)
        r.SetValue(QLatin1String(t.column), this->*t.member);
    r.SetValue(QStringLiteral("Updated"), Updated);
    return r;
}

void TCompany::FromRecord(const TRecord &record)
{
    Id = record.Id();
    for (const TCompanyText &t : companyTexts)
        this->*t.member = record.AsString(QLatin1String(t.column));
    // Any nonzero stored value counts as true.
    Updated = record.AsInteger(QStringLiteral("Updated")) != 0;
}

// Resetting first means that with no row every field keeps its default, Id included, rather than
// stale values.
void TCompany::LoadCompany()
{
    *this = TCompany();
    QStringList columns;
    for (const TFieldDesc &f : Table().Fields())
        columns << f.column;
    const TRecord r = TRecord::Read(Table(),
                                    QStringLiteral("select %1 from Company order by Id limit 1")
                                        .arg(columns.join(QLatin1Char(','))),
                                    {});
    // A record with no columns is how Read reports that no row came back.
    if (!r.Columns().isEmpty())
        FromRecord(r);
}

void TCompany::SaveCompany()
{
    TRecord r = ToRecord();
    TTableWriter writer(Table());
    // A failed update is answered by an insert. The insert's returned Id is kept, so the next save
    // updates that row.
    if (!writer.Update(r))
        Id = writer.Insert(r);
}

bool TCompany::CompanyKnown() const
{
    return AnsiByteLength(CompanyName) > 7;
}
