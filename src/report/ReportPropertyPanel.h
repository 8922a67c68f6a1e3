#pragma once
// The designer's property panel: the properties of the selected elements (font, alignment,
// frame, fill, display format, bound expression, barcode type, can-grow, ...), of the current
// band when nothing is selected, and the page setup. Every change is one undoable edit of the
// TReportDesign; the panel rereads its values after every change of the template.

#include <QScrollArea>
#include <functional>

class QFormLayout;
class TReportDesign;
class TReportEngine;

class TReportPropertyPanel : public QScrollArea
{
    Q_OBJECT
public:
    TReportPropertyPanel(TReportDesign &design, TReportEngine &engine, QWidget *parent = nullptr);

    // Opens the expression editor on the selected element's text (or picture source).
    void EditExpression();

private:
    void rebuild();
    void refresh();
    QFormLayout *section(const QString &title);
    void addText(QFormLayout *form, const QString &label, const char *name,
                 std::function<QString()> get, std::function<void(const QString &)> set,
                 bool withEditor = false);
    void addNumber(QFormLayout *form, const QString &label, const char *name, double min,
                   double max, double step, std::function<double()> get,
                   std::function<void(double)> set, int decimals = 1);
    void addCheck(QFormLayout *form, const QString &label, const char *name,
                  std::function<bool()> get, std::function<void(bool)> set);
    void addChoice(QFormLayout *form, const QString &label, const char *name,
                   const QStringList &items, std::function<int()> get,
                   std::function<void(int)> set);
    void addColor(QFormLayout *form, const QString &label, const char *name, bool allowNone,
                  std::function<QColor()> get, std::function<void(const QColor &)> set);
    void elementRows();
    void bandRows();
    void pageRows();

    TReportDesign &m_design;
    TReportEngine &m_engine;
    QWidget *m_content = nullptr;
    QList<std::function<void()>> m_refreshers;
};
