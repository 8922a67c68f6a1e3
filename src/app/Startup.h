#pragma once
// The start-up sequence of the program, from the application object to the end of the event loop.
// The connection routine, the modules' registration and the event loop are parameters so the
// sequence can be run in tests.

#include <functional>

class TApplication;
class TMain;

namespace Startup {
struct TOptions
{
    // The connection routine: true when the shared connection is open.
    std::function<bool()> Connect;
    // Fills the facade's slots; runs right after the facade is created.
    std::function<void(TMain &)> RegisterModules;
    // Runs the event loop until the main window has closed; by default the application's own.
    std::function<int()> RunLoop;
};

// Runs the start-up and, after a successful login, the program. Returns the exit code.
int Run(TApplication &app, const TOptions &options);
} // namespace Startup
