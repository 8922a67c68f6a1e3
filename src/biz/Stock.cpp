/*
 * Recomputes the partstock figures for a list of parts from their sources. Each Recalc opens a
 * TTransaction on the given database and splits the ids into sorted, distinct chunks. For each
 * chunk it locks the parts' rows on PostgreSQL, reads sums per part with sumsByPart, and upserts
 * one partstock row for every id in the chunk. A part with no source lines therefore gets 0 rather
 * than keeping an old figure. Round supplies the decimal rounding applied to every stored figure.
 */
#include "Stock.h"

#include "Database.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Ids travel in the statement text in chunks: they are integers of ours, never typed text.
constexpr int ChunkSize = 500;

// Sorting lets unique drop duplicates and gives lockParts its id order. For example, {7,3,7}
// becomes {3,7}, and 1200 ids make chunks of 500, 500 and 200. An empty list gives no chunks, so
// nothing is written.
QList<QList<int>> chunksOf(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QList<QList<int>> chunks;
    for (int i = 0; i < ids.size(); i += ChunkSize)
        chunks << ids.mid(i, ChunkSize);
    return chunks;
}

// Produces the text of an in-list, for example {3,7} gives "3,7".
QString idList(const QList<int> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Locks the parts' rows in id order for the rest of the transaction. Every recomputation takes
// its locks in the same order, so two of them wait for each other instead of deadlocking, and
// the later one reads the bills as the earlier one committed them.
void lockParts(TDatabase &db, const QList<int> &ids)
{
    if (!db.IsPostgres())
        return;
    auto q = db.CreateCommand(
        QStringLiteral("select Id from parts where Id in (%1) order by Id for update")
            .arg(idList(ids)));
    q->Exec();
    // The rows are stepped through to the end; their values are not used.
    while (q->Next()) {
    }
}

struct TSums
{
    double a = 0;
    double b = 0;
};

// Per part the statement's first and second sum (null read as 0); the statement's first column is
// the part's id.
QHash<int, TSums> sumsByPart(TDatabase &db, const QString &sql)
{
    QHash<int, TSums> sums;
    auto q = db.CreateCommand(sql);
    q->Exec();
    // Statements with only an id and one sum leave b at 0.
    const bool two = q->ColumnCount() > 2;
    while (q->Next()) {
        // A part seen for the first time starts at zero, and repeated ids add up.
        TSums &s = sums[int(q->Int(0))];
        s.a += q->IsNull(1) ? 0 : q->Float(1);
        if (two)
            s.b += q->IsNull(2) ? 0 : q->Float(2);
    }
    return sums;
}

// The audited lines of a kind of bill, summed per part with the bill's direction.
QString billSums(const QString &lines, const QString &bills, const QString &billKey,
                 const QString &ids, const QString &extra = QString())
{
    // Each line's quantity and fund are multiplied by its bill's Inout before summing; only lines
    // of audited bills count.
    return QStringLiteral("select d.PartId, sum(d.Qty*m.Inout), sum(d.Fund*m.Inout) from %1 d "
                          "join %2 m on d.%3=m.Id where d.PartId in (%4) and m.CheckTime is not "
                          "null%5 group by d.PartId")
        .arg(lines, bills, billKey, ids, extra);
}
} // namespace

double TStock::Round(double value, int places)
{
    // Infinite, NaN and zero values all give 0.
    if (!std::isfinite(value) || value == 0)
        return 0;
    // The value's 15 significant digits are its decimal reading; binary noise lies below them.
    char text[32];
    // One digit before the point and 14 after make 15 significant digits. For example, 2.675
    // prints as 2.67500000000000e+00, so digits is 267500000000000 and exponent is 0.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    qint64 digits = 0;
    const char *p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + (*p - '0');
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = digits * 10^(exponent - 14); scaled to the places kept: digits * 10^shift.
    const int shift = exponent - 14 + places;
    // For example, 1.5e20 with 2 places gives a shift of 8: no digit lies below the kept places,
    // so the value is returned unchanged.
    if (shift >= 0)
        return value; // no digit below the places kept
    // Here the divisor would exceed every 15-digit value, so the result is 0 anyway. For example,
    // 0.1+0.2-0.3 (about 5.55e-17) with 2 places gives a shift of -29. Stopping here also keeps
    // divisor within qint64.
    if (shift < -15)
        return 0;
    qint64 divisor = 1;
    for (int i = 0; i < -shift; ++i)
        divisor *= 10;
    qint64 kept = digits / divisor;
    // With 2.675 and 2 places, the shift is -12: kept is 267, the remainder 500000000000 doubled
    // reaches the divisor, so kept becomes 268 and the result is 2.68. Digits came from the
    // absolute value, so ties round away from zero.
    if ((digits % divisor) * 2 >= divisor)
        ++kept;
    double scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    const double rounded = double(kept) / scale;
    return value < 0 ? -rounded : rounded;
}

void TStock::RecalcStock(TDatabase &db, const QList<int> &partIds)
{
    TTransaction tr(db);
    for (const QList<int> &chunk : chunksOf(partIds)) {
        lockParts(db, chunk);
        const QString ids = idList(chunk);
        const QHash<int, TSums> in =
            sumsByPart(db, billSums(QStringLiteral("partindl"), QStringLiteral("partin"),
                                    QStringLiteral("InId"), ids));
        const QHash<int, TSums> out =
            sumsByPart(db, billSums(QStringLiteral("partoutdl"), QStringLiteral("partout"),
                                    QStringLiteral("OutId"), ids));
        auto store = db.CreateCommand(QStringLiteral(
            "insert into partstock (PartId, StockQty, StockPrice, StockFund) values (:PartId, "
            ":Qty, :Price, :Fund) on conflict (PartId) do update set StockQty=excluded.StockQty, "
            "StockPrice=excluded.StockPrice, StockFund=excluded.StockFund"));
        // The loop runs over the chunk's ids, not the hash keys, so a part with no audited lines
        // is stored as zero.
        for (int id : chunk) {
            const TSums i = in.value(id), o = out.value(id);
            const double qty = RoundQty(i.a - o.a);
            const double fund = RoundFund(i.b - o.b);
            // The price uses the already rounded figures. For example, fund 100 and quantity 3
            // give 33.33333333; a quantity of 0 gives price 0.
            const double price = qty != 0 ? RoundPrice(std::fabs(fund / qty)) : 0;
            store->Bind(QStringLiteral("PartId"), id);
            store->Bind(QStringLiteral("Qty"), qty);
            store->Bind(QStringLiteral("Price"), price);
            store->Bind(QStringLiteral("Fund"), fund);
            store->Exec();
        }
    }
    tr.commit();
}

void TStock::RecalcBuyingQty(TDatabase &db, const QList<int> &partIds)
{
    TTransaction tr(db);
    for (const QList<int> &chunk : chunksOf(partIds)) {
        lockParts(db, chunk);
        const QString ids = idList(chunk);
        const QHash<int, TSums> applied = sumsByPart(
            db, QStringLiteral("select d.PartId, sum(d.Qty) from partappdl d join partapp m on "
                               "d.AppId=m.Id where d.PartId in (%1) and m.CheckTime is not null "
                               "group by d.PartId")
                    .arg(ids));
        const QHash<int, TSums> received =
            sumsByPart(db, billSums(QStringLiteral("partindl"), QStringLiteral("partin"),
                                    QStringLiteral("InId"), ids,
                                    QStringLiteral(" and d.AppdlId is not null")));
        auto store = db.CreateCommand(QStringLiteral(
            "insert into partstock (PartId, BuyingQty) values (:PartId, :Qty) on conflict "
            "(PartId) do update set BuyingQty=excluded.BuyingQty"));
        for (int id : chunk) {
            store->Bind(QStringLiteral("PartId"), id);
            store->Bind(QStringLiteral("Qty"),
                        RoundQty(applied.value(id).a - received.value(id).a));
            store->Exec();
        }
    }
    tr.commit();
}

void TStock::RecalcFixedQty(TDatabase &db, const QList<int> &partIds)
{
    TTransaction tr(db);
    for (const QList<int> &chunk : chunksOf(partIds)) {
        lockParts(db, chunk);
        // Every fitted row counts here; there is no audit condition.
        const QHash<int, TSums> fitted = sumsByPart(
            db, QStringLiteral("select PartId, sum(Qty) from equiparts where PartId in (%1) group "
                               "by PartId")
                    .arg(idList(chunk)));
        auto store = db.CreateCommand(QStringLiteral(
            "insert into partstock (PartId, FixedQty) values (:PartId, :Qty) on conflict (PartId) "
            "do update set FixedQty=excluded.FixedQty"));
        for (int id : chunk) {
            store->Bind(QStringLiteral("PartId"), id);
            store->Bind(QStringLiteral("Qty"), RoundQty(fitted.value(id).a));
            store->Exec();
        }
    }
    tr.commit();
}
