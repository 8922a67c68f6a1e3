#pragma once
// Where each operator keeps the desktop's icons: column Menus of its operator row, one
// "name=x,y" line per action. A line that cannot be read, a negative coordinate and the old
// default "0,0" all mean "not placed": the desktop then finds the icon a free place.

#include <QMap>
#include <QPoint>
#include <QString>

namespace DesktopLayout {

using TPositions = QMap<QString, QPoint>;

TPositions Parse(const QString &text);
QString Format(const TPositions &positions);

// The stored positions of that operator (none for an unknown operator or an empty column).
TPositions Load(const QString &loginId);
// Writes the positions for that operator; false when no such operator row exists.
bool Save(const QString &loginId, const TPositions &positions);

} // namespace DesktopLayout
