/*
 * Describes the spare-part register: the parts table joined with its stock summary and category,
 * the criteria of the part windows, the workflow and its delete rule, the category tree and the
 * files attached to parts. TPartSet applies the criteria and then adds a stock-warning condition
 * it builds from a code rather than from a column. TPartfileSet keeps file contents as blobs in
 * partfiles, writes them in a transaction and reads them back by id. Every descriptor is a
 * function-local static built on first use. The delete and remove hooks run when the workflow
 * deletes a part and when the tree removes a category.
 */
#include "Parts.h"

#include "Database.h"
#include "Errors.h"

#include <QFile>
#include <QFileInfo>

namespace {
using S = QString;

// Left joins keep a part that has no partstock row or no category; its stock and category columns
// then come back null.
const QString PartsFrom = QStringLiteral(
    "((parts p left join partstock t on p.Id=t.PartId) left join partscata c on c.Id=p.CataId)");

TFieldDesc text(const QString &column, const QString &label, int size = 50)
{
    return Fld(column, label, TFieldType::String, size);
}

// A field whose caption the operator configures ("标签定义").
TFieldDesc labelled(const QString &column, int labelKey, TFieldType type)
{
    // The fixed caption stays empty because the label definition keyed by labelKey supplies it;
    // string fields get 50 characters, and other types get size 0.
    TFieldDesc f = Fld(column, QString(), type, type == TFieldType::String ? 50 : 0);
    f.labelKey = labelKey;
    return f;
}

TFieldDesc quantity(const QString &column, const QString &label)
{
    TFieldDesc f = Fld(column, label, TFieldType::Float);
    f.format = QStringLiteral("0.####");
    return f;
}

TFieldDesc stock(const QString &column, const QString &label, const QString &expression)
{
    return Joined(quantity(column, label), expression);
}

// The monthly use: what is fitted spread over the service life; empty without a life.
const QString UsedMonth =
    QStringLiteral("case when p.LifeMonth<>0 then t.FixedQty*1.0/p.LifeMonth end");
} // namespace

// The same join text that the part set and the workflow read from.
QString Parts::From()
{
    return PartsFrom;
}

QList<QPair<int, QString>> Parts::StockFlagChoices()
{
    // AnyStock has no case in stockCondition, so it adds no condition and lists every part.
    return {{BelowLimit, S("低于下限")},
            {BelowLimitWithOrders, S("低于下限(含在途)")},
            {OnOrder, S("所有在途申购")},
            {AnyStock, S("不限")}};
}

const TTableDesc &Parts::Table()
{
    // UsedMonth multiplies by 1.0 to avoid integer division, and without a life it yields null:
    // FixedQty 30 over LifeMonth 12 gives 2.5 a month. TheoryCost is the stock price times that,
    // so a price of 4 gives 10. MinQtyR shows p.F1 as the stock warning.
    static const TTableDesc desc(
        S("parts"), S("p"),
        {HiddenFld(S("Id")),
         HiddenFld(S("CataId")),
         Joined(text(S("CataName"), S("分类")), S("c.Name")),
         text(S("Status"), S("状态"), 20),
         text(S("Code"), S("备件编号")),
         text(S("Name"), S("备件名称")),
         text(S("Partno"), S("型号规格")),
         text(S("Manufactory"), S("制造厂商")),
         labelled(S("Brand"), 55, TFieldType::String),
         labelled(S("Unitx"), 56, TFieldType::String),
         labelled(S("S7"), 57, TFieldType::String),
         labelled(S("S8"), 58, TFieldType::String),
         quantity(S("LifeMonth"), S("使用寿命(月)")),
         stock(S("UsedMonth"), S("每月用量"), UsedMonth),
         Joined(quantity(S("StockPrice"), S("库存单价")), S("t.StockPrice")),
         Joined(MoneyFld(S("TheoryCost"), S("理论费用")),
                QStringLiteral("t.StockPrice*(%1)").arg(UsedMonth)),
         labelled(S("F1"), 59, TFieldType::Float),
         labelled(S("F2"), 60, TFieldType::Float),
         labelled(S("F3"), 61, TFieldType::Float),
         labelled(S("F4"), 62, TFieldType::Float),
         labelled(S("F5"), 63, TFieldType::Float),
         Fld(S("Remarks"), S("备注"), TFieldType::Memo),
         quantity(S("MinQty"), S("库存下限")),
         stock(S("FixedQty"), S("配件总量"), S("t.FixedQty")),
         stock(S("BuyingQty"), S("在途申购"), S("t.BuyingQty")),
         stock(S("UsedQty"), S("总消耗"), S("t.UsedQty")),
         stock(S("StockQty"), S("库存"), S("t.StockQty")),
         stock(S("MinQtyR"), S("库存警示"), S("p.F1"))});
    return desc;
}

const TCriteriaDesc &Parts::Criteria()
{
    using C = TCriterionDesc;
    // IsCata tests whether p.CataId is null (unclassified parts), CataCode selects the parts whose
    // category code starts with the given code, and Keyword searches all eight text columns at
    // once.
    static const TCriteriaDesc desc({
        {S("Id"), QString(), C::Equals, {S("p.Id")}},
        {S("IsCata"), QString(), C::NullTest, {S("p.CataId")}},
        {S("CataCode"), QString(), C::StartsWith, {S("c.Code")}},
        {S("Status"), S("状态"), C::Is, {S("p.Status")}},
        {S("Code"), S("备件编号"), C::Contains, {S("p.Code")}},
        {S("Name"), S("备件名称"), C::Contains, {S("p.Name")}},
        {S("PartNo"), S("型号规格"), C::Contains, {S("p.Partno")}},
        {S("Manufactory"), S("制造厂商"), C::Contains, {S("p.Manufactory")}},
        {S("Brand"), S("品牌"), C::Contains, {S("p.Brand")}},
        {S("Unitx"), S("单位"), C::Is, {S("p.Unitx")}},
        {S("S7"), S("字符型7"), C::Contains, {S("p.S7")}},
        {S("S8"), S("字符型8"), C::Contains, {S("p.S8")}},
        {S("Keyword"),
         S("关键字"),
         C::Keyword,
         {S("p.Code"), S("p.Name"), S("p.Partno"), S("p.Manufactory"), S("p.Brand"), S("p.Unitx"),
          S("p.S7"), S("p.S8")}},
        // "库存": applied by the part set itself (a code, not a column test); the windows offer
        // it as a choice box.
        {S("StockFlag"), QString(), C::Equals, {}},
    });
    return desc;
}

QString Parts::References(TDatabase &db, int partId)
{
    // The table names are fixed literals, so the %1 substitution only ever names one of these
    // tables.
    static const QList<QPair<const char *, const char16_t *>> referrers = {
        {"partappdl", u"申购单"},     {"partindl", u"入库单"},    {"partusedl", u"领料单"},
        {"partoutdl", u"出库单"},     {"equiparts", u"设备备件"}, {"Partfixs", u"备件安装"},
        {"Partrepairs", u"备件维修"}, {"repairspt", u"维修单"}};
    QStringList found;
    for (const auto &[table, caption] : referrers) {
        const int rows = db.Scalar(QStringLiteral("select count(*) from %1 where PartId=:Id")
                                       .arg(QLatin1String(table)),
                                   {DBParam(S("Id"), partId)})
                             .toInt();
        // Only tables with rows are listed: two inbound lines and one installation give "入库单 2 行,
        // 备件安装 1 行".
        if (rows > 0)
            found << QStringLiteral("%1 %2 行").arg(QString::fromUtf16(caption)).arg(rows);
    }
    // An empty string means no references, which is how onDelete lets the deletion go on.
    if (found.isEmpty())
        return QString();
    return QStringLiteral("\r\n备件已被使用(%1), 不能删除.\t").arg(found.join(S(", ")));
}

const TWorkflowDesc &Parts::Workflow()
{
    // Rights and the report group come from the Parts constants.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d;
        d.name = S("备件登记");
        d.table = &Table();
        d.from = PartsFrom;
        d.kind = TRecordKind::Record;
        d.createRight = NewRight;
        d.saveRight = EditRight;
        d.deleteRight = DeleteRight;
        d.listReportGroup = ListReportGroup;
        d.deleteQuestion = S("\r\n确定要删除备件记录吗?\t");
        // A part the bills or the equipment name stays: its history would point nowhere. Its
        // stock summary and documents go with it, so a later part taking the id starts clean.
        d.onDelete = [](TDatabase &db, const TRecord &part) {
            const QString refs = References(db, part.Id());
            // Throwing before either delete below leaves the stock summary and the files
            // untouched.
            if (!refs.isEmpty())
                throw EUserError(refs);
            const TDBParameters id{DBParam(S("Id"), part.Id())};
            db.ExecSQL(S("delete from partstock where PartId=:Id"), id);
            db.ExecSQL(S("delete from partfiles where PartId=:Id"), id);
        };
        return d;
    }();
    return desc;
}

const TTreeDesc &Parts::CataTree()
{
    static const TTreeDesc desc = [] {
        TTreeDesc d;
        // SlfId and PrtId are hidden columns of the tree table.
        d.table = TTableDesc(S("partscata"), S("c"),
                             {HiddenFld(S("Id")), text(S("Code"), S("编码"), 100),
                              text(S("Name"), S("分类名称")), text(S("Note"), S("备注"), 250),
                              HiddenFld(S("SlfId")), HiddenFld(S("PrtId"))});
        d.right = CataRight;
        d.caption = S("备件分类");
        d.parentLabel = S("上级分类");
        d.nameLabel = S("分类名称");
        d.editColumns = {S("Note")};
        d.noSelectionMessage = S("\r\n请选择分类...");
        d.lastNodeKey = LastCataKey;
        // The parts of a removed category become unclassified rather than naming a category
        // that no longer exists (and that a new category could later take over).
        d.onRemove = [](TDatabase &db, const TRecord &removed) {
            db.ExecSQL(S("update parts set CataId=null where CataId=:Id"),
                       {DBParam(S("Id"), removed.Id())});
        };
        // keptIds is inserted as a literal list, so any part whose category id is not among the
        // kept ones is cleared, whatever removed that category.
        d.afterRemove = [](TDatabase &db, const QString &keptIds) {
            db.ExecSQL(S("update parts set CataId=null where CataId is not null and CataId not in "
                         "(%1)")
                           .arg(keptIds));
        };
        return d;
    }();
    return desc;
}

const TTableDesc &Parts::FileTable()
{
    // FileData is not a column here, so the file contents are reached only through
    // TPartfileSet::Load.
    static const TTableDesc desc(S("partfiles"), S("f"),
                                 {HiddenFld(S("Id")), HiddenFld(S("PartId")),
                                  Fld(S("AddTime"), S("添加时间"), TFieldType::DateTime),
                                  text(S("FileName"), S("文件"), 250),
                                  text(S("Billman"), S("添加人"), 30),
                                  text(S("Remarks"), S("备注"), 250)});
    return desc;
}

// ---------------------------------------------------------------------------------------------

TPartWhere::TPartWhere(QObject *parent)
    : TCustomWhere(parent)
{
    Parts::Criteria().DeclareFields(*this);
}

TPartSet::TPartSet(QObject *parent)
    : TQuerySet(parent)
{
    Parts::Table().DeclareFields(*this);
}

namespace {
// A part without a stock row matches no stock-warning code 1 or 2: a comparison with a missing
// value is false.
QString stockCondition(int flag)
{
    // With StockQty 3, BuyingQty 5 and MinQty 6, BelowLimit matches (3 < 6) and
    // BelowLimitWithOrders does not (8 < 6 is false).
    switch (flag) {
    case Parts::BelowLimit:
        return S("t.StockQty < p.MinQty");
    case Parts::BelowLimitWithOrders:
        return S("t.StockQty + t.BuyingQty < p.MinQty");
    case Parts::OnOrder:
        return S("t.BuyingQty > 0");
    default:
        return QString();
    }
}
} // namespace

int TPartSet::Query(const TPartWhere &where)
{
    // The builder starts empty; the criteria go in first, then the stock condition, and only when
    // StockFlag is set and its code has a condition.
    TWhereBuilder builder;
    Parts::Criteria().Apply(where, builder);
    if (const TField *flag = where.FieldByName(S("StockFlag")); TCustomWhere::IsSet(flag, true))
        if (const QString c = stockCondition(flag->AsInteger()); !c.isEmpty())
            builder.Add(c);
    // builder.Where() supplies the leading where clause, or nothing when no condition was added.
    return OpenSql(S("select %1 from %2%3 order by p.Id")
                       .arg(Parts::Table().SelectList(), PartsFrom, builder.Where()),
                   builder.Params());
}

int TPartSet::QueryAll(int stockFlag)
{
    // Lists by stock code alone, without any criteria.
    const QString c = stockCondition(stockFlag);
    return OpenSql(
        S("select %1 from %2%3 order by p.Id")
            .arg(Parts::Table().SelectList(), PartsFrom, c.isEmpty() ? QString() : S(" where ") + c));
}

int TPartSet::CountStockFlag(int stockFlag)
{
    const QString c = stockCondition(stockFlag);
    // Joins only partstock, since the stock conditions refer only to p and t.
    return TDatabase::Instance()
        .Scalar(S("select count(*) from parts p left join partstock t on p.Id=t.PartId%1")
                    .arg(c.isEmpty() ? QString() : S(" where ") + c))
        .toInt();
}

TRecord TPartSet::LoadOne(int id)
{
    // Reads through the workflow, so the record has the same columns and joins as the part window.
    return TWorkflow(Parts::Workflow()).Read(id);
}

// ---------------------------------------------------------------------------------------------

int TPartfileSet::Add(int partId, const QString &filePath)
{
    QFile file(filePath);
    // The whole file is read into memory before the transaction; a file that cannot be opened
    // throws before anything is written.
    if (!file.open(QIODevice::ReadOnly))
        throw EUserError(S("\r\n无法读取文件 %1\t").arg(filePath));
    const QByteArray bytes = file.readAll();
    TDatabase &db = TDatabase::Instance();
    // Stamps the row with the server's time and the login name, not the client's clock.
    const QDateTime now = TBizOperator::ServerTime(db);
    const QString login = TBizOperator::LoginName();
    TTransaction tr(db);
    // InsertWithNewId hands in the new id; the lambda returns the rows affected. The path is
    // stored as an absolute path and Remarks starts as an empty string.
    const int id = db.InsertWithNewId(S("partfiles"), [&](int newId) {
        auto q = db.CreateCommand(
            S("insert into partfiles (Id, PartId, AddTime, FileName, FileData, Billman, Remarks) "
              "values (:Id, :PartId, :AddTime, :FileName, :FileData, :Billman, '')"));
        q->Bind(S("Id"), newId);
        q->Bind(S("PartId"), partId);
        q->Bind(S("AddTime"), now);
        q->Bind(S("FileName"), QFileInfo(filePath).absoluteFilePath());
        q->BindBlob(S("FileData"), bytes);
        q->Bind(S("Billman"), login);
        q->Exec();
        return q->RowsAffected();
    });
    // Nothing is committed if the insert throws, because the transaction never reaches this
    // commit.
    tr.commit();
    return id;
}

bool TPartfileSet::Delete(int id)
{
    // True only when exactly one row was removed; an unknown id gives false.
    return TDatabase::Instance().ExecSQL(S("delete from partfiles where Id=:Id"),
                                         {DBParam(S("Id"), id)}) == 1;
}

QByteArray TPartfileSet::Load(int id)
{
    auto q = TDatabase::Instance().CreateCommand(S("select FileData from partfiles where Id=:Id"));
    q->Bind(S("Id"), id);
    q->Exec();
    // An unknown id and an empty file both return an empty array.
    return q->Next() ? q->Blob(0) : QByteArray();
}

void TPartfileSet::SaveToFile(int id, const QString &path)
{
    QFile file(path);
    // Truncates an existing file; an unknown id therefore leaves an empty file at the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Load(id)) < 0)
        throw EUserError(S("\r\n无法写入文件 %1\t").arg(path));
}

QList<TPartfileCord> TPartfileSet::List(int partId)
{
    QList<TPartfileCord> files;
    // Lists file details without the blob, in id order.
    auto q = TDatabase::Instance().CreateCommand(
        S("select Id, FileName, AddTime, Billman from partfiles where PartId=:PartId order by Id"));
    q->Bind(S("PartId"), partId);
    q->Exec();
    while (q->Next())
        files << TPartfileCord{int(q->Int(0)), partId, q->Value(1).toString(),
                               q->Value(2).toDateTime(), q->Value(3).toString()};
    return files;
}
