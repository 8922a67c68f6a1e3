#pragma once
// The reminder groups of the equipment list ("其他"): each module that can name equipment needing
// attention (maintenance due, rentals overdue, changes waiting for an audit) registers a group;
// the list shows those that hold equipment, with their count.

#include <QList>
#include <QString>
#include <functional>

struct TAssetReminder
{
    int order = 0;   // place among the groups
    QString caption; // "出租超期未还(%d)"
    std::function<QList<int>()> assetIds;
};

namespace AssetReminders {
// Adds a group, or replaces the one with the same caption.
void Register(const TAssetReminder &reminder);
// The groups in their order.
QList<TAssetReminder> All();
void Clear();
} // namespace AssetReminders
