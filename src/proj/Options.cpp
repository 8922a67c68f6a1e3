#include "Options.h"

namespace {
std::unique_ptr<TOptions> s_instance;
const QString KeyName = QStringLiteral("Key");
const QString ListName = QStringLiteral("List");
} // namespace

TOptions::TOptions(QObject *parent)
    : TRecordSet(parent)
{
    KeyField = AddField(TFieldType::Integer, KeyName, -1, true, QString());
    ListField = AddField(TFieldType::Memo, ListName, -1, true, QString());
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

int TOptions::Count()
{
    if (!Active())
        Open();
    return RecordCount();
}

void TOptions::SetCount(int n)
{
    Count();
    for (int key = 0; key < n; ++key) {
        if (DataSet()->Locate(KeyName, key))
            continue;
        Db().ExecSQL(QStringLiteral("insert into options(Key, List) values (:Key, :List)"),
                     {DBParam(KeyName, key), DBParam(ListName, QVariant())});
        MirrorAppend({{KeyName, key}});
    }
}

QString TOptions::OptionText(int key) const
{
    if (!Active())
        return {};
    return DataSet()->Lookup(KeyName, {key}, ListName).toString();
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
    for (int row = 0; row < RecordCount(); ++row)
        Db().UpdateOrInsert(QStringLiteral("update options set List=:List where Key=:Id"),
                            QStringLiteral("insert into options(Key, List) values (:Id, :List)"),
                            {DBParam(ListName, ListField->ValueAt(row)),
                             DBParam(QStringLiteral("Id"), KeyField->ValueAt(row))});
    transaction.commit();
}

QString TOptions::ReadPickList(int key, bool *found)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Key, Label, List from options where Key=:Key"));
    q->Bind(KeyName, key);
    q->Exec();
    QString text;
    int rows = 0;
    while (q->Next()) {
        if (rows++ == 0 && !q->IsNull(2))
            text = q->Value(2).toString();
    }
    if (found)
        *found = rows == 1;
    return text;
}

bool TOptions::WritePickList(int key, const QString &text)
{
    const int rows = TDatabase::Instance().UpdateOrInsert(
        QStringLiteral("update options set Label=:Label, List=:List where Key=:Key"),
        QStringLiteral("insert into options(Label, List, Key)values(:Label, :List, :Key)"),
        {DBParam(QStringLiteral("Label"), QStringLiteral(" ")), DBParam(ListName, text),
         DBParam(KeyName, key)});
    // Without this the instance would write its stale text back over the list on SaveOptions.
    if (TOptions *options = Instance();
        options && !options->MirrorUpdate(KeyName, key, {{ListName, text}}))
        options->MirrorAppend({{KeyName, key}, {ListName, text}});
    return rows == 1;
}
