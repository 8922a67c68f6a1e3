#pragma once
// The states grid: every row's text in the colour its state names (ForceColor, "clRed"), the
// current cell on white so its text keeps that colour and stays readable.

#include "dzDBGrids.h"

class TEquiStatusEditGrid : public TEditGrid
{
    Q_OBJECT
public:
    explicit TEquiStatusEditGrid(QWidget *parent = nullptr);

    void DrawCell(TCellDraw &cell) override;
};
