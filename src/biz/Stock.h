#pragma once
// The stock summary of the spare parts (partstock): quantity, amount and price on stock from the
// audited inbound and outbound bills, the quantity still on order from the audited purchase
// applications, and the quantity fitted on equipment. Every figure is recomputed from its
// sources, never added to, so an audit and its withdrawal leave exactly what was there before.
//
// The callers are the stock bills' audits, the equipment's fitted parts and the equipment's
// deletion; each passes the parts it touched. The recomputation joins the caller's transaction.
// On PostgreSQL the parts' rows are locked in id order first, so two workstations recomputing
// the same parts wait for each other (no lost update) and never deadlock; on SQLite the write
// transaction serialises them.

#include <QList>

class TDatabase;

class TStock
{
public:
    // StockQty, StockFund and StockPrice (|fund / quantity|, 0 without stock) of the parts.
    static void RecalcStock(TDatabase &db, const QList<int> &partIds);
    // BuyingQty: applied for on audited applications minus received on audited inbound lines that
    // name an application line.
    static void RecalcBuyingQty(TDatabase &db, const QList<int> &partIds);
    // FixedQty: the quantity fitted on equipment.
    static void RecalcFixedQty(TDatabase &db, const QList<int> &partIds);

    // Decimal rounding, half away from zero, of the value as its shortest decimal reads (so
    // 2.675 gives 2.68 and 0.1 + 0.2 - 0.3 gives 0).
    static double Round(double value, int places);
    static double RoundQty(double value) { return Round(value, 4); }
    static double RoundFund(double value) { return Round(value, 2); }
    static double RoundPrice(double value) { return Round(value, 8); }
};
