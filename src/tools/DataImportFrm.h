#pragma once
// TDataImportFrm "导入": the import wizard. Page 1 chooses the workbook (and offers the template
// to fill in), page 2 one of its worksheets and shows its rows, page 3 maps the importer's fields
// onto the worksheet's columns (a column titled like a field's caption is mapped at once), page 4
// shows the staged rows for checking — every mapped column, and below them what the importer's
// checking pass says: each name that matches nothing and will be stored empty, each refusal —
// and hands them to the importer's save. A worksheet row whose every cell is blank is skipped; a
// value that does not fit its field, a required field left without a column and a failed save
// keep the wizard on its page with a sentence. Rows are named by their worksheet row numbers.

#include "Workbook.h"
#include "a.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDataImporter;
class TDataSet;
class TdzDBGrid;
class TdzGridcx;

class TDataImportFrm : public TaFrm
{
    Q_OBJECT
public:
    enum TPage { FilePage = 0, TablePage, MappingPage, ConfirmPage };

    explicit TDataImportFrm(TDataImporter &importer, QWidget *parent = nullptr);
    ~TDataImportFrm() override;

    // The wizard over the importer after its right; true when it ended with rows imported.
    static bool Execute(TDataImporter &importer, QWidget *parent = nullptr);

    int PageIndex() const;
    void NextClick();
    void PriorClick();

    void SetFileName(const QString &fileName);
    // "...": the open dialog.
    void BrowseClick();
    // "打开": the template workbook written (when it is not there yet) and opened.
    void OpenTemplateClick();
    QString TemplatePath() const;

    // Page 2: the worksheet shown as the source.
    void SelectTable(const QString &name);
    const TWorksheet *Source() const;

    // Page 3: the source column chosen for a target field (empty: none).
    QString MappedColumn(const QString &field) const;
    void SetMapping(const QString &field, const QString &column);

    // Page 4: "删除" of the grid menu, after its question.
    void DeleteSelectedRows();
    // "确定" on page 4: the importer's save; true when it wrote the rows (the wizard then closes).
    bool Confirm();

    QStackedWidget *Pages1;
    QLineEdit *edtFile1;
    QPushButton *btnBrowse1;
    QLabel *lblTemplate1;
    QPushButton *btnTemplate1;
    QComboBox *cbbTable1;
    TdzDBGrid *grdSource1;
    QTableWidget *tblMapping1;
    QProgressBar *pbStage1;
    TdzGridcx *grdStaging1;
    QLabel *lblNotes1;
    QListWidget *lstNotes1;
    QProgressBar *pbSave1;
    QPushButton *btnPrior1;
    QPushButton *btnNext1;
    QPushButton *btnCancel1;

private:
    void showPage(int page);
    bool openWorkbook();
    void fillMapping();
    // Walks the worksheet into the staging rows; false (nothing staged) after a refusal.
    bool stageRows();
    // The checking pass's sentences under the staged rows (hidden when it has none).
    void showNotes();

    TDataImporter &m_importer;
    std::optional<TWorkbook> m_book;
    QString m_sourceName;
    TDataSet *m_sourceRows;
};
