/*
 * Hooks a grid's cell drawing so that rows whose stock is below the lower limit are written in
 * red.
 */
#include "PartGrid.h"

#include "dzDBGrids.h"

void TPartGrid::Attach(TCustomDzGrid *grid)
{
    grid->OnDrawCell = [grid](TCellDraw &cell) {
        TDataSet *ds = grid->DataSet();
        const TField *stock = ds ? ds->FindField(QStringLiteral("StockQty")) : nullptr;
        const TField *limit = ds ? ds->FindField(QStringLiteral("MinQty")) : nullptr;
        // Grids lacking either field, negative rows and selected cells keep their normal colours.
        if (!stock || !limit || cell.Row < 0 || cell.Selected)
            return;
        const QVariant qty = stock->ValueAt(cell.Row);
        const QVariant min = limit->ValueAt(cell.Row);
        // A null value on either side is never compared: stock 2 with limit 5 turns red, while a
        // null stock with limit 5 does not.
        if (!qty.isNull() && !min.isNull() && qty.toDouble() < min.toDouble())
            cell.TextColor = QColor(192, 0, 0);
    };
}
