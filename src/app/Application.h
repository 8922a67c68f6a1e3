#pragma once
// The application object. Its notify is the application-wide exception handler: every exception
// that a handler raises while the event loop delivers an event ends here.

#include <QApplication>
#include <exception>

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    // Qt's own Chinese texts (standard buttons, file, print and input dialogs) and the Chinese
    // locale for dates and numbers; true when Qt's translation was found and installed.
    static bool InstallChinese(QCoreApplication &app);

    // The dynamic property holding the help file's name, for the windows' help command.
    static constexpr char HelpFileProperty[] = "helpFile";

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an unexpected exception raised by sender's handler and offers the error report;
    // TAbort is silent. The program goes on afterwards. Call inside a catch block.
    static void HandleException(const QObject *sender, std::exception_ptr error);
    // The text of the unexpected-error box for a message.
    static QString ErrorText(const QString &message);
};
