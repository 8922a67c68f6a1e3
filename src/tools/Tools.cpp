#include "Tools.h"

#include "DataExporterFrm.h"
#include "dzDBGrids.h"

void InstallTools()
{
    TCustomDzGrid::SetExporter([](TDataSet *dataSet, QWidget *parent) { Export(dataSet, parent); });
}
