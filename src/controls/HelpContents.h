#pragma once
// What a window's help topic lists beside its hand-written introduction, read from the window as
// it stands: the criteria and the fields its controls are bound to (their descriptors' captions,
// the required ones marked), the columns of its lists, and its commands (toolbar, menus and
// buttons with their shortcut keys). So the lists follow every descriptor and command table the
// window was built from, user-named fields included, and never go stale.

#include <QString>
#include <QStringList>

class QWidget;

namespace HelpContents {

struct TItem
{
    QString text;
    QString note; // "必填", a shortcut key, a tooltip that says more than the caption
};

struct TWindowContents
{
    QString caption;
    QList<TItem> criteria;
    QList<TItem> fields;
    QList<TItem> columns; // of every list in the window, in order
    QList<TItem> commands;
    bool IsEmpty() const
    {
        return criteria.isEmpty() && fields.isEmpty() && columns.isEmpty() && commands.isEmpty();
    }
};

TWindowContents Read(const QWidget *window);
// The sections as HTML ("查询条件", "字段", "列表的列", "命令"); empty ones are left out.
QString Html(const TWindowContents &contents);

} // namespace HelpContents
