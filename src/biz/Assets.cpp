/*
 * Describes the equipment register's table and criteria and builds the two classes that work on
 * them. TAssetWhere holds one row of criterion fields plus the chosen states, flags and ids, and
 * turns them into where terms. TAssetSet asks a TRowSource built from its copy of the operator's
 * restriction for a builder and lets the where add to it. It then selects the masked column list
 * (Statement), only e.Id (IdStatement) or the plain list (Read). maskOf is shared by the masked
 * select and Put, so a row shown without reopening is masked like a queried one. Save and
 * DeleteCascade each run in one transaction.
 */
#include "Assets.h"

#include "AssetLogs.h"
#include "RowSource.h"
#include "Stock.h"
#include "Workflow.h"
#include "dzLib.h"

#include <utility>

namespace {
using S = QString;

TFieldDesc text(const QString &column, const QString &label, int size)
{
    return Fld(column, label, TFieldType::String, size);
}

// Left joins keep an equipment that has no catalog node, department or state; its joined columns
// then read null. The aliases e, k, d and a are the ones the table's joined expressions and the
// criteria name.
const QString FromText = QStringLiteral(
    "(((equipments e left join equicatas k on e.CataId=k.Id) left join department d on "
    "e.UseDeptId=d.Id) left join equistatus a on e.StatusId=a.Id)");

// What the operator reads in a column the restriction hides from them; invalid when the column
// is not hidden.
QVariant maskOf(const TCodeRightData &right, const QString &column)
{
    // The name is lower-cased so that descriptor columns and dataset keys match whatever their
    // case. Both the raw column and its "1" twin are tested, because the twin reads the same
    // stored value; with PartnoVisible false, PartNo and PartNo1 both give "无权限".
    const QString c = column.toLower();
    if (!right.PartnoVisible && (c == QLatin1String("partno") || c == QLatin1String("partno1")))
        return Assets::HiddenText();
    if (!right.FactoryVisible &&
        (c == QLatin1String("manufactory") || c == QLatin1String("manufactory1")))
        return Assets::HiddenText();
    // The value is masked with a number rather than text, so the money column keeps a numeric
    // type.
    if (!right.ValueVisible &&
        (c == QLatin1String("originalvalue") || c == QLatin1String("originalvalue1")))
        return 0.0;
    return {};
}

// The descriptors with the facts the restriction hides replaced by what the operator reads.
TTableDesc maskedTable(const TCodeRightData &right)
{
    // Only the expression of a masked field changes. A text mask becomes the literal '无权限' and a
    // numeric mask becomes 0.0, so the select reads the constant and never the stored column.
    QList<TFieldDesc> fields = Assets::Table().Fields();
    for (TFieldDesc &f : fields) {
        const QVariant mask = maskOf(right, f.column);
        if (mask.isValid())
            f.expression = mask.metaType().id() == QMetaType::QString
                               ? QStringLiteral("'%1'").arg(mask.toString())
                               : QStringLiteral("0.0");
    }
    // The table is rebuilt with the same name and alias, so the select list still fits From's
    // joins.
    return TTableDesc(Assets::Table().Table(), Assets::Table().Alias(), fields);
}

// The equipment's stored columns as they are now.
TRecord readStored(TDatabase &db, int id)
{
    // Only stored fields are read, because the joined ones (CataName, Status, …) are not columns
    // of equipments. The result is the "before" record that WriteChanges compares with.
    QStringList columns;
    for (const TFieldDesc &f : Assets::Table().Fields())
        if (f.Stored())
            columns << f.column;
    return TRecord::Read(Assets::Table(),
                         QStringLiteral("select %1 from equipments where Id=:Id")
                             .arg(columns.join(QStringLiteral(", "))),
                         {DBParam(QStringLiteral("Id"), id)}, db);
}

// A day: stored with the column's type, shown without a time.
TFieldDesc dateFld(const QString &column, const QString &label)
{
    // The field keeps its DateTime type for storage; the format only drops the time when the value
    // is shown.
    TFieldDesc f = Fld(column, label, TFieldType::DateTime);
    f.format = QStringLiteral("yyyy-MM-dd");
    return f;
}

QVariant nullWhenEmpty(const QString &text)
{
    // Used for Code, so that an empty code is stored as null.
    return text.isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

const QString &Assets::From()
{
    return FromText;
}

const TTableDesc &Assets::Table()
{
    // Built once, on the first call. Each of PartNo, Manufactory and OriginalValue appears twice:
    // a hidden stored column and a visible "1" twin joined to the same e column. StatusIsGood is
    // '是' or an empty string, and FromRecord turns it back into a bool by testing for non-empty.
    static const TTableDesc desc(
        QStringLiteral("equipments"), QStringLiteral("e"),
        {Fld(S("Id"), S("ID"), TFieldType::Integer),
         HiddenFld(S("CataId")),
         Hidden(Joined(text(S("CataCode"), S("分类编码"), 100), S("k.Code"))),
         Joined(text(S("CataName"), S("设备分类"), 50), S("k.Name")),
         Hidden(Joined(Fld(S("BoxId"), S("BoxId"), TFieldType::Integer), S("k.BoxId"))),
         text(S("Code"), S("设备编号"), 30),
         text(S("EqiName"), S("设备名称"), 50),
         Hidden(text(S("PartNo"), S("型号规格"), 50)),
         Joined(text(S("PartNo1"), S("型号规格"), 50), S("e.PartNo")),
         text(S("MainCode"), S("主机编号"), 50),
         Hidden(text(S("Manufactory"), S("制造厂家"), 50)),
         Joined(text(S("Manufactory1"), S("制造厂家"), 50), S("e.Manufactory")),
         text(S("AbcKind"), S("ABC分类"), 30),
         Fld(S("DurableYears"), S("耐用年限"), TFieldType::Integer),
         dateFld(S("BuyDate"), S("购置日期")),
         text(S("ChkAcpt"), S("验收情况"), 20),
         HiddenFld(S("StatusId")),
         Joined(text(S("Status"), S("设备状况"), 50), S("a.Name")),
         Joined(text(S("StatusIsGood"), S("是否完好"), 2),
                S("case when a.IsGood=1 then '是' else '' end")),
         Hidden(Joined(text(S("StatusColor"), S("状况颜色"), 50), S("a.ForceColor"))),
         HiddenFld(S("UseDeptId")),
         Hidden(Joined(text(S("UseDeptCode"), S("部门编码"), 50), S("d.Code"))),
         Joined(text(S("UseDeptName"), S("使用部门"), 50), S("d.Name")),
         text(S("Fixplace"), S("安装地点"), 50),
         dateFld(S("FactoryDate"), S("出厂日期")),
         text(S("FactoryCode"), S("出厂编号"), 50),
         dateFld(S("UseDate"), S("启用日期")),
         text(S("FundSource"), S("资金来源"), 50),
         text(S("Functionary"), S("操作员"), 20),
         Hidden(MoneyFld(S("OriginalValue"), S("设备原值"))),
         Joined(MoneyFld(S("OriginalValue1"), S("设备原值")), S("e.OriginalValue")),
         Hidden(Fld(S("Remark"), S("备注"), TFieldType::Memo)),
         Fld(S("Kinds"), S("设备标识"), TFieldType::Memo),
         text(S("FinanceType"), S("财务类别"), 20),
         text(S("DepreciationYears"), S("折旧年限"), 20),
         text(S("Addman"), S("添加人"), 30),
         Fld(S("AddTime"), S("添加时间"), TFieldType::DateTime)});
    return desc;
}

const TCriteriaDesc &Assets::Criteria()
{
    using C = TCriterionDesc;
    // Each entry maps a criterion field to a test over columns. BuyDate1 and BuyDate2 bound a date
    // range over e.BuyDate; Keyword searches five columns at once; TezhongIf tests e.Id for
    // membership in the ids that tezhongs holds.
    static const TCriteriaDesc desc({
        {S("AstId"), QString(), C::Equals, {S("e.Id")}},
        {S("Code"), S("设备编号"), C::Contains, {S("e.Code")}},
        {S("EqiName"), S("设备名称"), C::Contains, {S("e.EqiName")}},
        {S("PartNo"), S("型号规格"), C::Contains, {S("e.PartNo")}},
        {S("MainCode"), S("主机编号"), C::Contains, {S("e.MainCode")}},
        {S("ChkAcpt"), S("验收情况"), C::Is, {S("e.ChkAcpt")}},
        {S("AbcKind"), S("ABC分类"), C::Is, {S("e.AbcKind")}},
        {S("KindName"), S("设备标识"), C::Contains, {S("e.Kinds")}},
        {S("StateName"), S("设备状况"), C::Is, {S("a.Name")}},
        {S("DeptCode"), S("使用部门"), C::StartsWith, {S("d.Code")}},
        {S("CataCode"), S("设备分类"), C::StartsWith, {S("k.Code")}, 100},
        {S("FixPlace"), S("安装地点"), C::Contains, {S("e.Fixplace")}},
        {S("Manufactory"), S("制造厂家"), C::Contains, {S("e.Manufactory")}},
        {S("FactoryCode"), S("出厂编号"), C::Contains, {S("e.FactoryCode")}},
        {S("FundSource"), S("资金来源"), C::Is, {S("e.FundSource")}},
        {S("Functionary"), S("操作员"), C::Is, {S("e.Functionary")}},
        {S("BuyDate1"), S("购置日期"), C::DateFrom, {S("e.BuyDate")}},
        {S("BuyDate2"), S("至"), C::DateTo, {S("e.BuyDate")}},
        {S("Remark"), S("备注"), C::Contains, {S("e.Remark")}},
        {S("FinanceType"), S("财务类别"), C::Is, {S("e.FinanceType")}},
        {S("Keyword"),
         S("关键字"),
         C::Keyword,
         {S("e.Code"), S("e.EqiName"), S("e.PartNo"), S("e.Manufactory"), S("e.Remark")}},
        {S("TezhongIf"), S("特种设备"), C::Member, {S("e.Id"), S("select AssetId from tezhongs")}},
    });
    return desc;
}

int Assets::Navigate(int id, int direction)
{
    // Built once. Navigation runs over the equipments table itself through TWorkflow, without the
    // set's criteria or restriction.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d;
        d.name = QStringLiteral("设备台账");
        d.table = &Assets::Table();
        return d;
    }();
    return TWorkflow(desc).Navigate(id, direction);
}

Assets::TFixedQtyHook &Assets::RecalcFixedQtyHook()
{
    // By default the hook forwards to TStock::RecalcFixedQty. The reference lets a caller replace
    // it, and DeleteCascade skips the call when the function is empty.
    static TFixedQtyHook hook = [](TDatabase &db, const QList<int> &partIds) {
        TStock::RecalcFixedQty(db, partIds);
    };
    return hook;
}

void Assets::DeleteCascade(int id, TDatabase &db)
{
    // One parameter set, reused by every statement of the cascade.
    const TDBParameters p{DBParam(QStringLiteral("EqiId"), id)};
    // commit is reached only when every step below has succeeded. The lines of equiplogsdl are
    // deleted before equiplogs, because their subquery finds them through the equiplogs rows.
    TTransaction tr(db);
    // What belongs to this equipment alone goes with it; a reused id must not find it again.
    for (const char *sql : {
             "delete from eqifile where EqiId=:EqiId",
             "delete from eqimages where EqiId=:EqiId",
             "delete from accessories where EqiId=:EqiId",
             "delete from equiplogsdl where LogId in (select Id from equiplogs where "
             "EquipId=:EqiId)",
             "delete from equiplogs where EquipId=:EqiId",
             "delete from tezhongs where AssetId=:EqiId",
             "delete from eqievents where EqiId=:EqiId",
             "delete from equipmentsx where AssetId=:EqiId",
         })
        db.ExecSQL(QLatin1String(sql), p);
    // The part ids are collected before the equiparts rows are deleted; afterwards the query would
    // find none. distinct and not null give each part once.
    QList<int> parts;
    auto q = db.CreateCommand(QStringLiteral(
        "select distinct PartId from equiparts where AssetId=:EqiId and PartId is not null "
        "order by PartId"));
    q->Bind(p);
    q->Exec();
    while (q->Next())
        parts << q->Value(0).toInt();
    // The query is finished before the next statements run on the same database.
    q->Finish();
    db.ExecSQL(QStringLiteral("delete from equiparts where AssetId=:EqiId"), p);
    // When the equipment row is already gone, zero rows are deleted and RequireOneRow throws
    // VanishedRecord. commit is then never reached, so the detail deletes above do not stay.
    RequireOneRow(db.ExecSQL(QStringLiteral("delete from equipments where Id=:EqiId"), p),
                  TWorkflow::VanishedRecord());
    // The parts it held are fitted fewer times now.
    if (!parts.isEmpty() && RecalcFixedQtyHook())
        RecalcFixedQtyHook()(db, parts);
    tr.commit();
}

// ---------------------------------------------------------------------------------------------

TRecord TAssetData::ToRecord() const
{
    // Only stored columns are set; the joined ones are left out. A Status.Id of 0 or below and an
    // invalid AddTime become null.
    TRecord r(&Assets::Table());
    r.SetValue(S("Id"), Id);
    r.SetValue(S("CataId"), CataId);
    r.SetValue(S("Code"), nullWhenEmpty(Code));
    r.SetValue(S("EqiName"), EqiName);
    r.SetValue(S("PartNo"), PartNo);
    r.SetValue(S("Manufactory"), Manufactory);
    r.SetValue(S("FactoryDate"), FactoryDate);
    r.SetValue(S("FactoryCode"), FactoryCode);
    r.SetValue(S("MainCode"), MainCode);
    r.SetValue(S("AbcKind"), AbcKind);
    r.SetValue(S("BuyDate"), BuyDate);
    r.SetValue(S("UseDate"), UseDate);
    r.SetValue(S("ChkAcpt"), ChkAcpt);
    r.SetValue(S("UseDeptId"), UseDeptId);
    r.SetValue(S("Functionary"), Functionary);
    r.SetValue(S("Fixplace"), FixPlace);
    r.SetValue(S("StatusId"), Status.Id > 0 ? QVariant(Status.Id) : QVariant());
    r.SetValue(S("FundSource"), FundSource);
    r.SetValue(S("OriginalValue"), OriginalValue);
    r.SetValue(S("Remark"), Remark);
    r.SetValue(S("Kinds"), Kinds);
    r.SetValue(S("DurableYears"), DurableYears);
    r.SetValue(S("FinanceType"), FinanceType);
    r.SetValue(S("DepreciationYears"), DepreciationYears);
    r.SetValue(S("Addman"), Addman);
    r.SetValue(S("AddTime"), AddTime.isValid() ? QVariant(AddTime) : QVariant());
    return r;
}

TAssetData TAssetData::FromRecord(const TRecord &r)
{
    // A null value becomes an invalid QVariant, which is the "empty" that TAssetData's variants
    // hold.
    auto variant = [&](const char *column) {
        const QVariant v = r.Value(QLatin1String(column));
        return v.isNull() ? QVariant() : v;
    };
    auto str = [&](const char *column) {
        return r.AsString(QLatin1String(column));
    };
    TAssetData d;
    d.Id = r.AsInteger(S("Id"));
    d.Code = str("Code");
    d.EqiName = str("EqiName");
    d.PartNo = str("PartNo");
    d.Manufactory = str("Manufactory");
    d.FactoryDate = variant("FactoryDate");
    d.FactoryCode = str("FactoryCode");
    d.MainCode = str("MainCode");
    d.AbcKind = str("AbcKind");
    d.CataId = variant("CataId");
    d.CataCode = str("CataCode");
    d.CataName = str("CataName");
    d.BuyDate = variant("BuyDate");
    d.UseDate = variant("UseDate");
    d.ChkAcpt = str("ChkAcpt");
    d.UseDeptId = variant("UseDeptId");
    d.UseDeptCode = str("UseDeptCode");
    d.UseDeptName = str("UseDeptName");
    d.Functionary = str("Functionary");
    d.FixPlace = str("Fixplace");
    d.Status.Id = r.AsInteger(S("StatusId"));
    d.Status.Name = str("Status");
    // IsGood is true exactly when the case expression gave '是'.
    d.Status.IsGood = !str("StatusIsGood").isEmpty();
    d.Status.Color = str("StatusColor");
    d.FundSource = str("FundSource");
    d.OriginalValue = variant("OriginalValue");
    d.Remark = str("Remark");
    d.DurableYears = variant("DurableYears");
    d.FinanceType = str("FinanceType");
    d.DepreciationYears = variant("DepreciationYears");
    d.Kinds = str("Kinds");
    d.Addman = str("Addman");
    d.AddTime = r.AsDateTime(S("AddTime"));
    return d;
}

// ---------------------------------------------------------------------------------------------

TAssetWhere::TAssetWhere(QObject *parent)
    : TCustomWhere(parent)
{
    // One dataset field is declared per criterion of Assets::Criteria.
    Assets::Criteria().DeclareFields(*this);
}

void TAssetWhere::Clear()
{
    // The states, flags and ids are plain lists outside the dataset, so they are emptied here
    // before the fields.
    Status.clear();
    Kinds.clear();
    AssetIds.clear();
    TCustomWhere::Clear();
}

void TAssetWhere::Assign(const TAssetWhere &other)
{
    // The row is put into edit mode so its fields can be set. Values are copied by field name, and
    // only for names the other criteria also have; AssetIds is left as it is.
    TDataSet *ds = DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    for (TField *f : ds->Fields())
        if (const TField *from = other.FieldByName(f->FieldName()))
            f->SetValue(from->Value());
    Status = other.Status;
    Kinds = other.Kinds;
}

// For example, the states 在用 and 维修 give "在用, 维修".
QString TAssetWhere::StateCalc() const
{
    QStringList names;
    for (const TEquiStateData &s : Status)
        names << s.Name;
    return names.join(QStringLiteral(", "));
}

QString TAssetWhere::KindCalc() const
{
    return Kinds.join(QStringLiteral(", "));
}

void TAssetWhere::Set(const QString &name, const QVariant &value)
{
    TDataSet *ds = DataSet();
    if (ds->State() == TDataSetState::Browse)
        ds->Edit();
    // An unknown name throws EDataSetError carrying the name, with the row already in edit mode.
    TField *f = FieldByName(name);
    if (!f)
        throw EDataSetError(QStringLiteral("没有条件 %1").arg(name));
    f->SetValue(value);
}

namespace {
// "column in (:p0, :p1)" with the values bound; nothing for an empty list.
void addIn(TWhereBuilder &builder, const QString &column, const QString &prefix,
           const QList<int> &ids)
{
    // Returning without adding anything keeps an empty list from becoming "in ()", so the list
    // then restricts nothing. For example, prefix awState with ids {3, 7} gives "e.StatusId in
    // (:awState0, :awState1)" with awState0=3 and awState1=7. mid(1) drops the colon from the
    // parameter name.
    if (ids.isEmpty())
        return;
    QStringList names;
    TDBParameters params;
    for (int id : ids) {
        names << QStringLiteral(":%1%2").arg(prefix).arg(params.size());
        params << DBParam(names.last().mid(1), id);
    }
    builder.Add(QStringLiteral("%1 in (%2)").arg(column, names.join(QStringLiteral(", "))), params);
}
} // namespace

void TAssetWhere::Apply(TWhereBuilder &builder) const
{
    // The prefixes awState, awKind and awAsset keep these parameter names apart from one another.
    Assets::Criteria().Apply(*this, builder);
    QList<int> states;
    for (const TEquiStateData &s : Status)
        states << s.Id;
    addIn(builder, S("e.StatusId"), S("awState"), states);
    // The flag tests are joined by "or" inside their own parentheses, so an equipment with any one
    // of the chosen flags passes and the group enters the builder as a single term. For example,
    // the flag 计量 gives "e.Kinds <like> :awKind0" plus the escape clause, with
    // ContainsPattern("计量") bound.
    if (!Kinds.isEmpty()) {
        TDatabase &db = TDatabase::Instance();
        QStringList tests;
        TDBParameters params;
        for (const QString &kind : Kinds) {
            const QString name = QStringLiteral("awKind%1").arg(params.size());
            tests << QStringLiteral("e.Kinds %1 :%2 %3")
                         .arg(db.LikeOp(), name, TDatabase::LikeEscapeClause());
            params << DBParam(name, TDatabase::ContainsPattern(kind));
        }
        builder.Add(QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                    params);
    }
    addIn(builder, S("e.Id"), S("awAsset"), AssetIds);
}

// ---------------------------------------------------------------------------------------------

TAssetSet::TAssetSet(QObject *parent)
    : TAssetSet(CurrentCodeRight(), parent)
{
}

// The where is a QObject child of the set. The fields are declared from the plain descriptor,
// while Statement selects the masked list under the same column names.
TAssetSet::TAssetSet(const TCodeRightData &right, QObject *parent)
    : TQuerySet(parent)
    , m_where(new TAssetWhere(this))
    , m_right(right)
{
    Assets::Table().DeclareFields(*this);
}

QString TAssetSet::Statement(TDBParameters &params) const
{
    // The row source's builder already carries the restriction, and the criteria are added to it.
    // Ordering by e.Id is what Prior and Next step through.
    const TRowSource source(Assets::From(), m_right);
    TWhereBuilder builder = source.Where();
    m_where->Apply(builder);
    params = builder.Params();
    return source.Select(maskedTable(m_right).SelectList(), builder,
                         QStringLiteral("order by e.Id"));
}

int TAssetSet::Query()
{
    TDBParameters params;
    const QString sql = Statement(params);
    return OpenSql(sql, params);
}

TAssetData TAssetSet::AsData() const
{
    // The current row becomes a record and then the data. In a queried set the masked columns hold
    // "无权限" or 0 here.
    return TAssetData::FromRecord(TRecord::FromDataSet(Assets::Table(), *DataSet()));
}

bool TAssetSet::Read(int id, TAssetData &data) const
{
    // Ids below 1 are refused without a query. The plain select list is used, but under the same
    // restriction, so an equipment the operator may not see returns no row and Has("Id") is false.
    if (id < 1)
        return false;
    const TRowSource source(Assets::From(), m_right);
    TWhereBuilder builder = source.Where();
    builder.Equals(S("e.Id"), id);
    const TRecord r = TRecord::Read(
        Assets::Table(), source.Select(Assets::Table().SelectList(), builder), builder.Params());
    if (!r.Has(S("Id")))
        return false;
    data = TAssetData::FromRecord(r);
    return true;
}

int TAssetSet::Save(TAssetData &data) const
{
    // The code is checked before anything is written. An empty code skips the check and is stored
    // as null.
    if (!data.Code.isEmpty() && !CodeRightAllows(m_right, data.Code))
        throw EUserError(CodeRefusedMessage());
    TRecord record = data.ToRecord();
    TDatabase &db = Db();
    TTransaction tr(db);
    // The stored state is read inside the transaction and before the write, so the history
    // compares it with the record about to be saved. A new equipment (Id 0) has nothing to compare
    // and gets no history.
    const TRecord before = data.Id > 0 ? readStored(db, data.Id) : TRecord();
    const int id = TTableWriter(Assets::Table(), db).Save(record);
    // An id below 1 means no row was written, for example when an update targets an equipment
    // deleted meanwhile. Throwing here keeps commit from being reached.
    if (id < 1)
        throw EUserError(QStringLiteral("设备已被删除,保存失败."));
    if (data.Id > 0)
        AssetLogs::WriteChanges(db, Assets::Table(), id, before, record);
    tr.commit();
    // data.Id changes only after commit, so a failed save leaves it as it was.
    data.Id = id;
    return id;
}

bool TAssetSet::Delete(int id) const
{
    // Only EError is caught and shown as false; any other exception passes on to the caller.
    try {
        Assets::DeleteCascade(id, Db());
    } catch (const EError &e) {
        ShowError(e.Message());
        return false;
    }
    return true;
}

// The same where as Statement, but only the id is selected and no order is given.
QString TAssetSet::IdStatement(TDBParameters &params) const
{
    const TRowSource source(Assets::From(), m_right);
    TWhereBuilder builder = source.Where();
    m_where->Apply(builder);
    params = builder.Params();
    return source.Select(QStringLiteral("e.Id"), builder);
}

bool TAssetSet::Prior(int &id)
{
    TDataSet *ds = DataSet();
    // RecNo counts from 1, so on the first row there is no move. The id is read even when the
    // cursor did not move, and is 0 when the set is closed or empty.
    const bool moved = ds->Active() && ds->RecNo() > 1;
    if (moved)
        ds->Prior();
    id = ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QStringLiteral("Id"))->AsInteger() : 0;
    return moved;
}

bool TAssetSet::Next(int &id)
{
    TDataSet *ds = DataSet();
    // On the last row RecNo equals RecordCount, so there is no move.
    const bool moved = ds->Active() && ds->RecNo() < ds->RecordCount();
    if (moved)
        ds->Next();
    id = ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QStringLiteral("Id"))->AsInteger() : 0;
    return moved;
}

void TAssetSet::Put(const TAssetData &data)
{
    TDataSet *ds = DataSet();
    if (!ds->Active())
        return;
    // The stored columns come from ToRecord; the twins and joined display columns that ToRecord
    // leaves out are added by hand. Each value then passes maskOf, so raw and twin columns are
    // masked just as Query masks them.
    QVariantMap values;
    const TRecord r = data.ToRecord();
    for (const QString &c : r.Columns())
        values.insert(c, r.Value(c));
    values.insert(QStringLiteral("PartNo1"), data.PartNo);
    values.insert(QStringLiteral("Manufactory1"), data.Manufactory);
    values.insert(QStringLiteral("OriginalValue1"), data.OriginalValue);
    values.insert(QStringLiteral("CataCode"), data.CataCode);
    values.insert(QStringLiteral("CataName"), data.CataName);
    values.insert(QStringLiteral("UseDeptCode"), data.UseDeptCode);
    values.insert(QStringLiteral("UseDeptName"), data.UseDeptName);
    values.insert(QStringLiteral("Status"), data.Status.Name);
    values.insert(QStringLiteral("StatusIsGood"),
                  data.Status.IsGood ? QStringLiteral("是") : QString());
    values.insert(QStringLiteral("StatusColor"), data.Status.Color);
    // A row with this Id is edited; otherwise a new row is appended. Keys that have no field in
    // the set are skipped.
    if (ds->Locate(QStringLiteral("Id"), data.Id))
        ds->Edit();
    else
        ds->Append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        TField *f = ds->FindField(it.key());
        if (!f)
            continue;
        const QVariant mask = maskOf(m_right, it.key());
        f->SetValue(mask.isValid() ? mask : it.value());
    }
    ds->Post();
}

void TAssetSet::RemoveRow(int id)
{
    TDataSet *ds = DataSet();
    // Nothing happens when the set is closed or holds no row with this id.
    if (ds->Active() && ds->Locate(QStringLiteral("Id"), id))
        ds->Delete();
}
