#pragma once
// Headless rendering for automation and tests:
//   report --template FILE | --id N  --data d0=FILE.csv[,d1=FILE.csv]  --out
//   FILE.pdf|.png|.jpg|.xlsx|.rtf
// Without a template the automatic list layout (or, with --layout bill, the bill layout) is used.
// Needs a QGuiApplication (fonts); shows no window.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Report {

// Loads the stored template with an id; throws EError when it cannot.
using TTemplateLoader = std::function<QByteArray(int id)>;

enum TRenderExit { RenderOk = 0, RenderFailed = 1, RenderUsage = 2 };

// args are the arguments after "report". Messages go to stdout and stderr.
int RenderCommand(const QStringList &args, const TTemplateLoader &loadById = {});
QString RenderCommandHelp();

} // namespace Report
