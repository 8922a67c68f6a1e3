/*
 * Holds the fixed table of key-value pick lists, grouped for the editor, and converts a list's
 * stored text to items and back. Line breaks are normalised to "\n" for splitting and written back
 * as "\r\n".
 */
#include "PickLists.h"

namespace PickLists {

const QList<TPickListGroup> &Groups()
{
    // Built on the first call. Keys follow the editor's display order rather than number order, so
    // 122 comes right after 101.
    static const QList<TPickListGroup> groups{
        {QStringLiteral("设备台账"),
         {{101, QStringLiteral("资金来源")},
          {122, QStringLiteral("ABC分类")},
          {102, QStringLiteral("验收状态")},
          {103, QStringLiteral("文档类别")},
          {108, QStringLiteral("附件分类")},
          {104, QStringLiteral("维修类别")},
          {105, QStringLiteral("维修厂家")},
          {110, QStringLiteral("事故级别")},
          {111, QStringLiteral("事故性质")}}},
        {QStringLiteral("特种设备"),
         {{123, QStringLiteral("定检类别")},
          {124, QStringLiteral("检定单位")},
          {125, QStringLiteral("检定结论")},
          {126, QStringLiteral("检定员")}}},
        {QStringLiteral("备件"),
         {{107, QStringLiteral("备件状态")},
          {109, QStringLiteral("备件分类")},
          {116, QStringLiteral("申购类别")}}},
        {QStringLiteral("公共"),
         {{106, QStringLiteral("计量单位")}, {114, QStringLiteral("职工")}}},
    };
    return groups;
}

QStringList SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normal.split(QLatin1Char('\n'));
    // The text is non-empty, so split yields at least one element. For example, "a\r\nb\r\n"
    // becomes ["a","b",""] and then ["a","b"]. Only one trailing empty item is dropped.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString JoinLines(const QStringList &items)
{
    // No final break is added: ["a","b"] gives "a\r\nb".
    return items.join(QLatin1String("\r\n"));
}

} // namespace PickLists
