#include "Company.h"

#include "Database.h"
#include "dzLib.h"

TCompany &TCompany::Instance()
{
    static TCompany company;
    return company;
}

void TCompany::LoadCompany()
{
    *this = TCompany();
    auto q = TDatabase::Instance().CreateCommand(QStringLiteral("select * from Company"));
    q->Exec();
    if (!q->Next())
        return;
    for (int i = 0; i < q->ColumnCount(); ++i) {
        const QString column = q->ColumnName(i).toLower();
        const QString text = q->IsNull(i) ? QString() : q->Value(i).toString();
        if (column == QLatin1String("id"))
            Id = q->IsNull(i) ? 0 : int(q->Int(i));
        else if (column == QLatin1String("companyname"))
            CompanyName = text;
        else if (column == QLatin1String("manager"))
            Manager = text;
        else if (column == QLatin1String("tel"))
            Tel = text;
        else if (column == QLatin1String("fax"))
            Fax = text;
        else if (column == QLatin1String("address"))
            Address = text;
        else if (column == QLatin1String("zip"))
            Zip = text;
        else if (column == QLatin1String("profile"))
            Profile = text;
        else if (column == QLatin1String("updated"))
            Updated = !q->IsNull(i) && q->Int(i) != 0;
    }
}

void TCompany::SaveCompany()
{
    TDatabase::Instance().UpdateOrInsert(
        QStringLiteral("update Company set CompanyName=:CompanyName,Manager=:Manager,Tel=:Tel,"
                       "Fax=:Fax,Address=:Address,Zip=:Zip,Profile=:Profile,Updated=:Updated "
                       "where Id=:Id"),
        QStringLiteral("insert into Company(Id,CompanyName,Manager,Tel,Fax,Address,Zip,Profile,"
                       "Updated)values(:Id,:CompanyName,:Manager,:Tel,:Fax,:Address,:Zip,:Profile,"
                       ":Updated)"),
        {
            DBParam(QStringLiteral("CompanyName"), CompanyName),
            DBParam(QStringLiteral("Manager"), Manager),
            DBParam(QStringLiteral("Tel"), Tel),
            DBParam(QStringLiteral("Fax"), Fax),
            DBParam(QStringLiteral("Address"), Address),
            DBParam(QStringLiteral("Zip"), Zip),
            DBParam(QStringLiteral("Profile"), Profile),
            DBParam(QStringLiteral("Updated"), Updated),
            DBParam(QStringLiteral("Id"), Id),
        });
}

bool TCompany::CompanyKnown() const
{
    return AnsiByteLength(CompanyName) > 7;
}
