#pragma once
// The spare-part master: the parts with their stock summary and category, the criteria of the
// parts list, the part record's workflow (rights 122 new, 123 change, 124 delete), the category
// tree on the shared tree set, and the documents of a part.

#include "Criteria.h"
#include "TreeSet.h"
#include "Workflow.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace Parts {
constexpr int NewRight = 122;
constexpr int EditRight = 123;
constexpr int DeleteRight = 124;
constexpr int ImportRight = 151;
constexpr int CataRight = 178;
constexpr int ListLayout = 112;
constexpr int PickLayout = 148;
constexpr int ListReportGroup = 108;
constexpr int StatusList = 107;  // the key-value list offering the part states
constexpr int LastCataKey = 121; // key-value entry: the category editor's last node

// The stock-warning codes of the criterion "库存".
enum TStockFlag { AnyStock = 0, BelowLimit = 1, BelowLimitWithOrders = 2, OnOrder = 3 };
// The choices in the order the combo box offers them (1, 2, 3, 0), with their codes.
QList<QPair<int, QString>> StockFlagChoices();

const TTableDesc &Table();
// What the list reads: the parts with their stock summary and category.
QString From();
const TCriteriaDesc &Criteria();
const TWorkflowDesc &Workflow();
const TTreeDesc &CataTree();
const TTableDesc &FileTable();

// What still refers to the part (bill lines, fitted parts, installations, repairs), as the
// sentence a refused deletion shows; empty when nothing does.
QString References(TDatabase &db, int partId);
} // namespace Parts

class TPartWhere : public TCustomWhere
{
    Q_OBJECT
public:
    explicit TPartWhere(QObject *parent = nullptr);
};

class TPartSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TPartSet(QObject *parent = nullptr);

    // The parts the criteria select (stock-warning code included), in id order.
    int Query(const TPartWhere &where);
    // Every part, for the picker (optionally only those with the stock-warning code).
    int QueryAll(int stockFlag = Parts::AnyStock);
    // One part with its stock and category; an empty record when there is none.
    static TRecord LoadOne(int id);
    // How many parts carry the stock-warning code (the desktop's notice).
    static int CountStockFlag(int stockFlag);
};

class TPartCataSet : public TTreeSet
{
    Q_OBJECT
public:
    explicit TPartCataSet(QObject *parent = nullptr)
        : TTreeSet(Parts::CataTree(), parent)
    {
    }
};

// A document of a part, as the card lists it.
struct TPartfileCord
{
    int Id = 0;
    int PartId = 0;
    QString FileName;
    QDateTime AddTime;
    QString Billman;
};

class TPartfileSet
{
public:
    // Stores the file's bytes under a new id with the server time and the operator; the new id.
    // Throws EUserError when the file cannot be read.
    static int Add(int partId, const QString &filePath);
    static bool Delete(int id);
    static QByteArray Load(int id);
    // Writes the document's bytes to the path; throws EUserError when it cannot.
    static void SaveToFile(int id, const QString &path);
    // The part's documents in the order they were added.
    static QList<TPartfileCord> List(int partId);
};
