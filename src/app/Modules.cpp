#include "Modules.h"

#include "Facade.h"

void RegisterModules(TMain &main)
{
    // No module is linked in yet: every slot of the facade stays empty, so the login lets
    // everyone in and the main window shows without a child window.
    Q_UNUSED(main);
}
