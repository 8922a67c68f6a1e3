/*
 * Wraps TDataSet for SQL results, local tables and search criteria. TSqlSet runs SQL through Db()
 * into the data set it owns, and remembers the text and parameters so it can reopen them.
 * TRecordSet offers row helpers and mirror edits on loaded rows. TDzClientDataSet holds locally
 * defined fields. TCustomWhere is a one-row criteria set, and TWhereBuilder turns values into
 * numbered-parameter conditions joined by "and". Each owner is also its data set's QObject parent.
 * PostEdits emits UpdateRecordRequested only while a record is in Edit or Insert.
 */
#include "QuerySet.h"

#include "dzLib.h"

// ---------------------------------------------------------------------------------------------
// TSqlSet

TSqlSet::TSqlSet(QObject *parent) : QObject(parent), m_dataSet(std::make_unique<TDataSet>())
{
    // Bound controls find the set (and its UpdateRecordRequested) through the data set's parent.
    m_dataSet->setParent(this);
}

// The unique_ptr member deletes the data set before the QObject base destructor runs, so Qt's
// child cleanup does not delete it again.
TSqlSet::~TSqlSet() = default;

// Connects on demand and closes the previous result before running. It stores the SQL and
// parameters for Refresh and returns the loaded record count; errors propagate as exceptions.
int TSqlSet::OpenSqlOrThrow(const QString &sql, const TDBParameters &params)
{
    TDatabase &db = Db();
    if (!db.Connected())
        db.SetConnected(true);
    // The set is closed before the command runs, so a failing query leaves it closed, as OpenSql's
    // closing comment relies on.
    m_dataSet->Close();
    m_sql = sql;
    m_params = params;
    auto q = db.CreateCommand(sql);
    q->Bind(params);
    q->Exec();
    m_dataSet->LoadFromQuery(*q);
    return m_dataSet->RecordCount();
}

int TSqlSet::OpenSql(const QString &sql, const TDBParameters &params)
{
    try {
        return OpenSqlOrThrow(sql, params);
    } catch (const EError &e) {
        // A database error shows the provider's own text, and any other EError shows its message.
        // Exceptions of other types are not caught and pass straight through.
        const QString text = dynamic_cast<const EDatabaseError *>(&e)
                                 ? static_cast<const EDatabaseError &>(e).ProviderText()
                                 : e.Message();
        ShowInfo(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql
                 + QStringLiteral("\r\n\r\n错误提示:\r\n") + text);
    }
    // The set stays closed and the caller's operation ends here. The message above was the
    // one the user needs: the silent abort keeps a second, about the closed set, from following.
    throw TAbort();
}

void TSqlSet::Refresh()
{
    // Does nothing on a closed set or one never opened through SQL.
    if (!m_dataSet->Active() || m_sql.isEmpty())
        return;
    // Controls are disabled while reopening. The catch re-enables them before rethrowing, so the
    // TAbort from a failed OpenSql does not leave bound controls frozen.
    m_dataSet->DisableControls();
    try {
        OpenSql(m_sql, m_params);
    } catch (...) {
        m_dataSet->EnableControls();
        throw;
    }
    m_dataSet->EnableControls();
}

void TSqlSet::RefreshAt(TField *keyField)
{
    // The key value and field name are read before the reopen, since reopening reloads the rows
    // and moves the current record.
    const QVariant key = keyField->Value();
    const QString name = keyField->FieldName();
    m_dataSet->DisableControls();
    try {
        OpenSql(m_sql, m_params);
        // A null or invalid key skips Locate, leaving the cursor wherever the reopen placed it.
        if (key.isValid() && !key.isNull())
            m_dataSet->Locate(name, key);
    } catch (...) {
        m_dataSet->EnableControls();
        throw;
    }
    m_dataSet->EnableControls();
}

TField *TSqlSet::AddField(TFieldType type, const QString &column, int size, bool visible,
                          const QString &label)
{
    // The grid's width of 75 is the field's default; no width set here lets the printed layouts
    // size the column by its type.
    return m_dataSet->AddField(type, column, size, visible, label);
}

QList<TFieldCaption> TSqlSet::FieldCaptions(bool visibleOnly) const
{
    QList<TFieldCaption> list;
    // Fields come in the data set's order; visibleOnly drops hidden fields.
    for (TField *f : m_dataSet->Fields())
        if (!visibleOnly || f->Visible())
            list.append({f->DisplayLabel(), f->FieldName()});
    return list;
}

QStringList TSqlSet::FieldLabels(bool visibleOnly) const
{
    QStringList list;
    for (const TFieldCaption &c : FieldCaptions(visibleOnly))
        list << c.label;
    return list;
}

void TSqlSet::PostEdits()
{
    const TDataSetState s = m_dataSet->State();
    if (s == TDataSetState::Edit || s == TDataSetState::Insert)
        Q_EMIT UpdateRecordRequested();
}

void TSqlSet::CancelEdits()
{
    m_dataSet->Cancel();
}

void TSqlSet::PostRecord()
{
    // PostEdits goes first, so handlers of UpdateRecordRequested can write into the record before
    // Post saves it.
    PostEdits();
    m_dataSet->Post();
}

// ---------------------------------------------------------------------------------------------
// TRecordSet

TRecordSet &TRecordSet::Scratch()
{
    // One static instance shared by all callers, built on the first call and kept until program
    // exit.
    static TRecordSet scratch;
    return scratch;
}

QString TRecordSet::JoinValues(TField *field, const QString &separator) const
{
    QStringList values;
    const TDataSet *ds = m_dataSet.get();
    // A closed set gives an empty text. Rows are read by index through DisplayTextAt, so the
    // current record does not move.
    if (!ds->Active())
        return {};
    for (int row = 0; row < ds->RecordCount(); ++row)
        values << field->DisplayTextAt(row);
    return values.join(separator);
}

void TRecordSet::DeleteCurrent()
{
    if (m_dataSet->Active() && !m_dataSet->IsEmpty())
        m_dataSet->Delete();
}

void TRecordSet::DeleteAll()
{
    if (!m_dataSet->Active())
        return;
    m_dataSet->DisableControls();
    // Deletes from the first row until none remain, with controls disabled for the loop.
    while (m_dataSet->RecordCount() > 0) {
        m_dataSet->First();
        m_dataSet->Delete();
    }
    m_dataSet->EnableControls();
}

namespace {
// Keys with no matching field are skipped without error.
void assignValues(TDataSet *ds, const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (TField *f = ds->FindField(it.key()))
            f->SetValue(it.value());
}
} // namespace

void TSqlSet::PutRow(const QString &keyField, const QVariant &key, const QVariantMap &values)
{
    if (!m_dataSet->Active())
        return;
    // Edits the located row or appends a new one, then assigns the values and posts them.
    if (m_dataSet->Locate(keyField, key))
        m_dataSet->Edit();
    else
        m_dataSet->Append();
    assignValues(m_dataSet.get(), values);
    m_dataSet->Post();
}

void TRecordSet::MirrorAppend(const QVariantMap &values)
{
    if (!m_dataSet->Active())
        return;
    m_dataSet->Append();
    assignValues(m_dataSet.get(), values);
    m_dataSet->Post();
}

bool TRecordSet::MirrorUpdate(const QString &keyField, const QVariant &key, const QVariantMap &values)
{
    // Returns false and changes nothing when the set is closed or no row has the key.
    if (!m_dataSet->Active() || !m_dataSet->Locate(keyField, key))
        return false;
    m_dataSet->Edit();
    assignValues(m_dataSet.get(), values);
    m_dataSet->Post();
    return true;
}

bool TRecordSet::MirrorDelete(const QString &keyField, const QVariant &key)
{
    if (!m_dataSet->Active() || !m_dataSet->Locate(keyField, key))
        return false;
    m_dataSet->Delete();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TDzClientDataSet

TDzClientDataSet::TDzClientDataSet(QObject *parent)
    : QObject(parent), m_dataSet(std::make_unique<TDataSet>())
{
    m_dataSet->setParent(this);
}

TDzClientDataSet::~TDzClientDataSet()
{
    m_dataSet->Close();
}

TField *TDzClientDataSet::AddFieldDef(TFieldType type, const QString &name, int size, bool visible,
                                      const QString &label)
{
    // Fields are created with size -1. A text field asked for more than DefaultStringSize gets
    // that size capped at 140, so 200 becomes 140; smaller requests keep what AddField gave.
    TField *f = m_dataSet->AddField(type, name, -1, visible, label);
    if (f->IsText() && size > DefaultStringSize)
        f->SetSize(qMin(size, 140));
    return f;
}

TField *TDzClientDataSet::AddField(TFieldType type, const QString &name, bool visible, const QString &label)
{
    return m_dataSet->AddField(type, name, -1, visible, label, TFieldKind::Data);
}

void TDzClientDataSet::CreateTable()
{
    m_dataSet->CreateTable();
}

double TDzClientDataSet::SumField(TField *field)
{
    double sum = 0;
    const int n = m_dataSet->RecordCount();
    for (int row = 0; row < n; ++row)
        sum += field->ValueAt(row).toDouble();
    return sum;
}

void TDzClientDataSet::ReportProgress(int count, int position, const QString &hint)
{
    // Both signals go out for every report, the two-argument one first.
    Q_EMIT Progress(count, position);
    Q_EMIT Progress2(count, position, hint);
}

// ---------------------------------------------------------------------------------------------
// TCustomWhere

TCustomWhere::TCustomWhere(QObject *parent) : TDzClientDataSet(parent) {}

void TCustomWhere::Clear()
{
    // CreateTable drops a pending edit along with the rows.
    m_dataSet->CreateTable();
    // After clearing, one blank row is appended and left unposted, so the criteria form always has
    // a record to edit.
    m_dataSet->Append();
}

void TCustomWhere::PostEdits()
{
    const TDataSetState s = m_dataSet->State();
    if (s == TDataSetState::Edit || s == TDataSetState::Insert)
        Q_EMIT UpdateRecordRequested();
}

// A null pointer or a null or invalid value is unset. Text counts as set only when it is not blank
// after trimming. Numeric zero is unset only when zeroIsUnset is true, so 0 is set by default but
// "  " never is.
bool TCustomWhere::IsSet(const TField *field, bool zeroIsUnset)
{
    if (!field)
        return false;
    const QVariant v = field->Value();
    if (!v.isValid() || v.isNull())
        return false;
    if (field->IsText())
        return !v.toString().trimmed().isEmpty();
    if (zeroIsUnset && field->IsNumeric())
        return v.toLongLong() != 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TWhereBuilder

TWhereBuilder::TWhereBuilder(TDatabase &db) : m_db(db) {}

QString TWhereBuilder::param(const QVariant &value)
{
    // Names count up per builder, starting at wp1, so each value gets its own placeholder; the
    // first call returns ":wp1".
    const QString name = QStringLiteral("wp%1").arg(++m_next);
    m_params.append(DBParam(name, value));
    return QLatin1Char(':') + name;
}

void TWhereBuilder::Add(const QString &condition, const TDBParameters &params)
{
    m_conditions << condition;
    // The caller's condition and parameters are taken as given; their names are not checked
    // against the wpN ones.
    m_params += params;
}

void TWhereBuilder::Equals(const QString &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return;
    // An empty string is skipped like null, while other falsy values such as 0 or false still make
    // a condition.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return;
    m_conditions << column + QStringLiteral("=") + param(value);
}

void TWhereBuilder::Contains(const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    // The operator comes from the database's LikeOp, and the ContainsPattern value is paired with
    // LikeEscapeClause.
    m_conditions << QStringLiteral("%1 %2 %3 %4")
                        .arg(column, m_db.LikeOp(), param(TDatabase::ContainsPattern(text)),
                             TDatabase::LikeEscapeClause());
}

void TWhereBuilder::StartsWith(const QString &column, const QString &text)
{
    if (text.isEmpty())
        return;
    // Hierarchical codes compare case-sensitively: plain like on both engines.
    m_conditions << QStringLiteral("%1 like %2 %3")
                        .arg(column, param(TDatabase::StartsWithPattern(text)),
                             TDatabase::LikeEscapeClause());
}

void TWhereBuilder::Keyword(const QStringList &columns, const QString &text)
{
    if (text.isEmpty() || columns.isEmpty())
        return;
    // One parameter is shared by every column, and a match in any column satisfies the group. The
    // parentheses keep the "or" from mixing with the surrounding "and".
    const QString p = param(TDatabase::ContainsPattern(text));
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("%1 %2 %3 %4").arg(c, m_db.LikeOp(), p, TDatabase::LikeEscapeClause());
    m_conditions << QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

void TWhereBuilder::DateFrom(const QString &column, const QDate &date)
{
    if (!date.isValid())
        return;
    m_conditions << column + QStringLiteral(">=") + param(date);
}

void TWhereBuilder::DateTo(const QString &column, const QDate &date)
{
    if (!date.isValid())
        return;
    // The bound is "<" the next day, so values with a time of day on the end date still match.
    m_conditions << column + QStringLiteral("<") + param(date.addDays(1));
}

void TWhereBuilder::Flag(const QString &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return;
    // True matches abs()=1, so both 1 and -1 count. False matches 0 and, through coalesce, null
    // too.
    m_conditions << (value.toBool() ? QStringLiteral("abs(%1)=1").arg(column)
                                    : QStringLiteral("coalesce(abs(%1),0)=0").arg(column));
}

void TWhereBuilder::NullTest(const QString &column, const QVariant &isSet)
{
    if (!isSet.isValid() || isSet.isNull())
        return;
    // True asks for "is not null", false for "is null"; a null or invalid argument adds nothing.
    m_conditions << column + (isSet.toBool() ? QStringLiteral(" is not null") : QStringLiteral(" is null"));
}

void TWhereBuilder::Equals(const QString &column, const TField *criterion, bool zeroIsUnset)
{
    // The TField overloads add a condition only when IsSet accepts the criterion; the Contains and
    // StartsWith ones pass zeroIsUnset as false.
    if (TCustomWhere::IsSet(criterion, zeroIsUnset))
        Equals(column, criterion->Value());
}

void TWhereBuilder::Contains(const QString &column, const TField *criterion)
{
    if (TCustomWhere::IsSet(criterion))
        Contains(column, criterion->AsString());
}

void TWhereBuilder::StartsWith(const QString &column, const TField *criterion)
{
    if (TCustomWhere::IsSet(criterion))
        StartsWith(column, criterion->AsString());
}

QString TWhereBuilder::Where() const
{
    // Gives " where a and b", or an empty text when there are no conditions.
    return m_conditions.isEmpty() ? QString()
                                  : QStringLiteral(" where ") + m_conditions.join(QStringLiteral(" and "));
}

QString TWhereBuilder::AndConditions() const
{
    // Each condition gets its own " and " prefix, for appending to a where clause that already
    // exists.
    QString s;
    for (const QString &c : m_conditions)
        s += QStringLiteral(" and ") + c;
    return s;
}
