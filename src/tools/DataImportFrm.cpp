/*
 * Implements the four-page import wizard that reads an Excel workbook through TDataImporter. The
 * file page reads the workbook into m_book. The table page copies the chosen sheet into
 * m_sourceRows, a string-only data set shown read-only. The mapping page pairs each target field
 * with a sheet column through one combo box per row. The confirm page stages every non-blank row
 * into the importer's staging set, lists the importer's check notes and, on confirmation, saves.
 * Staged rows are cleared when staging fails, when going back from the confirm page and again when
 * the wizard is destroyed.
 */
#include "DataImportFrm.h"

#include "DataImporter.h"
#include "DataSet.h"
#include "Errors.h"
#include "Layout.h"
#include "Paths.h"
#include "Prompts.h"
#include "Workflow.h"
#include "dzDBGrids.h"
#include "dzLib.h"
#include "dzPopupMenu.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using S = QString;
// showPage switches the next button to ConfirmText on the confirm page and back to this text
// elsewhere.
const QString NextText = QStringLiteral("下一步(&N)");
const QString ConfirmText = QStringLiteral("确定(&N)");
// The mapping table's first column stores the target field name under this role, beside the
// caption it shows.
constexpr int FieldRole = Qt::UserRole;

// Text for a sheet cell: doubles with 15 significant digits, so 0.1 shows as "0.1" and 12345678901
// stays whole; dates and timestamps year first; any other type uses QVariant's own conversion.
QString cellText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return S::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(S("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(S("yyyy-MM-dd HH:mm:ss"));
    default:
        return v.toString();
    }
}

// A row is blank when every cell is null, invalid or only whitespace; a row with no cells is blank
// too, since all_of holds over nothing.
bool blankRow(const QVariantList &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QVariant &v) {
        return v.isNull() || !v.isValid() || cellText(v).trimmed().isEmpty();
    });
}

QLabel *wrapped(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

// Creates a sized host and lets the callback build the grid inside it; the grid comes back through
// the reference so callers can cast it to its concrete type.
QWidget *gridHost(TCustomDzGrid *&grid, const std::function<TCustomDzGrid *(QWidget *)> &create)
{
    auto *host = new QWidget;
    host->setMinimumSize(560, 260);
    grid = create(host);
    return host;
}
} // namespace

TDataImportFrm::TDataImportFrm(TDataImporter &importer, QWidget *parent)
    : TaFrm(parent)
    , m_importer(importer)
    , m_sourceRows(new TDataSet(this))
{
    setObjectName(QStringLiteral("DataImportFrm"));
    SetPosition(poOwnerFormCenter);
    setWindowTitle(QStringLiteral("导入"));
    using namespace Layouting;

    // Page 1: the workbook and the template.
    edtFile1 = new QLineEdit;
    edtFile1->setObjectName(QStringLiteral("edtFile1"));
    edtFile1->setMinimumWidth(360);
    btnBrowse1 = pushButton(QStringLiteral("..."), "btnBrowse1");
    btnBrowse1->setFixedWidth(28);
    // Shows the path the open button uses; the file need not exist yet.
    lblTemplate1 = new QLabel(QDir::toNativeSeparators(TemplatePath()));
    lblTemplate1->setObjectName(QStringLiteral("lblTemplate1"));
    lblTemplate1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnTemplate1 = pushButton(QStringLiteral("打开"), "btnTemplate1");
    auto *welcome = new QLabel(QStringLiteral("欢迎使用数据导入向导。"));
    QFont big = welcome->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    welcome->setFont(big);
    QWidget *filePage = Column{welcome,
                               sp(12),
                               QStringLiteral("请选择将要导入的 Excel 文件"),
                               Row{edtFile1, btnBrowse1},
                               sp(24),
                               QStringLiteral("您可以参照此 Excel 模版来制作源文件"),
                               Row{lblTemplate1, st, btnTemplate1},
                               st}
                            .emerge();

    // Page 2: the worksheet.
    cbbTable1 = new QComboBox;
    cbbTable1->setObjectName(QStringLiteral("cbbTable1"));
    cbbTable1->setMinimumWidth(200);
    TCustomDzGrid *source = nullptr;
    // The grid reads m_sourceRows, which SelectTable refills, and cannot edit it.
    QWidget *sourceHost = gridHost(source, [this](QWidget *host) {
        auto *g = new TdzDBGrid(host);
        auto *l = new QVBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(g);
        g->SetDataSet(m_sourceRows);
        g->SetReadOnly(true);
        return g;
    });
    grdSource1 = static_cast<TdzDBGrid *>(source);
    grdSource1->setObjectName(QStringLiteral("grdSource1"));
    QWidget *tablePage =
        Column{Row{QStringLiteral("请选择一个表名："), cbbTable1, st}, stretch(1, sourceHost),
               QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。")}
            .emerge();

    // Page 3: the mapping.
    tblMapping1 = new QTableWidget(0, 2);
    tblMapping1->setObjectName(QStringLiteral("tblMapping1"));
    tblMapping1->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    tblMapping1->horizontalHeader()->setStretchLastSection(true);
    tblMapping1->horizontalHeader()->resizeSection(0, 180);
    tblMapping1->verticalHeader()->hide();
    tblMapping1->verticalHeader()->setDefaultSectionSize(26);
    tblMapping1->setMinimumWidth(420);
    tblMapping1->setSelectionMode(QAbstractItemView::NoSelection);
    tblMapping1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pbStage1 = new QProgressBar;
    pbStage1->setObjectName(QStringLiteral("pbStage1"));
    pbStage1->hide();
    QWidget *mappingPage = Row{
        stretch(3, tblMapping1),
        stretch(2, Column{
            Group{
                title(QStringLiteral("指定对应关系")),
                Column{wrapped(QStringLiteral("\"目标字段\" 是指本系统中该资料的项目名称(中文);")),
                       wrapped(QStringLiteral("\"源字段\" 是指源文件中各列的标题名称.")), sp(8),
                       wrapped(QStringLiteral("请从源字段列表中选择相应的项目来匹配目标字段, "
                                              "但是有些目标字段是必须的(以粗体显示);")),
                       wrapped(QStringLiteral("若没有对应的源字段,则将该源字段设为空白即可."))}},
            st, pbStage1})}.emerge();

    // Page 4: the staged rows.
    TCustomDzGrid *staging = nullptr;
    QWidget *stagingHost = gridHost(staging, [this](QWidget *host) {
        // The staging grid shows the importer's staging set under the importer's layout id.
        return new TdzGridcx(host, m_importer.LayoutId(), m_importer.StagingRows());
    });
    grdStaging1 = static_cast<TdzGridcx *>(staging);
    grdStaging1->setObjectName(QStringLiteral("grdStaging1"));
    // Multi-select is what DeleteSelectedRows reads; rows are changed only through the batch menu
    // item.
    grdStaging1->SetMultiSelect(true);
    grdStaging1->SetIndicator(true);
    grdStaging1->SetReadOnly(true);
    // A batch change writes the staged rows only; nothing more is done per row.
    grdStaging1->BatchProc = [] {
    };
    AddMenuItem(grdStaging1->PopupMenuDz(), QStringLiteral("批量修改选中行的该栏值"), true,
                [this] { grdStaging1->BatchUpdateClick(); });
    AddMenuItem(grdStaging1->PopupMenuDz(), QStringLiteral("删除"), true,
                [this] { DeleteSelectedRows(); });
    pbSave1 = new QProgressBar;
    pbSave1->setObjectName(QStringLiteral("pbSave1"));
    pbSave1->hide();
    lblNotes1 = new QLabel;
    lblNotes1->setObjectName(QStringLiteral("lblNotes1"));
    lstNotes1 = new QListWidget;
    lstNotes1->setObjectName(QStringLiteral("lstNotes1"));
    lstNotes1->setMaximumHeight(110);
    QWidget *confirmPage = Column{QStringLiteral("确认导入以下数据:"), stretch(1, stagingHost),
                                  lblNotes1, lstNotes1, pbSave1}
                               .emerge();

    Pages1 = new QStackedWidget;
    Pages1->setObjectName(QStringLiteral("Pages1"));
    // The pages go in at FilePage, TablePage, MappingPage and ConfirmPage order, which showPage,
    // NextClick and PriorClick use as indices.
    for (QWidget *page : {filePage, tablePage, mappingPage, confirmPage})
        Pages1->addWidget(page);

    btnPrior1 = pushButton(QStringLiteral("上一步(&P)"), "btnPrior1");
    btnNext1 = pushButton(NextText, "btnNext1");
    btnCancel1 = pushButton(QStringLiteral("取消"), "btnCancel1");
    Column{Pages1, hr, Row{st, btnPrior1, btnNext1, btnCancel1}}.attachTo(this);

    connect(btnBrowse1, &QPushButton::clicked, this, &TDataImportFrm::BrowseClick);
    connect(btnTemplate1, &QPushButton::clicked, this, &TDataImportFrm::OpenTemplateClick);
    connect(cbbTable1, &QComboBox::textActivated, this, &TDataImportFrm::SelectTable);
    connect(btnNext1, &QPushButton::clicked, this, &TDataImportFrm::NextClick);
    connect(btnPrior1, &QPushButton::clicked, this, &TDataImportFrm::PriorClick);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(btnCancel1);
    showPage(FilePage);
    resize(760, 520);
}

TDataImportFrm::~TDataImportFrm()
{
    // Staged rows are dropped whether the wizard was accepted or cancelled.
    m_importer.ClearRows();
}

bool TDataImportFrm::Execute(TDataImporter &importer, QWidget *parent)
{
    // The importer's right is checked first; a refusal, thrown as TAbort, means the wizard never
    // opens and false is returned.
    try {
        TBizOperator::Require(importer.Right());
    } catch (const TAbort &) {
        return false;
    }
    TDataImportFrm wizard(importer, parent);
    // True only when the wizard was accepted, which NextClick does after a successful save.
    return Prompts().Run(wizard) == QDialog::Accepted;
}

int TDataImportFrm::PageIndex() const
{
    return Pages1->currentIndex();
}

// Every page switch goes through here: the prior button is off on the first page, the next button
// reads "确定(&N)" on the last, and both progress bars are hidden.
void TDataImportFrm::showPage(int page)
{
    Pages1->setCurrentIndex(page);
    btnPrior1->setEnabled(page > FilePage);
    btnNext1->setText(page == ConfirmPage ? ConfirmText : NextText);
    pbStage1->hide();
    pbSave1->hide();
}

QString TDataImportFrm::TemplatePath() const
{
    return Paths::DataDir() + QStringLiteral("/templates/") + m_importer.TemplateName();
}

void TDataImportFrm::SetFileName(const QString &fileName)
{
    edtFile1->setText(fileName);
}

void TDataImportFrm::BrowseClick()
{
    const QString path =
        Prompts().OpenFileName(windowTitle(), edtFile1->text(), TWorkbook::FileFilter());
    if (!path.isEmpty())
        edtFile1->setText(QDir::toNativeSeparators(path));
}

void TDataImportFrm::OpenTemplateClick()
{
    // The source read so far is let go: the template may be the file the user goes on with.
    m_book.reset();
    // A missing template is created first, with the file's base name and one title per target
    // caption, then opened.
    const QString path = TemplatePath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QStringList titles;
        for (const TImportTarget &t : m_importer.TargetFields())
            titles << t.caption;
        TWorkbook::WriteTitles(path, QFileInfo(path).completeBaseName(), titles);
    }
    // The template is opened as a local file URL.
    OpenUrl(QUrl::fromLocalFile(path));
}

bool TDataImportFrm::openWorkbook()
{
    // The typed path is trimmed and turned to forward slashes before it is checked to be an
    // existing file.
    const QString path = QDir::fromNativeSeparators(edtFile1->text().trimmed());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowInfo(S("\r\n源文件%1不存在,请检查.").arg(path));
        return false;
    }
    // A read error carrying a user message is shown, and the wizard stays on the file page.
    try {
        m_book = TWorkbook::Read(path);
    } catch (const EUserError &e) {
        ShowInfo(e.Message());
        return false;
    }
    // A workbook without sheets is let go so Source() returns null.
    if (m_book->Sheets().isEmpty()) {
        ShowInfo(S("\r\n文件 %1 中没有工作表.\t").arg(path));
        m_book.reset();
        return false;
    }
    // The combo is refilled and the first sheet selected explicitly, since textActivated fires
    // only on a user's choice.
    cbbTable1->clear();
    cbbTable1->addItems(m_book->SheetNames());
    cbbTable1->setCurrentIndex(0);
    SelectTable(cbbTable1->currentText());
    return true;
}

void TDataImportFrm::SelectTable(const QString &name)
{
    // Source() looks up m_sourceName in the workbook; the combo is moved to match when the call
    // comes from code.
    m_sourceName = name;
    if (cbbTable1->currentText() != name)
        cbbTable1->setCurrentIndex(cbbTable1->findText(name));
    // The source set is rebuilt from scratch: closed, fields cleared, then one string field per
    // sheet column, named "C1", "C2" and so on, with the column's title passed along.
    m_sourceRows->Close();
    m_sourceRows->ClearFields();
    const TWorksheet *sheet = Source();
    // An unknown sheet or no workbook leaves the set closed and without fields.
    if (!sheet)
        return;
    for (int c = 0; c < sheet->columns.size(); ++c)
        m_sourceRows->AddField(TFieldType::String, S("C%1").arg(c + 1), 255, true,
                               sheet->columns[c]);
    m_sourceRows->CreateTable();
    // Controls stay disabled while rows are appended, so the grid is not redrawn for each row.
    m_sourceRows->DisableControls();
    for (const QVariantList &row : sheet->rows) {
        m_sourceRows->Append();
        // Cells are written by position as text through cellText; a row shorter than the header
        // leaves its remaining fields unset.
        for (int c = 0; c < row.size(); ++c)
            m_sourceRows->Field(c)->SetValue(cellText(row[c]));
        m_sourceRows->Post();
    }
    m_sourceRows->First();
    m_sourceRows->EnableControls();
    // The grid is rebound so it picks up the new field list.
    grdSource1->SetDataSet(m_sourceRows);
}

const TWorksheet *TDataImportFrm::Source() const
{
    return m_book ? m_book->Sheet(m_sourceName) : nullptr;
}

void TDataImportFrm::fillMapping()
{
    const TWorksheet *sheet = Source();
    // Without a sheet, every combo offers only the blank choice.
    const QStringList columns = sheet ? sheet->columns : QStringList();
    const QList<TImportTarget> targets = m_importer.TargetFields();
    tblMapping1->setRowCount(int(targets.size()));
    for (int r = 0; r < targets.size(); ++r) {
        auto *item = new QTableWidgetItem(targets[r].caption);
        item->setData(FieldRole, targets[r].field);
        if (targets[r].required) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        tblMapping1->setItem(r, 0, item);
        auto *combo = new QComboBox;
        combo->setObjectName(S("cbbSource_%1").arg(targets[r].field));
        // Entry 0 is the blank meaning "no source column", so each sheet column sits at its
        // position plus one.
        combo->addItem(QString());
        combo->addItems(columns);
        // A column titled like the field's caption is taken at once.
        const int same = int(columns.indexOf(targets[r].caption));
        // E.g. a caption matching sheet column 2 selects entry 3; no match selects the blank.
        combo->setCurrentIndex(same >= 0 ? same + 1 : 0);
        tblMapping1->setCellWidget(r, 1, combo);
    }
}

QString TDataImportFrm::MappedColumn(const QString &field) const
{
    // Field names match case-insensitively; an unknown field gives an empty string, the same as an
    // unmapped one.
    for (int r = 0; r < tblMapping1->rowCount(); ++r)
        if (tblMapping1->item(r, 0)->data(FieldRole).toString().compare(field,
                                                                        Qt::CaseInsensitive) == 0)
            return static_cast<QComboBox *>(tblMapping1->cellWidget(r, 1))->currentText();
    return QString();
}

void TDataImportFrm::SetMapping(const QString &field, const QString &column)
{
    for (int r = 0; r < tblMapping1->rowCount(); ++r)
        if (tblMapping1->item(r, 0)->data(FieldRole).toString().compare(field,
                                                                        Qt::CaseInsensitive) == 0) {
            auto *combo = static_cast<QComboBox *>(tblMapping1->cellWidget(r, 1));
            // A column the combo lacks (findText -1) falls back to the blank entry 0; every row
            // with that field name is set.
            combo->setCurrentIndex(std::max(0, combo->findText(column)));
        }
}

bool TDataImportFrm::stageRows()
{
    const TWorksheet *sheet = Source();
    if (!sheet)
        return false;
    // Which source column feeds which field.
    QList<QPair<QString, int>> feeds;
    for (const TImportTarget &t : m_importer.TargetFields()) {
        const QString column = MappedColumn(t.field);
        // A blank choice or a column no longer in the sheet gives -1; a required field at -1 stops
        // staging before anything is cleared.
        const int index = column.isEmpty() ? -1 : int(sheet->columns.indexOf(column));
        if (index < 0 && t.required) {
            ShowInfo(S("\r\n目标字段 \"%1\" 是必须的, 请为它指定源字段.\t").arg(t.caption));
            return false;
        }
        if (index >= 0)
            feeds << qMakePair(t.field, index);
    }
    // Earlier staged rows are cleared, so going through the mapping again does not stage them
    // twice.
    m_importer.ClearRows();
    TDataSet *staging = m_importer.StagingRows();
    const int total = int(sheet->rows.size());
    // The maximum is at least 1, so an empty sheet still gives a valid range.
    pbStage1->setRange(0, std::max(total, 1));
    pbStage1->setValue(0);
    pbStage1->show();
    staging->DisableControls();
    // The guard re-enables controls and hides the bar on every exit, including the early return on
    // a bad cell.
    const auto enable = qScopeGuard([&] {
        staging->EnableControls();
        pbStage1->hide();
    });
    for (int i = 0; i < total; ++i) {
        const QVariantList &row = sheet->rows[i];
        if (!blankRow(row)) {
            // Blank rows are skipped but numbering keeps the sheet's position: titleRow + 1 + i,
            // e.g. titleRow 1 and i = 0 gives 2.
            m_importer.AppendRow(sheet->titleRow + 1 + i);
            try {
                // row.value(index) gives a default QVariant when the row is shorter than the
                // column index.
                for (const auto &[field, index] : std::as_const(feeds))
                    m_importer.Assign(field, row.value(index));
            } catch (const EUserError &e) {
                m_importer.CancelRow();
                m_importer.ClearRows();
                ShowInfo(
                    S("\r\n第%1行: %2\t").arg(sheet->titleRow + 1 + i).arg(e.Message().trimmed()));
                return false;
            }
            m_importer.PostRow();
        }
        // Progress is repainted every 50 rows and on the last, since the loop gives the event loop
        // no turn.
        if (i % 50 == 0 || i + 1 == total) {
            pbStage1->setValue(i + 1);
            pbStage1->repaint();
        }
    }
    staging->First();
    // Every mapped column is shown, whatever the list's fields and layout hide.
    for (const auto &[field, index] : std::as_const(feeds))
        if (TField *f = staging->FindField(m_importer.ShownField(field)); f && !f->Visible())
            f->SetVisible(true);
    // Hidden grid columns of mapped fields are shown too; fields with no grid column are skipped.
    for (const auto &[field, index] : std::as_const(feeds)) {
        const int column = grdStaging1->ColumnOfField(m_importer.ShownField(field));
        if (column >= 0)
            grdStaging1->SetColumnVisible(column, true);
    }
    return true;
}

void TDataImportFrm::showNotes()
{
    lstNotes1->clear();
    QList<TImportNote> notes;
    // A check that throws becomes a single refusal at row 0, shown by its plain text.
    try {
        notes = m_importer.Check();
    } catch (const EError &e) {
        notes.append({0, e.Message(), true});
    }
    int refusals = 0;
    for (const TImportNote &n : std::as_const(notes)) {
        // Notes tied to a row show their full sentence; the others show their trimmed text.
        auto *item = new QListWidgetItem(n.row > 0 ? n.Sentence() : n.text.trimmed(), lstNotes1);
        if (n.refusal) {
            item->setForeground(Qt::red);
            ++refusals;
        }
    }
    // Every note that is not a refusal counts as a cell left empty, e.g. 5 notes with 2 refusals
    // give 3.
    const qsizetype empties = notes.size() - refusals;
    QStringList summary;
    if (refusals > 0)
        summary << S("%1 处错误须先改正 (可删除或批量修改所在行, 或返回上一步)").arg(refusals);
    if (empties > 0)
        summary << S("%1 个单元格在系统中找不到对应的名称, 导入后将留空").arg(empties);
    // The summary and the list show only when there are notes.
    lblNotes1->setText(summary.join(S("; ")) + S(":"));
    lblNotes1->setVisible(!notes.isEmpty());
    lstNotes1->setVisible(!notes.isEmpty());
}

void TDataImportFrm::DeleteSelectedRows()
{
    TDataSet *staging = m_importer.StagingRows();
    // Without a multi-selection the current record is deleted; RecNo counts from 1, the grid rows
    // from 0.
    QList<int> rows = grdStaging1->SelectedRows();
    if (rows.isEmpty() && staging->RecordCount() > 0)
        rows << staging->RecNo() - 1;
    if (rows.isEmpty())
        return;
    if (Prompts().Message(TPromptKind::Question, windowTitle(),
                          QStringLiteral("确定要删除所选中的行吗?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Deleting from the highest row down keeps the lower numbers on the same records, e.g. rows 2
    // and 5: RecNo 6 is deleted, then 3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    staging->DisableControls();
    for (int row : rows) {
        staging->SetRecNo(row + 1);
        staging->Delete();
    }
    staging->EnableControls();
}

bool TDataImportFrm::Confirm()
{
    // An empty staging set is refused before any save is tried.
    const int total = m_importer.RowCount();
    if (total == 0) {
        ShowInfo(QStringLiteral("没有可以导入的数据."));
        return false;
    }
    pbSave1->setRange(0, total);
    pbSave1->setValue(0);
    pbSave1->show();
    const auto hide = qScopeGuard([this] { pbSave1->hide(); });
    try {
        // Save reports progress through the callback; the bar repaints every 20 rows and at the
        // last.
        m_importer.Save([this](int, int current) {
            if (current % 20 == 0 || current == pbSave1->maximum()) {
                pbSave1->setValue(current);
                pbSave1->repaint();
            }
        });
    } catch (const TAbort &) {
        // TAbort ends quietly; a user error refreshes the notes and shows its message. Both leave
        // the wizard on the confirm page.
        return false;
    } catch (const EUserError &e) {
        showNotes();
        ShowInfo(e.Message());
        return false;
    }
    ShowInfo(QStringLiteral("\r\n恭喜,数据导入成功.\t\t"));
    return true;
}

void TDataImportFrm::NextClick()
{
    // Each step advances only when its work succeeds; a failure shows its message and stays on the
    // page.
    switch (PageIndex()) {
    case FilePage:
        if (openWorkbook())
            showPage(TablePage);
        break;
    case TablePage: {
        const TWorksheet *sheet = Source();
        // A sheet with no column titles counts as having no data.
        if (!sheet || sheet->columns.isEmpty()) {
            ShowInfo(S("\r\n工作表 %1 中没有数据.\t").arg(m_sourceName));
            return;
        }
        // The mapping is rebuilt on each pass, so earlier choices give way to fresh caption
        // matches.
        fillMapping();
        showPage(MappingPage);
        break;
    }
    case MappingPage:
        if (stageRows()) {
            showNotes();
            showPage(ConfirmPage);
        }
        break;
    case ConfirmPage:
        if (Confirm())
            accept();
        break;
    }
}

void TDataImportFrm::PriorClick()
{
    switch (PageIndex()) {
    case TablePage:
        showPage(FilePage);
        break;
    case MappingPage:
        showPage(TablePage);
        break;
    case ConfirmPage:
        // Going back from confirmation drops the staged rows; the mapping left on its page is
        // staged again on the next step forward.
        m_importer.ClearRows();
        showPage(MappingPage);
        break;
    default:
        break;
    }
}
