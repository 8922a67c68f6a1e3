/*
 * Holds the fixed table of business classes with the right each of their commands needs, and turns
 * a class's row into a TWorkflowDesc. Members builds the list once, on first call, and then sets
 * the few rights its row layout lacks; Member finds a class by name. Describe copies the rights,
 * adds the maker columns for kinds other than Record and builds a stamp for each of audit, approve
 * and close whose right is above 0.
 */
#include "Bizlay.h"

#include "Errors.h"

namespace {
using K = TRecordKind;

// One row of the table: class, caption, kind, save, create, delete, audit, approve, close, view,
// print, report group.
Bizlay::TMember member(const char *cls, const char *caption, K kind, int save, int create, int del,
                       int audit, int approve, int close, int view, int print, int group)
{
    // Takes the arguments in the row layout order above, so each row in Members reads column by
    // column.
    Bizlay::TMember r;
    r.className = QString::fromLatin1(cls);
    r.caption = QString::fromUtf8(caption);
    r.kind = kind;
    r.saveRight = save;
    r.createRight = create;
    r.deleteRight = del;
    r.auditRight = audit;
    r.approveRight = approve;
    r.closeRight = close;
    r.viewRight = view;
    r.printRight = print;
    r.reportGroup = group;
    return r;
}

// A module of single checks only.
Bizlay::TMember checks(const char *cls, const char *caption, int save, int view, int create, int print,
                       int settings = 0)
{
    // checks takes view before create, unlike member, and passes them on in member's order; such a
    // row is always a Record with no delete, stamps or report group.
    Bizlay::TMember r = member(cls, caption, K::Record, save, create, 0, 0, 0, 0, view, print, 0);
    r.checksOnly = true;
    r.settingsRight = settings;
    return r;
}
} // namespace

const QList<Bizlay::TMember> &Bizlay::Members()
{
    static const QList<TMember> members = [] {
        // Aliased only to shorten the rows below.
        const auto m = member;
        QList<TMember> list{
            checks("TSetting", "选项设置", 1, 0, 0, 0),
            m("TAsset", "设备台账", K::Record, 119, 118, 120, 0, 0, 0, 0, 159, 141),
            m("TMove", "设备调拨", K::AuditedRecord, 204, 0, 204, 206, 0, 0, 203, 205, 159),
            m("TState", "设备状态", K::AuditedRecord, 208, 0, 208, 210, 0, 0, 207, 209, 160),
            m("TDiscard", "设备报废", K::AuditedRecord, 212, 0, 212, 214, 0, 0, 211, 213, 162),
            m("TRent", "设备租赁", K::Record, 157, 0, 157, 0, 0, 0, 0, 158, 136),
            m("TAccident", "设备事故", K::Record, 128, 0, 128, 0, 0, 0, 0, 155, 135),
            m("TTezhong", "特种设备", K::Record, 163, 0, 164, 0, 0, 0, 165, 0, 0),
            // A stored verification needs no right of its own: the recorder rules decide.
            m("TCheckup", "特种设备检验", K::AuditedRecord, 0, 160, 162, 215, 0, 0, 134, 0, 139),
            checks("TDian", "设备点检", 144, 142, 144, 202, 143),
            m("TDianblem", "点检问题", K::Bill, 195, 0, 195, 196, 0, 197, 194, 198, 0),
            m("TOil", "设备润滑", K::Record, 200, 200, 0, 0, 0, 0, 133, 201, 0),
            m("TDing", "定期保养", K::Bill, 191, 191, 191, 192, 0, 0, 190, 193, 0),
            m("TOverhaul", "大修计划", K::Bill, 180, 180, 180, 181, 183, 0, 179, 182, 0),
            m("TRepairapp", "维修申请", K::Bill, 0, 185, 185, 186, 187, 0, 184, 188, 0),
            m("TPartApp", "备件申购", K::Bill, 154, 154, 154, 172, 0, 0, 153, 173, 0),
            m("TPartIn", "备件入库", K::Bill, 125, 125, 125, 166, 0, 0, 152, 167, 0),
            m("TPartOut", "备件出库", K::Bill, 169, 169, 169, 170, 0, 0, 168, 171, 0),
            m("TPartUse", "备件领料", K::Bill, 175, 175, 175, 176, 0, 0, 174, 177, 0),
        };
        // Rights outside the row layout are set by class name after the list is built.
        for (TMember &r : list) {
            if (r.className == QLatin1String("TAsset"))
                r.settingsRight = 199; // the catalog settings
            else if (r.className == QLatin1String("TOil"))
                r.settingsRight = 126;
            else if (r.className == QLatin1String("TCheckup"))
                r.notTodayRight = 161;
        }
        return list;
    }();
    return members;
}

const Bizlay::TMember &Bizlay::Member(const QString &className)
{
    // A linear search; an unknown name throws EError rather than giving a default.
    for (const TMember &m : Members())
        if (m.className == className)
            return m;
    throw EError(QStringLiteral("没有业务类 %1").arg(className));
}

TWorkflowDesc Bizlay::Describe(const QString &className)
{
    const TMember &m = Member(className);
    TWorkflowDesc d;
    d.name = m.caption;
    d.kind = m.kind;
    d.viewRight = m.viewRight;
    d.createRight = m.createRight;
    d.saveRight = m.saveRight;
    d.deleteRight = m.deleteRight;
    d.printRight = m.printRight;
    d.billReportGroup = m.reportGroup;
    // Bills and audited records get the maker and make-time columns; plain records get none.
    if (m.kind != TRecordKind::Record) {
        d.makerColumn = QStringLiteral("Billman");
        d.makeTimeColumn = QStringLiteral("BillTime");
    }
    // Each stamp holds the person and time columns, the right, the message shown and an extra
    // condition, which only approval sets.
    if (m.auditRight > 0)
        d.audit = TStampDesc{QStringLiteral("Checkman"), QStringLiteral("CheckTime"), m.auditRight,
                             QStringLiteral("\r\n您不是审核人不能进行反审核\t"), QString()};
    // Only an audited record is approved: the statement itself says so.
    if (m.approveRight > 0)
        d.approve = TStampDesc{QStringLiteral("Authman"), QStringLiteral("AuthTime"), m.approveRight,
                               QStringLiteral("\r\n您不是批准人不能进行反批准\t"),
                               QStringLiteral(" and CheckTime is not null")};
    if (m.closeRight > 0)
        d.close = TStampDesc{QStringLiteral("Suspendman"), QStringLiteral("SuspendTime"), m.closeRight,
                             QStringLiteral("\r\n您不是关闭人不能进行反关闭\t"), QString()};
    // A not-today right also turns on the recorder rules; in Members only TCheckup has one.
    if (m.notTodayRight > 0) {
        d.recorderRules = true;
        d.notTodayRight = m.notTodayRight;
    }
    // settingsRight and checksOnly are not copied into the description; callers read them from
    // Member.
    return d;
}
