/*
 * Describes the four part bill kinds, App, In, Use and Out, from one text table and a few per-kind
 * arrays, and hands them out through PartBills::Kind, which builds all four descriptors once. Each
 * descriptor carries header, line and line-list tables, bill and line criteria, the header-lines
 * wiring with its link to a source kind's lines, and a workflow whose audit recomputes part
 * quantities for every kind but Use. The free functions fill new bills and lines, detect duplicate
 * lines, find and confirm stock shortages of an Out bill, and count unaudited bills; TPartBill,
 * TPartBillWhere, TPartBillSet and TPartBillLineSet each run on the descriptor of their kind.
 */
#include "PartBills.h"

#include "Bizlay.h"
#include "Database.h"
#include "Globals.h"
#include "HeaderLines.h"
#include "Prompts.h"
#include "Stock.h"

#include <QStringList>
#include <array>

namespace {
using S = QString;
using PartBills::TKind;

// A text column of size 50 unless a size is given.
TFieldDesc text(const QString &column, const QString &label, int size = 50)
{
    return Fld(column, label, TFieldType::String, size);
}

TFieldDesc quantity(const QString &column, const QString &label)
{
    TFieldDesc f = Fld(column, label, TFieldType::Float);
    f.format = S("0.####");
    return f;
}

TFieldDesc joined(TFieldDesc f, const QString &expression)
{
    return Joined(std::move(f), expression);
}

// A part column of a line, read from the part (alias p).
TFieldDesc partColumn(const QString &column, const QString &partColumn, const QString &label,
                      int labelKey = -1, int size = 100)
{
    // labelKey stays -1 unless a key is passed; partColumns passes 55 to 58 for the brand, unit,
    // S7 and S8 columns and size 200 for the manufacturer.
    TFieldDesc f = joined(text(column, label, size), S("p.") + partColumn);
    f.labelKey = labelKey;
    return f;
}

QList<TFieldDesc> partColumns()
{
    // The same eight part columns LineFromPart and LineFromSource fill; both the line table and
    // the line list read them through the part alias p, so their from clauses must join parts as
    // p.
    return {partColumn(S("PartCode"), S("Code"), S("备件编号")),
            partColumn(S("PartName"), S("Name"), S("备件名称")),
            partColumn(S("PartNo"), S("Partno"), S("型号规格")),
            partColumn(S("PartFactory"), S("Manufactory"), S("制造厂商"), -1, 200),
            partColumn(S("PartBrand"), S("Brand"), S("品牌"), 55),
            partColumn(S("PartUnitx"), S("Unitx"), S("单位"), 56),
            partColumn(S("PartS7"), S("S7"), S("字符型7"), 57),
            partColumn(S("PartS8"), S("S8"), S("字符型8"), 58)};
}

// The direction shown as text; the captions of the bill list ("增加"/"减少") or of a line list.
QString directionCase(const QString &column, const QString &plus, const QString &minus)
{
    // For ("m.Inout", "增加", "减少") this yields "case m.Inout when 1 then '增加' when -1 then '减少'
    // else cast(m.Inout as varchar(12)) end": any other direction shows as its number, as
    // DirectionText also does.
    return S("case %1 when 1 then '%2' when -1 then '%3' else cast(%1 as varchar(12)) end")
        .arg(column, plus, minus);
}

// Texts of one kind; type is empty and typeList 0 for the kinds that do not move stock.
struct TKindText
{
    const char *className;
    const char16_t *caption, *title, *listCaption;
    const char *prefix, *header, *lines, *owner, *date, *number, *type;
    const char16_t *dateLabel, *lineDateLabel;
    int typeList;
};

// Read as Texts[kind] and Texts[*k.source], so the rows must follow TKind's values, as the
// per-kind arrays in describe must.
const TKindText Texts[PartBills::KindCount] = {
    {"TPartApp", u"备件申购", u"备件申购单", u"备件申购列表", "BJSG", "partapp", "partappdl", "AppId",
     "Appdate", "Appcode", "", u"申购日期", u"申购日期", 0},
    {"TPartIn", u"备件入库", u"备件入库单", u"备件入库列表", "BJNK", "partin", "partindl", "InId",
     "Indate", "Incode", "Intype", u"日期", u"入库日期", 116},
    {"TPartUse", u"备件领料", u"备件领料单", u"备件领料列表", "BJLG", "partuse", "partusedl", "UseId",
     "Appdate", "Appcode", "", u"领料日期", u"领用日期", 0},
    {"TPartOut", u"备件出库", u"备件出库单", u"备件出库列表", "BJCK", "partout", "partoutdl", "OutId",
     "Outdate", "Outcode", "Outype", u"出库日期", u"出库日期", 120},
};

// Fills k in place and stores the addresses of its own members (header, lines, lineList,
// headerLines) in its headerLines and workflows, so k must not be copied or moved afterwards.
void describe(PartBills::TKindDesc &k, TKind kind)
{
    const TKindText &t = Texts[kind];
    // In and Out move stock and carry prices and a direction; App and Use have neither.
    const bool stock = kind == PartBills::In || kind == PartBills::Out;
    k.kind = kind;
    k.caption = QString::fromUtf16(t.caption);
    k.title = QString::fromUtf16(t.title);
    k.listCaption = QString::fromUtf16(t.listCaption);
    k.prefix = QLatin1String(t.prefix);
    k.dateColumn = QLatin1String(t.date);
    k.numberColumn = QLatin1String(t.number);
    k.typeColumn = QLatin1String(t.type);
    k.typeList = t.typeList;
    k.ownerColumn = QLatin1String(t.owner);
    k.movesStock = stock;
    k.priced = stock;
    k.exitCaption = kind == PartBills::In ? S("返回") : S("退出");
    k.cancelQuestion = kind == PartBills::Use ? S("\r\n确定放弃所做的修改吗?\t")
                                              : S("\r\n确定要放弃所做的修改吗?\t");
    k.lineDateLabel = QString::fromUtf16(t.lineDateLabel);
    k.keywordLabel = kind == PartBills::App ? S("备件资料") : S("备件搜索");
    // Per-kind layout and report group numbers, indexed by kind in the same order as Texts.
    static const int linesLayouts[] = {165, 144, 167, 163};
    static const int listLayouts[] = {164, 203, 166, 162};
    static const int lineListLayouts[] = {263, 264, 266, 265};
    static const int billGroups[] = {147, 129, 148, 146};
    static const int listGroups[] = {158, 155, 157, 156};
    static const int lineListGroups[] = {169, 170, 172, 171};
    k.linesLayout = linesLayouts[kind];
    k.listLayout = listLayouts[kind];
    k.lineListLayout = lineListLayouts[kind];
    k.lineListReportGroup = lineListGroups[kind];
    // In takes its lines from App lines and Out from Use lines, each line keeping the source
    // line's dlId in its link column; App and Use instead record how much has gone in or out in
    // QtyIn or QtyOut.
    if (kind == PartBills::In) {
        k.source = PartBills::App;
        k.linkColumn = S("AppdlId");
    } else if (kind == PartBills::Out) {
        k.source = PartBills::Use;
        k.linkColumn = S("UsedlId");
    } else {
        k.openLinesLayout = kind == PartBills::App ? 168 : 169;
        k.quantityDoneColumn = kind == PartBills::App ? S("QtyIn") : S("QtyOut");
        k.progressLabel = kind == PartBills::App ? S("申购状态") : S("出库状态");
    }

    // The header.
    const QString headerTable = QLatin1String(t.header);
    QList<TFieldDesc> header{HiddenFld(S("Id")), text(S("Code"), S("NO"), 30),
                             Fld(k.dateColumn, QString::fromUtf16(t.dateLabel), TFieldType::Date),
                             text(k.numberColumn, S("单号"))};
    // Only stock bills carry a type, the hidden Inout direction and its caption column built from
    // it.
    if (stock) {
        header << text(k.typeColumn, S("类别")) << HiddenFld(S("Inout"))
               << joined(text(S("InoutText"), S("方向"), 12),
                         directionCase(S("m.Inout"), S("增加"), S("减少")));
    }
    // In shows its checker and check time with its own captions; the other three share one pair.
    const bool confirmCaptions = kind == PartBills::In;
    header << text(S("Handman"), S("经手人")) << text(S("Billman"), S("制单人"), 30)
           << Fld(S("BillTime"), S("制单时间"), TFieldType::DateTime)
           << text(S("Checkman"), confirmCaptions ? S("确认者") : S("审核人"), 30)
           << Fld(S("CheckTime"), confirmCaptions ? S("确认时间") : S("审核时间"), TFieldType::DateTime)
           << Fld(S("Notes"), S("备注"), TFieldType::Memo);
    k.header = TTableDesc(headerTable, S("m"), header);

    // The lines.
    const QString lineTable = QLatin1String(t.lines);
    // dlId is the line's key (passed as the id column below) and the owner column holds the
    // header's Id.
    QList<TFieldDesc> lines{HiddenFld(S("dlId")), HiddenFld(k.ownerColumn), HiddenFld(S("PartId"))};
    lines << partColumns() << quantity(S("Qty"), S("数量"));
    QString linesFrom = S("%1 d left join parts p on d.PartId=p.Id").arg(lineTable);
    if (stock) {
        TFieldDesc price = Fld(S("Price"), S("单价"), TFieldType::Float);
        price.format = S("0.####");
        TFieldDesc fund = Fld(S("Fund"), S("金额"), TFieldType::Float);
        fund.format = S("0.00");
        // Fund is not typed by hand on priced lines: ShapeLine recomputes it from Qty and Price.
        lines << price << fund;
    }
    lines << text(S("dlNote"), S("备注"), 250);
    if (stock) {
        const bool in = kind == PartBills::In;
        const QString sourceHeader = in ? S("partapp") : S("partuse");
        const QString sourceLines = in ? S("partappdl") : S("partusedl");
        const QString sourceOwner = in ? S("AppId") : S("UseId");
        lines << HiddenFld(k.linkColumn)
              << joined(text(in ? S("Appcode") : S("Usecode"), in ? S("申购单号") : S("领料单号"), 30),
                        S("s.Code"));
        // For In this makes "partindl d left join parts p on d.PartId=p.Id left join partappdl l
        // on l.dlId=d.AppdlId left join partapp s on s.Id=l.AppId", so Appcode shows the source
        // bill's code.
        linesFrom += S(" left join %1 l on l.dlId=d.%2 left join %3 s on s.Id=l.%4")
                         .arg(sourceLines, k.linkColumn, sourceHeader, sourceOwner);
    }
    k.lines = TTableDesc(lineTable, S("d"), lines, S("dlId"));

    // The line list.
    QList<TFieldDesc> list;
    // Stock line lists join the header as m with an inner join, so a header without lines lists
    // nothing.
    if (stock) {
        const bool in = kind == PartBills::In;
        list << joined(HiddenFld(S("Id")), S("m.Id")) << joined(HiddenFld(S("dlId")), S("d.dlId"))
             << joined(HiddenFld(S("PartId")), S("d.PartId"))
             << joined(Fld(k.dateColumn, k.lineDateLabel, TFieldType::Date), S("m.") + k.dateColumn)
             << joined(text(S("Code"), S("编号"), 30), S("m.Code"))
             << joined(text(k.typeColumn, S("类别")), S("m.") + k.typeColumn)
             << joined(text(k.numberColumn, S("单号")), S("m.") + k.numberColumn)
             << joined(text(S("InoutText"), S("方向"), 12),
                       directionCase(S("m.Inout"), in ? S("入库") : S("出库"), S("退库")))
             << joined(text(S("Handman"), S("经手人")), S("m.Handman"))
             << joined(text(S("Billman"), S("制单人"), 30), S("m.Billman"))
             << joined(Fld(S("BillTime"), S("制单时间"), TFieldType::DateTime), S("m.BillTime"))
             << joined(text(S("Notes"), S("备注"), 250), S("m.Notes"));
        // Part columns follow the header columns, then the line's quantity, price, fund and note.
        list << partColumns();
        list << joined(quantity(S("Qty"), S("数量")), S("d.Qty"))
             << joined(quantity(S("Price"), S("单价")), S("d.Price"))
             << joined(MoneyFld(S("Fund"), S("金额")), S("d.Fund"))
             << joined(text(S("dlNote"), S("细表备注"), 250), S("d.dlNote"));
        k.lineListFrom = S("%1 m join %2 d on m.Id=d.%3 left join parts p on d.PartId=p.Id")
                             .arg(headerTable, lineTable, k.ownerColumn);
    } else {
        const bool app = kind == PartBills::App;
        // App and Use line lists read the lines from the line table name with "2" appended, e.g.
        // partappdl2, with the header as a; the row's Id is the owning bill's id, not the line's.
        list << joined(HiddenFld(S("Id")), S("d.") + k.ownerColumn)
             << joined(text(S("Code"), S("编号"), 30), S("a.Code"))
             << joined(Fld(S("Appdate"), app ? S("申购日期") : S("领料日期"), TFieldType::Date),
                       S("a.Appdate"))
             << joined(text(S("Appcode"), app ? S("申购单号") : S("领料单号")), S("a.Appcode"))
             << joined(text(S("Handman"), S("经手人")), S("a.Handman"))
             << joined(HiddenFld(S("dlId")), S("d.dlId"))
             << joined(HiddenFld(S("PartId")), S("d.PartId"));
        list << partColumns();
        list << joined(quantity(S("Qty"), app ? S("申购数量") : S("领料数量")), S("d.Qty"))
             << joined(quantity(k.quantityDoneColumn, app ? S("入库数量") : S("出库数量")),
                       S("d.") + k.quantityDoneColumn)
             << joined(text(S("dlNote"), S("备注"), 250), S("d.dlNote"));
        k.lineListFrom = S("%1 d left join %2 a on d.%3=a.Id left join parts p on p.Id=d.PartId")
                             .arg(lineTable + S("2"), headerTable, k.ownerColumn);
    }
    // The line list has no alias of its own: every field carries its own joined expression.
    k.lineList = TTableDesc(lineTable, QString(), list);

    k.headerLines.header = &k.header;
    k.headerLines.lines = &k.lines;
    k.headerLines.ownerColumn = k.ownerColumn;
    k.headerLines.linesFrom = linesFrom;
    // Only priced kinds reshape each line, so App and Use lines keep no Fund.
    if (k.priced)
        k.headerLines.prepareLine = &PartBills::ShapeLine;
    // Only In and Out have a link; the refusal text names the source kind's title, e.g. App's for
    // an In bill.
    if (!k.linkColumn.isEmpty())
        k.headerLines.link =
            THeaderLinesDesc::TLink{k.linkColumn, QLatin1String(Texts[*k.source].lines), S("dlId"),
                                    S("\r\n%1的明细已经被删除, 不能保存\t")
                                        .arg(QString::fromUtf16(Texts[*k.source].title))};
    // The referrer names the table and column that point back at this kind's lines, with the
    // refusal text for deleting such a line.
    if (kind == PartBills::App)
        k.headerLines.referrer = THeaderLinesDesc::TReferrer{
            S("partindl"), S("AppdlId"), S("\r\n申购明细已经入库, 不能删除\t")};
    else if (kind == PartBills::Use)
        k.headerLines.referrer = THeaderLinesDesc::TReferrer{
            S("partoutdl"), S("UsedlId"), S("\r\n领料明细已经出库, 不能删除\t")};

    // The workflow: the business layer's row of the kind, its tables and its statements.
    TWorkflowDesc &w = k.workflow;
    // Starts from the business layer's row of the kind's class name, then sets the name, tables,
    // joins, report groups and code prefix.
    w = Bizlay::Describe(QLatin1String(t.className));
    w.name = k.caption;
    w.table = &k.header;
    w.from = headerTable + S(" m");
    w.lines = &k.headerLines;
    w.billReportGroup = billGroups[kind];
    w.listReportGroup = listGroups[kind];
    w.codePrefix = QLatin1String(t.prefix);
    // Use bills get no hook; for the others the hook always returns true, so it never fails the
    // toggle.
    if (kind != PartBills::Use) {
        // The audit state written in this transaction is what the recomputation reads.
        w.onToggle = [kind](TDatabase &db, const TRecord &bill, TWorkflowStep, bool) {
            // The bill's distinct part ids; only In and Out recompute stock, while App, In and Out
            // all recompute the buying quantity of those parts.
            const QList<int> parts = PartBills::PartsOf(db, kind, bill.Id());
            if (PartBills::Kind(kind).movesStock)
                TStock::RecalcStock(db, parts);
            TStock::RecalcBuyingQty(db, parts);
            return true;
        };
    }
    // Copied once w is complete, so the line list shares w's rights and lines but drops the hook
    // and the code prefix and uses its own table, name and report group.
    k.lineListWorkflow = w;
    k.lineListWorkflow.name = k.listCaption;
    k.lineListWorkflow.table = &k.lineList;
    k.lineListWorkflow.viewRight = 0; // the line lists open for everyone
    k.lineListWorkflow.listReportGroup = k.lineListReportGroup;
    k.lineListWorkflow.onToggle = nullptr;
    k.lineListWorkflow.codePrefix.clear();

    // The criteria.
    using C = TCriterionDesc;
    // Bill criteria test the header's own date column, e.g. m.Indate for In.
    const QString date = S("m.") + k.dateColumn;
    k.billCriteria = TCriteriaDesc({
        {S("Id"), QString(), C::Equals, {S("m.Id")}},
        {S("Date1"), S("日期"), C::DateFrom, {date}},
        {S("Date2"), S("截止"), C::DateTo, {date}},
        {S("Checked"), QString(), C::NullTest, {S("m.CheckTime")}},
    });
    // Stock line lists date lines by their header m; the others by the header alias a, whose
    // Appdate is the date of App and Use alike.
    const QString lineDate = stock ? date : S("a.Appdate");
    // Stock line lists search all eight part columns; App and Use lines only the code, name and
    // model.
    const QStringList keywordColumns =
        stock ? QStringList{S("p.Code"), S("p.Name"), S("p.Partno"), S("p.Manufactory"),
                            S("p.Brand"), S("p.Unitx"), S("p.S7"), S("p.S8")}
              : QStringList{S("p.Code"), S("p.Name"), S("p.Partno")};
    // The Id criterion tests the same expression each line list exposes as Id, m.Id or the line's
    // owner column.
    k.lineCriteria = TCriteriaDesc({
        {S("Id"), QString(), C::Equals, {stock ? S("m.Id") : S("d.") + k.ownerColumn}},
        {S("PartId"), QString(), C::Equals, {S("d.PartId")}},
        {S("Date1"), k.lineDateLabel, C::DateFrom, {lineDate}},
        {S("Date2"), S("截止日期"), C::DateTo, {lineDate}},
        {S("PartKeyword"), k.keywordLabel, C::Keyword, keywordColumns},
        // The progress code, applied by the line set (a code, not a column test).
        {S("Progress"), QString(), C::Equals, {}},
    });
}
} // namespace

// kind must lie in 0 to KindCount-1.
const PartBills::TKindDesc &PartBills::Kind(TKind kind)
{
    // Built in place once: the descriptors point into each other.
    static const std::array<TKindDesc, KindCount> *kinds = [] {
        // The array is allocated once and never moved or freed, so the addresses describe stores
        // stay valid; the static's initialisation runs the lambda only once.
        auto *all = new std::array<TKindDesc, KindCount>;
        for (int i = 0; i < KindCount; ++i)
            describe((*all)[size_t(i)], TKind(i));
        return all;
    }();
    return (*kinds)[size_t(kind)];
}

void PartBills::ShapeLine(TRecord &line)
{
    // E.g. Qty 3 and Price 2.5 give Fund TStock::RoundFund(7.5).
    const double qty = line.AsFloat(S("Qty"));
    const double price = line.AsFloat(S("Price"));
    line.SetValue(S("Fund"), TStock::RoundFund(qty * price));
}

void PartBills::FillNew(TKind kind, TRecord &bill)
{
    // The bill date is taken from BillTime when that is valid, else from the current time; stock
    // bills start with direction 1.
    const QDateTime made = bill.AsDateTime(S("BillTime"));
    bill.SetValue(Kind(kind).dateColumn, (made.isValid() ? made : QDateTime::currentDateTime()).date());
    if (Kind(kind).movesStock)
        bill.SetValue(S("Inout"), 1);
}

TRecord PartBills::LineFromPart(TKind kind, const TRecord &part)
{
    const TKindDesc &k = Kind(kind);
    // The line is built on the kind's line table; priced kinds start with zero quantity, price and
    // fund, while App and Use lines leave Qty unset.
    TRecord line(&k.lines);
    line.SetValue(S("dlId"), 0);
    line.SetValue(S("PartId"), part.Id());
    const std::pair<const char *, const char *> columns[] = {
        {"PartCode", "Code"},   {"PartName", "Name"},   {"PartNo", "Partno"},
        {"PartFactory", "Manufactory"}, {"PartBrand", "Brand"}, {"PartUnitx", "Unitx"},
        {"PartS7", "S7"},       {"PartS8", "S8"}};
    for (const auto &[to, from] : columns)
        line.SetValue(QLatin1String(to), part.Value(QLatin1String(from)));
    if (k.priced) {
        line.SetValue(S("Qty"), 0);
        line.SetValue(S("Price"), 0);
        line.SetValue(S("Fund"), 0);
    }
    return line;
}

TRecord PartBills::LineFromSource(TKind kind, const TRecord &sourceLine)
{
    const TKindDesc &k = Kind(kind);
    TRecord line(&k.lines);
    line.SetValue(S("dlId"), 0);
    // Part columns and Qty come straight from the source line; price and fund start at zero.
    for (const char *column : {"PartId", "PartCode", "PartName", "PartNo", "PartFactory",
                               "PartBrand", "PartUnitx", "PartS7", "PartS8", "Qty"})
        line.SetValue(QLatin1String(column), sourceLine.Value(QLatin1String(column)));
    line.SetValue(S("Price"), 0);
    line.SetValue(S("Fund"), 0);
    // The source line's dlId goes into the kind's link column, which is AppdlId for In and UsedlId
    // for Out.
    line.SetValue(k.linkColumn, sourceLine.Value(S("dlId")));
    // The source line's Code is its bill's code; In stores it as Appcode and any other kind as
    // Usecode.
    line.SetValue(kind == In ? S("Appcode") : S("Usecode"), sourceLine.Value(S("Code")));
    return line;
}

bool PartBills::HasLine(TKind kind, const QList<TRecord> &lines, const TRecord &line)
{
    // Two lines match on equal PartId and equal link, a missing or null link counting as 0: an App
    // bill refuses the same part twice, while an In bill may take one part from two different App
    // lines.
    const QString link = Kind(kind).linkColumn;
    const auto linkOf = [&link](const TRecord &r) {
        return link.isEmpty() || r.IsNull(link) ? 0 : r.AsInteger(link);
    };
    for (const TRecord &l : lines)
        if (l.AsInteger(S("PartId")) == line.AsInteger(S("PartId")) && linkOf(l) == linkOf(line))
            return true;
    return false;
}

QString PartBills::DuplicateLineRefusal()
{
    return S("您已经选择了该备件, 请重新选择.");
}

QString PartBills::DirectionText(TKind kind, const QVariant &inout, bool lineList)
{
    // A null or invalid direction shows nothing.
    if (inout.isNull() || !inout.isValid())
        return {};
    const int value = inout.toInt();
    // 1 gives the bill list's increase text, or on a line list In's or Out's own text; -1 gives
    // the decrease or return text; any other value shows its number.
    if (value == 1)
        return !lineList ? S("增加") : kind == In ? S("入库") : S("出库");
    if (value == -1)
        return !lineList ? S("减少") : S("退库");
    return QString::number(value);
}

QList<int> PartBills::PartsOf(TDatabase &db, TKind kind, int billId)
{
    const TKindDesc &k = Kind(kind);
    QList<int> parts;
    // The bill's distinct non-null part ids, ascending; empty when it has no lines.
    auto q = db.CreateCommand(S("select distinct PartId from %1 where %2=:Id and PartId is not null "
                                "order by PartId")
                                  .arg(k.lines.Table(), k.ownerColumn));
    q->Bind(S("Id"), billId);
    q->Exec();
    while (q->Next())
        parts << int(q->Int(0));
    return parts;
}

QList<PartBills::TShortage> PartBills::Shortages(TDatabase &db, int outBillId)
{
    // What the audit takes out of each part (a return to the store, direction -1, takes nothing)
    // against its stock now; a part without a stock row has none.
    auto q = db.CreateCommand(S("select p.Code, p.Name, coalesce(t.StockQty, 0) as Stock, "
                                "sum(d.Qty * m.Inout) as Taken "
                                "from partoutdl d join partout m on m.Id=d.OutId "
                                "join parts p on p.Id=d.PartId "
                                "left join partstock t on t.PartId=d.PartId "
                                "where d.OutId=:Id "
                                "group by d.PartId, p.Code, p.Name, t.StockQty "
                                "order by min(d.dlId)"));
    q->Bind(S("Id"), outBillId);
    q->Exec();
    QList<TShortage> shortages;
    while (q->Next()) {
        // The part is shown as code and name joined by a space and trimmed, so a part without a
        // name shows only its code.
        const TShortage s{QStringList{q->Value(0).toString(), q->Value(1).toString()}
                              .join(QLatin1Char(' '))
                              .trimmed(),
                          q->Float(2), q->Float(3)};
        // Only parts the bill takes out are checked; the 1e-9 margin keeps a sum equal to the
        // stock from counting, e.g. stock 5 and taken 5 pass while stock 4 and taken 5 are listed.
        if (s.taken > 0 && s.taken > s.stock + 1e-9)
            shortages << s;
    }
    return shortages;
}

bool PartBills::ConfirmShortages(TDatabase &db, int outBillId)
{
    // Up to 15 significant digits, so 2.5 shows as "2.5" and 3 as "3".
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    // One question per shortage with No as the default; the first answer other than Yes returns
    // false, and with no shortages the result is true.
    for (const TShortage &s : Shortages(db, outBillId))
        if (Prompts().Message(TPromptKind::Question, Globals::AppTitle(),
                              S("库存不足: 备件 %1 库存 %2, 出库 %3, 是否继续?")
                                  .arg(s.part, number(s.stock), number(s.taken)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return false;
    return true;
}

int PartBills::UnauditedCount(TKind kind)
{
    // Counts every header row of the kind with no CheckTime, with no other filter.
    return TDatabase::Instance()
        .Scalar(S("select count(*) from %1 where CheckTime is null").arg(Kind(kind).header.Table()))
        .toInt();
}

// ---------------------------------------------------------------------------------------------

TPartBill::TPartBill(PartBills::TKind kind, TDatabase &db)
    : TWorkflow(PartBills::Kind(kind).workflow, db), m_kind(kind)
{}

TRecord TPartBill::NewBill() const
{
    // A new record of the workflow's table with the bill date and, for stock bills, the direction
    // filled.
    TRecord bill = NewRecord();
    PartBills::FillNew(m_kind, bill);
    return bill;
}

THeaderLinesRecord TPartBill::LoadBill(int id) const
{
    THeaderLinesRecord r;
    r.header = Read(id);
    // Lines are loaded only when the header came back with columns.
    if (!r.header.Columns().isEmpty())
        r.lines = THeaderLinesStore(PartBills::Kind(m_kind).headerLines).Load(id).lines;
    return r;
}

TPartBillWhere::TPartBillWhere(PartBills::TKind kind, bool lines, QObject *parent)
    : TCustomWhere(parent), m_kind(kind), m_lines(lines)
{
    // A line where declares the line criteria's fields, a bill where the bill criteria's.
    const PartBills::TKindDesc &k = PartBills::Kind(kind);
    (lines ? k.lineCriteria : k.billCriteria).DeclareFields(*this);
}

TPartBillSet::TPartBillSet(PartBills::TKind kind, QObject *parent) : TQuerySet(parent), m_kind(kind)
{
    PartBills::Kind(kind).header.DeclareFields(*this);
}

int TPartBillSet::Query(const TPartBillWhere &where, bool unauditedOnly)
{
    const PartBills::TKindDesc &k = PartBills::Kind(m_kind);
    TWhereBuilder builder;
    // The kind's bill criteria filter the header, unauditedOnly adds the null CheckTime test, and
    // bills come in id order.
    k.billCriteria.Apply(where, builder);
    if (unauditedOnly)
        builder.Add(S("m.CheckTime is null"));
    return OpenSql(S("select %1 from %2%3 order by m.Id")
                       .arg(k.header.SelectList(), k.workflow.from, builder.Where()),
                   builder.Params());
}

TPartBillLineSet::TPartBillLineSet(PartBills::TKind kind, QObject *parent)
    : TQuerySet(parent), m_kind(kind)
{
    PartBills::Kind(kind).lineList.DeclareFields(*this);
}

int TPartBillLineSet::Query(const TPartBillWhere &where)
{
    const PartBills::TKindDesc &k = PartBills::Kind(m_kind);
    TWhereBuilder builder;
    k.lineCriteria.Apply(where, builder);
    // Only App and Use track progress. With Qty 10: done 4 or null is Pending, done 10 or 12 is
    // Done, and done 12 is also Exceeded; any other code adds no test.
    if (!k.quantityDoneColumn.isEmpty()) {
        const QString done = S("d.") + k.quantityDoneColumn;
        switch (where.FieldByName(S("Progress"))->AsInteger()) {
        case PartBills::Pending: builder.Add(S("(d.Qty>%1 or %1 is null)").arg(done)); break;
        case PartBills::Done: builder.Add(S("d.Qty<=%1").arg(done)); break;
        case PartBills::Exceeded: builder.Add(S("d.Qty<%1").arg(done)); break;
        default: break;
        }
    }
    return run(builder);
}

int TPartBillLineSet::QueryOpen()
{
    // A fresh line where with only Progress set, so every open line of the kind is listed.
    TPartBillWhere where(m_kind, true);
    where.FieldByName(S("Progress"))->SetValue(int(PartBills::Pending));
    return Query(where);
}

int TPartBillLineSet::run(const TWhereBuilder &builder)
{
    const PartBills::TKindDesc &k = PartBills::Kind(m_kind);
    // Stock line lists are ordered by header id, the others by owner column, then by line id
    // within a bill.
    return OpenSql(S("select %1 from %2%3 order by %4, %5")
                       .arg(k.lineList.SelectList(), k.lineListFrom, builder.Where(),
                            k.movesStock ? S("m.Id") : S("d.") + k.ownerColumn, S("d.dlId")),
                   builder.Params());
}
