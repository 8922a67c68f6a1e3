/*
 * Implements the options store: numbered text lists in table options keyed by Key. One instance,
 * made by Create and reached through Instance, holds the rows ordered by key. SetOptionText
 * changes held rows, and SaveOptions writes every held list through the table writer in one
 * transaction. ReadPickList and WritePickList go straight to the table, and WritePickList also
 * updates the instance so a later SaveOptions keeps the new text.
 */
#include "Options.h"

namespace {
std::unique_ptr<TOptions> s_instance;
const QString KeyName = QStringLiteral("Key");
const QString ListName = QStringLiteral("List");
const QString LabelName = QStringLiteral("Label");
} // namespace

const TTableDesc &TOptions::Table()
{
    static const TTableDesc desc = [] {
        TTableDesc d(QStringLiteral("options"), QString(),
                     {Fld(KeyName, QString(), TFieldType::Integer),
                      Fld(LabelName, QString(), TFieldType::String, 50),
                      Fld(ListName, QString(), TFieldType::Memo)},
                     KeyName);
        d.SetKeyGiven();
        return d;
    }();
    return desc;
}

TOptions::TOptions(QObject *parent)
    : TRecordSet(parent)
{
    Table().DeclareFields(*this);
    KeyField = FieldByName(KeyName);
    ListField = FieldByName(ListName);
}

TOptions *TOptions::Instance()
{
    return s_instance.get();
}

TOptions &TOptions::Create()
{
    // A second Create destroys the earlier instance, so pointers taken from Instance before that
    // call no longer refer to a live object.
    s_instance = std::make_unique<TOptions>();
    s_instance->Open();
    return *s_instance;
}

void TOptions::Open()
{
    OpenSql(QStringLiteral("select %1 from options order by Key").arg(Table().SelectList()));
}

int TOptions::Count()
{
    if (!Active())
        Open();
    return RecordCount();
}

void TOptions::SetCount(int n)
{
    // Called only so that the rows are opened if needed.
    Count();
    // Adds only missing keys from 0 to n-1 and removes none. With rows 0 and 2 held, SetCount(4)
    // stores and mirrors keys 1 and 3.
    for (int key = 0; key < n; ++key) {
        if (DataSet()->Locate(KeyName, key))
            continue;
        TTableWriter(Table(), Db()).Store(TRecord::Keyed(Table(), key));
        MirrorAppend({{KeyName, key}});
    }
}

QString TOptions::OptionText(int key) const
{
    // Being const, it does not open the rows, so an unopened instance gives empty text.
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
    TTableWriter writer(Table(), Db());
    // Each row stores only List under its Key, leaving Label as it is.
    for (int row = 0; row < RecordCount(); ++row)
        writer.Store(TRecord::Keyed(Table(), KeyField->ValueAt(row).toInt(),
                                    {{ListName, ListField->ValueAt(row)}}));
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
        // Only the first row's List is kept, and a null List gives empty text. found is true only
        // for exactly one row, so two rows with the key return the first text with found false.
        if (rows++ == 0 && !q->IsNull(2))
            text = q->Value(2).toString();
    }
    if (found)
        *found = rows == 1;
    return text;
}

bool TOptions::WritePickList(int key, const QString &text)
{
    // The list is stored with a Label of a single space.
    const bool written = TTableWriter(Table()).Store(
        TRecord::Keyed(Table(), key, {{LabelName, QStringLiteral(" ")}, {ListName, text}}));
    // Without this the instance would write its stale text back over the list on SaveOptions.
    if (TOptions *options = Instance();
        options && !options->MirrorUpdate(KeyName, key, {{ListName, text}}))
        options->MirrorAppend({{KeyName, key}, {ListName, text}});
    return written;
}
