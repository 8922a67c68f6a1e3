#pragma once
// TDataExporterFrm "导出...": the export wizard. Page "选择数据列" picks the columns and their
// order, page "输出" the format and the file; confirming writes every record of the data set (in
// its current order and filter) and offers to open the file.
//
// The columns offered are those the list shows, by caption, each caption once (a list may show
// one value under two fields); the data set's key and internal columns are not among them.

#include "GridExport.h"
#include "a.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TDataSet;

class TDataExporterFrm : public TaFrm
{
    Q_OBJECT
public:
    enum TFormat { fmtText = 0, fmtExcel = 1, fmtHtml = 2, fmtCsv = 3 };

    // Offers the columns given (a grid's visible ones, in its order).
    TDataExporterFrm(TDataSet *dataSet, const QList<GridExport::TColumn> &columns,
                     QWidget *parent = nullptr);
    // Offers the data set's visible fields.
    explicit TDataExporterFrm(TDataSet *dataSet, QWidget *parent = nullptr);
    ~TDataExporterFrm() override;

    // The choices of "输出格式", their default extensions and the file chooser filters.
    static QStringList FormatCaptions();
    static QString DefaultExtension(int format);
    static QString FileFilter(int format);

    // The columns a data set's grid would show: its visible fields with their labels.
    static QList<GridExport::TColumn> VisibleColumns(TDataSet *dataSet);

    // " >" / "< ": moves the selected items to the end of the other list, in their order.
    void MoveToChosen();
    void MoveBack();
    // "全选": every column still offered goes to the end of the chosen list, in its order.
    void ChooseAll();
    // "上移" / "下移" in the chosen list.
    void MoveChosen(int delta);
    // The chosen fields, in order.
    QStringList ChosenFields() const;

    // -1 when no format is chosen; choosing one changes the extension of the file name typed.
    int Format() const;
    void SetFormat(int format);
    QString FileName() const;
    void SetFileName(const QString &fileName);

    // "下一步(&N)" / "确定(&N)" and "上一步(&P)".
    void NextClick();
    void PriorClick();
    // The confirmation on the last page: checks, asks, writes, offers to open; true when the file
    // was written (the wizard then closes).
    bool Confirm();
    int PageIndex() const;

    QStackedWidget *Pages;
    QListWidget *lstSource;
    QListWidget *lstDest;
    QPushButton *btnAdd;
    QPushButton *btnAddAll;
    QPushButton *btnRemove;
    QPushButton *btnUp;
    QPushButton *btnDown;
    QLabel *lblHint;
    QButtonGroup *rgFormat;
    QLineEdit *edtFileName;
    QPushButton *btnBrowse;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

private:
    void moveItems(QListWidget *from, QListWidget *to, bool all);
    void updateButtons();
    void browse();

    TDataSet *m_dataSet;
    QList<GridExport::TColumn> m_columns; // offered, each caption once
};

// Opens the export wizard for an open data set (nothing happens for a closed one), offering the
// columns given or the data set's visible fields.
void Export(TDataSet *dataSet, const QList<GridExport::TColumn> &columns,
            QWidget *parent = nullptr);
void Export(TDataSet *dataSet, QWidget *parent = nullptr);
