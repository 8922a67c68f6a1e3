#include "EquiStatusEditGrid.h"

TEquiStatusEditGrid::TEquiStatusEditGrid(QWidget *parent)
    : TEditGrid(parent)
{
    SetRowTextColorField(QStringLiteral("ForceColor"));
}

void TEquiStatusEditGrid::DrawCell(TCellDraw &cell)
{
    TEditGrid::DrawCell(cell);
    // After the cream of the even rows, which would swallow a light state colour.
    if (cell.Focused)
        cell.Background = Qt::white;
}
