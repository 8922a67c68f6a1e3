#pragma once
// The states grid: every row's text in the colour its state names (ForceColor, "clRed"), the
// focused cell on white so its text stays readable in any colour.

#include "dzDBGrids.h"

class TEquiStatusEditGrid : public TEditGrid
{
    Q_OBJECT
public:
    explicit TEquiStatusEditGrid(QWidget *parent = nullptr);

    void DrawCell(TCellDraw &cell) override;
};
