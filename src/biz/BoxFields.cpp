/*
 * Reads and stores layout boxes, their pick lists and equipment styles, and one equipment's values
 * of user fields in equipmentsx. TBoxFieldSet loads every box field of a table joined to its field
 * definition and pick list, filters the rows down to one box and turns each row into an RBoxField.
 * SaveBoxFields, TPickItemSet::SaveAll and TEquiStyleSet's Add and Delete run their statements
 * inside allOrNothing, so a statement that changes no row ends the save with nothing kept.
 * TEquipmentxSet builds descriptors from fixed joined columns plus every physical user field,
 * opens one equipment, fills a layout's values from that row and writes them back through
 * UpdateValues, falling back to InsertValues.
 */
#include "BoxFields.h"

#include "CodeRights.h"
#include "dzLib.h"

namespace {
// The editbox table, described by its hidden Id alone; Add inserts an empty row through it only to
// obtain a new box id.
const TTableDesc &editboxTable()
{
    static const TTableDesc desc(QStringLiteral("editbox"), QString(),
                                 {HiddenFld(QStringLiteral("Id"))});
    return desc;
}

// A statement of an all-or-nothing save that did not change its row.
struct TNotChanged
{
};

// Turns a writer's "no row changed" answer into TNotChanged, which allOrNothing catches to abandon
// the whole save.
void requireOne(bool changed)
{
    if (!changed)
        throw TNotChanged();
}

// Runs a save whose statements must each change one row; false (and nothing kept) otherwise.
template<typename F> bool allOrNothing(F &&work)
{
    // Only TNotChanged is caught; any other exception leaves work and propagates out of the save
    // with the transaction never committed.
    TTransaction t;
    try {
        work();
    } catch (const TNotChanged &) {
        return false;
    }
    t.commit();
    return true;
}

// "-1, 3, 7": the stored ids still wanted; -1 keeps the list valid when none is.
template<typename T> QString keptIds(const QList<T> &entries)
{
    // Entries with Id 0 or below are not stored yet and are left out, so the delete cannot touch
    // them; e.g. ids 0, 3, 7 give "-1, 3, 7", and an all-new list gives just "-1", which makes the
    // delete remove every stored row.
    QStringList ids{QStringLiteral("-1")};
    for (const T &e : entries)
        if (e.Id > 0)
            ids << QString::number(e.Id);
    return ids.join(QStringLiteral(", "));
}

} // namespace

// Boolean fields get 0 by 0 (the control's own size); every kind not listed, text and numbers
// included, falls through to 160 wide at its own height.
QSize BoxFields::ControlSize(int kind)
{
    switch (kind) {
    // 121 pixels, as first drawn, cut off the picker's drop-down button.
    case Fields::DateKind:
        return {140, 0};
    case Fields::MemoKind:
        return {160, 60};
    case Fields::BooleanKind:
        return {0, 0};
    }
    return {160, 0};
}

int BoxFields::IndexOf(const RBoxFields &fields, const QString &fldName)
{
    // A linear scan; with duplicate names the first match wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Field.FldName.compare(fldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TTableDesc &BoxFields::Table()
{
    // The alias "k" is the one Load's query uses for boxfields; every column is hidden, since the
    // table only stores placement, and SaveBoxFields writes through it.
    static const TTableDesc desc(QStringLiteral("boxfields"), QStringLiteral("k"),
                                 {HiddenFld(QStringLiteral("Id")), HiddenFld(QStringLiteral("BoxId")),
                                  HiddenFld(QStringLiteral("FldId")), HiddenFld(QStringLiteral("PosTop")),
                                  HiddenFld(QStringLiteral("PosLeft")),
                                  HiddenFld(QStringLiteral("LabelTop")),
                                  HiddenFld(QStringLiteral("LabelLeft"))});
    return desc;
}

const TTableDesc &BoxFields::PickTable()
{
    static const TTableDesc desc(
        QStringLiteral("pickitems"), QString(),
        {HiddenFld(QStringLiteral("Id")),
         Fld(QStringLiteral("Label"), QStringLiteral("项目名称"), TFieldType::String, 50),
         Fld(QStringLiteral("Items"), QStringLiteral("下拉项目"), TFieldType::Memo)});
    return desc;
}

const TTableDesc &BoxFields::StyleTable()
{
    static const TTableDesc desc(
        QStringLiteral("equistyles"), QString(),
        {HiddenFld(QStringLiteral("Id")),
         Fld(QStringLiteral("Name"), QStringLiteral("类别"), TFieldType::String, 50),
         HiddenFld(QStringLiteral("BoxId"))});
    return desc;
}

// ---------------------------------------------------------------------------------------------
// TBoxFieldSet

TBoxFieldSet::TBoxFieldSet(QObject *parent)
    : TQuerySet(parent)
{
}

int TBoxFieldSet::Load(int tabId)
{
    // The where on f.TabId drops box rows whose field has no definition, so fields is joined as if
    // inner; the pick list stays optional and PickItem is null for a field without one.
    return OpenSqlOrThrow(
        QStringLiteral(
            "select k.FldId, k.Id, k.BoxId, f.FldName, f.FldType, f.FldLabel, f.FldIndex, "
            "f.FldNote, f.IsSystem, f.IsPhysic, f.IsVisible, f.PickId, p.Items as PickItem, "
            "k.PosTop, k.PosLeft, k.LabelTop, k.LabelLeft "
            "from boxfields k left join fields f on k.FldId=f.Id "
            "left join pickitems p on f.PickId=p.Id "
            "where f.TabId=:TabId order by k.BoxId, k.Id"),
        {DBParam(QStringLiteral("TabId"), tabId)});
}

void TBoxFieldSet::Restrict(int boxId, bool visibleOnly)
{
    // A negative box id clears the filter entirely, so visibleOnly is ignored then: Restrict(-1,
    // true) still shows hidden fields.
    if (boxId < 0) {
        m_dataSet->SetFiltered(false);
        return;
    }
    // The filter is tested per row while the dataset is walked; IsVisible is stored as an integer,
    // so any nonzero value counts as visible.
    m_dataSet->SetFilterFunction([boxId, visibleOnly](TDataSet &ds) {
        return ds.FieldByName(QStringLiteral("BoxId"))->AsInteger() == boxId &&
               (!visibleOnly || ds.FieldByName(QStringLiteral("IsVisible"))->AsInteger() != 0);
    });
    m_dataSet->SetFiltered(true);
}

// Reads the dataset's current row; Value is left unset, which is why ReadBoxFields hands back
// fields without values.
RBoxField TBoxFieldSet::rowField() const
{
    const auto value = [this](const char *name) {
        return FieldByName(QLatin1String(name));
    };
    RBoxField b;
    b.Id = value("Id")->AsInteger();
    b.PosTop = value("PosTop")->AsInteger();
    b.PosLeft = value("PosLeft")->AsInteger();
    b.LabelTop = value("LabelTop")->AsInteger();
    b.LabelLeft = value("LabelLeft")->AsInteger();
    RField &f = b.Field;
    f.Id = value("FldId")->AsInteger();
    f.FldName = value("FldName")->AsString();
    f.FldType = value("FldType")->AsInteger();
    f.FldLabel = value("FldLabel")->AsString();
    f.FldNote = value("FldNote")->AsString();
    f.FldIndex = value("FldIndex")->AsInteger();
    f.IsSystem = value("IsSystem")->AsInteger() != 0;
    f.IsPhysic = value("IsPhysic")->AsInteger() != 0;
    f.IsVisible = value("IsVisible")->AsInteger() != 0;
    f.PickId = value("PickId")->AsInteger();
    f.PickItem = value("PickItem")->AsString();
    return b;
}

RBoxFields TBoxFieldSet::ReadBoxFields(int tabId, int boxId, bool visibleOnly)
{
    // Load reopens the query each call, and the filter set by Restrict stays on the dataset after
    // the list is returned.
    Load(tabId);
    Restrict(boxId, visibleOnly);
    RBoxFields fields;
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
        fields << rowField();
    return fields;
}

bool TBoxFieldSet::SaveBoxFields(int boxId, RBoxFields &fields)
{
    // The writer is built outside the lambda and captured by reference, so every insert and update
    // below uses the same database object.
    TDatabase &db = TDatabase::Instance();
    TTableWriter writer(BoxFields::Table(), db);
    // Works on a copy so the caller's list receives new ids only when the whole save committed; on
    // failure it keeps its old ids.
    RBoxFields saved = fields;
    const bool ok = allOrNothing([&] {
        // The delete runs first, against the ids still wanted: with stored ids 3 and 7 plus a new
        // entry, every other row of this box goes, then the new entry is inserted and 3 and 7 are
        // updated.
        db.ExecSQL(QStringLiteral("delete from boxfields where Id not in (%1) and BoxId=:BoxId")
                       .arg(keptIds(saved)),
                   {DBParam(QStringLiteral("BoxId"), boxId)});
        for (RBoxField &b : saved) {
            TRecord r = TRecord::Keyed(BoxFields::Table(), b.Id,
                                       {{QStringLiteral("BoxId"), boxId},
                                        {QStringLiteral("FldId"), b.Field.Id},
                                        {QStringLiteral("PosTop"), b.PosTop},
                                        {QStringLiteral("PosLeft"), b.PosLeft},
                                        {QStringLiteral("LabelTop"), b.LabelTop},
                                        {QStringLiteral("LabelLeft"), b.LabelLeft}});
            // Any id below 1, negative ones too, is treated as new and gets the id the insert
            // returns; an update that changes no row, e.g. one deleted elsewhere, aborts the save.
            if (b.Id < 1)
                b.Id = writer.Insert(r);
            else
                requireOne(writer.Update(r));
        }
    });
    if (ok)
        fields = saved;
    return ok;
}

QVariant TBoxFieldSet::ParamValue(const RBoxField &field)
{
    const QVariant &v = field.Value;
    // Invalid and null variants both bind as null, whatever the field's kind.
    if (!v.isValid() || v.isNull())
        return {};
    const int kind = field.Field.FldType;
    // Only an empty string is special: a date field with "" binds null, while a text or memo field
    // with "" binds an empty, non-null text; anything else is converted by the field's descriptor.
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())
        return kind == Fields::TextKind || kind == Fields::MemoKind ? QVariant(QString())
                                                                    : QVariant();
    return TTableWriter::Bound(field.Field.Descriptor(), v);
}

namespace {
// Column names and parameters are kept in matching order, one pair per physical field.
struct TValueStatement
{
    QStringList columns;
    TDBParameters params;
};

TValueStatement physicalValues(const RBoxFields &fields)
{
    TValueStatement s;
    for (const RBoxField &b : fields) {
        // Fields without a physical column in the table are skipped, so they never reach the
        // insert or update.
        if (!b.Field.IsPhysic)
            continue;
        s.columns << Fields::CheckedColumn(b.Field.FldName);
        s.params << DBParam(b.Field.FldName, TBoxFieldSet::ParamValue(b));
    }
    return s;
}
} // namespace

bool TBoxFieldSet::InsertValues(const QString &table, const RBoxFields &fields,
                                const RBoxField &key)
{
    // Unlike UpdateValues this writes even when no field is physical, then storing just the key.
    TValueStatement s = physicalValues(fields);
    const QString keyColumn = Fields::CheckedColumn(key.Field.FldName);
    // E.g. a physical field A and key AssetId=5 give "insert into equipmentsx (AssetId, A) values
    // (:AssetId, :A)"; true only when exactly one row was inserted.
    QStringList columns = QStringList{keyColumn} + s.columns;
    QStringList values;
    for (const QString &c : columns)
        values << QLatin1Char(':') + c;
    // The key's parameter is put first, matching the key column's place at the front of the column
    // list.
    s.params.prepend(DBParam(keyColumn, key.Value));
    return TDatabase::Instance().ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                                             .arg(Fields::CheckedColumn(table),
                                                  columns.join(QStringLiteral(", ")),
                                                  values.join(QStringLiteral(", "))),
                                         s.params) == 1;
}

bool TBoxFieldSet::UpdateValues(const QString &table, const RBoxFields &fields,
                                const RBoxField &key)
{
    TValueStatement s = physicalValues(fields);
    // No physical field means nothing to set; the false sends SaveLayoutValues on to an insert.
    if (s.columns.isEmpty())
        return false;
    QStringList sets;
    for (const QString &c : s.columns)
        sets << c + QStringLiteral("=:") + c;
    const QString keyColumn = Fields::CheckedColumn(key.Field.FldName);
    s.params << DBParam(keyColumn, key.Value);
    return TDatabase::Instance().ExecSQL(
               QStringLiteral("update %1 set %2 where %3=:%3")
                   .arg(Fields::CheckedColumn(table), sets.join(QStringLiteral(", ")), keyColumn),
               s.params) == 1;
}

// ---------------------------------------------------------------------------------------------
// TPickItemSet

RPickItems TPickItemSet::ReadAll()
{
    RPickItems items;
    // Texts are decoded as UTF-8 and lists come in id order, which is the order SaveAll's caller
    // gets them back in.
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Id, Label, Items from pickitems order by Id"));
    q->Exec();
    while (q->Next())
        items << RPickItem{int(q->Int(0)), QString::fromUtf8(q->Text(1)),
                           QString::fromUtf8(q->Text(2))};
    return items;
}

bool TPickItemSet::SaveAll(RPickItems &items)
{
    // An empty list returns before any statement runs, so SaveAll can never clear the whole table.
    if (items.isEmpty())
        return false;
    TDatabase &db = TDatabase::Instance();
    TTableWriter writer(BoxFields::PickTable(), db);
    RPickItems saved = items;
    const bool ok = allOrNothing([&] {
        // Unlike the box fields' delete this has no further condition: every stored list not in
        // the given ones is removed.
        db.ExecSQL(
            QStringLiteral("delete from pickitems where Id not in (%1)").arg(keptIds(saved)));
        for (RPickItem &p : saved) {
            TRecord r = TRecord::Keyed(
                BoxFields::PickTable(), p.Id,
                {{QStringLiteral("Label"), p.Label}, {QStringLiteral("Items"), p.Items}});
            if (p.Id < 1)
                p.Id = writer.Insert(r);
            else
                requireOne(writer.Update(r));
        }
    });
    if (ok)
        items = saved;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// TEquiStyleSet

QList<TEquiStyleData> TEquiStyleSet::ReadAll()
{
    QList<TEquiStyleData> styles;
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Id, Name, BoxId from equistyles order by Id"));
    q->Exec();
    while (q->Next())
        styles << TEquiStyleData{int(q->Int(0)), QString::fromUtf8(q->Text(1)), int(q->Int(2))};
    return styles;
}

bool TEquiStyleSet::Add(TEquiStyleData &style)
{
    // Add inserts an empty editbox row first and uses its new id as the style's BoxId, then
    // inserts the style; nothing in the lambda throws TNotChanged, so Add returns true or lets an
    // exception out.
    TEquiStyleData saved = style;
    const bool ok = allOrNothing([&] {
        TRecord box(&editboxTable());
        saved.BoxId = TTableWriter(editboxTable()).Insert(box);
        TRecord r = TRecord::Keyed(
            BoxFields::StyleTable(), 0,
            {{QStringLiteral("Name"), saved.Name}, {QStringLiteral("BoxId"), saved.BoxId}});
        saved.Id = TTableWriter(BoxFields::StyleTable()).Insert(r);
    });
    if (ok)
        style = saved;
    return ok;
}

bool TEquiStyleSet::Rename(const TEquiStyleData &style)
{
    // A single update outside any transaction; false when the writer reports no row changed.
    TRecord r =
        TRecord::Keyed(BoxFields::StyleTable(), style.Id, {{QStringLiteral("Name"), style.Name}});
    return TTableWriter(BoxFields::StyleTable()).Update(r);
}

bool TEquiStyleSet::Delete(const TEquiStyleData &style)
{
    TDatabase &db = TDatabase::Instance();
    // Deletes the box's fields, then the box, then the style; only the style's delete must hit
    // exactly one row, so a box already gone or holding no fields does not stop it.
    return allOrNothing([&] {
        const TDBParameters box{DBParam(QStringLiteral("BoxId"), style.BoxId)};
        db.ExecSQL(QStringLiteral("delete from boxfields where BoxId=:BoxId"), box);
        db.ExecSQL(QStringLiteral("delete from editbox where Id=:BoxId"), box);
        requireOne(db.ExecSQL(QStringLiteral("delete from equistyles where Id=:Id"),
                              {DBParam(QStringLiteral("Id"), style.Id)}) == 1);
    });
}

// ---------------------------------------------------------------------------------------------
// TEquipmentxSet

TEquipmentxSet::TEquipmentxSet(QObject *parent)
    : TQuerySet(parent)
{
    // A visible string field joined to a SQL expression; visible can be turned off for columns
    // carried only for the extension window.
    auto text = [](const char *column, const char *label, int size, const char *expression,
                   bool visible = true) {
        TFieldDesc f =
            Joined(Fld(QLatin1String(column), QString::fromUtf8(label), TFieldType::String, size),
                   QLatin1String(expression));
        f.visible = visible;
        return f;
    };
    TFieldDesc id = Joined(HiddenFld(QStringLiteral("Id")), QStringLiteral("e.Id"));
    // The hidden e.Id gets a label of its own; ReadLayoutValues reads it as the AssetId key.
    id.label = QStringLiteral("AssetID");
    TFieldDesc addTime = Joined(HiddenFld(QStringLiteral("AddTime"), TFieldType::DateTime),
                                QStringLiteral("e.AddTime"));
    addTime.label = QStringLiteral("添加时间");
    // The part number column shows only when the current code right's PartnoVisible is set.
    m_descs = {id,
               text("AssetCode", "设备编号", 30, "e.Code"),
               text("AssetName", "设备名称", 50, "e.EqiName"),
               text("AssetPartNo", "型号规格", 50, "e.PartNo", CurrentCodeRight().PartnoVisible),
               Joined(HiddenFld(QStringLiteral("StyleId")), QStringLiteral("x.StyleId")),
               text("StyleName", "类别", 50, "t.Name", false),
               Joined(HiddenFld(QStringLiteral("BoxId")), QStringLiteral("t.BoxId")),
               text("Addman", "添加人", 30, "e.Addman", false),
               addTime};
    // What the extension window shows beside the layout: the equipment's catalog, maker and
    // dates, and its special-equipment file with the last verification.
    auto hiddenJoined = [](const char *column, TFieldType type, const char *expression) {
        return Joined(HiddenFld(QLatin1String(column), type), QLatin1String(expression));
    };
    m_descs << hiddenJoined("CataId", TFieldType::Integer, "e.CataId")
            << text("Manufactory", "制造厂家", 50, "e.Manufactory", false)
            << hiddenJoined("FactoryDate", TFieldType::DateTime, "e.FactoryDate")
            << hiddenJoined("UseDate", TFieldType::DateTime, "e.UseDate")
            << text("CataCode", "分类编码", 50, "k.Code", false)
            << text("CataName", "设备分类", 50, "k.Name", false)
            << text("Checktype", "检验类别", 30, "z.Checktype", false)
            << text("UseCode", "使用证号", 50, "z.UseCode", false)
            << text("Designer", "设计单位", 50, "z.Designer", false)
            << text("Installer", "安装单位", 50, "z.Installer", false)
            << hiddenJoined("Checkdays", TFieldType::Integer, "z.Checkdays")
            << hiddenJoined("DaysUnitId", TFieldType::Integer, "z.DaysUnitId")
            << text("DaysUnitCode", "周期单位", 10, "us.Code", false)
            << text("DaysUnitName", "周期单位", 20, "us.Name", false)
            << text("Careman", "负责人", 30, "z.Careman", false)
            << text("LastChkcode", "上次检验编号", 50, "cs.ChkCode", false)
            << hiddenJoined("LastChkdate", TFieldType::Date, "cs.ChkDate");

    TBoxFieldSet boxes;
    // Box -1 reads the fields of every box, so each user field of the equipment table is
    // considered.
    const RBoxFields fields = boxes.ReadBoxFields(Fields::EquipmentTable, -1, false);
    for (const RBoxField &b : fields) {
        const RField &f = b.Field;
        // Names already present are skipped case-insensitively: a field that sits in several boxes
        // is added once, and a user field named like a fixed column such as AssetCode is not added
        // again.
        if (!f.IsPhysic || std::any_of(m_descs.cbegin(), m_descs.cend(), [&](const TFieldDesc &d) {
                return d.column.compare(f.FldName, Qt::CaseInsensitive) == 0;
            }))
            continue;
        TFieldDesc d = f.Descriptor();
        d.visible = true;
        // User fields are read from the extension table, alias x, under their checked column
        // names.
        d.expression = QStringLiteral("x.") + Fields::CheckedColumn(f.FldName);
        m_descs << d;
    }
    // Declares every descriptor as a field of this set, which is what ReadLayoutValues later finds
    // by name.
    TTableDesc(QStringLiteral("equipmentsx"), QStringLiteral("x"), m_descs).DeclareFields(*this);
}

bool TEquipmentxSet::Open(int assetId)
{
    const TTableDesc desc(QStringLiteral("equipmentsx"), QStringLiteral("x"), m_descs);
    // equipments drives the query, so an existing equipment yields its row even without an
    // equipmentsx row, its extension columns then null.
    return OpenSqlOrThrow(QStringLiteral("select %1 from equipments e "
                                         "left join equipmentsx x on e.Id=x.AssetId "
                                         "left join equicatas k on k.Id=e.CataId "
                                         "left join equistyles t on t.Id=x.StyleId "
                                         "left join tezhongs z on z.AssetId=e.Id "
                                         "left join careunits us on us.Id=z.DaysUnitId "
                                         "left join checkups cs on cs.Id=z.LastChkId "
                                         "where e.Id=:Id")
                              .arg(desc.SelectList()),
                          {DBParam(QStringLiteral("Id"), assetId)}) == 1;
}

void TEquipmentxSet::ReadLayoutValues(REditStyle &style)
{
    // The key is rebuilt each call, named AssetId and taken from e.Id, so it is set even before an
    // extension row exists.
    style.KeyField = RBoxField();
    style.KeyField.Field.FldName = QStringLiteral("AssetId");
    style.KeyField.Value = FieldByName(QStringLiteral("Id"))->Value();
    // A box id of 0 or less is replaced by the box of the equipment's stored style, t.BoxId.
    if (style.BoxId <= 0)
        style.BoxId = FieldByName(QStringLiteral("BoxId"))->AsInteger();
    TBoxFieldSet boxes;
    style.Fields = boxes.ReadBoxFields(Fields::EquipmentTable, style.BoxId, false);
    // Values are matched by field name; a box field with no column of that name in this set keeps
    // a null value.
    for (RBoxField &b : style.Fields)
        if (const TField *f = m_dataSet->FindField(b.Field.FldName))
            b.Value = f->Value();
}

bool TEquipmentxSet::SaveLayoutValues(const REditStyle &style)
{
    const QString table = QStringLiteral("equipmentsx");
    // Update first: false there covers both a missing row and a layout without physical fields; an
    // exception from the update is not caught here.
    if (TBoxFieldSet::UpdateValues(table, style.Fields, style.KeyField))
        return true;
    try {
        // Only the insert's errors are caught; the message is shown and the save answered with
        // false.
        return TBoxFieldSet::InsertValues(table, style.Fields, style.KeyField);
    } catch (const EError &e) {
        ShowInfo(e.Message());
        return false;
    }
}
