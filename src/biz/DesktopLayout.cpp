/*
 * Converts between the Menus column's text and a map from icon name to position, and reads or
 * writes that text in the operator row found by LoginId.
 */
#include "DesktopLayout.h"

#include "Database.h"

#include <QRegularExpression>
#include <QStringList>

namespace DesktopLayout {

TPositions Parse(const QString &text)
{
    TPositions positions;
    // Any run of CR and LF splits lines, so CRLF, bare LF and blank lines all read the same.
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=", or with nothing before it, has no name and is skipped.
        if (eq <= 0)
            continue;
        const QStringList xy = line.mid(eq + 1).split(QLatin1Char(','));
        if (xy.size() != 2)
            continue;
        bool okX = false, okY = false;
        const int x = xy[0].trimmed().toInt(&okX);
        const int y = xy[1].trimmed().toInt(&okY);
        // "Parts=0,0" and "Parts=-1,5" are skipped, while "Parts=0,5" is kept.
        if (!okX || !okY || x < 0 || y < 0 || (x == 0 && y == 0))
            continue;
        // When a name appears twice, the later line wins.
        positions.insert(line.left(eq).trimmed(), QPoint(x, y));
    }
    return positions;
}

QString Format(const TPositions &positions)
{
    QStringList lines;
    // QMap iterates in key order, so the text lists names sorted, joined with CRLF and with no
    // trailing line break.
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        lines << QStringLiteral("%1=%2,%3").arg(it.key()).arg(it->x()).arg(it->y());
    return lines.join(QStringLiteral("\r\n"));
}

TPositions Load(const QString &loginId)
{
    return Parse(TDatabase::Instance()
                     .Scalar(QStringLiteral("select Menus from operator where LoginId=:LoginId"),
                             {DBParam(QStringLiteral("LoginId"), loginId)})
                     .toString());
}

bool Save(const QString &loginId, const TPositions &positions)
{
    // Success means exactly one operator row was updated.
    return TDatabase::Instance().ExecSQL(
               QStringLiteral("update operator set Menus=:Menus where LoginId=:LoginId"),
               {DBParam(QStringLiteral("Menus"), Format(positions)),
                DBParam(QStringLiteral("LoginId"), loginId)}) == 1;
}

} // namespace DesktopLayout
