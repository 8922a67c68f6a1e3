/*
 * Runs a report from command-line arguments without showing a window. parse fills a TOptions, and
 * RenderCommand checks the output suffix against the export formats. It then loads each CSV into
 * its own TDataSet registered with a TReportEngine, sets the variables, and takes the template
 * from a file, from the id loader, or from the automatic list or bill layout. Finally it prepares
 * the report and exports it. Usage problems return RenderUsage with the help text on stderr, and
 * an EError or std::exception thrown while rendering returns RenderFailed with its message.
 */
#include "ReportRender.h"

#include "AutoLayout.h"
#include "CsvDataSet.h"
#include "DataSet.h"
#include "FileOutput.h"
#include "ReportEngine.h"
#include "ReportExport.h"

#include <QFileInfo>
#include <memory>

namespace Report {

namespace {

// The parsed command line; an empty templateFile together with templateId -1 means neither was
// given, which selects the automatic layout.
struct TOptions
{
    QString templateFile;
    int templateId = -1;
    QList<std::pair<QString, QString>> data; // name, file
    QList<std::pair<QString, QString>> variables;
    QString out;
    QString layout = QStringLiteral("list");
    QString title;
    // Handed to the exporter unchanged; parse keeps it within 36 to 1200.
    int dpi = 150;
};

// Walks the arguments left to right, and each option takes the argument after it as its value.
// Stops at the first problem with a message in error, possibly leaving o partly filled. A repeated
// --template, --out, --layout or --title overrides the earlier one, while --data and --var append.
bool parse(const QStringList &args, TOptions &o, QString &error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Advances i past the value so the loop does not read it as an option; when the option is
        // the last argument, e.g. a trailing "--out", it sets the error instead.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 后面缺少取值").arg(a);
                return std::nullopt;
            }
            return args[++i];
        };
        std::optional<QString> v;
        if (a == QLatin1String("--template")) {
            if (!(v = value()))
                return false;
            o.templateFile = *v;
        } else if (a == QLatin1String("--id")) {
            if (!(v = value()))
                return false;
            bool ok = false;
            // Both "--id abc" (ok stays false) and "--id 0" are rejected.
            o.templateId = v->toInt(&ok);
            if (!ok || o.templateId <= 0) {
                error = QStringLiteral("--id 应为正整数: %1").arg(*v);
                return false;
            }
        } else if (a == QLatin1String("--data")) {
            if (!(v = value()))
                return false;
            // "d0=a.csv,d1=b.csv" gives two pairs, and empty pieces from doubled commas are
            // skipped. eq <= 0 rejects a missing or leading '=' ("=a.csv"), and an '=' at the end
            // rejects an empty file ("d0="). Only the name is trimmed.
            for (const QString &part : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const qsizetype eq = part.indexOf(QLatin1Char('='));
                if (eq <= 0 || eq == part.size() - 1) {
                    error = QStringLiteral("--data 的写法是 名称=文件.csv: %1").arg(part);
                    return false;
                }
                o.data.append({part.left(eq).trimmed(), part.mid(eq + 1)});
            }
        } else if (a == QLatin1String("--var")) {
            if (!(v = value()))
                return false;
            // Splits at the first '=', so "a=b=c" sets a to "b=c"; an empty value ("a=") is
            // allowed.
            const qsizetype eq = v->indexOf(QLatin1Char('='));
            if (eq <= 0) {
                error = QStringLiteral("--var 的写法是 名称=值: %1").arg(*v);
                return false;
            }
            o.variables.append({v->left(eq), v->mid(eq + 1)});
        } else if (a == QLatin1String("--out")) {
            if (!(v = value()))
                return false;
            o.out = *v;
        } else if (a == QLatin1String("--layout")) {
            if (!(v = value()))
                return false;
            o.layout = *v;
            if (o.layout != QLatin1String("list") && o.layout != QLatin1String("bill")) {
                error = QStringLiteral("--layout 只能是 list 或 bill");
                return false;
            }
        } else if (a == QLatin1String("--title")) {
            if (!(v = value()))
                return false;
            o.title = *v;
        } else if (a == QLatin1String("--dpi")) {
            if (!(v = value()))
                return false;
            // An unparsable number becomes 0, which the range check rejects.
            o.dpi = v->toInt();
            if (o.dpi < 36 || o.dpi > 1200) {
                error = QStringLiteral("--dpi 应在 36 到 1200 之间");
                return false;
            }
        } else {
            error = QStringLiteral("不认识的选项: %1").arg(a);
            return false;
        }
    }
    if (o.out.isEmpty()) {
        error = QStringLiteral("需要 --out 输出文件");
        return false;
    }
    // templateId is only positive when --id was given, since parse rejects other values.
    if (!o.templateFile.isEmpty() && o.templateId > 0) {
        error = QStringLiteral("--template 和 --id 只能用一个");
        return false;
    }
    return true;
}

} // namespace

QString RenderCommandHelp()
{
    return QStringLiteral(
        "plantdesk-admin report (--template FILE | --id N [--sqlite FILE | --pg \"...\"])\n"
        "                       --data d0=FILE.csv[,d1=FILE.csv...] --out FILE\n"
        "                       [--var NAME=VALUE]... [--layout list|bill] [--title TEXT] [--dpi "
        "N]\n"
        "\n"
        "按报表模板输出报表, 不显示窗口. 输出的格式由 --out 的扩展名决定: .pdf, .png, .jpg,\n"
        ".xlsx, .rtf; 图片每页一个文件 (第 1 页就是 FILE, 第 n 页为 FILE-n).\n"
        "--template 读取模板文件 (.json); --id 读取数据库 report 表中的模板.\n"
        "两者都不写时, 按数据自动生成列表样式 (--layout bill 为单据样式).\n"
        "CSV 文件为 UTF-8, 第一行是字段名 (可写成 名称:标题).\n"
        "表达式出错时, 报表照样输出, 出错的格子印 #ERR, 错误列在标准错误输出中.");
}

int RenderCommand(const QStringList &args, const TTemplateLoader &loadById)
{
    // A help flag anywhere wins before parsing, so other bad options are not reported.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        FileOutput::PrintLine(stdout, RenderCommandHelp());
        return RenderOk;
    }
    TOptions o;
    QString error;
    if (!parse(args, o, error)) {
        FileOutput::PrintLine(stderr, error + QStringLiteral("\n\n") + RenderCommandHelp());
        return RenderUsage;
    }
    const ReportExport::TFormatInfo *format = ReportExport::FindFormat(QFileInfo(o.out).suffix());
    if (!format) {
        // Lists the first suffix of each known format for the message.
        QStringList known;
        for (const ReportExport::TFormatInfo &f : ReportExport::Formats())
            known << QLatin1Char('.') + f.suffixes.first();
        FileOutput::PrintLine(stderr, QStringLiteral("不支持的输出格式: %1 (可用 %2)")
                                          .arg(o.out, known.join(QLatin1Char(' '))));
        return RenderUsage;
    }
    try {
        // Owns the data sets while the engine only gets pointers; it is declared before the
        // engine, so the engine is destroyed first and never holds a freed set.
        std::vector<std::unique_ptr<TDataSet>> sets;
        TReportEngine engine;
        for (const auto &[name, file] : std::as_const(o.data)) {
            auto set = std::make_unique<TDataSet>();
            ReportCsv::Load(file, *set);
            engine.SetDataSet(name, set.get());
            sets.push_back(std::move(set));
        }
        for (const auto &[name, value] : std::as_const(o.variables))
            engine.SetVariable(name, value);

        // Precedence: template file, then stored template by id, then the automatic layout.
        if (!o.templateFile.isEmpty()) {
            engine.SetTemplate(TReportTemplate::FromFile(o.templateFile));
        } else if (o.templateId > 0) {
            // Without a database the caller passes no loader, which is the default empty function.
            if (!loadById)
                throw EError(QStringLiteral("--id 需要数据库: --sqlite FILE 或 --pg \"...\""));
            const QByteArray bytes = loadById(o.templateId);
            // A template that was never designed prints as an empty report.
            engine.SetTemplate(bytes.isEmpty() ? TReportTemplate()
                                               : TReportTemplate::FromJson(bytes));
        } else {
            // The automatic layouts need d0; the bill layout also needs d1, while the list layout
            // takes d1 as an optional pointer.
            TDataSet *d0 = engine.DataSet(QStringLiteral("d0"));
            TDataSet *d1 = engine.DataSet(QStringLiteral("d1"));
            if (!d0)
                throw EError(QStringLiteral("自动样式需要数据集 d0 (--data d0=FILE.csv)"));
            if (o.layout == QLatin1String("bill")) {
                if (!d1)
                    throw EError(QStringLiteral("单据样式需要数据集 d0 (单据头) 和 d1 (明细)"));
                engine.SetTemplate(ReportAutoLayout::BillLayout(*d0, *d1, o.title));
            } else {
                engine.SetTemplate(ReportAutoLayout::ListLayout(*d0, d1, o.title));
            }
        }

        // Expression errors do not stop output: the report is exported first, and its errors are
        // printed afterwards.
        const TPreparedReport report = engine.Prepare();
        const QStringList written = ReportExport::Export(report, o.out, format->format, o.dpi);
        for (const TReportError &e : report.errors)
            FileOutput::PrintLine(stderr, QStringLiteral("表达式错误 (第 %1 页) [%2]: %3")
                                              .arg(e.page)
                                              .arg(e.expression, e.message));
        FileOutput::PrintLine(stdout, QStringLiteral("已输出 %1 页: %2")
                                          .arg(report.PageCount())
                                          .arg(written.join(QStringLiteral(", "))));
        return RenderOk;
    } catch (const EError &e) {
        FileOutput::PrintLine(stderr, e.Message());
    } catch (const std::exception &e) {
        FileOutput::PrintLine(stderr, QString::fromUtf8(e.what()));
    }
    return RenderFailed;
}

} // namespace Report
