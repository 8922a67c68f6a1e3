#pragma once
// Pick lists. The drop-downs of the equipment, parts and special-equipment windows read their
// items from key-value entries 101-126 (one item per line), grouped below as the pick-list editor
// shows them; the team-inspection drop-downs keep comma texts in options 900-902 (TOptions reads
// and writes those).

#include "Options.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TPickListEntry
{
    int KeyId;
    QString Caption;
};

struct TPickListGroup
{
    QString Caption;
    QList<TPickListEntry> Lists;
};

namespace PickLists {
// The key-value pick lists by group, in the editor's order.
const QList<TPickListGroup> &Groups();

// The items of a list text, one per line ("\r\n" or "\n"; a final line break ends the last item
// rather than starting an empty one), and the text of items.
QStringList SplitLines(const QString &text);
QString JoinLines(const QStringList &items);
} // namespace PickLists
