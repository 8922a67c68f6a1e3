#include "PartGrid.h"

#include "dzDBGrids.h"

void TPartGrid::Attach(TCustomDzGrid *grid)
{
    grid->OnDrawCell = [grid](TCellDraw &cell) {
        TDataSet *ds = grid->DataSet();
        const TField *warning = ds ? ds->FindField(QStringLiteral("MinQtyR")) : nullptr;
        if (!warning || cell.Row < 0 || cell.Selected)
            return;
        const QVariant v = warning->ValueAt(cell.Row);
        if (v.isNull() || v.toDouble() <= 0)
            cell.TextColor = QColor(0, 128, 0);
    };
}
