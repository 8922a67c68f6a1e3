#include "Application.h"

#include "Errors.h"
#include "Facade.h"
#include "Globals.h"
#include "Prompts.h"
#include "dzLib.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <utility>

namespace {
void showUnexpected(const QString &message, const QString &className)
{
    const QMessageBox::StandardButton answer =
        Prompts().Message(TPromptKind::Error, Globals::AppTitle(), TApplication::ErrorText(message),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    TMain *main = TMain::Instance();
    if (!main || !main->ReportError)
        return;
    try {
        main->ReportError(message, className);
    } catch (...) {
        // The handler of last resort must not throw: a failing report form is only logged.
        qWarning("the error report could not be opened");
    }
}

// The kinds the file chooser shows in its type column: Qt's Chinese catalogue has none of them, so
// every folder would read "Folder".
class TFileKindTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const std::pair<const char *, const char *> kinds[] = {
            {"Folder", "文件夹"},     {"File", "文件"},    {"Drive", "驱动器"},
            {"Shortcut", "快捷方式"}, {"Unknown", "未知"},
        };
        for (const auto &[english, chinese] : kinds)
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(chinese);
        return QString();
    }
};
} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    KeepLocalTimeZoneLoaded();
    InstallChinese(*this);
}

bool TApplication::InstallChinese(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase holds the texts of the standard buttons and the file, print and input dialogs.
    auto translator = std::make_unique<QTranslator>(&app);
    const bool installed =
        translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir) &&
        QCoreApplication::installTranslator(translator.get());
    if (installed)
        translator.release();
    if (!installed)
        qWarning("Qt's Chinese translation is not installed (%s)", qPrintable(dir));
    QCoreApplication::installTranslator(new TFileKindTranslator(&app));
    return installed;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(receiver, std::current_exception());
    }
    return false;
}

void TApplication::HandleException(const QObject *sender, std::exception_ptr error)
{
    // The report names the class of the object whose handler raised the exception.
    const QString senderClass = sender ? QString::fromLatin1(sender->metaObject()->className())
                                       : QStringLiteral("TApplication");
    try {
        std::rethrow_exception(error);
    } catch (const TAbort &) {
        // The silent abort: the refusal was already shown.
    } catch (const EUserError &e) {
        ShowInfo(e.Message());
    } catch (const EError &e) {
        showUnexpected(e.Message(), senderClass);
    } catch (const std::exception &e) {
        showUnexpected(QString::fromUtf8(e.what()), senderClass);
    } catch (...) {
        showUnexpected(QStringLiteral("未知类型的异常"), senderClass);
    }
}

QString TApplication::ErrorText(const QString &message)
{
    return QStringLiteral("\r\n非常抱歉,系统遇到如下异常:\r\n\r\n") + message +
           QStringLiteral("\r\n\r\n您可以点击\"是\"将此问题作为Bug发送到我们的网站上!") +
           QStringLiteral("\r\n技术支持: ") + QString::fromUtf16(Globals::SupportContact);
}
