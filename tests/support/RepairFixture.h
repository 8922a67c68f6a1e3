/*
 * Fill writes the rows the table above lists into the connected database, in the order their
 * references need: departments, equipment pointing at them by UseDeptId, parts, then one source
 * record of each kind, and only then the seven repair orders and their spare-part lines. Each row
 * carries a fixed Id, and the orders and parts lines refer to those Ids directly. The loop over
 * orders builds each insert from a small record, so the seven orders differ only in which source
 * column they fill, their dates, who handled them and whether they finished.
 */
#pragma once
// A small plant with one repair order per source kind, each using spare parts: the fixture of
// the consumption detail and statistics.
//
//   order  source        equipment  department   date                 part  qty  fund
//   1      点检问题 DJWT1  E1        一工段 0101   2026-01-05 Monday    P-01  2    20.50
//   2      定期保养 DQBY1  E2        一车间 01     2026-02-10           P-02  1.5  15.00
//   3      检修计划 JXJH1  E3        二车间 02     2026-03-15           P-02  1    10.00
//   4      临修申请 LXSQ1  E4        一工段 0101   2026-04-20           P-02  3    30.00
//   5      事故维修 SGBG1  E5        二车间 02     2025-05-25 Sunday    P-01  1    10.25
//   6      其他维修 -      E6        一车间 01     2026-06-30 23:30     P-02  2    20.00
//   7      其他维修 -      E6        一车间 01     2026-07-01           (no parts)

#include "Database.h"

#include <QDateTime>

namespace RepairFixture {
inline void Fill(TDatabase &db)
{
    // Equipment E1 and E4 use department Id 2 (0101); E2 and E6 use Id 1; E3 and E5 use Id 3.
    db.ExecSQL(QStringLiteral("insert into department (Id, Code, Name) values (1, '01', '一车间'), "
                              "(2, '0101', '一工段'), (3, '02', '二车间')"));
    db.ExecSQL(QStringLiteral("insert into equipments (Id, Code, EqiName, UseDeptId) values "
                              "(1, 'E1', '车床', 2), (2, 'E2', '铣床', 1), (3, 'E3', '行车', 3), "
                              "(4, 'E4', '钻床', 2), (5, 'E5', '磨床', 3), (6, 'E6', '水泵', 1)"));
    db.ExecSQL(QStringLiteral("insert into parts (Id, Code, Name, Partno, Manufactory, Unitx) values "
                              "(1, 'P-01', '轴承', '6204', '哈轴', '套'), (2, 'P-02', '皮带', 'A-1000', '', '根')"));
    db.ExecSQL(QStringLiteral("insert into dianitems (Id, AssetId, ItemName) values (1, 1, '主轴')"));
    // The inspection record belongs to item 1 on asset 1 (E1) and is dated the day before order 1;
    // the problem DJWT1 points at it through DianId 1.
    db.ExecSQL(QStringLiteral("insert into diancords (Id, ItemId, Caredate, Cresult) values (1, 1, :D, 0)"),
               {DBParam(QStringLiteral("D"), QDate(2026, 1, 4))});
    db.ExecSQL(QStringLiteral("insert into dianblems (DianId, Code) values (1, 'DJWT1')"));
    db.ExecSQL(QStringLiteral("insert into ding (Id, Code, AssetId) values (1, 'DQBY1', 2)"));
    db.ExecSQL(QStringLiteral("insert into overhaul (Id, Code) values (1, 'JXJH1')"));
    db.ExecSQL(QStringLiteral("insert into overhauldl (dlId, BillId, AssetId) values (1, 1, 3)"));
    db.ExecSQL(QStringLiteral("insert into repairapps (Id, Code, AssetId) values (1, 'LXSQ1', 4)"));
    db.ExecSQL(QStringLiteral("insert into accidents (Id, Code, AssetId) values (1, 'SGBG1', 5)"));
    // source names the repairs column that links the order to its source record; a finished order
    // gets a FinishDate one day after its RepairDate, any other a null.
    const struct
    {
        int id;
        const char *source;
        QDateTime date;
        const char *handman;
        bool finished;
    } orders[] = {
        {1, "DianId", QDateTime(QDate(2026, 1, 5), QTime(8, 0)), "张三", true},
        {2, "DingId", QDateTime(QDate(2026, 2, 10), QTime(9, 0)), "李四", true},
        {3, "HaulId", QDateTime(QDate(2026, 3, 15), QTime(10, 0)), "张三丰", false},
        {4, "AppId", QDateTime(QDate(2026, 4, 20), QTime(11, 0)), "王五", true},
        {5, "AccId", QDateTime(QDate(2025, 5, 25), QTime(12, 0)), "李四", false},
        {6, "EqiId", QDateTime(QDate(2026, 6, 30), QTime(23, 30)), "赵六", true},
        {7, "EqiId", QDateTime(QDate(2026, 7, 1), QTime(8, 0)), "赵六", false},
    };
    // The column name is put into the text with arg, since only values can be bound. Order 6 at
    // 2026-06-30 23:30 finishes 2026-07-01 23:30. The linked value is 1 for orders 1 to 5, the
    // single record of each kind, and 6 for orders 6 and 7, the Id of E6.
    for (const auto &o : orders)
        db.ExecSQL(QStringLiteral("insert into repairs (Id, Code, RepairDate, FinishDate, Handman, "
                                  "Trouble, %1) values (:Id, :Code, :D, :F, :H, :T, :S)")
                       .arg(QLatin1String(o.source)),
                   {DBParam(QStringLiteral("Id"), o.id), DBParam(QStringLiteral("Code"), QStringLiteral("WX%1").arg(o.id)),
                    DBParam(QStringLiteral("D"), o.date),
                    DBParam(QStringLiteral("F"), o.finished ? QVariant(o.date.addDays(1)) : QVariant()),
                    DBParam(QStringLiteral("H"), QString::fromUtf8(o.handman)),
                    DBParam(QStringLiteral("T"), o.id == 3 ? QStringLiteral("油封_50%老化") : QStringLiteral("异响")),
                    DBParam(QStringLiteral("S"), o.id >= 6 ? 6 : 1)});
    // Every line's Fund is Qty times Price, e.g. 1.5 × 10 = 15.00 for order 2; order 7 gets no
    // line.
    db.ExecSQL(QStringLiteral("insert into repairspt (RepairId, PartId, Qty, Price, Fund, dlNote) values "
                              "(1, 1, 2, 10.25, 20.50, ''), (2, 2, 1.5, 10, 15.00, ''), (3, 2, 1, 10, 10.00, ''), "
                              "(4, 2, 3, 10, 30.00, ''), (5, 1, 1, 10.25, 10.25, ''), (6, 2, 2, 10, 20.00, '')"));
}
} // namespace RepairFixture
