#include "Startup.h"

#include "Application.h"
#include "Database.h"
#include "Facade.h"
#include "Globals.h"
#include "MainFrm.h"
#include "Pub.h"
#include "Splash.h"

#include <memory>

int Startup::Run(TApplication &app, const TOptions &options)
{
    // 1. The application's title and help file. The title is the application name (message
    // box captions, task bar), not the display name, which Qt would append to every caption.
    QCoreApplication::setApplicationName(Globals::DefaultAppTitle());
    app.setProperty(TApplication::HelpFileProperty, QString::fromUtf16(Globals::DefaultHelpFile));
    QCoreApplication::processEvents();

    // 2. The process-wide values.
    Globals::Store();

    // 3. The facade, held for the whole run.
    auto facade = std::make_unique<TMain>(&app);

    std::unique_ptr<TPubFrm> pub;
    std::unique_ptr<TmainFrm> mainFrm;
    try {
        if (options.RegisterModules)
            options.RegisterModules(*facade);

        // 4. The splash.
        auto splash = std::make_unique<TSplashFrm>();
        splash->show();
        splash->ShowHint(QStringLiteral("正在连接数据库,请稍候..."));

        // 5./6. The connection; without one the program ends here, showing nothing more.
        if (!options.Connect || !options.Connect())
            return 0;

        // 7. What the modules load once the database is there.
        splash->ShowHint(QStringLiteral("数据库连接成功,请稍候..."));
        facade->InitAfterConnect();

        // 8. The shared data module, then the main window.
        pub = std::make_unique<TPubFrm>(&app);
        mainFrm = std::make_unique<TmainFrm>();

        // 9. The splash goes.
        splash.reset();
    } catch (...) {
        // Nothing can run without what failed to load: show why and end.
        TApplication::HandleException(&app, std::current_exception());
        TDatabase::Instance().SetConnected(false);
        return 1;
    }

    // 10./11. The login; cancelling it closes the main window, which runs the shutdown.
    bool loggedIn = false;
    try {
        loggedIn = mainFrm->LoginStep();
    } catch (...) {
        TApplication::HandleException(mainFrm.get(), std::current_exception());
    }
    if (!loggedIn) {
        mainFrm->close();
        return 0;
    }

    // 12. The main window and the event loop, until the main window has closed.
    if (!options.RunLoop)
        QObject::connect(mainFrm.get(), &TmainFrm::ShutDown, &app, &QCoreApplication::quit);
    const bool quitOnLastWindow = QGuiApplication::quitOnLastWindowClosed();
    // The loop ends with the main window, not when a dialog of the shutdown closes last.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    mainFrm->show();
    try {
        mainFrm->AfterShow();
    } catch (...) {
        TApplication::HandleException(mainFrm.get(), std::current_exception());
    }
    const int code = options.RunLoop ? options.RunLoop() : app.exec();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindow);

    // 13. The end: the main window first, then the data module and the facade.
    mainFrm.reset();
    pub.reset();
    facade.reset();
    return code;
}
