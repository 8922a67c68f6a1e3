/*
 * One dialog class with two modes over a TCoderSet loaded at construction. Numbering shows one row
 * per code segment with a combo box of its items, and builds a code from the chosen items on
 * validation. Settings shows the rules grid with add and delete buttons and saves every rule on
 * validation. setup opens a Settings dialog from a Numbering one and rebuilds the segments when it
 * is accepted. MakeCode runs a Numbering dialog modally and returns the code it built.
 */
#include "CoderFrm.h"

#include "Errors.h"
#include "Layout.h"
#include "Prompts.h"
#include "dzDBGrids.h"
#include "dzProj.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TCoderFrm::TCoderFrm(TMode mode, QWidget *parent)
    : TADlgFrm(parent)
    , m_mode(mode)
    , m_set(new TCoderSet(this))
{
    setObjectName(QStringLiteral("CoderFrm"));
    setWindowTitle(mode == Numbering ? QStringLiteral("自动编号") : QStringLiteral("编号规则"));
    SetResizable(true);
    // Loaded before the widgets are built: Numbering fills its segment rows from the set, and
    // Settings binds the grid to its data set.
    m_set->Load();

    lblNote1 = new QLabel;
    lblNote1->setObjectName(QStringLiteral("lblNote1"));
    lblNote1->setWordWrap(true);
    ListView1 = new QTableWidget(0, 2);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("段"), QStringLiteral("值")});
    ListView1->verticalHeader()->hide();
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->setColumnWidth(0, 120);
    Grid1 = new TEditGrid;
    Grid1->setObjectName(QStringLiteral("Grid1"));
    SetupBtn1 = Layouting::pushButton(QStringLiteral("设置"), "SetupBtn1");
    AddBtn1 = Layouting::pushButton(QStringLiteral("+"), "AddBtn1");
    DeleteBtn1 = Layouting::pushButton(QStringLiteral("-"), "DeleteBtn1");

    using namespace Layouting;
    if (mode == Numbering) {
        resize(380, 300);
        lblNote1->setText(QStringLiteral("自动编号是辅助工具, 按选定的值项目产生设备编号:"));
        Column{lblNote1, ListView1, Row{SetupBtn1, st}}.attachTo(this);
        // The widgets this mode does not use are still parented to the dialog and hidden, so they
        // are deleted with it and their pointers stay valid.
        for (QWidget *w : std::initializer_list<QWidget *>{Grid1, AddBtn1, DeleteBtn1}) {
            w->setParent(this);
            w->hide();
        }
        connect(SetupBtn1, &QPushButton::clicked, this, &TCoderFrm::setup);
        fillSegments();
    } else {
        resize(560, 380);
        lblNote1->setText(QStringLiteral(
            "   注: 段名是指编码的分段, 在同一个分段下可以设置多个项目, 项目由代码应用到编号中, "
            "编数指项目的当前计数, 位数指项目的编数长度."));
        Grid1->Tag = Codes::SettingsLayout;
        Grid1->SetDataSet(m_set->DataSet());
        Grid1->LoadLayout(Codes::SettingsLayout);
        Column{Row{Grid1, Column{AddBtn1, DeleteBtn1, st}}, lblNote1}.attachTo(this);
        for (QWidget *w : std::initializer_list<QWidget *>{ListView1, SetupBtn1}) {
            w->setParent(this);
            w->hide();
        }
        // 确定 starts off in Settings and turns on at the first changed or inserted row, add or
        // delete, so an untouched dialog cannot be confirmed.
        OkBtn1->setEnabled(false);
        connect(AddBtn1, &QPushButton::clicked, this, &TCoderFrm::AddRule);
        connect(DeleteBtn1, &QPushButton::clicked, this, &TCoderFrm::DeleteRule);
        connect(m_set->DataSet(), &TDataSet::RowChanged, this,
                [this] { OkBtn1->setEnabled(true); });
        connect(m_set->DataSet(), &TDataSet::RowInserted, this,
                [this] { OkBtn1->setEnabled(true); });
    }
}

TCoderFrm::~TCoderFrm() = default;

void TCoderFrm::fillSegments()
{
    ListView1->setRowCount(0);
    // Rows are rebuilt from scratch, so a second call after a reload replaces the old combo boxes.
    for (const TCoderSet::TSegment &segment : m_set->Segments()) {
        const int row = ListView1->rowCount();
        ListView1->insertRow(row);
        auto *kind = new QTableWidgetItem(segment.kind);
        kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
        ListView1->setItem(row, 0, kind);
        auto *box = new QComboBox;
        // labels and itemIds are read in step by index; each entry shows the label and keeps the
        // item id as its data.
        for (int i = 0; i < segment.itemIds.size(); ++i)
            box->addItem(segment.labels[i], segment.itemIds[i]);
        // Each segment starts on its first item; an empty segment's box stays at index -1.
        box->setCurrentIndex(0);
        ListView1->setCellWidget(row, 1, box);
    }
}

QComboBox *TCoderFrm::ValueBox(int row) const
{
    // Null when the cell holds no combo box.
    return qobject_cast<QComboBox *>(ListView1->cellWidget(row, 1));
}

void TCoderFrm::AddRule()
{
    // Pending edits are posted before a new row is appended; focus then goes to the grid's Kind
    // column.
    m_set->PostEdits();
    m_set->DataSet()->Append();
    OkBtn1->setEnabled(true);
    Grid1->SetFocusedColumn(Grid1->ColumnOfField(QStringLiteral("Kind")));
    Grid1->setFocus();
}

void TCoderFrm::DeleteRule()
{
    // The row being edited is cancelled before it is marked for deletion.
    m_set->CancelEdits();
    m_set->MarkDelete();
    OkBtn1->setEnabled(true);
}

bool TCoderFrm::Validate()
{
    try {
        // In Settings, validation saves every rule; an EError from saving is shown, and the answer
        // is false.
        if (m_mode == Settings) {
            m_set->SaveAll();
            return true;
        }
        QList<int> items;
        for (int row = 0; row < ListView1->rowCount(); ++row)
            items << ValueBox(row)->currentData().toInt();
        const QString code = m_set->MakeCode(items);
        // With no OnCode set, any code that is built validates; otherwise OnCode decides.
        return !OnCode || OnCode(code);
    } catch (const EError &e) {
        ShowText(TPromptKind::Error, e.Message());
    }
    return false;
}

void TCoderFrm::setup()
{
    // Without the code editing right, setup returns without opening the settings.
    if (!dzProj::CurrentOperator().CheckRight(Codes::EditRight, false))
        return;
    TCoderFrm settings(Settings, this);
    if (Prompts().Run(settings) != QDialog::Accepted)
        return;
    // After accepted settings, the set is reloaded and the boxes rebuilt, so earlier choices reset
    // to each segment's first item.
    m_set->Load();
    fillSegments();
}

QString TCoderFrm::MakeCode(QWidget *parent)
{
    TCoderFrm window(Numbering, parent);
    QString made;
    // OnCode keeps the code and accepts it; a cancelled dialog returns an empty string instead.
    window.OnCode = [&](const QString &code) {
        made = code;
        return true;
    };
    return Prompts().Run(window) == QDialog::Accepted ? made : QString();
}
