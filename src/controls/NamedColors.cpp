/*
 * Turns stored colour names into what the user reads and picks in a grid column. NamedColors()
 * holds a fixed table built once, and FindNamedColor() and ColorCaption() look stored values up in
 * it. The delegate paints each cell with ColorCaption()'s text beside a swatch() icon. It edits
 * the cell with a combo box of the table's entries, whose item data is the stored name.
 * ShowColorNames() installs that delegate on one field's column and moves it whenever the grid's
 * model is reset.
 */
#include "NamedColors.h"

#include "dzDBGrids.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

namespace {
QIcon swatch(const QColor &color, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    // An invalid colour leaves a fully transparent icon, so the cell's text still lines up with
    // the text of cells that have a swatch.
    if (color.isValid()) {
        QPainter p(&pm);
        p.setPen(QColor(96, 96, 96));
        p.setBrush(color);
        p.drawRect(QRect(1, 1, size - 3, size - 3));
    }
    return QIcon(pm);
}

class TColorNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The edit role carries the stored value ("clRed"), not the display text, so the painted
        // caption comes from the stored name: "clRed" paints "红色", while an unknown "#ff8800"
        // paints its own text.
        const QVariant value = index.data(Qt::EditRole);
        const int size = opt.fontMetrics.height();
        opt.text = ColorCaption(value);
        opt.icon = swatch(ColorFromValue(value), size);
        opt.decorationSize = QSize(size, size);
        opt.features |= QStyleOptionViewItem::HasDecoration;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbxColor"));
        const int size = combo->fontMetrics().height();
        for (const TNamedColor &c : NamedColors())
            combo->addItem(swatch(c.color, size), c.caption, c.name);
        // The choice is stored as soon as it is made.
        connect(combo, &QComboBox::activated, this, [this, combo = QPointer<QComboBox>(combo)] {
            // commitData is a signal and this lambda's this is const; the cast lets it be emitted,
            // so the view writes the choice through setModelData() while the editor stays open.
            auto *self = const_cast<TColorNameDelegate *>(this);
            Q_EMIT self->commitData(combo);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString value = index.data(Qt::EditRole).toString();
        int at = -1;
        // The lookup trims blanks and ignores case, so a stored "clred" selects the "clRed" item,
        // which is then found by its data in the table's spelling.
        if (const TNamedColor *c = FindNamedColor(value))
            at = combo->findData(c->name);
        if (at < 0 && !value.isEmpty()) {
            // A colour written another way ("#ff8800") stays choosable as it is.
            combo->addItem(swatch(ColorFromValue(value), combo->fontMetrics().height()), value, value);
            at = combo->count() - 1;
        }
        // An empty stored value leaves at at -1, so nothing is chosen.
        combo->setCurrentIndex(at);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        const QVariant chosen = static_cast<QComboBox *>(editor)->currentData();
        // Writes only when the choice differs as text from what is stored; with nothing chosen the
        // data is invalid and the model is left untouched. A stored "clred" chosen again as
        // "clRed" is written back in the table's spelling.
        if (chosen.isValid() && chosen.toString() != index.data(Qt::EditRole).toString())
            model->setData(index, chosen, Qt::EditRole);
    }
};
} // namespace

const QList<TNamedColor> &NamedColors()
{
    // Built on the first call; FindNamedColor() hands out pointers into it, which stay valid for
    // the rest of the program.
    static const QList<TNamedColor> colors = {
        {QStringLiteral("clBlack"), QStringLiteral("黑色"), QColor(0, 0, 0)},
        {QStringLiteral("clMaroon"), QStringLiteral("栗色"), QColor(128, 0, 0)},
        {QStringLiteral("clGreen"), QStringLiteral("绿色"), QColor(0, 128, 0)},
        {QStringLiteral("clOlive"), QStringLiteral("橄榄色"), QColor(128, 128, 0)},
        {QStringLiteral("clNavy"), QStringLiteral("藏青色"), QColor(0, 0, 128)},
        {QStringLiteral("clPurple"), QStringLiteral("紫色"), QColor(128, 0, 128)},
        {QStringLiteral("clTeal"), QStringLiteral("蓝绿色"), QColor(0, 128, 128)},
        {QStringLiteral("clGray"), QStringLiteral("灰色"), QColor(128, 128, 128)},
        {QStringLiteral("clSilver"), QStringLiteral("银灰色"), QColor(192, 192, 192)},
        {QStringLiteral("clRed"), QStringLiteral("红色"), QColor(255, 0, 0)},
        {QStringLiteral("clLime"), QStringLiteral("亮绿色"), QColor(0, 255, 0)},
        {QStringLiteral("clYellow"), QStringLiteral("黄色"), QColor(255, 255, 0)},
        {QStringLiteral("clBlue"), QStringLiteral("蓝色"), QColor(0, 0, 255)},
        {QStringLiteral("clFuchsia"), QStringLiteral("品红色"), QColor(255, 0, 255)},
        {QStringLiteral("clAqua"), QStringLiteral("青色"), QColor(0, 255, 255)},
        {QStringLiteral("clWhite"), QStringLiteral("白色"), QColor(255, 255, 255)},
        {QStringLiteral("clMoneyGreen"), QStringLiteral("淡绿色"), QColor(192, 220, 192)},
        {QStringLiteral("clSkyBlue"), QStringLiteral("天蓝色"), QColor(166, 202, 240)},
        {QStringLiteral("clCream"), QStringLiteral("米色"), QColor(255, 251, 240)},
        {QStringLiteral("clMedGray"), QStringLiteral("中灰色"), QColor(160, 160, 164)},
    };
    return colors;
}

const TNamedColor *FindNamedColor(const QString &name)
{
    // A linear search over the twenty entries that ignores surrounding blanks and letter case.
    const QString wanted = name.trimmed();
    for (const TNamedColor &c : NamedColors())
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString ColorCaption(const QVariant &value)
{
    const QString text = value.toString();
    const TNamedColor *c = FindNamedColor(text);
    // An empty or unknown value is shown as it is stored.
    return c ? c->caption : text;
}

void ShowColorNames(TCustomDzGrid *grid, const QString &fieldName)
{
    // Parented to the grid, so it lives as long as the grid. It is also the context of the reset
    // connection, which ends with it.
    auto *delegate = new TColorNameDelegate(grid);
    // Shared by every copy of place, so each reset knows which column was set last.
    auto column = std::make_shared<int>(-1);
    // The model's columns are the visible fields: the colour's column is found again whenever
    // they are rebuilt.
    const auto place = [grid, delegate, fieldName, column] {
        // The old column is cleared first. If the field sat in column 3 before a reset and in
        // column 5 after it, column 3 would otherwise go on painting another field's values as
        // colour names. A field that is not visible gets -1 and no delegate.
        if (*column >= 0)
            grid->View()->setItemDelegateForColumn(*column, nullptr);
        *column = grid->ColumnOfField(fieldName);
        if (*column >= 0)
            grid->View()->setItemDelegateForColumn(*column, delegate);
    };
    QObject::connect(grid->DataSource(), &QAbstractItemModel::modelReset, delegate, place);
    // Placed at once for the current columns; each later reset places it again.
    place();
}
