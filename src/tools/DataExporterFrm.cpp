/*
 * Implements the two-page export wizard over a data set. The constructor drops offered columns
 * that have no field or repeat a caption already seen. It fills the left list with one item per
 * remaining column, each tagged with its index in m_columns, and wires the buttons. moveItems
 * shifts items between the offered and chosen lists, and MoveChosen reorders the chosen list.
 * ChosenFields and Confirm map chosen items back through that index. NextClick walks the pages
 * and, on the last, calls Confirm. Confirm validates, asks before overwriting, writes in the
 * chosen format and offers to open the result.
 */
#include "DataExporterFrm.h"

#include "DataSet.h"
#include "GridExport.h"
#include "Layout.h"
#include "Prompts.h"
#include "dzLib.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Items carry their index into m_columns under this role, so moving them between lists or rows
// never loses which column they stand for.
constexpr int ColumnRole = Qt::UserRole; // the index in the offered columns
// updateButtons swaps the next button between this text and ConfirmText depending on the page.
const QString NextText = QStringLiteral("下一步(&N)");
const QString ConfirmText = QStringLiteral("确定(&N)");
} // namespace

// The position of each caption is its button id in rgFormat and its TFormat value, and must match
// the order in DefaultExtension and FileFilter.
QStringList TDataExporterFrm::FormatCaptions()
{
    // The spreadsheet choice writes a real workbook, so it carries the workbook's extension.
    return {QStringLiteral("文本文件 (*.txt)"), QStringLiteral("Microsoft Excel电子表格 (*.xlsx)"),
            QStringLiteral("网页 (*.html)"), QStringLiteral("CSV文件 (*.csv)")};
}

QString TDataExporterFrm::DefaultExtension(int format)
{
    static const QStringList ext{QStringLiteral("txt"), QStringLiteral("xlsx"),
                                 QStringLiteral("html"), QStringLiteral("csv")};
    // Any format out of range, including -1 for no choice, gives an empty string.
    return format >= 0 && format < ext.size() ? ext[format] : QString();
}

QString TDataExporterFrm::FileFilter(int format)
{
    // Each entry is "description|patterns"; browse passes it through GridExport::ChooserFilter.
    static const QStringList filters{QStringLiteral("文本文件(*.txt)|*.txt"),
                                     QStringLiteral("Microsoft Excel 电子表格 (*.xlsx)|*.xlsx"),
                                     QStringLiteral("网页文件(*.htm;*.html)|*.htm;*.html"),
                                     QStringLiteral("CSV文件(*.csv)|*.csv")};
    return format >= 0 && format < filters.size() ? filters[format] : QString();
}

QList<GridExport::TColumn> TDataExporterFrm::VisibleColumns(TDataSet *dataSet)
{
    QList<GridExport::TColumn> columns;
    // A null data set gives no columns; only visible fields are offered, under their display
    // labels.
    if (dataSet)
        for (TField *f : dataSet->Fields())
            if (f->Visible())
                columns.append({f, f->DisplayLabel()});
    return columns;
}

TDataExporterFrm::TDataExporterFrm(TDataSet *dataSet, QWidget *parent)
    : TDataExporterFrm(dataSet, VisibleColumns(dataSet), parent)
{
}

TDataExporterFrm::TDataExporterFrm(TDataSet *dataSet, const QList<GridExport::TColumn> &columns,
                                   QWidget *parent)
    : TaFrm(parent)
    , m_dataSet(dataSet)
{
    // The first column with a given caption wins, and later ones with that caption are dropped, as
    // are columns with no field; e.g. captions A, B, A give two offered columns, A taken from the
    // first entry.
    QSet<QString> offered;
    for (const GridExport::TColumn &c : columns)
        if (c.Field && !offered.contains(c.Caption)) {
            offered.insert(c.Caption);
            m_columns.append(c);
        }

    setObjectName(QStringLiteral("DataExporterFrm"));
    SetPosition(poOwnerFormCenter);
    setWindowTitle(QStringLiteral("导出..."));

    // Creates a push button parented to the dialog and sets its object name.
    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lstSource = new QListWidget(this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstDest = new QListWidget(this);
    lstDest->setObjectName(QStringLiteral("lstDest"));
    for (QListWidget *l : {lstSource, lstDest}) {
        l->setMinimumSize(170, 230);
        // Extended selection lets several items move at once; moveItems takes every selected row.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    btnAdd = button(QStringLiteral(" >"), "btnAdd");
    btnAddAll = button(QStringLiteral("全选"), "btnAddAll");
    btnRemove = button(QStringLiteral("< "), "btnRemove");
    btnUp = button(QStringLiteral("上移"), "btnUp");
    btnDown = button(QStringLiteral("下移"), "btnDown");
    lblHint = new QLabel(QStringLiteral("请从左边列表框中双击或点击\">\"按纽选择您将要导出的列,"
                                        "上下移动按纽可以调整列的前后位置."),
                         this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);

    auto *formats = new QGroupBox(QStringLiteral("输出格式"), this);
    formats->setObjectName(QStringLiteral("rgFormat"));
    auto *formatBox = new QVBoxLayout(formats);
    rgFormat = new QButtonGroup(this);
    const QStringList captions = FormatCaptions();
    // The button id is the loop index, so checkedId() returns the format number directly; no
    // button starts checked, so Format() is -1 until the user picks one.
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], formats);
        radio->setObjectName(QStringLiteral("rbFormat%1").arg(i));
        rgFormat->addButton(radio, i);
        formatBox->addWidget(radio);
    }
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setMinimumWidth(280);
    btnBrowse = button(QStringLiteral("浏览..."), "btnBrowse");

    btnPrior = button(QStringLiteral("上一步(&P)"), "btnPrior");
    btnNext = button(NextText, "btnNext");
    btnCancel = button(QStringLiteral("取消"), "btnCancel");
    btnHelp = button(QStringLiteral("帮助"), "btnHelp");

    using namespace Layouting;
    QWidget *columnsPage = Column{
        Group{title(QStringLiteral("选择数据列")),
              Row{Column{QStringLiteral("可选项"), lstSource},
                  Column{st, btnAdd, btnAddAll, btnRemove, st},
                  Column{QStringLiteral("已选项"), lstDest}, Column{st, btnUp, btnDown, st}},
              lblHint}}.emerge();
    QWidget *outputPage = Column{Group{title(QStringLiteral("输出")), formats,
                                       Row{QStringLiteral("文件名"), edtFileName, btnBrowse}},
                                 st}
                              .emerge();
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addWidget(columnsPage);
    Pages->addWidget(outputPage);
    Column{Pages, hr, Row{st, btnPrior, btnNext, btnCancel, btnHelp}}.attachTo(this);

    // Index i stored under ColumnRole ties the item to m_columns[i], whichever list or row it ends
    // up in.
    for (int i = 0; i < m_columns.size(); ++i) {
        auto *item = new QListWidgetItem(m_columns[i].Caption, lstSource);
        item->setData(ColumnRole, i);
    }
    if (lstSource->count() > 0)
        lstSource->setCurrentRow(0);

    connect(btnAdd, &QPushButton::clicked, this, &TDataExporterFrm::MoveToChosen);
    connect(btnAddAll, &QPushButton::clicked, this, &TDataExporterFrm::ChooseAll);
    connect(btnRemove, &QPushButton::clicked, this, &TDataExporterFrm::MoveBack);
    connect(lstSource, &QListWidget::itemDoubleClicked, this, &TDataExporterFrm::MoveToChosen);
    connect(lstDest, &QListWidget::itemDoubleClicked, this, &TDataExporterFrm::MoveBack);
    connect(btnUp, &QPushButton::clicked, this, [this] { MoveChosen(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { MoveChosen(1); });
    connect(rgFormat, &QButtonGroup::idClicked, this, &TDataExporterFrm::SetFormat);
    connect(btnBrowse, &QPushButton::clicked, this, &TDataExporterFrm::browse);
    connect(btnNext, &QPushButton::clicked, this, &TDataExporterFrm::NextClick);
    connect(btnPrior, &QPushButton::clicked, this, &TDataExporterFrm::PriorClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelp(); });
    SetCancelButton(btnCancel);
    // Sets enabled states and the next button's text for the first page before the dialog shows.
    updateButtons();
}

TDataExporterFrm::~TDataExporterFrm() = default;

void TDataExporterFrm::moveItems(QListWidget *from, QListWidget *to, bool all)
{
    // Rows are gathered in ascending order: every row when all is set, otherwise the selected
    // ones, falling back to the current row when nothing is selected.
    QList<int> rows;
    for (int r = 0; r < from->count(); ++r)
        if (all || from->item(r)->isSelected())
            rows << r;
    if (rows.isEmpty() && from->currentRow() >= 0)
        rows << from->currentRow();
    if (rows.isEmpty())
        return;
    QList<QListWidgetItem *> moved;
    // Taking from the highest row down keeps the lower row numbers valid, and prepend restores the
    // original order; e.g. rows 1 and 3: take 3, then 1, giving [item1, item3].
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        moved.prepend(from->takeItem(rows[i]));
    to->clearSelection();
    for (QListWidgetItem *item : std::as_const(moved))
        to->addItem(item);
    // The item after the first one moved takes the selection, or the previous one at the end.
    from->clearSelection();
    // The source's current row stays at the first moved position, clamped to the new end; e.g.
    // moving rows 4 and 5 out of 6 leaves 4 items, so row min(4, 3) = 3 becomes current.
    if (from->count() > 0)
        from->setCurrentRow(qMin(rows.first(), from->count() - 1));
    // The last item appended becomes current in the target list.
    to->setCurrentRow(to->count() - 1);
    updateButtons();
}

void TDataExporterFrm::MoveToChosen()
{
    moveItems(lstSource, lstDest, false);
}

void TDataExporterFrm::ChooseAll()
{
    moveItems(lstSource, lstDest, true);
}

void TDataExporterFrm::MoveBack()
{
    moveItems(lstDest, lstSource, false);
}

void TDataExporterFrm::MoveChosen(int delta)
{
    // Only the current item moves, and a move past either end is ignored; e.g. row 0 with delta -1
    // gives to = -1 and returns.
    const int row = lstDest->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= lstDest->count())
        return;
    lstDest->insertItem(to, lstDest->takeItem(row));
    lstDest->clearSelection();
    lstDest->setCurrentRow(to);
}

QStringList TDataExporterFrm::ChosenFields() const
{
    QStringList names;
    for (int i = 0; i < lstDest->count(); ++i)
        names << m_columns.at(lstDest->item(i)->data(ColumnRole).toInt()).Field->FieldName();
    return names;
}

int TDataExporterFrm::Format() const
{
    return rgFormat->checkedId();
}

void TDataExporterFrm::SetFormat(int format)
{
    // The button is checked only when it is not already checked, so a call coming from idClicked
    // leaves it as is; an id with no button is skipped.
    if (QAbstractButton *b = rgFormat->button(format); b && !b->isChecked())
        b->setChecked(true);
    // An empty name is left alone; otherwise the last suffix is swapped for the format's
    // extension, e.g. "out.txt" with format 3 becomes "out.csv", and "report" becomes
    // "report.csv".
    const QString name = edtFileName->text().trimmed();
    if (name.isEmpty())
        return;
    const QFileInfo info(name);
    const QString base =
        info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    edtFileName->setText(base + QLatin1Char('.') + DefaultExtension(format));
}

QString TDataExporterFrm::FileName() const
{
    return edtFileName->text().trimmed();
}

void TDataExporterFrm::SetFileName(const QString &fileName)
{
    edtFileName->setText(fileName);
}

int TDataExporterFrm::PageIndex() const
{
    return Pages->currentIndex();
}

void TDataExporterFrm::NextClick()
{
    // Before the last page the button only advances; on the last it runs Confirm and closes the
    // dialog once the file is written.
    if (PageIndex() < Pages->count() - 1) {
        Pages->setCurrentIndex(PageIndex() + 1);
        updateButtons();
        return;
    }
    if (Confirm())
        accept();
}

void TDataExporterFrm::PriorClick()
{
    if (PageIndex() > 0)
        Pages->setCurrentIndex(PageIndex() - 1);
    // Also runs on the first page, where it only refreshes the buttons.
    updateButtons();
}

void TDataExporterFrm::updateButtons()
{
    btnAdd->setEnabled(lstSource->count() > 0);
    btnAddAll->setEnabled(lstSource->count() > 0);
    btnRemove->setEnabled(lstDest->count() > 0);
    btnPrior->setEnabled(PageIndex() > 0);
    btnNext->setText(PageIndex() == Pages->count() - 1 ? ConfirmText : NextText);
}

void TDataExporterFrm::browse()
{
    // With no format chosen, FileFilter gives an empty filter, and the default suffix is added
    // only once a format is chosen.
    const int format = Format();
    QString name = Prompts().SaveFileName(windowTitle(), FileName(),
                                          GridExport::ChooserFilter(FileFilter(format)));
    // A cancelled chooser gives an empty name and leaves the field unchanged.
    if (name.isEmpty())
        return;
    if (format >= 0)
        name = GridExport::WithDefaultSuffix(name, DefaultExtension(format));
    edtFileName->setText(QDir::toNativeSeparators(name));
}

bool TDataExporterFrm::Confirm()
{
    // Checks run in order: a chosen column, then a format, then a file name; the first failure
    // shows a message and keeps the wizard open.
    if (lstDest->count() == 0) {
        ShowInfo(QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        return false;
    }
    const int format = Format();
    if (format < 0) {
        ShowInfo(QStringLiteral("必须指定要导出的格式."));
        return false;
    }
    // A name typed without an extension gets the chosen format's.
    const QString file = GridExport::WithDefaultSuffix(FileName(), DefaultExtension(format));
    // The completed name is written back so the field shows the file actually written.
    if (file != FileName())
        edtFileName->setText(file);
    if (file.isEmpty()) {
        ShowInfo(QStringLiteral("必须指定要导出的文件位置."));
        edtFileName->setFocus();
        return false;
    }
    // An existing file is overwritten only after the user agrees; this calls the global ::Confirm,
    // not this method.
    if (QFileInfo::exists(file) &&
        !::Confirm(QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?")))
        return false;

    // Columns reach the writer in the chosen list's order.
    QList<GridExport::TColumn> columns;
    for (int i = 0; i < lstDest->count(); ++i)
        columns.append(m_columns.at(lstDest->item(i)->data(ColumnRole).toInt()));
    int count = 0;
    // The default branch covers fmtCsv, written as comma-separated text; fmtText uses tabs.
    switch (format) {
    case fmtText:
        count = GridExport::WriteText(file, m_dataSet, columns, GridExport::TSeparator::Tab);
        break;
    case fmtExcel:
        count = GridExport::WriteXlsx(file, m_dataSet, columns);
        break;
    case fmtHtml:
        count = GridExport::WriteHtml(file, m_dataSet, columns);
        break;
    default:
        count = GridExport::WriteText(file, m_dataSet, columns, GridExport::TSeparator::Comma);
        break;
    }
    // The writer's record count is shown in the question; on Ok the file goes to
    // GridExport::OpenDocument, and a failure to open is reported. True is returned either way,
    // since the file was written.
    if (Prompts().Message(
            TPromptKind::Question, QString(),
            QStringLiteral("\r\n数据导出成功,共 %1条记录,是否现在就打开?    ").arg(count),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok &&
        !GridExport::OpenDocument(file))
        ShowCannotOpen(QDir::toNativeSeparators(file));
    return true;
}

void Export(TDataSet *dataSet, const QList<GridExport::TColumn> &columns, QWidget *parent)
{
    // A null or closed data set opens no wizard.
    if (!dataSet || !dataSet->Active())
        return;
    TDataExporterFrm dlg(dataSet, columns, parent);
    // The result is not used: the wizard does its work in Confirm before it closes.
    Prompts().Run(dlg);
}

void Export(TDataSet *dataSet, QWidget *parent)
{
    Export(dataSet, TDataExporterFrm::VisibleColumns(dataSet), parent);
}
