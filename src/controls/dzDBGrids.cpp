/*
 * Implements the data-set grids: a QTableView over a TDataSet model, with its own cell flags,
 * painting delegate, banded title header and summing footer, all owned by TCustomDzGrid. The grid
 * keeps the view's current row and the data set's RecNo in step in both directions: CursorMoved
 * drives SyncViewToDataSet, and onCurrentChanged writes RecNo back, with m_syncing stopping each
 * side from bouncing the change back. Widths, button columns, focusability and footer sums are
 * keyed by lower-cased field name, and the layout is applied again after a model reset that
 * changes the column set. The descendant grids choose selection, painting and key rules, and the
 * file ends with colour parsing and keyword filters.
 */
#include "dzDBGrids.h"

#include "BatchUpdateFrm.h"
#include "DataSetStore.h"
#include "FltrDlgFrm.h"
#include "GridLayout.h"
#include "NamedColors.h"
#include "NumberFormat.h"
#include "Prompts.h"
#include "Rights.h"
#include "SortFrm.h"
#include "dzLib.h"
#include "dzPopupMenu.h"
#include "dzProj.h"
#include "xVisibleFrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Shown by CheckData and BatchUpdateClick when the data set exists but is closed.
const QString DataClosedMessage = QStringLiteral("系统提示: 请先打开数据再操作!");

// Field names match without case: every per-column set and map in the grid uses this lower-cased
// key, so "Qty" and "QTY" name one column.
QString fieldKey(const QString &s)
{
    return s.toLower();
}

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

QString formatSum(double sum, bool integer)
{
    return NumberFormat::FormatNumber(sum, integer ? QStringLiteral("0") : QStringLiteral("0.##"));
}

// The small "..." picture of a button editor.
QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("…"));
    return QIcon(pm);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The model: the data set's model with the grid's editing rules and the bold focused row number.

class TGridModel : public TDataSetModel
{
public:
    // m_grid lets the model ask the grid for its button columns and font.
    explicit TGridModel(TCustomDzGrid *grid)
        : TDataSetModel(nullptr, grid)
        , m_grid(grid)
    {
    }

    // A button column takes its editor even over a read-only or calculated field: the button's
    // handler fills it.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = TDataSetModel::flags(index);
        // Only a cell the base model already flags gets edit rights, and never while the model is
        // read-only; a NoItemFlags cell stays as it is.
        if (!ReadOnly() && f != Qt::NoItemFlags && m_grid->IsButtonColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Row numbers are centred. The section equal to RecNo-1 is bold, since RecNo counts from 1
        // (record 3 is section 2); every other row returns an empty variant and keeps the view's
        // font.
        if (orientation == Qt::Vertical) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            if (role == Qt::FontRole) {
                const TDataSet *ds = DataSet();
                if (ds && ds->Active() && section == ds->RecNo() - 1) {
                    QFont f = m_grid->font();
                    f.setBold(true);
                    return f;
                }
                return {};
            }
        }
        return TDataSetModel::headerData(section, orientation, role);
    }

private:
    TCustomDzGrid *m_grid;
};

// ---------------------------------------------------------------------------------------------
// Cell painting and editors.

class TGridDelegate : public QStyledItemDelegate
{
public:
    explicit TGridDelegate(TCustomDzGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    // Set by TEditGrid: Enter in an open editor commits and opens the next cell instead of only
    // closing the editor.
    bool EnterMovesNext = false;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The grid's DrawCell may paint the cell itself and set Handled, or only choose the
        // background, text colour and bold used by the standard painting below.
        TCellDraw cell;
        cell.Painter = painter;
        cell.Rect = option.rect;
        cell.Row = index.row();
        cell.Column = index.column();
        cell.Field = m_grid->ColumnField(index.column());
        cell.Selected = option.state & QStyle::State_Selected;
        cell.Focused = option.state & QStyle::State_HasFocus;
        m_grid->DrawCell(cell);
        if (cell.Handled)
            return;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // The selected state comes from the cell description, so a hook that clears Selected gets
        // an unselected look.
        if (!cell.Selected)
            opt.state &= ~QStyle::State_Selected;
        if (cell.Background.isValid())
            opt.backgroundBrush = cell.Background;
        if (cell.TextColor.isValid())
            opt.palette.setColor(QPalette::Text, cell.TextColor);
        if (cell.Bold)
            opt.font.setBold(true);
        const QWidget *w = option.widget;
        // Falls back to the application style when the option names no widget.
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const int column = index.column();
        TField *field = m_grid->ColumnField(column);
        QWidget *editor = nullptr;
        // A button column gets a frameless line edit with a trailing ellipsis action, and the
        // stored flag decides whether text may be typed. The click looks the field up again by
        // name through a guarded grid pointer, so EditButtonClick fires only while the grid, its
        // data set and that field still exist.
        if (m_grid->IsButtonColumn(column) && field) {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setReadOnly(m_grid->m_buttonColumns.value(fieldKey(field->FieldName())));
            QAction *button = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
            const QString name = field->FieldName();
            QPointer<TCustomDzGrid> grid = m_grid;
            connect(button, &QAction::triggered, m_grid, [grid, name] {
                if (grid && grid->DataSet())
                    if (TField *f = grid->DataSet()->FindField(name))
                        Q_EMIT grid->EditButtonClick(f);
            });
            editor = edit;
        } else if (field && m_grid->m_plainEditors.contains(fieldKey(field->FieldName()))) {
            editor = new QLineEdit(parent);
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        // Every line edit, whichever branch built it, reports typing through EditChanged.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            connect(edit, &QLineEdit::textEdited, m_grid, &TCustomDzGrid::EditChanged);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            TField *f = m_grid->ColumnField(index.column());
            // Line edits start from the field's display text at that row, the same text
            // setModelData compares against; a cell without a field uses the model's display data.
            edit->setText(f ? f->DisplayTextAt(index.row()) : index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        TField *field = m_grid->ColumnField(index.column());
        // Leaving a cell without a change writes nothing.
        if (edit &&
            (edit->isReadOnly() || (field && edit->text() == field->DisplayTextAt(index.row()))))
            return;
        // Other editors compare their user property (the widget's value property) with the model's
        // edit value; an equal value counts as unchanged and nothing is written.
        if (!edit && field) {
            const QByteArray property = editor->metaObject()->userProperty().name();
            if (!property.isEmpty() &&
                editor->property(property.constData()) == index.data(Qt::EditRole))
                return;
        }
        // Taken before the write so the catch can cancel the record's edit.
        TDataSet *ds = m_grid->DataSet();
        try {
            if (edit)
                model->setData(index, edit->text(), Qt::EditRole);
            else
                QStyledItemDelegate::setModelData(editor, model, index);
        } catch (...) {
            // A value the field refuses leaves the record as it was.
            if (ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert))
                ds->Cancel();
            // The error passes on after the cancel, so the caller still learns why the value was
            // refused.
            throw;
        }
        // Emitted only after a write that did not throw.
        Q_EMIT m_grid->EditValueChanged();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Enter is taken before the editor or the base filter sees it: commitData first, then
        // closeEditor with EditNextItem, so the view opens the next editable cell.
        if (EnterMovesNext && event->type() == QEvent::KeyPress &&
            isEnter(static_cast<QKeyEvent *>(event))) {
            if (auto *editor = qobject_cast<QWidget *>(object)) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TCustomDzGrid *m_grid;
};

// ---------------------------------------------------------------------------------------------
// Column titles with the sort markers of the data set's Sort. A title "band|caption" goes under
// a band: the header has two rows, and neighbouring columns of the same band share its cell.

class TTitleHeader : public QHeaderView
{
public:
    // Built without a parent; setHorizontalHeader in TGridView gives it the view as parent.
    explicit TTitleHeader(TCustomDzGrid *grid)
        : QHeaderView(Qt::Horizontal)
        , m_grid(grid)
    {
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Two rows when any visible column names a band: the band row and the caption row each get
        // the normal height.
        if (hasBands())
            size.setHeight(size.height() * 2);
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        const QString title = titleOf(logical);
        const qsizetype bar = title.indexOf(QLatin1Char('|'));
        painter->save();
        // Without any band the standard painting is used, sort indicator included. Otherwise every
        // section is drawn centred, and one with no band of its own fills the full height beside
        // banded ones.
        if (bar < 0 && !hasBands()) {
            QHeaderView::paintSection(painter, rect, logical);
        } else {
            QStyleOptionHeader opt;
            initStyleOptionForIndex(&opt, logical);
            opt.position = QStyleOptionHeader::Middle;
            opt.textAlignment = Qt::AlignCenter;
            QRect lower = rect;
            if (bar >= 0) {
                // The band's cell over every neighbour under the same band, painted in this
                // section's part of it.
                const QString band = title.left(bar);
                // The walk follows visual order, so moved sections form bands by where they stand,
                // and a hidden neighbour breaks a band because bandOf gives it a null text.
                // Example: with visible A, "Qty|In", "Qty|Out", B, painting "Qty|Out" finds first
                // at "Qty|In" and last at itself, so the band cell spans both.
                int first = visualIndex(logical), last = first;
                while (first > 0 && bandOf(logicalIndex(first - 1)) == band)
                    --first;
                while (last + 1 < count() && bandOf(logicalIndex(last + 1)) == band)
                    ++last;
                const int left = sectionViewportPosition(logicalIndex(first));
                const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
                QStyleOptionHeader top = opt;
                top.rect = QRect(left, rect.top(), right - left, rect.height() / 2);
                top.text = band;
                top.sortIndicator = QStyleOptionHeader::None;
                // Each section clips to its own slice of the shared band cell, so the band text
                // comes out whole however many sections repaint.
                painter->setClipRect(rect.intersected(top.rect));
                style()->drawControl(QStyle::CE_Header, &top, painter, this);
                painter->setClipping(false);
                lower.setTop(rect.top() + rect.height() / 2);
            }
            opt.rect = lower;
            opt.text = bar >= 0 ? title.mid(bar + 1) : title;
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        }
        painter->restore();
        // SortMarker gives 0 for none, 1 for ascending and 2 for descending; the triangle points
        // up for ascending and down for descending, and sections narrower than 16 pixels get none.
        const int marker = m_grid->SortMarker(logical);
        if (marker == 0 || rect.width() < 16)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        // The marker sits 7 pixels in from the right edge, vertically centred in the caption half
        // (three quarters down) for a banded title, else in the section's middle.
        const int cx = rect.right() - 7, cy = bar >= 0 ? rect.top() + rect.height() * 3 / 4 : rect.center().y();
        QPolygon tri;
        if (marker == 1)
            tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 3);
        else
            tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
        painter->drawPolygon(tri);
        painter->restore();
    }

private:
    QString titleOf(int logical) const
    {
        return model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    }
    // The band of a visible column; a null text for none.
    QString bandOf(int logical) const
    {
        // A negative or hidden section has no band, which ends the neighbour walk in paintSection.
        if (logical < 0 || isSectionHidden(logical))
            return QString();
        const QString title = titleOf(logical);
        const qsizetype bar = title.indexOf(QLatin1Char('|'));
        return bar < 0 ? QString() : title.left(bar);
    }
    bool hasBands() const
    {
        // Scans every section on each section paint and size hint.
        for (int i = 0; i < count(); ++i)
            if (!bandOf(i).isNull())
                return true;
        return false;
    }

    TCustomDzGrid *m_grid;
};

// ---------------------------------------------------------------------------------------------
// The footer row under the columns.

class TGridFooter : public QWidget
{
public:
    explicit TGridFooter(TCustomDzGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // One text line plus 8 pixels of padding; the width is left to the layout.
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        TGridView *view = m_grid->View();
        QHeaderView *h = view->horizontalHeader();
        // The viewport's left edge in footer coordinates lines the cells up under their columns,
        // and the clip keeps scrolled-off cells off the row-number area.
        const int offset = view->viewport()->mapTo(m_grid, QPoint()).x() - x();
        const int right = offset + view->viewport()->width();
        p.setClipRect(QRect(offset, 0, right - offset, height()));
        // Runs over logical columns; sectionViewportPosition already accounts for moved and
        // scrolled sections.
        for (int column = 0; column < m_grid->ColumnCount(); ++column) {
            if (h->isSectionHidden(column))
                continue;
            const QString text = m_grid->FooterText(column);
            // A null text means the column has no sum and gets no cell at all.
            if (text.isNull())
                continue;
            QRect r(offset + h->sectionViewportPosition(column), 2, h->sectionSize(column),
                    height() - 4);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r.adjusted(3, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    TCustomDzGrid *m_grid;
};

// ---------------------------------------------------------------------------------------------
// TGridView

TGridView::TGridView(TCustomDzGrid *grid)
    : QTableView(grid)
    , m_grid(grid)
{
    // The banded header replaces the default one before any model is set.
    setHorizontalHeader(new TTitleHeader(grid));
    // The corner above the row numbers is the indicator column's title.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The filter below takes over this button's painting.
        corner->installEventFilter(this);
        corner->setObjectName(QStringLiteral("IndicatorTitle"));
    }
    // Disabled so that clicking the corner selects nothing; the filter still paints it.
    setCornerButtonEnabled(false);
}

void TGridView::MoveToNextCell()
{
    // Goes through the overridden moveCursor, so columns that cannot take the focus are skipped.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

void TGridView::keyPressEvent(QKeyEvent *event)
{
    // The grid's ViewKeyPress sees each key first; a true answer means the grid handled it and the
    // table view never gets it.
    if (m_grid->ViewKeyPress(event))
        return;
    QTableView::keyPressEvent(event);
}

QModelIndex TGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The base result stands when it is invalid or lands on a focusable column; otherwise the
    // search below continues in the action's direction over the visible columns in visual order.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || m_grid->ColumnFocusable(next.column()))
        return next;
    // Columns that cannot take the focus are stepped over.
    const QModelIndex cur = currentIndex();
    const QList<int> columns = m_grid->VisibleColumns();
    int dir = 0;
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
    case MoveEnd:
        dir = -1;
        break;
    case MoveRight:
    case MoveNext:
    case MoveHome:
        dir = 1;
        break;
    default:
        break;
    }
    // Actions with no column direction (up, down, paging) keep the current column when it is
    // focusable, and otherwise stay on the current cell.
    if (dir == 0) {
        const int column =
            cur.isValid() && m_grid->ColumnFocusable(cur.column()) ? cur.column() : -1;
        return column < 0 ? cur : model()->index(next.row(), column);
    }
    // Only Tab-style moves wrap to the next or previous row; arrow and Home/End moves stop at the
    // edge and keep the current cell.
    const bool wraps = cursorAction == MoveNext || cursorAction == MovePrevious;
    int row = next.row();
    qsizetype pos = columns.indexOf(next.column());
    // The step limit of twice the column count plus two ends the search when no visible column can
    // take the focus, and a base move onto a hidden column gives pos -1, so the loop does not run.
    // Example: visible columns 0 to 3 with column 2 unfocusable: Right from column 1 gets 2 from
    // the base, steps to position 3 and returns column 3.
    for (int steps = 0; steps < columns.size() * 2 + 2 && pos >= 0; ++steps) {
        pos += dir;
        if (pos < 0 || pos >= columns.size()) {
            if (!wraps)
                break;
            row += dir;
            if (row < 0 || row >= model()->rowCount())
                break;
            pos = dir > 0 ? 0 : columns.size() - 1;
        }
        if (m_grid->ColumnFocusable(columns[pos]))
            return model()->index(row, columns[pos]);
    }
    // Nothing focusable found: the cursor stays where it is.
    return cur;
}

bool TGridView::viewportEvent(QEvent *event)
{
    // Tells the grid that a paint pass starts before any cell is painted; TdzGridcx drops its
    // cached row colour there.
    if (event->type() == QEvent::Paint)
        m_grid->PaintStarted();
    return QTableView::viewportEvent(event);
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base runs first, so the view's state is current before the grid moves the data set.
    QTableView::currentChanged(current, previous);
    m_grid->onCurrentChanged(current, previous);
}

bool TGridView::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    // Paints a raised header section reading "NO" in place of the corner button, in the active
    // colours even though the button is disabled; returning true suppresses the button's own
    // painting.
    if (corner && event->type() == QEvent::Paint) {
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised;
        opt.palette.setCurrentColorGroup(QPalette::Active);
        opt.rect = corner->rect();
        opt.text = QStringLiteral("NO");
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// TCustomDzGrid

TCustomDzGrid::TCustomDzGrid(QWidget *parent)
    : QWidget(parent)
{
    // The model starts read-only; SetReadOnly(false) turns on editing together with the view's
    // edit triggers.
    m_model = new TGridModel(this);
    m_model->SetReadOnly(true);
    m_view = new TGridView(this);
    m_view->setObjectName(QStringLiteral("View"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TGridDelegate(this));
    m_view->setSortingEnabled(false);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Focus given to the grid goes on to the table view.
    setFocusProxy(m_view);

    QHeaderView *titles = m_view->horizontalHeader();
    titles->setSectionsClickable(true);
    // Columns may be dragged to new places; ColumnsInOrder, Layout and the exports read that
    // visual order.
    titles->setSectionsMovable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    QHeaderView *rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    // Rows are the font's height plus 6 pixels, and the minimum section size is lowered so a small
    // font still fits.
    const int rowHeight = fontMetrics().height() + 6;
    rows->setMinimumSectionSize(qMin(16, rowHeight));
    rows->setDefaultSectionSize(rowHeight);

    m_footer = new TGridFooter(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    // Hidden until AddFooterSum names a column.
    m_footer->hide();
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_view, 1);
    box->addWidget(m_footer);

    m_popup = new TdzPopupMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenuDz"));
    // Each command is a named QAction that runs a member. HasExporter is read once, so the export
    // action's visibility reflects only an exporter installed before this grid was built.
    auto action = [this](const QString &caption, const char *name, std::function<void()> run) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    m_actExport = action(QStringLiteral("导出"), "ActionExport", [this] { ExportClick(); });
    m_actExport->setVisible(HasExporter());
    m_actExcel = action(QStringLiteral("导出到Excel文档"), "ActionExport2Excel",
                        [this] { SaveToExcelClick(); });
    m_actHtml = action(QStringLiteral("导出到Html网页文件"), "ActionExport2Html",
                       [this] { SaveToHtmlClick(); });
    m_actColVisible =
        action(QStringLiteral("列选择"), "ActionColVisible", [this] { PickColumnsClick(); });
    m_actStyleSave = action(QStringLiteral("保存表格样式"), "ActionTableStyleSave",
                            [this] { SaveLayoutClick(); });
    m_actSort = action(QStringLiteral("排序"), "ActionSort", [this] { SortClick(); });
    m_popup->addAction(m_actSort);
    m_popup->addSeparator();
    m_popup->addAction(m_actColVisible);
    m_popup->addAction(m_actStyleSave);
    m_popup->addSeparator();
    m_popup->addAction(m_actExcel);
    m_popup->addAction(m_actHtml);

    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_view->viewport()->mapToGlobal(pos)); });
    // The cached button flags go stale before a reset, since the columns may change.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_buttonFlagsValid = false; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TCustomDzGrid::onModelReset);
    // Any row change or edit drops the cached sums, repaints the footer and widens the row-number
    // column if the count gains a digit.
    auto rowsChanged = [this] {
        m_footerCache.clear();
        m_footer->update();
        updateIndicatorWidth();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, rowsChanged);
    // Widths the user drags are remembered per column; a hidden section keeps its last width,
    // which SetColumnVisible restores.
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (size > 0 && logical < int(m_widths.size()) &&
            !m_view->horizontalHeader()->isSectionHidden(logical))
            m_widths[size_t(logical)] = size;
        m_footer->update();
    });
    // Footer cells follow column moves, header geometry and horizontal scrolling.
    connect(titles, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(titles, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer,
            qOverload<>(&QWidget::update));
    // Ctrl+click adds the column to the sort keys; a plain click sorts by that column alone.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int logical) {
        TitleClick(logical, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT CellClick(ColumnField(index.column())); });
    // CellDblClick names the focused column's field rather than the index passed in.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) {
        Q_EMIT DblClick();
        Q_EMIT CellDblClick(ColumnField(FocusedColumn()));
    });
}

TCustomDzGrid::~TCustomDzGrid() = default;

TDataSet *TCustomDzGrid::DataSet() const
{
    return m_model ? m_model->DataSet() : nullptr;
}

// Connections from the old data set to this grid are dropped before the model switches.
// CursorMoved is then followed, so a record move made elsewhere moves the view's row.
void TCustomDzGrid::SetDataSet(TDataSet *dataSet)
{
    if (TDataSet *old = DataSet())
        disconnect(old, nullptr, this, nullptr);
    m_model->SetDataSet(dataSet);
    if (dataSet)
        connect(dataSet, &TDataSet::CursorMoved, this, &TCustomDzGrid::SyncViewToDataSet);
    // Synced at once, since the new set's current record need not be its first.
    SyncViewToDataSet();
}

TDataSetModel *TCustomDzGrid::DataSource() const
{
    return m_model;
}

// ---- columns

int TCustomDzGrid::ColumnCount() const
{
    return m_model->columnCount();
}

TField *TCustomDzGrid::ColumnField(int column) const
{
    return m_model->FieldAt(column);
}

QString TCustomDzGrid::fieldNameOf(int column) const
{
    TField *f = ColumnField(column);
    return f ? f->FieldName() : QString();
}

// Case-insensitive, the first match wins, and -1 means no column shows that field.
int TCustomDzGrid::ColumnOfField(const QString &fieldName) const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (fieldNameOf(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString TCustomDzGrid::ColumnCaption(int column) const
{
    return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool TCustomDzGrid::ColumnVisible(int column) const
{
    return column >= 0 && column < ColumnCount() &&
           !m_view->horizontalHeader()->isSectionHidden(column);
}

// Showing a column restores its remembered width, since a hidden section has no size of its own.
void TCustomDzGrid::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    QHeaderView *h = m_view->horizontalHeader();
    h->setSectionHidden(column, !visible);
    if (visible && column < int(m_widths.size()))
        h->resizeSection(column, m_widths[size_t(column)]);
}

// Widths are stored by logical column in m_widths; a column beyond its end reads 0.
int TCustomDzGrid::ColumnWidth(int column) const
{
    return column >= 0 && column < int(m_widths.size()) ? m_widths[size_t(column)] : 0;
}

void TCustomDzGrid::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    // m_widths grows to the column count on demand, and new entries start at 0.
    if (column >= int(m_widths.size()))
        m_widths.resize(size_t(ColumnCount()), 0);
    m_widths[size_t(column)] = width;
    m_view->horizontalHeader()->resizeSection(column, width);
}

int TCustomDzGrid::ColumnPosition(int column) const
{
    return m_view->horizontalHeader()->visualIndex(column);
}

// position is a visual index clamped to 0..ColumnCount-1; moveSection shifts the columns in
// between.
void TCustomDzGrid::MoveColumn(int column, int position)
{
    QHeaderView *h = m_view->horizontalHeader();
    const int from = h->visualIndex(column);
    const int to = qBound(0, position, ColumnCount() - 1);
    if (from >= 0 && from != to)
        h->moveSection(from, to);
}

// Logical column numbers in visual order, hidden ones included.
QList<int> TCustomDzGrid::ColumnsInOrder() const
{
    QList<int> order;
    QHeaderView *h = m_view->horizontalHeader();
    for (int v = 0; v < ColumnCount(); ++v)
        order << h->logicalIndex(v);
    return order;
}

QList<int> TCustomDzGrid::VisibleColumns() const
{
    QList<int> result;
    for (int c : ColumnsInOrder())
        if (ColumnVisible(c))
            result << c;
    return result;
}

// Exports follow what the user sees: the visible columns, in visual order, with their captions.
QList<GridExport::TColumn> TCustomDzGrid::ExportColumns() const
{
    QList<GridExport::TColumn> columns;
    for (int c : VisibleColumns())
        columns.append({ColumnField(c), ColumnCaption(c)});
    return columns;
}

int TCustomDzGrid::FocusedColumn() const
{
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

// With no current cell the row comes from RecNo, which counts from 1. Cell-select mode also
// selects the new cell, while row-select mode leaves the selection alone.
void TCustomDzGrid::SetFocusedColumn(int column)
{
    const QModelIndex cur = m_view->currentIndex();
    const int row = cur.isValid()
                        ? cur.row()
                        : (DataSet() && DataSet()->Active() ? DataSet()->RecNo() - 1 : -1);
    if (row < 0 || column < 0 || column >= ColumnCount())
        return;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                              CellSelect() ? QItemSelectionModel::ClearAndSelect
                                                           : QItemSelectionModel::NoUpdate);
}

QStringList TCustomDzGrid::columnNames() const
{
    QStringList names;
    for (int c = 0; c < ColumnCount(); ++c)
        names << fieldNameOf(c);
    return names;
}

// First puts every section back at its logical place (column c at visual c), then sets each width
// from the field's DisplayWidth. Every column must have a field here. Each section is shown while
// its width is set and then hidden or shown as asked.
void TCustomDzGrid::BuildColumns(bool visible)
{
    QHeaderView *h = m_view->horizontalHeader();
    const int count = ColumnCount();
    for (int c = 0; c < count; ++c)
        MoveColumn(c, c);
    m_widths.assign(size_t(count), 0);
    for (int c = 0; c < count; ++c) {
        h->setSectionHidden(c, false);
        SetColumnWidth(c, ColumnField(c)->DisplayWidth());
        h->setSectionHidden(c, !visible);
    }
}

// ---- layouts

QString TCustomDzGrid::Layout() const
{
    // One entry per column in visual order (field name, visibility, remembered width), which
    // GridLayout::Format turns into text.
    QList<GridLayout::TColumnState> states;
    for (int c : ColumnsInOrder())
        states.append({fieldNameOf(c), ColumnVisible(c), ColumnWidth(c)});
    return GridLayout::Format(states);
}

void TCustomDzGrid::SetLayout(const QString &text)
{
    // Kept so onModelReset can apply the layout again when the column set changes.
    m_layoutText = text;
    applyLayoutText(text);
}

void TCustomDzGrid::applyLayoutText(const QString &text)
{
    // The names are remembered so that a reset with the same columns leaves the user's current
    // layout alone.
    m_columnNames = columnNames();
    // With HidesUnnamedColumns a non-empty layout starts from all columns hidden, so only the
    // columns it names appear; otherwise every column starts visible.
    BuildColumns(HidesUnnamedColumns() ? text.isEmpty() : true);
    if (text.isEmpty())
        return;
    const QList<GridLayout::TLine> lines = GridLayout::Parse(text);
    for (int c = 0; c < ColumnCount(); ++c) {
        const QString value = GridLayout::ValueOf(lines, fieldNameOf(c));
        if (value.isEmpty())
            continue;
        SetColumnVisible(c, GridLayout::ReadVisible(value));
        int width = 0;
        // A width that is not a number ends the layout here; what was applied stays.
        if (!GridLayout::ReadWidth(value, &width))
            return;
        SetColumnWidth(c, width);
    }
    // The named columns take the lines' order; a line naming a field this grid no longer shows
    // takes no place.
    QList<int> order;
    for (const GridLayout::TLine &line : lines) {
        const int c = line.Name.isEmpty() ? -1 : ColumnOfField(line.Name);
        if (c >= 0 && !order.contains(c))
            order << c;
    }
    // Moving each named column to place i in turn puts them first, in the lines' order, with the
    // others after. Example: lines Name, Code on columns Code(0), Name(1), Qty(2) give Name, Code,
    // Qty.
    for (int i = 0; i < order.size(); ++i)
        MoveColumn(order[i], i);
}

// SetLayout applies whatever Load returned; found only reports whether a stored layout existed.
bool TCustomDzGrid::LoadLayout(int layoutId)
{
    bool found = false;
    const QString text = GridLayout::Load(layoutId, &found);
    SetLayout(text);
    return found;
}

// m_layoutText changes only when the save succeeds, so a later reset applies the layout that was
// actually stored.
bool TCustomDzGrid::SaveLayout(int layoutId)
{
    const QString text = Layout();
    const bool ok = GridLayout::Save(layoutId, text);
    if (ok)
        m_layoutText = text;
    return ok;
}

// ---- filters

void TCustomDzGrid::FilterByKeyword(const QString &keyword)
{
    FilterDataSetByKeyword(DataSet(), keyword);
}

// ---- commands

bool TCustomDzGrid::CheckData() const
{
    // Each failing check shows its own message and returns false, and the commands below stop on
    // false.
    if (!m_model) {
        ShowInfo(QStringLiteral("系统错误: 没有为DBGrid指定DataSource对象,请与作者联系!"));
        return false;
    }
    if (!DataSet()) {
        ShowInfo(NoDataSetMessage());
        return false;
    }
    if (!DataSet()->Active()) {
        ShowInfo(DataClosedMessage);
        return false;
    }
    return true;
}

void TCustomDzGrid::SortClick()
{
    if (!CheckData())
        return;
    // The dialog runs over the grid's window, and the sort changes only when it closes with OK.
    TSortFrm dlg(DataSet(), window());
    if (Prompts().Run(dlg) == QDialog::Accepted)
        DataSet()->SetSort(dlg.SortText());
}

void TCustomDzGrid::FilterClick()
{
    if (!CheckData())
        return;
    TFltrDlgFrm dlg(DataSet(), window());
    Prompts().Run(dlg);
}

void TCustomDzGrid::PickColumnsClick()
{
    dzProj::CurrentOperator().CheckRight(Rights::ColumnChoice);
    TxVisibleFrm dlg(window());
    const QList<int> order = ColumnsInOrder();
    for (int c : order)
        dlg.AddColumn(ColumnCaption(c), ColumnVisible(c));
    if (Prompts().Run(dlg) != QDialog::Accepted)
        return;
    // Marks come back in the order the captions were added, so mark i belongs to order[i]; extra
    // entries on either side are ignored.
    const QList<bool> marks = dlg.Marks();
    for (int i = 0; i < order.size() && i < marks.size(); ++i)
        SetColumnVisible(order[i], marks[i]);
}

void TCustomDzGrid::SaveLayoutClick()
{
    dzProj::CurrentOperator().CheckRight(Rights::ColumnStyleSave);
    if (SaveLayout(SaveLayoutId()))
        ShowInfo(QStringLiteral("列样式保存成功."));
}

void TCustomDzGrid::SaveToExcelClick()
{
    dzProj::CurrentOperator().CheckRight(Rights::Export);
    if (CheckData())
        SaveToExcel();
}

void TCustomDzGrid::SaveToHtmlClick()
{
    dzProj::CurrentOperator().CheckRight(Rights::Export);
    if (CheckData())
        SaveToHtml();
}

namespace {
// One exporter for all grids, held in a function-local static; an empty function means none is
// installed.
TCustomDzGrid::TExporter &exporter()
{
    static TCustomDzGrid::TExporter installed;
    return installed;
}
} // namespace

void TCustomDzGrid::SetExporter(TExporter exporter)
{
    ::exporter() = std::move(exporter);
}

bool TCustomDzGrid::HasExporter()
{
    return bool(exporter());
}

void TCustomDzGrid::ExportClick()
{
    dzProj::CurrentOperator().CheckRight(Rights::Export);
    // Does nothing, with no message, when the data set is missing or closed or no exporter is
    // installed.
    if (DataSet() && DataSet()->Active() && exporter())
        exporter()(DataSet(), ExportColumns(), window());
}

// Writes the workbook to a temporary file and asks the system to open it; only when that fails
// does it warn and offer to save a copy. The temporary file is closed at the end of the inner
// block with auto-remove off, so its name stays for WriteXlsx.
void TCustomDzGrid::SaveToExcel()
{
    QString temp;
    {
        QTemporaryFile file(QDir(TempPath()).filePath(QStringLiteral("plantdesk-XXXXXX.xlsx")));
        file.setAutoRemove(false);
        if (!file.open())
            throw EError(QStringLiteral("无法创建临时文件: %1").arg(file.errorString()));
        temp = file.fileName();
    }
    try {
        // A failed write removes the temporary file and passes the error on.
        GridExport::WriteXlsx(temp, DataSet(), ExportColumns());
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    // The workbook stays in the temporary folder while the spreadsheet program has it open.
    if (GridExport::OpenDocument(temp))
        return;
    Prompts().Message(TPromptKind::Error, QString(), QStringLiteral("Excel 没有正确安装!"),
                      QMessageBox::Ok, QMessageBox::Ok);
    QString target = Prompts().SaveFileName(
        m_actExcel->text(), QString(),
        GridExport::ChooserFilter(QStringLiteral("Microsoft Excel 电子表格 (*.xlsx)|*.xlsx")));
    // Cancelling the chooser only drops the temporary file.
    if (!target.isEmpty()) {
        target = GridExport::WithDefaultSuffix(target, QStringLiteral("xlsx"));
        // An existing target is removed first, because QFile::rename and QFile::copy do not
        // overwrite.
        if (QFile::exists(target))
            QFile::remove(target);
        // Rename is tried first and copy second; when both fail the temporary file is removed
        // before the error.
        if (!QFile::rename(temp, target) && !QFile::copy(temp, target)) {
            QFile::remove(temp);
            throw EError(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(target)));
        }
    }
    QFile::remove(temp);
}

// The file is written before the question, which carries the record count where the descendant's
// text shows it; OK tries to open the file, and a failed open shows a message.
void TCustomDzGrid::SaveToHtml()
{
    QString file = Prompts().SaveFileName(
        m_actHtml->text(), QString(),
        GridExport::ChooserFilter(QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html")));
    if (file.isEmpty())
        return;
    file = GridExport::WithDefaultSuffix(file, QStringLiteral("html"));
    const int count = GridExport::WriteHtml(file, DataSet(), ExportColumns());
    if (Prompts().Message(TPromptKind::Question, QString(), HtmlDoneQuestion(count),
                          QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Ok) == QMessageBox::Ok &&
        !GridExport::OpenDocument(file))
        ShowCannotOpen(QDir::toNativeSeparators(file));
}

// Checks the data set, its open state (only when BatchNeedsOpenDataSet) and BatchProc in that
// order, each with its own message.
void TCustomDzGrid::BatchUpdateClick()
{
    TDataSet *ds = DataSet();
    if (!ds) {
        ShowInfo(QStringLiteral("没有指定数据集DataSet, 操作被取消."));
        return;
    }
    if (BatchNeedsOpenDataSet() && !ds->Active()) {
        ShowInfo(DataClosedMessage);
        return;
    }
    if (!BatchProc) {
        ShowInfo(NoBatchProcMessage());
        return;
    }
    TBatchUpdateFrm dlg(window());
    // Only visible, writable data fields of a writable data set are offered, in the grid's column
    // order; the chosen name is looked up again before the update.
    for (int c : ColumnsInOrder()) {
        TField *f = ColumnField(c);
        if (f && f->Visible() && f->FieldKind() == TFieldKind::Data && !f->ReadOnly() &&
            !ds->ReadOnly())
            dlg.AddItem(f->DisplayLabel(), f->FieldName());
    }
    if (Prompts().Run(dlg) != QDialog::Accepted)
        return;
    if (TField *f = ds->FindField(dlg.FieldName()))
        BatchUpdate(f, dlg.Value());
}

namespace {
// Walks records with the controls off and comes back to the record it started on, also when an
// error stops the walk.
class TRecordWalk
{
public:
    // DisableControls comes first so the grid does not follow each move; the start bookmark is
    // returned to in the destructor.
    explicit TRecordWalk(TDataSet *ds)
        : m_ds(ds)
    {
        m_ds->DisableControls();
        m_start = m_ds->Bookmark();
    }
    ~TRecordWalk()
    {
        // An edit left open by a failed Post is cancelled. Errors while going back are swallowed,
        // since this can run during unwinding, and EnableControls still runs.
        try {
            if (m_ds->State() == TDataSetState::Edit || m_ds->State() == TDataSetState::Insert)
                m_ds->Cancel();
            if (m_ds->BookmarkValid(m_start))
                m_ds->GotoBookmark(m_start);
        } catch (...) {
        }
        m_ds->EnableControls();
    }

private:
    TDataSet *m_ds;
    TBookmark m_start = -1;
};
} // namespace

void TCustomDzGrid::BatchUpdate(TField *field, const QString &value)
{
    TDataSet *ds = DataSet();
    if (!ds || !field)
        return;
    // Bookmarks, so records that move while they change are still found.
    std::vector<TBookmark> marks;
    for (int row : SelectedRows())
        marks.push_back(ds->BookmarkAt(row));
    // Each valid bookmark is visited, edited, given the value as a string and posted, and
    // BatchProc runs after every post. An error stops the loop, and TRecordWalk cancels the open
    // edit and returns to the start record.
    TRecordWalk walk(ds);
    for (TBookmark b : marks) {
        if (!ds->BookmarkValid(b))
            continue;
        ds->GotoBookmark(b);
        ds->Edit();
        field->SetAsString(value);
        ds->Post();
        if (BatchProc)
            BatchProc();
    }
}

// The menu opens under the control's bottom-left corner.
void TCustomDzGrid::PopupButtonClick(QWidget *control)
{
    if (control)
        m_popup->popup(control->mapToGlobal(control->rect().bottomLeft()));
}

// ---- footer

void TCustomDzGrid::AddFooterSum(const QString &fieldName)
{
    // A name already listed is not added twice; adding any sum shows the footer.
    const QString key = fieldKey(fieldName);
    if (!m_footerSums.contains(key))
        m_footerSums << key;
    m_footerCache.clear();
    m_footer->show();
    m_footer->update();
}

bool TCustomDzGrid::FooterVisible() const
{
    return !m_footerSums.isEmpty();
}

// Null text for a column without a sum. Otherwise the sum over every model row, cached per column
// until a row change, reset or new sum clears the cache; a value that does not convert counts as
// 0.
QString TCustomDzGrid::FooterText(int column) const
{
    TField *f = ColumnField(column);
    if (!f || !m_footerSums.contains(fieldKey(f->FieldName())))
        return QString();
    if (auto it = m_footerCache.constFind(column); it != m_footerCache.constEnd())
        return *it;
    double sum = 0;
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r)
        sum += f->ValueAt(r).toDouble();
    const bool integer =
        f->DataType() == TFieldType::Integer || f->DataType() == TFieldType::LargeInt;
    const QString text = formatSum(sum, integer);
    m_footerCache.insert(column, text);
    return text;
}

// ---- rows and selection

int TCustomDzGrid::RowCount() const
{
    return m_model->rowCount();
}

// Rows from all selection ranges, each once and in ascending order, whether whole rows or single
// cells were selected; the per-row flags merge overlapping ranges.
QList<int> TCustomDzGrid::SelectedRows() const
{
    QList<int> rows;
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm)
        return rows;
    std::vector<bool> seen(size_t(RowCount()), false);
    for (const QItemSelectionRange &range : sm->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (r >= 0 && r < int(seen.size()))
                seen[size_t(r)] = true;
    for (int r = 0; r < int(seen.size()); ++r)
        if (seen[size_t(r)])
            rows << r;
    // Without multi-select the focused record is the selected one.
    if (rows.isEmpty() && !MultiSelect() && m_view->currentIndex().isValid())
        rows << m_view->currentIndex().row();
    return rows;
}

// Follows SelectedRows: with an empty selection only the current row counts, and only without
// multi-select.
bool TCustomDzGrid::IsRowSelected(int row) const
{
    QItemSelectionModel *sm = m_view->selectionModel();
    if (!sm || row < 0 || row >= RowCount())
        return false;
    const QItemSelection selection = sm->selection();
    if (selection.isEmpty())
        return !MultiSelect() && m_view->currentIndex().row() == row;
    for (const QItemSelectionRange &range : selection)
        if (row >= range.top() && row <= range.bottom())
            return true;
    return false;
}

void TCustomDzGrid::SetMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
}

// MultiSelection counts as multi-select as well, though SetMultiSelect only sets
// ExtendedSelection.
bool TCustomDzGrid::MultiSelect() const
{
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection ||
           m_view->selectionMode() == QAbstractItemView::MultiSelection;
}

void TCustomDzGrid::SetCellSelect(bool on)
{
    m_view->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                    : QAbstractItemView::SelectRows);
}

bool TCustomDzGrid::CellSelect() const
{
    return m_view->selectionBehavior() == QAbstractItemView::SelectItems;
}

void TCustomDzGrid::SetIndicator(bool on)
{
    m_view->verticalHeader()->setVisible(on);
    updateIndicatorWidth();
}

bool TCustomDzGrid::Indicator() const
{
    return !m_view->verticalHeader()->isHidden();
}

// Skipped while the row numbers are hidden; SetIndicator calls it again when they show. The width
// is the largest of 30 pixels, the bold "NO" plus 10, and the row count's digits plus 12, so 12345
// rows need the width of "12345" plus 12.
void TCustomDzGrid::updateIndicatorWidth()
{
    QHeaderView *rows = m_view->verticalHeader();
    if (rows->isHidden())
        return;
    const int digits = fontMetrics().horizontalAdvance(QString::number(qMax(1, RowCount())));
    QFont bold = font();
    bold.setBold(true);
    rows->setFixedWidth(std::max(
        {30, QFontMetrics(bold).horizontalAdvance(QStringLiteral("NO")) + 10, digits + 12}));
}

// ---- editing

bool TCustomDzGrid::ReadOnly() const
{
    return m_model->ReadOnly();
}

// Editing needs both: the model's flag for the cell flags and the view's triggers to open editors.
void TCustomDzGrid::SetReadOnly(bool readOnly)
{
    m_model->SetReadOnly(readOnly);
    m_view->setEditTriggers(
        readOnly ? QAbstractItemView::NoEditTriggers
                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TCustomDzGrid::SetColumnFocusable(const QString &fieldName, bool focusable)
{
    // A column named here gets the plain text editor whether it may take the focus or not.
    const QString key = fieldKey(fieldName);
    // The column stops being a button column, so the cached button flags are marked stale.
    m_buttonColumns.remove(key);
    m_buttonFlagsValid = false;
    if (focusable)
        m_unfocusable.remove(key);
    else
        m_unfocusable.insert(key);
    m_plainEditors.insert(key);
}

bool TCustomDzGrid::ColumnFocusable(int column) const
{
    return !m_unfocusable.contains(fieldKey(fieldNameOf(column)));
}

// The stored flag is the editor's read-only state, and a later call for the same name overwrites
// it.
void TCustomDzGrid::SetColumnButton(const QString &fieldName, bool readOnly)
{
    m_buttonColumns.insert(fieldKey(fieldName), readOnly);
    m_buttonFlagsValid = false;
}

bool TCustomDzGrid::IsButtonColumn(int column) const
{
    // Asked for every painted cell (its flags); the names are looked up once per column set.
    if (!m_buttonFlagsValid) {
        m_buttonFlags.assign(size_t(std::max(0, ColumnCount())), false);
        if (!m_buttonColumns.isEmpty())
            for (int c = 0; c < ColumnCount(); ++c)
                m_buttonFlags[size_t(c)] = m_buttonColumns.contains(fieldKey(fieldNameOf(c)));
        m_buttonFlagsValid = true;
    }
    // A column out of range is not a button column.
    return column >= 0 && column < int(m_buttonFlags.size()) && m_buttonFlags[size_t(column)];
}

// Tells the header that every caption changed, so all of them repaint.
void TCustomDzGrid::RefreshCaptions()
{
    if (ColumnCount() > 0)
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

// ---- drawing

void TCustomDzGrid::DrawCell(TCellDraw &cell)
{
    // Without a hook the cell keeps whatever a descendant set and is painted normally.
    if (OnDrawCell)
        OnDrawCell(cell);
}

// ---- sorting

void TCustomDzGrid::readSortMarkers()
{
    // Rebuilt from the data set's Sort text on each reset; a Sort the parser rejects leaves no
    // markers.
    m_sortMarks.clear();
    TDataSet *ds = DataSet();
    if (!ds)
        return;
    try {
        for (const auto &[name, desc] : ParseSortText(ds->Sort()))
            m_sortMarks.insert(fieldKey(name), desc);
    } catch (const EDataSetError &) {
    }
}

int TCustomDzGrid::SortMarker(int column) const
{
    const auto it = m_sortMarks.constFind(fieldKey(fieldNameOf(column)));
    if (it == m_sortMarks.constEnd())
        return 0;
    // A descending key gives 2, an ascending one 1.
    return *it ? 2 : 1;
}

void TCustomDzGrid::TitleClick(int column, bool keepOthers)
{
    TDataSet *ds = DataSet();
    TField *field = ColumnField(column);
    // Calculated columns have no title button.
    if (!ds || !ds->Active() || !field || field->FieldKind() == TFieldKind::Calculated)
        return;
    QList<std::pair<QString, bool>> keys;
    // A Sort the parser rejects counts as no keys.
    try {
        keys = ParseSortText(ds->Sort());
    } catch (const EDataSetError &) {
    }
    const QString name = field->FieldName();
    qsizetype at = -1;
    // If the field appears twice among the keys, its last entry is the one used.
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i].first.compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    // A plain click keeps only this field's key with its direction, and the cycle goes on from
    // there. Example: with Code ascending and Name descending, a plain click on Name keeps Name
    // descending and then removes it, leaving no sort, while Ctrl+click on Name leaves Code.
    if (!keepOthers) {
        decltype(keys) only;
        if (at >= 0)
            only << keys[at];
        keys = only;
        at = keys.isEmpty() ? -1 : 0;
    }
    if (at < 0)
        keys.append({name, false}); // none -> ascending
    else if (!keys[at].second)
        keys[at].second = true; // ascending -> descending
    else
        keys.removeAt(at); // descending -> none
    ds->SetSort(FormatSortText(keys));
}

// ---- data set and view

void TCustomDzGrid::onModelReset()
{
    // The layout is applied again only when the column names changed; the sort markers, sums,
    // row-number width and header paint are refreshed every time, and the view's row is then moved
    // back to the data set's record.
    m_buttonFlagsValid = false;
    if (columnNames() != m_columnNames)
        applyLayoutText(m_layoutText);
    readSortMarkers();
    m_footerCache.clear();
    m_footer->update();
    updateIndicatorWidth();
    m_view->horizontalHeader()->viewport()->update();
    SyncViewToDataSet();
    // Emitted on every reset, telling whether there is a current cell.
    Q_EMIT SelectChanged(m_view->currentIndex().isValid());
}

void TCustomDzGrid::SyncViewToDataSet()
{
    TDataSet *ds = DataSet();
    // Skipped while onCurrentChanged is writing RecNo, and when there is no open data set or no
    // columns.
    if (m_syncing || !ds || !ds->Active() || ColumnCount() == 0)
        return;
    const int row = ds->RecNo() - 1;
    const QModelIndex cur = m_view->currentIndex();
    // Repainted even when no move follows, so the bold row number tracks the record.
    m_view->verticalHeader()->viewport()->update();
    // Nothing to move when the record is outside the model or already current.
    if (row < 0 || row >= RowCount() || (cur.isValid() && cur.row() == row))
        return;
    // Keeps the current column; with none, the first focusable visible one, else column 0.
    int column = cur.isValid() ? cur.column() : -1;
    if (column < 0) {
        for (int c : VisibleColumns())
            if (ColumnFocusable(c)) {
                column = c;
                break;
            }
    }
    if (column < 0)
        column = 0;
    // m_syncing stops onCurrentChanged from writing RecNo back.
    m_syncing = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    // Row-select mode selects the whole row.
    if (!CellSelect())
        flags |= QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column), flags);
    m_syncing = false;
}

void TCustomDzGrid::onCurrentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TDataSet *ds = DataSet();
    if (current.isValid() && !ColumnFocusable(current.column())) {
        // A column that cannot take the focus hands it to the nearest one that can.
        int target =
            previous.isValid() && ColumnFocusable(previous.column()) ? previous.column() : -1;
        // Prefers the column the focus came from, then the first focusable visible one; with none,
        // the move stands.
        if (target < 0)
            for (int c : VisibleColumns())
                if (ColumnFocusable(c)) {
                    target = c;
                    break;
                }
        if (target >= 0) {
            // Setting the index enters this method again with a focusable column, and that call
            // does the data-set sync, so this one returns.
            m_view->selectionModel()->setCurrentIndex(m_model->index(current.row(), target),
                                                      QItemSelectionModel::NoUpdate);
            return;
        }
    }
    // The view moved to another row, so RecNo, which counts from 1, follows it. The flag is
    // cleared on failure too, and the error passes on.
    if (!m_syncing && ds && ds->Active() && current.isValid() && current.row() != ds->RecNo() - 1) {
        m_syncing = true;
        try {
            ds->SetRecNo(current.row() + 1);
        } catch (...) {
            m_syncing = false;
            throw;
        }
        m_syncing = false;
    }
    m_view->verticalHeader()->viewport()->update();
    // SelectChanged fires only when the row or its validity changes, FocusedItemChanged only when
    // the column changes.
    if (current.row() != previous.row() || current.isValid() != previous.isValid())
        Q_EMIT SelectChanged(current.isValid());
    if (current.column() != previous.column())
        Q_EMIT FocusedItemChanged();
}

// The base grid leaves every key to the view.
bool TCustomDzGrid::ViewKeyPress(QKeyEvent *)
{
    return false;
}

// ---------------------------------------------------------------------------------------------
// TdzDBGrid

TdzDBGrid::TdzDBGrid(QWidget *parent)
    : TCustomDzGrid(parent)
{
    setObjectName(QStringLiteral("dzDBGrid"));
    View()->setSelectionBehavior(QAbstractItemView::SelectRows);
    View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View()->setTabKeyNavigation(false);
    const int text = fontMetrics().height();
    // The title row is at least 20 pixels and rows at least 16, otherwise the font's height plus 6
    // and plus 4.
    View()->horizontalHeader()->setFixedHeight(qMax(20, text + 6));
    View()->verticalHeader()->setDefaultSectionSize(qMax(16, text + 4));
}

TdzDBGrid::~TdzDBGrid() = default;

void TdzDBGrid::SetLayoutId(int layoutId)
{
    m_layoutId = layoutId;
    // Loads through SaveLayoutId, the same key that SaveLayoutClick saves under.
    LoadLayout(SaveLayoutId());
}

QString TdzDBGrid::NoDataSetMessage() const
{
    return QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!");
}

QString TdzDBGrid::NoBatchProcMessage() const
{
    return QStringLiteral("没有指定更新过程BatchProc, 操作被取消.");
}

QString TdzDBGrid::HtmlDoneQuestion(int) const
{
    return QStringLiteral("\r\n导出成功,是否现在就打开?    ");
}

// Takes every key from the view: Left and Right move to the nearest visible column on that side,
// Up and Down move the data set's record (the view follows through CursorMoved), and every key
// then goes out through KeyDown. Returning true means the table view never gets a key.
bool TdzDBGrid::ViewKeyPress(QKeyEvent *event)
{
    TDataSet *ds = DataSet();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The nearest visible column on that side of the focused one.
        const int current = FocusedColumn();
        if (current < 0)
            break;
        const int pos = ColumnPosition(current);
        int best = -1;
        // VisibleColumns is in visual order, so Left keeps the last column before pos and Right
        // the first one after it.
        for (int c : VisibleColumns()) {
            const int p = ColumnPosition(c);
            if (event->key() == Qt::Key_Left && p < pos)
                best = c;
            if (event->key() == Qt::Key_Right && p > pos && best < 0)
                best = c;
        }
        if (best >= 0)
            SetFocusedColumn(best);
        break;
    }
    case Qt::Key_Up:
        if (ds && ds->Active())
            ds->Prior();
        break;
    case Qt::Key_Down:
        if (ds && ds->Active())
            ds->Next();
        break;
    default:
        break;
    }
    Q_EMIT KeyDown(event);
    event->accept();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TdzGridcx

TdzGridcx::TdzGridcx(QWidget *parent)
    : TCustomDzGrid(parent)
{
    setObjectName(QStringLiteral("dzGridcx"));
    // Any model change drops the cached row colour; only a reset also looks up the field positions
    // again.
    connect(DataSource(), &QAbstractItemModel::modelReset, this, [this] { dropColorCache(); });
    connect(DataSource(), &QAbstractItemModel::rowsInserted, this, [this] { m_colorRow = -1; });
    connect(DataSource(), &QAbstractItemModel::rowsRemoved, this, [this] { m_colorRow = -1; });
    connect(DataSource(), &QAbstractItemModel::dataChanged, this, [this] { m_colorRow = -1; });
    // Single-cell selection, without row numbers.
    SetMultiSelect(false);
    SetCellSelect(true);
    SetIndicator(false);
}

// Adds itself to the parent's layout, creating a vertical one without margins when there is none,
// then binds the data set and loads the layout under the id, which is kept in Tag.
TdzGridcx::TdzGridcx(QWidget *parent, int layoutId, TDataSet *dataSet)
    : TdzGridcx(parent)
{
    if (parent) {
        QLayout *box = parent->layout();
        if (!box) {
            box = new QVBoxLayout(parent);
            box->setContentsMargins(0, 0, 0, 0);
        }
        box->addWidget(this);
    }
    SetDataSet(dataSet);
    Tag = layoutId;
    LoadLayout(layoutId);
}

TdzGridcx::~TdzGridcx() = default;

QString TdzGridcx::NoDataSetMessage() const
{
    return QStringLiteral("系统错误: 没有为TdzGridcx.DataSource指定DataSet对象,请与作者联系!");
}

QString TdzGridcx::NoBatchProcMessage() const
{
    return QStringLiteral("没有指定BatchUpdate更新过程, 操作被取消.");
}

QString TdzGridcx::HtmlDoneQuestion(int recordCount) const
{
    return QStringLiteral("\r\n导出成功, 共 %1 条记录,是否现在就打开?    ").arg(recordCount);
}

void TdzGridcx::SetRowTextColorField(const QString &colorField, const QString &targetField)
{
    m_colorField = colorField;
    m_colorTarget = targetField;
    dropColorCache();
}

void TdzGridcx::dropColorCache()
{
    m_colorResolved = false;
    m_colorRow = -1;
}

void TdzGridcx::PaintStarted()
{
    // A value may have changed in the edit buffer since the last pass.
    m_colorRow = -1;
}

QColor TdzGridcx::rowTextColor(int row)
{
    TDataSet *ds = DataSet();
    if (!m_colorResolved) {
        // Field positions change only with a model reset.
        const TField *f = ds ? ds->FindField(m_colorField) : nullptr;
        const TField *t = ds && !m_colorTarget.isEmpty() ? ds->FindField(m_colorTarget) : nullptr;
        m_colorIndex = m_colorField.isEmpty() || !f ? -1 : f->Index();
        m_colorTargetIndex = t ? t->Index() : -1;
        m_colorResolved = true;
        m_colorRow = -1;
    }
    // No colour when no colour field is named or found, or its index no longer fits the data set.
    if (m_colorIndex < 0 || !ds || m_colorIndex >= ds->FieldCount())
        return {};
    // Every cell of a row has the row's colour; cells are painted row by row.
    if (row != m_colorRow) {
        // The colour comes from the field's value at that model row, through ColorFromValue.
        m_rowColor = ColorFromValue(ds->Field(m_colorIndex)->ValueAt(row));
        m_colorRow = row;
    }
    return m_rowColor;
}

void TdzGridcx::DrawCell(TCellDraw &cell)
{
    // Even model rows (0, 2, …) that are not selected get the cream background.
    if (!cell.Selected && cell.Row % 2 == 0)
        cell.Background = Cream();
    if (DataSet() && cell.Field && !m_colorField.isEmpty()) {
        const QColor c = rowTextColor(cell.Row);
        // With no target field each cell of the row takes the colour; otherwise only the target's
        // column does.
        const bool target = m_colorTarget.isEmpty() || cell.Field->Index() == m_colorTargetIndex;
        if (c.isValid() && target)
            cell.TextColor = c;
    }
    // The owner's hook comes last so its colours win over the cream rows.
    TCustomDzGrid::DrawCell(cell);
}

// ---------------------------------------------------------------------------------------------
// TGridcx, TEditGrid

TGridcx::TGridcx(QWidget *parent)
    : TdzGridcx(parent)
{
    // Row numbers and whole-row selection on top of TdzGridcx.
    SetIndicator(true);
    SetCellSelect(false);
}

TGridcx::TGridcx(QWidget *parent, int layoutId, TDataSet *dataSet)
    : TdzGridcx(parent, layoutId, dataSet)
{
    SetIndicator(true);
    SetCellSelect(false);
}

TGridcx::~TGridcx() = default;

TEditGrid::TEditGrid(QWidget *parent)
    : TdzGridcx(parent)
{
    setUp();
}

TEditGrid::TEditGrid(QWidget *parent, int layoutId, TDataSet *dataSet)
    : TdzGridcx(parent, layoutId, dataSet)
{
    setUp();
}

TEditGrid::~TEditGrid() = default;

// Editable grid: any trigger opens an editor, Tab moves between cells, and Enter commits and moves
// on through the delegate.
void TEditGrid::setUp()
{
    SetIndicator(true);
    SetReadOnly(false);
    TGridView *view = View();
    view->setTabKeyNavigation(true);
    view->setMouseTracking(true);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Depends on the view's delegate still being the TGridDelegate installed by the grid's
    // constructor.
    static_cast<TGridDelegate *>(view->itemDelegate())->EnterMovesNext = true;
    // A new row gets the focus in its first focusable visible column.
    connect(DataSource(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) {
                for (int c : VisibleColumns())
                    if (ColumnFocusable(c)) {
                        View()->setCurrentIndex(DataSource()->index(first, c));
                        break;
                    }
            });
}

// Enter without modifiers, outside an editor, moves to the next cell and skips unfocusable
// columns; every other key goes to the view.
bool TEditGrid::ViewKeyPress(QKeyEvent *event)
{
    if (isEnter(event) && event->modifiers() == Qt::NoModifier) {
        View()->MoveToNextCell();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Colours named by values

QColor ColorFromValue(const QVariant &value)
{
    // Numbers are BGR with red in the low byte, so 255 gives red and 0xFF0000 blue. Text may be a
    // decimal number, a "$" hex number ("$FF" is 255, red), a name FindNamedColor knows, or
    // anything QColor::fromString accepts. Anything else gives an invalid colour, which callers
    // treat as no colour.
    if (!value.isValid() || value.isNull())
        return {};
    auto fromBgr = [](qint64 n) -> QColor {
        // Negative numbers and the high byte name system colours, which have no fixed value.
        if (n < 0 || n > 0xFFFFFF)
            return {};
        return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    };
    const int type = value.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
        type == QMetaType::ULongLong || type == QMetaType::Double)
        return fromBgr(value.toLongLong());
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    bool ok = false;
    qint64 n = text.toLongLong(&ok);
    if (ok)
        return fromBgr(n);
    if (text.startsWith(QLatin1Char('$'))) {
        n = text.mid(1).toLongLong(&ok, 16);
        return ok ? fromBgr(n) : QColor();
    }
    if (const TNamedColor *named = FindNamedColor(text))
        return named->color;
    const QColor c = QColor::fromString(text);
    return c.isValid() ? c : QColor();
}

// ---------------------------------------------------------------------------------------------
// Keyword filters

namespace {
// Containment of a keyword in UTF-8 text, ASCII letters in any case (as the filter's like); the
// keyword is literal text, never a pattern.
class TTextMatcher
{
public:
    // The keyword is converted to UTF-8 once, and Accept matches it against each field's raw text
    // at the record under test.
    TTextMatcher(const QString &keyword, std::vector<int> fields)
        : m_needle(keyword.toUtf8())
        , m_fields(std::move(fields))
    {
    }

    bool Accept(TDataSet &ds) const
    {
        // The record under test is the data set's current bookmark while it filters.
        const TBookmark row = ds.Bookmark();
        const std::string_view needle(m_needle.constData(), size_t(m_needle.size()));
        for (int f : m_fields)
            if (f < ds.FieldCount() && ContainsNoCase(ds.StoreOf(f).textAt(row), needle))
                return true;
        return false;
    }

private:
    QByteArray m_needle;
    std::vector<int> m_fields;
};

// Controls stay off for the whole filter change and come back on even if SetFiltering throws.
class TControlsOff
{
public:
    explicit TControlsOff(TDataSet *ds)
        : m_ds(ds)
    {
        m_ds->DisableControls();
    }
    ~TControlsOff() { m_ds->EnableControls(); }

private:
    TDataSet *m_ds;
};

void clearFilter(TDataSet *ds, bool filtered)
{
    TControlsOff off(ds);
    ds->SetFiltering(QString(), {}, filtered);
}

// The shared pointer keeps the matcher alive for as long as the data set holds the lambda.
void applyMatcher(TDataSet *ds, std::shared_ptr<TTextMatcher> matcher)
{
    TControlsOff off(ds);
    ds->SetFiltering(
        QString(), [matcher](TDataSet &set) { return matcher->Accept(set); }, true);
}
} // namespace

// Searches every string data field. An empty keyword, or a data set without string data fields,
// removes the filter with filtering off.
void FilterDataSetByKeyword(TDataSet *dataSet, const QString &keyword)
{
    if (!dataSet || !dataSet->Active())
        return;
    std::vector<int> fields;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        const TField *f = dataSet->Field(i);
        if (f->FieldKind() == TFieldKind::Data && f->DataType() == TFieldType::String)
            fields.push_back(i);
    }
    if (keyword.isEmpty() || fields.empty()) {
        clearFilter(dataSet, false);
        return;
    }
    applyMatcher(dataSet, std::make_shared<TTextMatcher>(keyword, std::move(fields)));
}

// Matches one field, whatever its type. An empty keyword removes the predicate but passes true for
// filtering.
void FilterDataSetByField(TDataSet *dataSet, TField *field, const QString &keyword)
{
    if (!dataSet || !field)
        return;
    if (keyword.isEmpty()) {
        clearFilter(dataSet, true);
        return;
    }
    applyMatcher(dataSet,
                 std::make_shared<TTextMatcher>(keyword, std::vector<int>{field->Index()}));
}
