// PlantDesk: the program entry.

#include "Application.h"
#include "CommandHelp.h"
#include "DBConfig.h"
#include "FileOutput.h"
#include "Modules.h"
#include "Startup.h"

#include <cstring>

namespace {
// The help text printed for -h or --help; CommandHelp::Pick chooses between this one and
// HelpTextEnglish.
const char HelpText[] = R"(用法: plantdesk [选项]

PlantDesk 设备管理系统: 工厂、车间的设备台账、备品备件、维修、点检、保养、润滑、
特种设备和设备异动的管理.

启动时先连接数据库. 还没有设置连接时, 程序在 ~/.local/share/plantdesk/plantdesk.db
新建单机数据库并使用它; 连接失败时打开连接设置窗口, 可改用 PostgreSQL 网络数据库.
然后登录: 新数据库的系统管理员是 sa, 密码为空. 登录后在 "文件 → 更改我的登陆密码"
设置密码, 在 "文件 → 操作员及权限" 添加操作员并分配权限.

选项:
  -h, --help      显示本帮助后退出
  -v, --version   显示版本后退出
另外接受 Qt 程序的通用选项, 例如 -platform 和 -style.

环境变量:
  PLANTDESK_CONFIG_DIR   配置目录, 存放 cfg.ini 和 aliases.ini (默认 ~/.config/plantdesk)
  PLANTDESK_DATA_DIR     数据目录, 存放单机数据库 (默认 ~/.local/share/plantdesk)
  PLANTDESK_NOTEPAD      菜单 "工具 → 记事本" 启动的程序
  PLANTDESK_CALCULATOR   菜单 "工具 → 计算器" 启动的程序

文件:
  ~/.config/plantdesk/cfg.ini   数据库连接; 可执行文件旁边的 cfg.ini 优先 (便携安装)

数据库的安装、检查和演示数据见 plantdesk-admin --help.)";

// The same help in English. Both are raw strings, so their line breaks and spacing print exactly
// as written.
const char HelpTextEnglish[] = R"(Usage: plantdesk [OPTION]

PlantDesk manages a plant's equipment register, spare-parts store, repairs, inspections,
maintenance, lubrication, special equipment and equipment movements. It speaks Chinese.

At start it connects to its database. With no connection set up yet, it creates a
single-workstation database at ~/.local/share/plantdesk/plantdesk.db and uses it; when the
connection fails, the connection dialog opens, where a PostgreSQL site database can be
chosen. Then log in: a new database has the system operator sa with an empty password.
Set a password under "文件 → 更改我的登陆密码" (File, change my password) and add operators
and their rights under "文件 → 操作员及权限" (File, operators and rights).

Options:
  -h, --help      show this help and exit
  -v, --version   show the version and exit
Qt's common options, such as -platform and -style, are accepted as well.

Environment:
  PLANTDESK_CONFIG_DIR   configuration folder holding cfg.ini and aliases.ini
                         (default ~/.config/plantdesk)
  PLANTDESK_DATA_DIR     data folder holding the single-workstation database
                         (default ~/.local/share/plantdesk)
  PLANTDESK_NOTEPAD      the program the "记事本" (notepad) menu item starts
  PLANTDESK_CALCULATOR   the program the "计算器" (calculator) menu item starts

Files:
  ~/.config/plantdesk/cfg.ini   the database connection; a cfg.ini beside the executable
                                comes first (a portable installation)

Installing, checking and filling a database: see plantdesk-admin --help.)";
} // namespace

int main(int argc, char *argv[])
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        // Only exact matches of these spellings are handled, and the first matching argument
        // decides. For example, "-v -h" prints the version, because -v is reached first. Both
        // answers return 0 before the application object exists, so no display is needed.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            FileOutput::PrintLine(stdout, CommandHelp::Pick(HelpText, HelpTextEnglish));
            return 0;
        }
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            FileOutput::PrintLine(stdout, CommandHelp::VersionText());
            return 0;
        }
    }
    // The application object is built only after no help or version option has matched.
    TApplication app(argc, argv);
    Startup::TOptions options;
    // When this returns false, Startup::Run ends with code 0 and shows nothing more.
    options.Connect = [] {
        return ConnectDatabase();
    };
    // RunLoop stays empty, so Run uses the application's own exec() and connects the main window's
    // ShutDown to quit.
    options.RegisterModules = RegisterModules;
    return Startup::Run(app, options);
}
