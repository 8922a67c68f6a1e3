#pragma once
// The colours a user chooses by name: the states table stores the program's colour names
// ("clRed"), the user reads and picks Chinese names ("红色") beside a swatch of the colour.

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

class TCustomDzGrid;

struct TNamedColor
{
    QString name;    // as stored: "clRed"
    QString caption; // as read: "红色"
    QColor color;
};

// The named colours, black first.
const QList<TNamedColor> &NamedColors();
// The named colour a stored value names (in any letter case); null when it names none.
const TNamedColor *FindNamedColor(const QString &name);
// What a user reads for a stored colour: its Chinese name, else the value as it is stored.
QString ColorCaption(const QVariant &value);

// The grid shows the field's colour names as a swatch and the Chinese name; an editable grid
// offers them in a drop-down and stores the chosen colour's name.
void ShowColorNames(TCustomDzGrid *grid, const QString &fieldName);
