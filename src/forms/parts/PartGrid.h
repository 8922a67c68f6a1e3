#pragma once
// The parts grid's rule, shared by the parts list and the picker: a row whose stock-warning value
// ("库存警示") is empty, zero or negative is written in green.

class TCustomDzGrid;

struct TPartGrid
{
    static void Attach(TCustomDzGrid *grid);
};
