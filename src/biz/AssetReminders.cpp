/*
 * Keeps the reminder groups in one process-wide list. Register replaces a group that has the same
 * caption and keeps the list ordered by order; All hands out the list as it stands.
 */
#include "AssetReminders.h"

#include <algorithm>

namespace {
QList<TAssetReminder> &groups()
{
    static QList<TAssetReminder> list;
    return list;
}
} // namespace

void AssetReminders::Register(const TAssetReminder &reminder)
{
    QList<TAssetReminder> &list = groups();
    list.removeIf([&](const TAssetReminder &r) { return r.caption == reminder.caption; });
    list.append(reminder);
    // The sort is stable, so groups with equal order keep the order they were registered in. A
    // replaced group is removed and appended, so it moves after the others of its order.
    std::stable_sort(list.begin(), list.end(),
                     [](const TAssetReminder &a, const TAssetReminder &b) { return a.order < b.order; });
}

QList<TAssetReminder> AssetReminders::All()
{
    return groups();
}

void AssetReminders::Clear()
{
    groups().clear();
}
