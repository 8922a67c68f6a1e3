/*
 * Fills a two-column tree with top-level groups: one per data set the engine names, holding its
 * fields, then the variables, then a fixed list of functions. Leaf items keep the expression they
 * stand for in ExpressionRole, and field items also keep the data set, field and caption in
 * FieldRole. Group items keep neither and are only enabled, so they can be neither selected nor
 * dragged. A double-click emits ExpressionChosen with the item's expression. A drag builds its
 * mime data from the first dragged item: the expression as plain text, plus the field under the
 * canvas's field mime type.
 */
#include "ReportFieldTree.h"

#include "DataSet.h"
#include "ReportDesignCanvas.h"
#include "ReportEngine.h"

#include <QMimeData>

namespace {

constexpr int ExpressionRole = Qt::UserRole + 1;
// The three parts are joined by newlines in this order, so for field Code of d0 the value begins
// "d0\nCode\n" and ends with the field's display label.
constexpr int FieldRole = Qt::UserRole + 2; // "dataSet\nfield\ncaption"

struct TFunctionHelp
{
    const char *expression;
    const char16_t *help;
};
// Each entry holds the expression that is inserted or dragged, brackets included, and the help
// text for the second column.
const TFunctionHelp Functions[] = {
    {"[Page]", u"页码"},
    {"[TotalPages]", u"总页数"},
    {"[Line]", u"行号(组内)"},
    {"[RecNo]", u"记录号"},
    {"[Date]", u"打印日期"},
    {"[Time]", u"打印时间"},
    {"[SUM(d0.Field)]", u"合计"},
    {"[COUNT()]", u"行数"},
    {"[AVG(d0.Field)]", u"平均值"},
    {"[MIN(d0.Field)]", u"最小值"},
    {"[MAX(d0.Field)]", u"最大值"},
    {"[IIF(条件, 值1, 值2)]", u"条件取值"},
    {"[FormatFloat('#,##0.00', 值)]", u"数字格式"},
    {"[FormatDateTime('yyyy-MM-dd', 值)]", u"日期格式"},
    {"[Show1('AssetId', RecNo)]", u"合并单元格的行数"},
    {"[Criteria('d1')]", u"查询条件"},
};

} // namespace

TReportFieldTree::TReportFieldTree(const TReportEngine &engine, QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FieldTree"));
    setHeaderLabels({QStringLiteral("名称"), QStringLiteral("说明")});
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setRootIsDecorated(true);

    for (const QString &name : engine.DataSetNames()) {
        auto *set = new QTreeWidgetItem(this, {name, QStringLiteral("数据集")});
        set->setFlags(Qt::ItemIsEnabled);
        const TDataSet *ds = engine.DataSet(name);
        // A name the engine lists but returns no data set for still gets a group, but with no
        // children.
        for (int i = 0; ds && i < ds->FieldCount(); ++i) {
            const TField *f = ds->Field(i);
            auto *item = new QTreeWidgetItem(set, {f->FieldName(), f->DisplayLabel()});
            item->setData(0, ExpressionRole, QStringLiteral("[%1.%2]").arg(name, f->FieldName()));
            item->setData(
                0, FieldRole,
                QStringList{name, f->FieldName(), f->DisplayLabel()}.join(QLatin1Char('\n')));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        // Only the d0 group is open at start; other data sets stay collapsed.
        set->setExpanded(name == QLatin1String("d0"));
    }
    auto *vars = new QTreeWidgetItem(this, {QStringLiteral("变量"), QString()});
    vars->setFlags(Qt::ItemIsEnabled);
    for (const QString &name : engine.VariableNames()) {
        // The second column shows the variable's current value as trimmed text.
        auto *item = new QTreeWidgetItem(vars, {name, engine.Variable(name).toString().trimmed()});
        item->setData(0, ExpressionRole, QStringLiteral("[%1]").arg(name));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    vars->setExpanded(true);
    auto *functions = new QTreeWidgetItem(this, {QStringLiteral("函数"), QString()});
    functions->setFlags(Qt::ItemIsEnabled);
    for (const TFunctionHelp &f : Functions) {
        const QString expression = QString::fromUtf8(f.expression);
        auto *item = new QTreeWidgetItem(
            functions, {expression.mid(1, expression.size() - 2), QString::fromUtf16(f.help)});
        item->setData(0, ExpressionRole, expression);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    resizeColumnToContents(0);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Group items have no expression, so a double-click on them emits nothing.
        const QString expression = Expression(item);
        if (!expression.isEmpty())
            emit ExpressionChosen(expression);
    });
}

QString TReportFieldTree::Expression(const QTreeWidgetItem *item)
{
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

QTreeWidgetItem *TReportFieldTree::FieldItem(const QString &dataSet, const QString &field) const
{
    // findItems matches column 0 exactly at any depth, so variables and functions with the same
    // text are found too. The parent test keeps only a child of the group named dataSet, and
    // top-level items are skipped. The result is null when nothing matches.
    const auto found = findItems(field, Qt::MatchExactly | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : found)
        if (item->parent() && item->parent()->text(0) == dataSet)
            return item;
    return nullptr;
}

QStringList TReportFieldTree::mimeTypes() const
{
    return {QLatin1String(TReportDesignCanvas::FieldMimeType), QStringLiteral("text/plain")};
}

QMimeData *TReportFieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Returning null for an empty selection or a group item means no drag starts.
    if (items.isEmpty() || Expression(items.first()).isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    const QTreeWidgetItem *item = items.first();
    mime->setText(Expression(item));
    const QString field = item->data(0, FieldRole).toString();
    // Variables and functions carry no FieldRole, so their drag holds only the text.
    if (!field.isEmpty())
        mime->setData(QLatin1String(TReportDesignCanvas::FieldMimeType), field.toUtf8());
    return mime;
}
