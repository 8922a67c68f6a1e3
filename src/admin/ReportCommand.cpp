#include "ReportCommand.h"

#include "AdminTarget.h"
#include "Database.h"
#include "Errors.h"
#include "FileOutput.h"
#include "ReportRender.h"
#include "dzRep.h"

#include <QGuiApplication>
#include <cstdio>

namespace {

// The stored template of an id, as the print chooser loads it.
QByteArray loadTemplate(const QString &connectionString, int id)
{
    TDatabase db;
    QString why;
    if (!db.TryConnect(connectionString, &why))
        throw EError(QStringLiteral("无法连接数据库: %1").arg(why));
    bool exists = false;
    const QByteArray design = TRep::LoadDesign(db, id, &exists);
    db.SetConnected(false);
    if (!exists)
        throw EError(QStringLiteral("数据库中没有编号为 %1 的报表模板").arg(id));
    return design;
}

} // namespace

int RunReportCommand(int argc, char *argv[])
{
    // Rendering never shows a window; without this a machine with no display could not start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(2); // after "report"

    // "--sqlite FILE" or "--pg SETTINGS": the database a --id template is read from.
    QStringList targetArgs;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sqlite") || args[i] == QLatin1String("--pg")) {
            targetArgs << args[i] << args[i + 1];
            args.remove(i, 2);
            --i;
        }
    }
    Report::TTemplateLoader loader;
    if (!targetArgs.isEmpty()) {
        TTarget target;
        QString error;
        if (!ParseTarget(targetArgs, target, error)) {
            FileOutput::PrintLine(stderr, error);
            return Report::RenderUsage;
        }
        loader = [connectionString = target.connectionString](int id) {
            return loadTemplate(connectionString, id);
        };
    }
    return Report::RenderCommand(args, loader);
}
