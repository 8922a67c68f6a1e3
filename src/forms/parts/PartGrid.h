#pragma once
// The parts grid's rule, shared by the parts list and the picker: a part whose stock is below its
// lower limit ("库存下限") is written in red — the parts the stock warning "低于下限" lists (a part
// without a stock row is not counted below it).

class TCustomDzGrid;

struct TPartGrid
{
    static void Attach(TCustomDzGrid *grid);
};
