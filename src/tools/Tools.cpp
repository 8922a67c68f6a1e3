#include "Tools.h"

#include "DataExporterFrm.h"
#include "Prompts.h"
#include "ReportDesignerFrm.h"
#include "dzDBGrids.h"
#include "dzRep.h"

void InstallTools()
{
    TCustomDzGrid::SetExporter([](TDataSet *dataSet, const QList<GridExport::TColumn> &columns,
                                  QWidget *parent) { Export(dataSet, columns, parent); });
    // The designer works on the template alone; the store it saves into is the report's.
    TRep::SetDesigner([](TRep &report) {
        TReportDesignerFrm designer(report.Engine(), TPrompts::ActiveParent());
        designer.SetSaveHook([&report](const TReportTemplate &design) {
            report.Template() = design;
            report.SaveTemplate();
        });
        Prompts().Run(designer);
    });
}
