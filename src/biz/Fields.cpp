/*
 * Maps user field kinds to column and value types, describes the fields table, and implements
 * TFieldSet, the data-set-backed list of one bound table's fields. SaveField and DeleteField
 * change the fields row and, for physical user fields, alter the bound table inside the same
 * transaction, then reflect the row into the open set through the Mirror calls. move swaps
 * FldIndex with the neighbouring field and refreshes. A calculated CheckBox column shows √ for the
 * ids in m_checked and for system fields. TEquiFieldSet binds table 1 and adds its three system
 * fields after each Load when they are missing.
 */
#include "Fields.h"

#include <QRegularExpression>

namespace {
const QString UnknownKind = QStringLiteral("dz: 不能识别的字段类型, 没有实现该字段应用.");

// A caption-less boolean column 64 wide, used for the three Is flags.
TFieldDesc flag(const QString &column)
{
    TFieldDesc f = Fld(column, QString(), TFieldType::Boolean);
    f.width = 64;
    return f;
}


TFieldDesc widened(TFieldDesc f, int width)
{
    f.width = width;
    return f;
}

// The column values of a fields row except Id, which callers add or pass as the key; a PickId
// below 1 is written as NULL.
QVariantMap valuesOf(const RField &f, int tabId)
{
    return {
        {QStringLiteral("TabId"), tabId},
        {QStringLiteral("FldName"), f.FldName},
        {QStringLiteral("FldType"), f.FldType},
        {QStringLiteral("FldLabel"), f.FldLabel},
        {QStringLiteral("FldIndex"), f.FldIndex},
        {QStringLiteral("FldNote"), f.FldNote},
        {QStringLiteral("IsSystem"), f.IsSystem},
        {QStringLiteral("IsPhysic"), f.IsPhysic},
        {QStringLiteral("IsVisible"), f.IsVisible},
        {QStringLiteral("PickId"), f.PickId >= 1 ? QVariant(f.PickId) : QVariant()},
    };
}
} // namespace

const QStringList &Fields::KindCaptions()
{
    static const QStringList captions{QStringLiteral("数字型"), QStringLiteral("字符型"),
                                      QStringLiteral("日期型"), QStringLiteral("备注型"),
                                      QStringLiteral("布尔型"), QStringLiteral("整数型")};
    return captions;
}

bool Fields::ValidKind(int kind)
{
    return kind >= 0 && kind < KindCount;
}

QString Fields::ColumnType(TEngine engine, int kind)
{
    // Indexed by kind in TKind order, so both arrays hold KindCount entries; any engine other than
    // PostgreSQL gets the SQLite type.
    static const char *const sqlite[] = {"REAL", "TEXT", "TEXT", "TEXT", "INTEGER", "INTEGER"};
    static const char *const pg[] = {"double precision", "varchar(50)", "timestamp", "text",
                                     "smallint",         "integer"};
    // Checked first, because a kind outside 0..5 would index past the arrays.
    if (!ValidKind(kind))
        throw EError(UnknownKind);
    return QLatin1String(engine == TEngine::PostgreSQL ? pg[kind] : sqlite[kind]);
}

TFieldType Fields::DataType(int kind)
{
    switch (kind) {
    case NumberKind:
        return TFieldType::Float;
    case TextKind:
        return TFieldType::String;
    case DateKind:
        return TFieldType::DateTime;
    case MemoKind:
        return TFieldType::Memo;
    case BooleanKind:
        return TFieldType::Boolean;
    case IntegerKind:
        return TFieldType::Integer;
    }
    // Reached only for a kind outside the enum, since every case returns.
    throw EError(UnknownKind);
}

const QString &Fields::CheckedColumn(const QString &name)
{
    // A letter or underscore followed by up to 29 more letters, digits or underscores: fld12
    // passes, while 1x or a name containing a space throws.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,29}$"));
    if (!identifier.match(name).hasMatch())
        throw EError(QStringLiteral("字段名 \"%1\" 不是有效的列名.").arg(name));
    // Returns the same reference, so the call can sit inline inside arg().
    return name;
}

const TTableDesc &Fields::Table()
{
    static const TTableDesc desc = [] {
        TTableDesc d(
            QStringLiteral("fields"), QStringLiteral("f"),
            {Hidden(Fld(QStringLiteral("Id"), QString(), TFieldType::Integer)),
             Hidden(Fld(QStringLiteral("TabId"), QString(), TFieldType::Integer)),
             Hidden(Fld(QStringLiteral("FldName"), QStringLiteral("字段名"), TFieldType::String, 30)),
             Hidden(Fld(QStringLiteral("FldType"), QStringLiteral("字段类型"), TFieldType::Integer)),
             widened(Fld(QStringLiteral("FldLabel"), QStringLiteral("项目名称"), TFieldType::String,
                         50),
                     140),
             Fld(QStringLiteral("FldIndex"), QStringLiteral("顺序"), TFieldType::Integer),
             widened(Fld(QStringLiteral("FldNote"), QStringLiteral("备注"), TFieldType::Memo), 160),
             flag(QStringLiteral("IsSystem")), flag(QStringLiteral("IsPhysic")),
             flag(QStringLiteral("IsVisible")),
             Hidden(Fld(QStringLiteral("PickId"), QString(), TFieldType::Integer))});
        // A new field's id is counted before its column is named after it.
        d.SetKeyGiven();
        return d;
    }();
    return desc;
}

RField RField::NewUserField()
{
    RField f;
    f.IsPhysic = true;
    f.IsVisible = true;
    return f;
}

TFieldDesc RField::Descriptor() const
{
    // Only the text kind gets a size (50); every other kind passes 0.
    TFieldDesc d = Fld(FldName, FldLabel, Fields::DataType(FldType),
                       FldType == Fields::TextKind ? Fields::TextSize : 0);
    // A system field is never shown, whatever IsVisible holds.
    d.visible = !IsSystem && IsVisible;
    return d;
}

// ---------------------------------------------------------------------------------------------
// TFieldSet

TFieldSet::TFieldSet(QObject *parent)
    : TRecordSet(parent)
{
    // A calculated two-character column that is not in the table descriptor; OnCalcFields fills it
    // for each row.
    CheckBoxFld = m_dataSet->AddField(TFieldType::String, QStringLiteral("CheckBox"), 2, true,
                                      QStringLiteral("选择"), TFieldKind::Calculated);
    CheckBoxFld->SetDisplayWidth(40);
    Fields::Table().DeclareFields(*this);
    IdFld = FieldByName(QStringLiteral("Id"));
    FldNameFld = FieldByName(QStringLiteral("FldName"));
    m_dataSet->OnCalcFields = [this](TDataSet &ds) {
        // Reads Id and IsSystem from ds, the row being calculated, rather than through IdFld.
        const bool on = checked(ds.FieldByName(QStringLiteral("Id"))->AsInteger(),
                                ds.FieldByName(QStringLiteral("IsSystem"))->AsBoolean());
        CheckBoxFld->SetValue(on ? QStringLiteral("√") : QString());
    };
}

void TFieldSet::Load()
{
    // Ordered by FldIndex and then by Id, so fields with equal indexes keep a stable order.
    OpenSqlOrThrow(
        QStringLiteral("select %1 from fields f where f.TabId=:TabId order by f.FldIndex, f.Id")
            .arg(Fields::Table().SelectList()),
        {DBParam(QStringLiteral("TabId"), Table.Id)});
}

RField TFieldSet::AsData() const
{
    RField f;
    // An empty set gives a default RField with Id 0.
    if (m_dataSet->IsEmpty())
        return f;
    const TRecord r = TRecord::FromDataSet(Fields::Table(), *m_dataSet);
    f.Id = r.AsInteger(QStringLiteral("Id"));
    f.FldName = r.AsString(QStringLiteral("FldName"));
    f.FldType = r.AsInteger(QStringLiteral("FldType"));
    f.FldLabel = r.AsString(QStringLiteral("FldLabel"));
    f.FldNote = r.AsString(QStringLiteral("FldNote"));
    f.FldIndex = r.AsInteger(QStringLiteral("FldIndex"));
    f.IsSystem = r.Value(QStringLiteral("IsSystem")).toBool();
    f.IsPhysic = r.Value(QStringLiteral("IsPhysic")).toBool();
    f.IsVisible = r.Value(QStringLiteral("IsVisible")).toBool();
    f.PickId = r.AsInteger(QStringLiteral("PickId"));
    return f;
}

void TFieldSet::SetAsData(const RField &field)
{
    QVariantMap values = valuesOf(field, Table.Id);
    // valuesOf leaves out Id, so it is added here to write the whole row.
    values.insert(QStringLiteral("Id"), field.Id);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        FieldByName(it.key())->SetValue(it.value());
}

bool TFieldSet::SaveField(RField &field)
{
    if (!Fields::ValidKind(field.FldType))
        throw EError(QStringLiteral("dz: 不能识别的字段类型, 没有实现该字段应用."));
    TDatabase &db = Db();
    TTableWriter writer(Fields::Table(), db);
    TTransaction t(db);
    RField saved = field;
    // A nonzero Id means an update; false when no row matched, returning before commit.
    if (saved.Id != 0) {
        TRecord r = TRecord::Keyed(Fields::Table(), saved.Id, valuesOf(saved, Table.Id));
        if (!writer.Update(r))
            return false;
    } else {
        // A new field goes after the table's last one: max plus 1. With no fields yet, max is null
        // and toInt gives 0, so the first field gets index 1.
        saved.FldIndex =
            db.Scalar(QStringLiteral("select max(FldIndex) from fields where TabId=:TabId"),
                      {DBParam(QStringLiteral("TabId"), Table.Id)})
                .toInt() +
            1;
        // The callback names the column after the allotted id, adds it to the bound table and
        // inserts the row, all inside t. For example, id 12 of a number kind on SQLite adds fld12
        // REAL. A system field keeps the name passed in and adds no column.
        saved.Id = db.InsertWithNewId(QStringLiteral("fields"), [&](int id) {
            if (!saved.IsSystem) {
                saved.FldName = QStringLiteral("fld%1").arg(id);
                db.Execute(QStringLiteral("alter table %1 add %2 %3 null")
                               .arg(Fields::CheckedColumn(Table.Name), saved.FldName,
                                    Fields::ColumnType(db.Engine(), saved.FldType)));
            }
            TRecord r = TRecord::Keyed(Fields::Table(), id, valuesOf(saved, Table.Id));
            writer.Insert(r);
            return 1;
        });
    }
    t.commit();
    // Written back only after commit, so an exception leaves the caller's field as it was.
    field = saved;

    QVariantMap values = valuesOf(saved, Table.Id);
    values.insert(QStringLiteral("Id"), saved.Id);
    // Updates the row with that Id in the open set, or appends it when the set has no such row, as
    // for a new field.
    if (!MirrorUpdate(QStringLiteral("Id"), saved.Id, values))
        MirrorAppend(values);
    return true;
}

void TFieldSet::DeleteField(const RField &field)
{
    if (field.IsSystem)
        throw EUserError(QStringLiteral("系统字段不能删除."));
    // A field not in the open set is ignored, and nothing is deleted in the database.
    if (!m_dataSet->Active() || !m_dataSet->Locate(QStringLiteral("Id"), field.Id))
        return;
    TDatabase &db = Db();
    TTransaction t(db);
    // Only a physical column exists to drop; the row alone goes for any other field.
    if (field.IsPhysic)
        db.Execute(
            QStringLiteral("alter table %1 drop column %2")
                .arg(Fields::CheckedColumn(Table.Name), Fields::CheckedColumn(field.FldName)));
    // RequireOneRow checks the deleted count under the message 该字段已经不存在; it runs after the column
    // drop and before commit.
    RequireOneRow(db.ExecSQL(QStringLiteral("delete from fields where Id=:Id"),
                             {DBParam(QStringLiteral("Id"), field.Id)}),
                  QStringLiteral("该字段已经不存在."));
    t.commit();
    MirrorDelete(QStringLiteral("Id"), field.Id);
}

void TFieldSet::move(const RField &field, int step)
{
    TDatabase &db = Db();
    TTransaction t(db);
    // The neighbour in the direction of the move takes this field's place.
    db.ExecSQL(
        QStringLiteral(
            "update fields set FldIndex=FldIndex-:Step where FldIndex=:Neighbour and TabId=:TabId"),
        {DBParam(QStringLiteral("Step"), step),
         DBParam(QStringLiteral("Neighbour"), field.FldIndex + step),
         DBParam(QStringLiteral("TabId"), Table.Id)});
    db.ExecSQL(QStringLiteral("update fields set FldIndex=FldIndex+:Step where Id=:Id"),
               {DBParam(QStringLiteral("Step"), step), DBParam(QStringLiteral("Id"), field.Id)});
    t.commit();
    // Refresh requeries, so the cursor is then put back on the moved field.
    Refresh();
    m_dataSet->Locate(QStringLiteral("Id"), field.Id);
}

void TFieldSet::MoveUp(const RField &field)
{
    move(field, -1);
}

void TFieldSet::MoveDown(const RField &field)
{
    move(field, 1);
}

void TFieldSet::EnsureSystemField(int kind, const QString &name, bool isPhysic, bool isVisible)
{
    // Looks only in the loaded rows, so Load must run first.
    if (m_dataSet->Lookup(QStringLiteral("FldName"), {name}, QStringLiteral("Id")).isValid())
        return;
    RField f;
    f.FldType = kind;
    f.FldName = name;
    f.FldLabel = name;
    f.IsSystem = true;
    f.IsPhysic = isPhysic;
    f.IsVisible = isVisible;
    SaveField(f);
}

bool TFieldSet::checked(int id, bool isSystem) const
{
    // Ids are wrapped in commas so that 3 does not match inside 13: ",3,,13," holds 3 and 13.
    return m_checked.contains(QStringLiteral(",%1,").arg(id)) || isSystem;
}

bool TFieldSet::RowChecked() const
{
    return !m_dataSet->IsEmpty() &&
           checked(IdFld->AsInteger(), FieldByName(QStringLiteral("IsSystem"))->AsBoolean());
}

void TFieldSet::SetRowChecked(bool on)
{
    if (m_dataSet->IsEmpty())
        return;
    const QString token = QStringLiteral(",%1,").arg(IdFld->AsInteger());
    // Replacing ",3," with "," keeps the neighbours' commas: ",3,,7," becomes ",,7,", which still
    // matches ",7,".
    if (on && !m_checked.contains(token))
        m_checked += token;
    else if (!on)
        m_checked.replace(token, QStringLiteral(","));
    // Posting the unchanged row recalculates its check mark.
    m_dataSet->Edit();
    m_dataSet->Post();
}

RFields TFieldSet::CheckedFields()
{
    RFields fields;
    if (!m_dataSet->Active())
        return fields;
    // The walk moves the cursor; the bookmark and DisableControls keep the grid on the same row
    // and still while it runs.
    const TBookmark here = m_dataSet->Bookmark();
    m_dataSet->DisableControls();
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
        if (RowChecked())
            fields << AsData();
    if (m_dataSet->BookmarkValid(here))
        m_dataSet->GotoBookmark(here);
    m_dataSet->EnableControls();
    return fields;
}

void TFieldSet::SetCheckedFields(const RFields &fields)
{
    m_checked.clear();
    for (const RField &f : fields)
        if (m_dataSet->Active() &&
            m_dataSet->Lookup(QStringLiteral("Id"), {f.Id}, QStringLiteral("Id")).isValid())
            m_checked += QStringLiteral(",%1,").arg(f.Id);
    Refresh();
}

QList<TFieldDesc> TFieldSet::Descriptors()
{
    QList<TFieldDesc> descs;
    const TBookmark here = m_dataSet->Bookmark();
    m_dataSet->DisableControls();
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next()) {
        const RField f = AsData();
        // A non-physical field has no column, so it gives no descriptor.
        if (f.IsPhysic)
            descs << f.Descriptor();
    }
    if (m_dataSet->BookmarkValid(here))
        m_dataSet->GotoBookmark(here);
    m_dataSet->EnableControls();
    return descs;
}

// ---------------------------------------------------------------------------------------------
// TEquiFieldSet

TEquiFieldSet::TEquiFieldSet(QObject *parent)
    : TFieldSet(parent)
{
    Table = {Fields::EquipmentTable, QStringLiteral("equipmentsx")};
}

void TEquiFieldSet::Load()
{
    // Set again before loading, so the query always uses table 1.
    Table = {Fields::EquipmentTable, QStringLiteral("equipmentsx")};
    TFieldSet::Load();
    // StyleId is the one physical system field; SaveField adds no column for system fields, so
    // only its row is recorded.
    EnsureSystemField(Fields::IntegerKind, QStringLiteral("StyleId"), true, false);
    EnsureSystemField(Fields::TextKind, QStringLiteral("StyleName"), false, false);
    EnsureSystemField(Fields::IntegerKind, QStringLiteral("BoxId"), false, false);
}
