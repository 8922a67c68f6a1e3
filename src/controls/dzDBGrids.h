#pragma once
// The program's grids. Every list is shown in a TdzGridcx (list windows and bill editors) or a
// TdzDBGrid (a few dialogs and tool windows) over a data set, without copying it. Both give:
// columns built from the data set's visible fields, a saved column layout per layout id (table
// syscols), a popup menu with sort, column choice, layout saving and the exports, title-click
// sorting through the data set's Sort, a keyword filter, batch update of the selected rows, footer
// sums, and an indicator column "NO" with row numbers.
//
// A grid column is one visible field of the data set; columns are numbered in field order and
// shown in their own (movable) order. Commands that need a right check it first and end with the
// silent abort when it is refused.

#include "DataSetModel.h"
#include "GridExport.h"

#include <QColor>
#include <QHash>
#include <QRect>
#include <QSet>
#include <QTableView>
#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QPainter;
class TCustomDzGrid;
class TdzPopupMenu;
class TGridFooter;
class TGridModel;

// The table view inside a grid.
class TGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TGridView(TCustomDzGrid *grid);
    TCustomDzGrid *Grid() const { return m_grid; }
    // Moves the focus to the next cell (Tab's move: wraps to the next row).
    void MoveToNextCell();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCustomDzGrid *m_grid;
};

// What a cell is painted with; DrawCell may change it before the cell is drawn.
struct TCellDraw
{
    QPainter *Painter = nullptr;
    QRect Rect;
    int Row = -1;    // the row in the view (the data set's record number - 1)
    int Column = -1; // the grid column
    TField *Field = nullptr;
    bool Selected = false;
    bool Focused = false;
    QColor Background; // invalid: the view's own
    QColor TextColor;  // invalid: the view's own
    bool Bold = false;
    bool Handled = false; // the hook painted the cell itself
};

class TCustomDzGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TCustomDzGrid(QWidget *parent = nullptr);
    ~TCustomDzGrid() override;

    // An integer the owner keeps in the grid (the layout id of a TdzGridcx).
    int Tag = 0;

    TDataSet *DataSet() const;
    virtual void SetDataSet(TDataSet *dataSet);
    // The link between the grid and its data set.
    TDataSetModel *DataSource() const;
    TGridView *View() const { return m_view; }
    TdzPopupMenu *PopupMenuDz() const { return m_popup; }

    // The export wizard sits above the grids; the application installs it. Without one the
    // "导出" command is hidden. It offers the grid's visible columns (ExportColumns).
    using TExporter = std::function<void(
        TDataSet *dataSet, const QList<GridExport::TColumn> &columns, QWidget *parent)>;
    static void SetExporter(TExporter exporter);
    static bool HasExporter();

    QAction *ActionExport() const { return m_actExport; }
    QAction *ActionExport2Excel() const { return m_actExcel; }
    QAction *ActionExport2Html() const { return m_actHtml; }
    QAction *ActionColVisible() const { return m_actColVisible; }
    QAction *ActionTableStyleSave() const { return m_actStyleSave; }
    QAction *ActionSort() const { return m_actSort; }

    // ---- columns
    int ColumnCount() const;
    TField *ColumnField(int column) const;
    int ColumnOfField(const QString &fieldName) const; // -1 when no column shows it
    QString ColumnCaption(int column) const;
    bool ColumnVisible(int column) const;
    void SetColumnVisible(int column, bool visible);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int ColumnPosition(int column) const;
    void MoveColumn(int column, int position);
    // The columns in the order they are shown.
    QList<int> ColumnsInOrder() const;
    // Visible columns in the order they are shown.
    QList<int> VisibleColumns() const;
    // The visible columns with their captions, as the exports write them.
    QList<GridExport::TColumn> ExportColumns() const;
    // The column that has the focus (-1: none).
    int FocusedColumn() const;
    void SetFocusedColumn(int column);

    // ---- layouts
    // The layout text: every column in its current order, "Field=True120" per line.
    QString Layout() const;
    // Applies a layout text (see the grid classes for how fields it does not name are shown).
    // An entry that cannot be read ends the application there; what was applied stays.
    void SetLayout(const QString &text);
    // Applies the text saved under the id (an empty one when there is none); true when found.
    bool LoadLayout(int layoutId);
    virtual bool SaveLayout(int layoutId);

    // Shows the rows where some text field contains the keyword; an empty keyword shows all.
    void FilterByKeyword(const QString &keyword);

    // ---- commands of the popup menu and the toolbars
    void SortClick();
    void FilterClick();
    virtual void PickColumnsClick();
    virtual void SaveLayoutClick();
    virtual void SaveToExcelClick();
    virtual void SaveToHtmlClick();
    // Opens the export wizard (see SetExporter) on the open data set; nothing for a closed one.
    void ExportClick();
    void BatchUpdateClick();
    // Pops the grid's menu up below the control's bottom-left corner.
    void PopupButtonClick(QWidget *control);

    virtual void SaveToExcel();
    virtual void SaveToHtml();

    // Called after each record that a batch update changed.
    std::function<void()> BatchProc;
    // Assigns the text to the field of every selected record, then calls BatchProc.
    void BatchUpdate(TField *field, const QString &value);

    // ---- footer
    // The footer of the field's column shows the column's sum ("0" for integers, else "0.##").
    void AddFooterSum(const QString &fieldName);
    QString FooterText(int column) const;
    bool FooterVisible() const;

    // ---- rows and selection
    int RowCount() const;
    QList<int> SelectedRows() const;
    int SelectedCount() const { return int(SelectedRows().size()); }
    bool IsRowSelected(int row) const;
    int RowRecordIndex(int row) const { return row; }
    void SetMultiSelect(bool on);
    bool MultiSelect() const;
    // Cell selection (one cell focused) or whole-row selection.
    void SetCellSelect(bool on);
    bool CellSelect() const;
    void SetIndicator(bool on);
    bool Indicator() const;

    // ---- editing
    // True switches editing off.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    // A plain text editor for the column; whether the column can take the focus.
    void SetColumnFocusable(const QString &fieldName, bool focusable);
    bool ColumnFocusable(int column) const;
    // An editor with a button that raises EditButtonClick(field); read-only: the text cannot be
    // typed, only set by the button's handler.
    void SetColumnButton(const QString &fieldName, bool readOnly);
    bool IsButtonColumn(int column) const;
    // Captions again from the fields' display labels.
    void RefreshCaptions();

    // ---- drawing
    // Called for every painted cell; descendants set their colours, then call the inherited one
    // last so the owner's hook has the final word.
    virtual void DrawCell(TCellDraw &cell);
    // A hook called from DrawCell (the owner's cell drawing).
    std::function<void(TCellDraw &)> OnDrawCell;

    // ---- sort markers (from the data set's Sort)
    // 0: none, 1: ascending, 2: descending.
    int SortMarker(int column) const;
    // The click on a column title: cycles its marker none -> ascending -> descending -> none and
    // sorts the data set by every marked column in marking order. Without keepOthers the other
    // markers are cleared (Ctrl+click keeps them).
    void TitleClick(int column, bool keepOthers);

Q_SIGNALS:
    void CellClick(TField *field);
    void CellDblClick(TField *field);
    void DblClick();
    // The focused record changed; true when it is a data row.
    void SelectChanged(bool dataRow);
    void FocusedItemChanged();
    void EditChanged();
    void EditValueChanged();
    void EditButtonClick(TField *field);
    // Every key pressed in the view (TdzDBGrid).
    void KeyDown(QKeyEvent *event);

protected:
    // How a layout treats the fields it does not name: hidden (true) or shown.
    virtual bool HidesUnnamedColumns() const = 0;
    virtual QString NoDataSetMessage() const = 0;
    virtual QString NoBatchProcMessage() const = 0;
    virtual bool BatchNeedsOpenDataSet() const = 0;
    virtual QString HtmlDoneQuestion(int recordCount) const = 0;
    // The view's key handling; true when the key was dealt with.
    virtual bool ViewKeyPress(QKeyEvent *event);
    // The layout id commands save under.
    virtual int SaveLayoutId() const { return Tag; }
    // The view starts painting its cells (values may have changed since the last pass).
    virtual void PaintStarted() {}

    // Shows why a command cannot run on the data: no data source, no data set, a closed set.
    bool CheckData() const;
    // All columns in field order with the fields' widths, visible or hidden.
    void BuildColumns(bool visible);
    // Moves the view to the data set's current record.
    void SyncViewToDataSet();

private:
    friend class TGridView;
    friend class TGridModel;
    friend class TGridDelegate;
    friend class TGridFooter;

    void applyLayoutText(const QString &text);
    void onModelReset();
    void onCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void updateIndicatorWidth();
    void readSortMarkers();
    QStringList columnNames() const;
    QString fieldNameOf(int column) const;

    TGridModel *m_model;
    TGridView *m_view;
    TGridFooter *m_footer;
    TdzPopupMenu *m_popup;
    QAction *m_actSort;
    QAction *m_actExport;
    QAction *m_actExcel;
    QAction *m_actHtml;
    QAction *m_actColVisible;
    QAction *m_actStyleSave;

    QString m_layoutText;
    QStringList m_columnNames;                 // the fields the columns were built for
    std::vector<int> m_widths;                 // kept for hidden columns too
    QHash<QString, bool> m_sortMarks;          // lower-case field name -> descending
    QStringList m_footerSums;                  // lower-case field names
    mutable QHash<int, QString> m_footerCache; // column -> sum text, until the rows change
    QSet<QString> m_unfocusable;               // lower-case field names
    QSet<QString> m_plainEditors;              // lower-case field names
    QHash<QString, bool> m_buttonColumns;      // lower-case field name -> read-only
    mutable std::vector<bool> m_buttonFlags;   // per column, from m_buttonColumns
    mutable bool m_buttonFlagsValid = false;
    bool m_syncing = false;
};

// The grid of a few dialogs and tool windows: all fields a saved layout does not name stay
// visible; the keyboard moves the data set (Up/Down) and the focused visible column (Left/Right)
// and hands every key to KeyDown; the layout id is LayoutId, or Tag when that is 0 or less.
class TdzDBGrid : public TCustomDzGrid
{
    Q_OBJECT
public:
    explicit TdzDBGrid(QWidget *parent = nullptr);
    ~TdzDBGrid() override;

    int LayoutId() const { return m_layoutId; }
    // Loads the layout saved under the id.
    void SetLayoutId(int layoutId);
    void MarkFooterSum(const QString &fieldName) { AddFooterSum(fieldName); }

protected:
    bool HidesUnnamedColumns() const override { return false; }
    QString NoDataSetMessage() const override;
    QString NoBatchProcMessage() const override;
    bool BatchNeedsOpenDataSet() const override { return false; }
    QString HtmlDoneQuestion(int recordCount) const override;
    bool ViewKeyPress(QKeyEvent *event) override;
    int SaveLayoutId() const override { return m_layoutId > 0 ? m_layoutId : Tag; }

private:
    int m_layoutId = 0;
};

// The grid of the list windows and bill editors: a saved layout shows only the fields it names
// (the column chooser brings the others back); unselected even rows are cream.
class TdzGridcx : public TCustomDzGrid
{
    Q_OBJECT
public:
    explicit TdzGridcx(QWidget *parent = nullptr);
    // The list windows' form: fills the parent, shows the data set with the layout saved under
    // the id, and keeps the id in Tag.
    TdzGridcx(QWidget *parent, int layoutId, TDataSet *dataSet);
    ~TdzGridcx() override;

    // The colour of unselected even rows.
    static QColor Cream() { return QColor(255, 251, 240); }

    void DrawCell(TCellDraw &cell) override;

    // ---- hooks of the module grids
    // Every row's text (or only the target field's column) in the colour named by the row's
    // colour field: a colour name or number; a value that names no colour is ignored.
    void SetRowTextColorField(const QString &colorField, const QString &targetField = QString());

protected:
    bool HidesUnnamedColumns() const override { return true; }
    QString NoDataSetMessage() const override;
    QString NoBatchProcMessage() const override;
    bool BatchNeedsOpenDataSet() const override { return true; }
    QString HtmlDoneQuestion(int recordCount) const override;

    void PaintStarted() override;

private:
    void dropColorCache();
    QColor rowTextColor(int row);

    QString m_colorField;
    QString m_colorTarget;
    bool m_colorResolved = false; // the field indexes below match the names
    int m_colorIndex = -1;
    int m_colorTargetIndex = -1;
    int m_colorRow = -1; // the row m_rowColor was read for
    QColor m_rowColor;
};

// A list grid with the indicator and whole-row selection.
class TGridcx : public TdzGridcx
{
    Q_OBJECT
public:
    explicit TGridcx(QWidget *parent = nullptr);
    TGridcx(QWidget *parent, int layoutId, TDataSet *dataSet);
    ~TGridcx() override;
};

// An editing grid: editing on, Tab moves between cells and wraps, a click or a key opens the
// cell's editor at once, Enter goes to the next cell, a new record focuses its first cell.
class TEditGrid : public TdzGridcx
{
    Q_OBJECT
public:
    explicit TEditGrid(QWidget *parent = nullptr);
    TEditGrid(QWidget *parent, int layoutId, TDataSet *dataSet);
    ~TEditGrid() override;

protected:
    bool ViewKeyPress(QKeyEvent *event) override;

private:
    void setUp();
};

// A colour given as a colour name ("clRed", "red", "#ff0000") or a number (0x00BBGGRR); an
// invalid colour when the value names none.
QColor ColorFromValue(const QVariant &value);

// The in-memory filters of the list tools. Each matches text fields by containment (ASCII letters
// in any case) without turning the user's text into an expression.
// Every data field of string type; an empty keyword (or a set without such fields) clears it.
void FilterDataSetByKeyword(TDataSet *dataSet, const QString &keyword);
// One field; an empty keyword shows all rows. The set is filtered in both cases.
void FilterDataSetByField(TDataSet *dataSet, TField *field, const QString &keyword);
