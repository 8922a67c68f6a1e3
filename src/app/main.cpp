// PlantDesk: the program entry.

#include "Application.h"
#include "DBConfig.h"
#include "Modules.h"
#include "Startup.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Startup::TOptions options;
    options.Connect = [] {
        return ConnectDatabase();
    };
    options.RegisterModules = RegisterModules;
    return Startup::Run(app, options);
}
