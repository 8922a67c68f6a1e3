#pragma once
// "plantdesk-admin report ...": renders a report without a window. Called with the whole command
// line before any application object exists, because rendering needs a GUI application (fonts)
// where the other commands use a core one.

int RunReportCommand(int argc, char *argv[]);
