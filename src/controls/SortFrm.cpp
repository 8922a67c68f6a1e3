/*
 * Builds the sort dialog from a data set. It makes one row per sortable field, in the data set's
 * field order, and the second column holds the direction caption. The data set's current sort text
 * is parsed, and each named field moves up to the next place from the top with its direction, so
 * the current keys lead in their order. The direction exists only as the row's text: Direction
 * maps it back to ASC or DESC, and SortText joins the rows that have one. The field name travels
 * in the item's user role, because the shown text is the display label. Button moves, MoveRow and
 * current-row changes all refresh the two buttons' enabled state.
 */
#include "SortFrm.h"

#include "DataSet.h"
#include "Layout.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Column 0 stores the field name under this role; only the display label is visible.
constexpr int FieldNameRole = Qt::UserRole;

// Only fields of the data kind get a row, and blob and memo fields are left out.
bool sortable(const TField *f)
{
    return f->FieldKind() == TFieldKind::Data && f->DataType() != TFieldType::Blob &&
           f->DataType() != TFieldType::Memo;
}
} // namespace

TSortFrm::TSortFrm(TDataSet *dataSet, QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("SortFrm"));
    setWindowTitle(QStringLiteral("排序"));
    OkBtn1->setText(QStringLiteral("确定(&Y)"));

    SortGrid = new QTreeWidget(this);
    SortGrid->setObjectName(QStringLiteral("SortGrid"));
    SortGrid->setColumnCount(2);
    SortGrid->setHeaderHidden(true);
    SortGrid->setRootIsDecorated(false);
    SortGrid->setAlternatingRowColors(true);
    SortGrid->setToolTip(QStringLiteral("双击可改变当前值"));
    SortGrid->setDragDropMode(QAbstractItemView::InternalMove);
    SortGrid->setDefaultDropAction(Qt::MoveAction);
    SortGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SortGrid->setExpandsOnDoubleClick(false);
    SortGrid->header()->setStretchLastSection(false);
    SortGrid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    SortGrid->header()->resizeSection(1, 60);
    SortGrid->setMinimumSize(300, 260);

    UpBtn = new QPushButton(QStringLiteral("上移(&U)"), this);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    DownBtn = new QPushButton(QStringLiteral("下移(&D)"), this);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    HintLabel = new QLabel(
        QStringLiteral("提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序"), this);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    HintLabel->setWordWrap(true);

    using namespace Layouting;
    Column{
        Row{SortGrid, Column{UpBtn, DownBtn, st}},
        HintLabel,
    }
        .attachTo(this);

    if (dataSet) {
        for (TField *f : dataSet->Fields()) {
            if (!sortable(f))
                continue;
            auto *item = new QTreeWidgetItem(SortGrid, {f->DisplayLabel(), QString()});
            item->setData(0, FieldNameRole, f->FieldName());
            // Without ItemIsDropEnabled, an item cannot be a drop target, so an internal drag
            // places a row between rows and never nests it. Without ItemIsEditable, a double-click
            // cycles the direction instead of editing the text.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        QList<std::pair<QString, bool>> keys;
        // A sort text that fails to parse leaves keys empty, so every row starts with no
        // direction.
        try {
            keys = ParseSortText(dataSet->Sort());
        } catch (const EDataSetError &) {
        }
        // Each named field takes the next priority place from the top.
        int place = 0;
        // Example: with fields Code, Name, Price and the sort "Price DESC,Code", Price is found at
        // row 2 and moves to place 0 marked 降序, giving Price, Code, Name. The search for Code then
        // starts at place 1, finds it at row 1, leaves it there marked 升序, and place becomes 2. A
        // name with no row, or a key repeated later, is not found past place and is skipped.
        for (const auto &[name, desc] : keys) {
            for (int r = place; r < SortGrid->topLevelItemCount(); ++r) {
                QTreeWidgetItem *item = SortGrid->topLevelItem(r);
                // Field names are matched without regard to case.
                if (item->data(0, FieldNameRole).toString().compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                item->setText(1, desc ? DescendingText() : AscendingText());
                SortGrid->insertTopLevelItem(place++, SortGrid->takeTopLevelItem(r));
                break;
            }
        }
    }
    // The first row is made current so that the buttons start with a row to act on.
    if (SortGrid->topLevelItemCount() > 0)
        SortGrid->setCurrentItem(SortGrid->topLevelItem(0));

    connect(SortGrid, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { CycleDirection(SortGrid->indexOfTopLevelItem(item)); });
    connect(SortGrid, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(SortGrid->model(), &QAbstractItemModel::rowsMoved, this, [this] { updateButtons(); });
    connect(UpBtn, &QPushButton::clicked, this,
            [this] { MoveRow(SortGrid->indexOfTopLevelItem(SortGrid->currentItem()), -1); });
    connect(DownBtn, &QPushButton::clicked, this,
            [this] { MoveRow(SortGrid->indexOfTopLevelItem(SortGrid->currentItem()), 1); });
    updateButtons();
}

TSortFrm::~TSortFrm() = default;

QString TSortFrm::SortText() const
{
    QList<std::pair<QString, bool>> keys;
    for (int r = 0; r < SortGrid->topLevelItemCount(); ++r) {
        // Rows with no direction are left out, and DESC is told apart by the direction string
        // alone.
        const QString dir = Direction(r);
        if (!dir.isEmpty())
            keys.append({SortGrid->topLevelItem(r)->data(0, FieldNameRole).toString(),
                         dir == QLatin1String("DESC")});
    }
    return FormatSortText(keys, true);
}

QStringList TSortFrm::RowFields() const
{
    QStringList names;
    for (int r = 0; r < SortGrid->topLevelItemCount(); ++r)
        names << SortGrid->topLevelItem(r)->data(0, FieldNameRole).toString();
    return names;
}

QString TSortFrm::Direction(int row) const
{
    const QTreeWidgetItem *item = SortGrid->topLevelItem(row);
    if (!item)
        return QString();
    // Any text other than the two captions, blank included, reads as no direction; a row out of
    // range also gives an empty string.
    if (item->text(1) == AscendingText())
        return QStringLiteral("ASC");
    if (item->text(1) == DescendingText())
        return QStringLiteral("DESC");
    return QString();
}

void TSortFrm::CycleDirection(int row)
{
    QTreeWidgetItem *item = SortGrid->topLevelItem(row);
    if (!item)
        return;
    const QString now = item->text(1);
    // Blank becomes ascending, ascending becomes descending, and anything else becomes blank.
    item->setText(1, now.isEmpty() ? AscendingText()
                                   : (now == AscendingText() ? DescendingText() : QString()));
}

void TSortFrm::MoveRow(int row, int delta)
{
    const int to = row + delta;
    // A missing current row (-1) or a move past either end does nothing; for example, row 0 with
    // delta -1 gives to = -1 and returns.
    if (row < 0 || to < 0 || to >= SortGrid->topLevelItemCount())
        return;
    // The item object itself is taken out and reinserted, so its field name and direction go with
    // it. Making it current again keeps the selection on the moved row.
    QTreeWidgetItem *item = SortGrid->takeTopLevelItem(row);
    SortGrid->insertTopLevelItem(to, item);
    SortGrid->setCurrentItem(item);
    updateButtons();
}

void TSortFrm::updateButtons()
{
    const int row = SortGrid->indexOfTopLevelItem(SortGrid->currentItem());
    // Up needs a row above and Down needs a row below; with no current row (-1), both are
    // disabled.
    UpBtn->setEnabled(row > 0);
    DownBtn->setEnabled(row >= 0 && row < SortGrid->topLevelItemCount() - 1);
}
