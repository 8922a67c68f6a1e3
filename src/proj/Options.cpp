#include "Options.h"

namespace {
std::unique_ptr<TOptions> s_instance;
const QString KeyName = QStringLiteral("Key");
} // namespace

TOptions::TOptions(QObject *parent)
    : TRecordSet(parent)
{
    KeyField = AddField(TFieldType::Integer, KeyName, -1, true, QString());
    ListField = AddField(TFieldType::Memo, QStringLiteral("List"), -1, true, QString());
}

TOptions *TOptions::Instance()
{
    return s_instance.get();
}

TOptions &TOptions::Create()
{
    s_instance = std::make_unique<TOptions>();
    s_instance->Open();
    return *s_instance;
}

void TOptions::Open()
{
    OpenSql(QStringLiteral("select * from options order by Key"));
}

QString TOptions::OptionText(int key) const
{
    if (!Active())
        return {};
    return DataSet()->Lookup(KeyName, {key}, QStringLiteral("List")).toString();
}

void TOptions::SetOptionText(int key, const QString &text)
{
    if (!Active())
        Open();
    TDataSet *ds = DataSet();
    if (ds->Locate(KeyName, key)) {
        ds->Edit();
    } else {
        ds->Append();
        KeyField->SetValue(key);
    }
    ListField->SetValue(text);
    ds->Post();
}

void TOptions::SaveOptions()
{
    if (!Active())
        return;
    TTransaction transaction(Db());
    for (int row = 0; row < RecordCount(); ++row) {
        const TDBParameters params{DBParam(QStringLiteral("List"), ListField->ValueAt(row)),
                                   DBParam(QStringLiteral("Id"), KeyField->ValueAt(row))};
        if (Db().ExecSQL(QStringLiteral("update options set List=:List where Key=:Id"), params) ==
            0)
            Db().ExecSQL(QStringLiteral("insert into options(Key, List) values (:Id, :List)"),
                         params);
    }
    transaction.commit();
}
