#include "EquiStatusEditGrid.h"

TEquiStatusEditGrid::TEquiStatusEditGrid(QWidget *parent)
    : TEditGrid(parent)
{
    SetRowTextColorField(QStringLiteral("ForceColor"));
}

void TEquiStatusEditGrid::DrawCell(TCellDraw &cell)
{
    TEditGrid::DrawCell(cell);
    // The current cell keeps its state's colour on white instead of the selection's colours
    // (after the cream of the even rows, which would swallow a light state colour).
    if (cell.Focused || cell.Selected) {
        cell.Selected = false;
        cell.Background = Qt::white;
    }
}
