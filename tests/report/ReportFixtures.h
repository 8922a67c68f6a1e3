#pragma once
// Small data sets and templates built in code for the report tests.

#include "DataSet.h"
#include "PreparedReport.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

#define REQUIRE_TOOL(name)                                                                         \
    if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty())                            \
        QSKIP(name " is not installed (scripts/bootstrap installs it)");

namespace ReportFixtures {

// Code, Name, Dept, Qty (Float "0.00"), Price, BillDate (Date), Flag (Boolean), Hidden (invisible):
// n rows "A-001"..., in departments of `perDept` consecutive rows ("D1", "D2", ...).
inline std::unique_ptr<TDataSet> Items(int n, int perDept = 1000000)
{
    auto ds = std::make_unique<TDataSet>();
    ds->AddField(TFieldType::String, QStringLiteral("Code"), 10, true, QStringLiteral("编号"));
    ds->AddField(TFieldType::String, QStringLiteral("Name"), 30, true, QStringLiteral("名称"));
    ds->AddField(TFieldType::String, QStringLiteral("Dept"), 10, true, QStringLiteral("部门"));
    ds->AddField(TFieldType::Float, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"))
        ->SetDisplayFormat(QStringLiteral("0.00"));
    ds->AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    ds->AddField(TFieldType::Date, QStringLiteral("BillDate"), -1, true, QStringLiteral("日期"));
    ds->AddField(TFieldType::Boolean, QStringLiteral("Flag"), -1, true, QStringLiteral("标志"));
    ds->AddField(TFieldType::Integer, QStringLiteral("Hidden"), -1, false);
    ds->CreateTable();
    ds->DisableControls();
    for (int i = 0; i < n; ++i) {
        ds->Append();
        ds->Field(0)->SetValue(QStringLiteral("A-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        ds->Field(1)->SetValue(QStringLiteral("设备%1").arg(i + 1));
        ds->Field(2)->SetValue(QStringLiteral("D%1").arg(i / perDept + 1));
        ds->Field(3)->SetValue(double(i + 1) * 1.5);
        ds->Field(4)->SetValue(10.0);
        ds->Field(5)->SetValue(QDate(2024, 1, 1).addDays(i));
        ds->Field(6)->SetValue(i % 2);
        ds->Field(7)->SetValue(i);
        ds->Post();
    }
    ds->First();
    ds->EnableControls();
    return ds;
}

inline TReportElement Text(double x, double y, double w, double h, const QString &text)
{
    TReportElement e;
    e.rect = QRectF(x, y, w, h);
    e.text = text;
    return e;
}

inline TReportBand Band(TBandKind kind, double height, QList<TReportElement> elements = {})
{
    TReportBand b(kind);
    b.height = height;
    b.elements = std::move(elements);
    return b;
}

// A list over d0: title, column header, data row (Code, Name, Qty), footer, page footer with
// page numbers. Rows are 6 mm on an A4 page with 10 mm margins.
inline TReportTemplate List()
{
    TReportTemplate t;
    t.title = QStringLiteral("设备清单");
    t.reportTitle =
        Band(TBandKind::ReportTitle, 12, {Text(0, 0, 190, 10, QStringLiteral("设备清单"))});
    TDataSection s;
    s.columnHeader = Band(TBandKind::ColumnHeader, 7,
                          {Text(0, 0, 40, 7, QStringLiteral("编号")),
                           Text(40, 0, 100, 7, QStringLiteral("名称")),
                           Text(140, 0, 50, 7, QStringLiteral("数量"))});
    s.data = Band(TBandKind::Data, 6,
                  {Text(0, 0, 40, 6, QStringLiteral("[d0.Code]")),
                   Text(40, 0, 100, 6, QStringLiteral("[d0.Name]")),
                   Text(140, 0, 50, 6, QStringLiteral("[d0.Qty]"))});
    s.footer =
        Band(TBandKind::DataFooter, 7, {Text(0, 0, 190, 7, QStringLiteral("共 [COUNT()] 条"))});
    t.sections << s;
    t.pageFooter = Band(TBandKind::PageFooter, 6,
                        {Text(0, 0, 190, 6, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"))});
    return t;
}

// The template prepared over the data sets (d0, d1, ...) at a fixed moment, so dates printed
// from the clock do not change from run to run.
inline TPreparedReport Prepare(const TReportTemplate &t, const QList<TDataSet *> &sets)
{
    TReportEngine engine;
    engine.SetTemplate(t);
    engine.SetDataSets(sets);
    engine.SetNow(QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    return engine.Prepare();
}

// The texts of the cells of every placed band of a kind, page by page, in order.
inline QStringList CellTexts(const TPreparedReport &r, TBandKind kind, int cell = 0)
{
    QStringList list;
    for (const TPreparedPage &p : r.pages)
        for (const TPlacedBand &b : p.bands)
            if (b.kind == kind && cell < b.cells.size())
                list << b.cells[cell].text;
    return list;
}

// The text layer of a PDF as pdftotext reads it, laid out as printed; empty when it fails.
inline QString PdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ReportFixtures
