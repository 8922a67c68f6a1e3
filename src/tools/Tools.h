#pragma once
// The tools above the windows: the export wizard, the charts and the statistics window. The
// grids reach the export wizard, and the print chooser the report designer, through hooks that
// installing the tools fills.

void InstallTools();
