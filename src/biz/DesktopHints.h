#pragma once
// The desktop's hint lines: pending work reported per page ("设备租赁记录, 到期(2), 超期(1).")
// and the list a double-click opens. A module registers its line when its list exists: the text
// with one %1, %2… per count, the counts (computed by the module's own list criteria under the
// current data restriction, so a count is what the list then shows) and the facade operation of
// the list. A line without counts is a fixed line. The desktop orders the lines by the page's
// order of lists, whichever module registered first.

#include "Commands.h"

#include <QList>
#include <QString>
#include <functional>

namespace DesktopHints {

struct THint
{
    Commands::TDesktopPage page = Commands::TDesktopPage::Equipment;
    QString operation;                  // the list it opens; one line per operation
    QString text;                       // with %1, %2… for the counts
    std::function<QList<int>()> counts; // empty: a fixed line
    bool onlyWhenAny = false;           // left out while every count is 0
};

// Adds the line, or replaces the one registered for the same operation.
void Register(const THint &hint);
void Unregister(const QString &operation);
// The registered lines of a page, in the page's order.
QList<THint> Lines(Commands::TDesktopPage page);
// The line's text with its counts filled in; empty when the line is left out.
QString Compute(const THint &hint);

} // namespace DesktopHints
