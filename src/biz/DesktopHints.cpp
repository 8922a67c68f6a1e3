/*
 * Keeps one process-wide list of hint lines, sorted by the rank of each line's operation in a
 * fixed list of operations. Register replaces any line for the same operation and inserts the new
 * one after the lines of equal rank. Lines picks one page's lines in that order, and Compute fills
 * in a line's counts or leaves the line out.
 */
#include "DesktopHints.h"

namespace DesktopHints {
namespace {
QList<THint> &registry()
{
    static QList<THint> lines;
    return lines;
}

// The order of the lines on each page, by the list they open.
int rank(const THint &hint)
{
    static const QStringList order = {
        // The equipment page.
        QStringLiteral("OpenMoveList"), QStringLiteral("OpenStateList"),
        QStringLiteral("OpenRentList"), QStringLiteral("OpenDiscardList"),
        QStringLiteral("OpenTezhongDue"), QStringLiteral("OpenCheckupList"),
        QStringLiteral("OpenAccidentList"), QStringLiteral("OpenDianblemList"),
        QStringLiteral("OpenOilItemDue"), QStringLiteral("OpenOilcordList"),
        QStringLiteral("OpenDingList"), QStringLiteral("OpenOverhaulList"),
        QStringLiteral("OpenRepairappList"), QStringLiteral("OpenRepairList"),
        QStringLiteral("OpenPartusetail"), QStringLiteral("OpenRunonList"),
        // The spare-parts page.
        QStringLiteral("OpenPartList"), QStringLiteral("OpenPartLowStock"),
        QStringLiteral("OpenPartinUnaudited"),
        QStringLiteral("OpenPartoutUnaudited"), QStringLiteral("OpenPartuseUnaudited"),
        QStringLiteral("OpenPartappUnaudited"), QStringLiteral("OpenPartinList"),
        QStringLiteral("OpenPartoutList"), QStringLiteral("OpenPartuseList"),
        QStringLiteral("OpenPartappList")};
    const int at = order.indexOf(hint.operation);
    // An operation not in the list ranks after every listed one.
    return at < 0 ? int(order.size()) : at;
}
} // namespace

void Register(const THint &hint)
{
    // Removing the old line first keeps one line per operation.
    Unregister(hint.operation);
    QList<THint> &lines = registry();
    // upper_bound puts the line after others of equal rank, so unlisted operations keep the order
    // they were registered in.
    auto at = std::upper_bound(lines.begin(), lines.end(), hint,
                               [](const THint &a, const THint &b) { return rank(a) < rank(b); });
    lines.insert(at, hint);
}

void Unregister(const QString &operation)
{
    registry().removeIf([&](const THint &h) { return h.operation == operation; });
}

QList<THint> Lines(Commands::TDesktopPage page)
{
    QList<THint> lines;
    for (const THint &h : registry())
        if (h.page == page)
            lines << h;
    return lines;
}

QString Compute(const THint &hint)
{
    if (!hint.counts)
        return hint.text;
    const QList<int> counts = hint.counts();
    // An empty list of counts leaves the line out.
    if (counts.isEmpty())
        return QString();
    if (hint.onlyWhenAny && std::all_of(counts.begin(), counts.end(), [](int n) { return n == 0; }))
        return QString();
    QString text = hint.text;
    // Each arg fills the lowest-numbered marker still open: "到期(%1), 超期(%2)" with counts {2, 1}
    // gives "到期(2), 超期(1)".
    for (int n : counts)
        text = text.arg(n);
    return text;
}

} // namespace DesktopHints
