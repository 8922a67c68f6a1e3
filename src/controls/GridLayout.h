#pragma once
// Saved grid layouts: one row of syscols per layout id, the text listing every column of the grid
// in its current order as "Field=True120" (visible, width in pixels), lines ended by CR LF.

#include <QList>
#include <QString>

namespace GridLayout {

struct TColumnState
{
    QString FieldName;
    bool Visible = true;
    int Width = 0;
};

// One "Name=Value" line of a saved text; lines without "=" keep an empty name.
struct TLine
{
    QString Name;
    QString Value;
};

QString Format(const QList<TColumnState> &columns);
QList<TLine> Parse(const QString &text);
// The value stored under the name (names compare case-insensitively; the first line wins); empty
// when no line names it.
QString ValueOf(const QList<TLine> &lines, const QString &name);
// "True" anywhere in the value means visible.
bool ReadVisible(const QString &value);
// The value without every "True" and "False" (any case) read as an integer; false when that is
// not a number.
bool ReadWidth(const QString &value, int *width);

// The layout text saved under the id; *found tells whether syscols has a row for it.
QString Load(int layoutId, bool *found = nullptr);
// Updates the id's row when there is exactly one, else inserts one; true when one row changed.
bool Save(int layoutId, const QString &text);

} // namespace GridLayout
