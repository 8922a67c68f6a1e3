#pragma once
// The store's four kinds of bill: purchase applications (partapp), inbound bills (partin), use
// requisitions (partuse) and outbound bills (partout), each a header with lines. They are four
// descriptors of one machinery — the header-and-lines store, the workflow steps and the shared
// list and criteria sets — and differ only in their tables, captions, rights, layouts and report
// groups, and in what an audit recomputes:
//
//   - an inbound or outbound bill's audit (or its withdrawal) recomputes the stock and the
//     quantity on order of every part on the bill from all audited bills;
//   - an application's recomputes the quantity on order;
//   - a use bill is the request outbound bills fulfil and moves nothing.
//
// An inbound line may point at the application line it fulfils (AppdlId), an outbound line at the
// use line (UsedlId); such application and use lines, and their bills, are kept while pointed at.

#include "Criteria.h"
#include "Workflow.h"

#include <QDateTime>
#include <optional>

namespace PartBills {

enum TKind { App = 0, In = 1, Use = 2, Out = 3 };
constexpr int KindCount = 4;

constexpr int HandmanList = 114; // key-value list of the handlers, every kind

// Progress of an application or use line ("申购状态", "出库状态").
enum TProgress { AnyProgress = 0, Pending = 1, Done = 2, Exceeded = 3 };

struct TKindDesc
{
    TKind kind = App;
    QString caption;     // "备件入库": the bill window's caption
    QString title;       // "备件入库单"
    QString listCaption; // "备件入库列表"
    QString prefix;      // "BJNK": the bill number's
    QString dateColumn;   // "Indate"
    QString numberColumn; // "Incode": the paper form's number ("单号")
    QString typeColumn;   // "Intype"; empty for applications and use bills
    int typeList = 0;     // the key-value list of the types (116, 120)
    QString ownerColumn;  // the lines' bill column ("InId")
    QString linkColumn;   // "AppdlId" / "UsedlId": the source line fulfilled; empty: none
    QString quantityDoneColumn; // "QtyIn" / "QtyOut" of the line list of applications / uses
    bool movesStock = false;    // inbound and outbound: audits recompute the stock
    bool priced = false;        // lines with price and amount
    std::optional<TKind> source; // the kind whose open lines an inbound / outbound line takes
    QString exitCaption;         // "返回" (inbound) / "退出"
    QString cancelQuestion;

    int linesLayout = 0;     // the bill window's line grid
    int listLayout = 0;      // the bill list
    int lineListLayout = 0;  // the line list
    int openLinesLayout = 0; // the open lines in the line-pick window of the kind they feed
    int lineListReportGroup = 0;

    QString lineDateLabel; // "入库日期": the line list's start date
    QString keywordLabel;  // "备件资料" / "备件搜索"
    QString progressLabel; // "申购状态" / "出库状态"; empty: the line list has none

    TTableDesc header;    // the header with the direction as text
    TTableDesc lines;     // the lines with the part's columns and the source bill's number
    TTableDesc lineList;  // a row of the line list: the line with its bill and part
    THeaderLinesDesc headerLines;
    TWorkflowDesc workflow;         // the bill, and the bill list (right 查阅, its report group)
    TWorkflowDesc lineListWorkflow; // the line list: no right of its own, its report group
    TCriteriaDesc billCriteria;
    TCriteriaDesc lineCriteria;
    QString lineListFrom;
};

const TKindDesc &Kind(TKind kind);

// The amount of a priced line: quantity × price rounded half away from zero to the cent.
void ShapeLine(TRecord &line);
// What a new bill starts with besides the maker: the bill date of the server's day, direction 1.
void FillNew(TKind kind, TRecord &bill);
// A new line of the part (a record of the part set), no quantity, no link.
TRecord LineFromPart(TKind kind, const TRecord &part);
// A new inbound / outbound line fulfilling an open line of the source kind (a row of that kind's
// line list): its part, the quantity still asked for, the link and the source bill's number.
TRecord LineFromSource(TKind kind, const TRecord &sourceLine);
// A bill holds one line per part and link (no link counting as one link).
bool HasLine(TKind kind, const QList<TRecord> &lines, const TRecord &line);
QString DuplicateLineRefusal();
// "增加"/"减少" (bill list) or "入库"/"退库", "出库"/"退库" (line lists); another value as the number.
QString DirectionText(TKind kind, const QVariant &inout, bool lineList);
// The distinct parts of a bill's lines.
QList<int> PartsOf(TDatabase &db, TKind kind, int billId);
// Bills of the kind waiting for their audit.
int UnauditedCount(TKind kind);

// A part an outbound bill takes more of than the store holds.
struct TShortage
{
    QString part; // its code and name
    double stock = 0;
    double taken = 0;
};
// The parts of the outbound bill whose stock its audit would take below zero, in line order.
QList<TShortage> Shortages(TDatabase &db, int outBillId);
// Asks "库存不足: 备件 X 库存 7, 出库 20, 是否继续?" for each of them; false at the first no.
bool ConfirmShortages(TDatabase &db, int outBillId);

} // namespace PartBills

// The business commands of one kind: rights, the maker and auditor rules, the audit's
// recomputation, navigation.
class TPartBill : public TWorkflow
{
public:
    explicit TPartBill(PartBills::TKind kind, TDatabase &db = TDatabase::Instance());
    PartBills::TKind Kind() const { return m_kind; }
    // A blank bill (right 制单): the workflow's record with the kind's starting values.
    TRecord NewBill() const;
    // The bill's header (with its direction text) and its lines; an empty header when there is
    // none.
    THeaderLinesRecord LoadBill(int id) const;

private:
    PartBills::TKind m_kind;
};

class TPartApp : public TPartBill
{
public:
    explicit TPartApp(TDatabase &db = TDatabase::Instance()) : TPartBill(PartBills::App, db) {}
};
class TPartIn : public TPartBill
{
public:
    explicit TPartIn(TDatabase &db = TDatabase::Instance()) : TPartBill(PartBills::In, db) {}
};
class TPartUse : public TPartBill
{
public:
    explicit TPartUse(TDatabase &db = TDatabase::Instance()) : TPartBill(PartBills::Use, db) {}
};
class TPartOut : public TPartBill
{
public:
    explicit TPartOut(TDatabase &db = TDatabase::Instance()) : TPartBill(PartBills::Out, db) {}
};

// The criteria of a bill list (lines false) or a line list (lines true).
class TPartBillWhere : public TCustomWhere
{
    Q_OBJECT
public:
    TPartBillWhere(PartBills::TKind kind, bool lines, QObject *parent = nullptr);
    PartBills::TKind Kind() const { return m_kind; }
    bool Lines() const { return m_lines; }

private:
    PartBills::TKind m_kind;
    bool m_lines;
};

// A bill list: the headers the criteria select, in id order.
class TPartBillSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TPartBillSet(PartBills::TKind kind, QObject *parent = nullptr);
    // unauditedOnly: only the bills waiting for their audit (the desktop's and "查找"'s list).
    int Query(const TPartBillWhere &where, bool unauditedOnly = false);

private:
    PartBills::TKind m_kind;
};

// A line list: lines with their bill and part (inbound and outbound), or application and use lines
// with the quantity received or issued against them so far.
class TPartBillLineSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TPartBillLineSet(PartBills::TKind kind, QObject *parent = nullptr);
    int Query(const TPartBillWhere &where);
    // The application or use lines still open (progress 1), for the line-pick window.
    int QueryOpen();

private:
    int run(const TWhereBuilder &builder);
    PartBills::TKind m_kind;
};
