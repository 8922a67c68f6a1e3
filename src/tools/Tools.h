#pragma once
// The tools above the windows: the export wizard, the charts and the statistics window. The
// grids reach the export wizard through a hook that installing the tools fills.

void InstallTools();
