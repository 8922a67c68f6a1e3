/*
 * Two-page filter dialog in one stacked widget. The constructor builds both pages and lists the
 * data set's visible string data fields, each item keeping its field name under Qt::UserRole.
 * NextPage moves to the keyword page only when an item is current; Confirm looks the field up
 * again by that name, passes it with the keyword to FilterDataSetByField and accepts. Either
 * cancel button rejects.
 */
#include "FltrDlgFrm.h"

#include "DataSet.h"
#include "Layout.h"
#include "dzDBGrids.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

TFltrDlgFrm::TFltrDlgFrm(TDataSet *dataSet, QWidget *parent)
    : TaFrm(parent)
    , m_dataSet(dataSet)
{
    setObjectName(QStringLiteral("FltrDlgFrm"));
    SetPosition(poOwnerFormCenter);
    setWindowTitle(QStringLiteral("过滤"));

    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstFields->setMinimumSize(220, 220);
    btnNext = new QPushButton(QStringLiteral("下一步"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    auto *cancel1 = new QPushButton(QStringLiteral("取消"), this);
    cancel1->setObjectName(QStringLiteral("btnCancel1"));
    edtKeyword = new QLineEdit(this);
    edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto *cancel2 = new QPushButton(QStringLiteral("取消"), this);
    cancel2->setObjectName(QStringLiteral("btnCancel2"));

    using namespace Layouting;
    QWidget *fieldPage = Column{
        QStringLiteral("请选择过滤项目"), lstFields, QStringLiteral("双击选择快捷确认"),
        Row{st, btnNext,
            cancel1}}.emerge();
    QWidget *keywordPage =
        Column{QStringLiteral("请输入关键字"), edtKeyword, st, Row{st, btnOk, cancel2}}.emerge();
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addWidget(fieldPage);
    Pages->addWidget(keywordPage);
    Column{Pages}.attachTo(this);

    // Without a data set the list stays empty, so "下一步" never turns on and Confirm returns at
    // once.
    if (m_dataSet) {
        for (TField *f : m_dataSet->Fields()) {
            // Only visible data fields of string type can be chosen; calculated, lookup, hidden
            // and non-text fields are skipped.
            if (!f->Visible() || f->FieldKind() != TFieldKind::Data ||
                f->DataType() != TFieldType::String)
                continue;
            auto *item = new QListWidgetItem(f->DisplayLabel(), lstFields);
            // The name is stored rather than the field pointer; Confirm resolves it through
            // FindField when the user confirms.
            item->setData(Qt::UserRole, f->FieldName());
        }
    }
    // Stays off until a row is current; currentRowChanged sends -1 when none is.
    btnNext->setEnabled(false);
    connect(lstFields, &QListWidget::currentRowChanged, this,
            [this](int row) { btnNext->setEnabled(row >= 0); });
    // A double-click goes straight to the keyword page; NextPage still checks for a current item.
    connect(lstFields, &QListWidget::itemDoubleClicked, this, [this] { NextPage(); });
    connect(btnNext, &QPushButton::clicked, this, &TFltrDlgFrm::NextPage);
    connect(btnOk, &QPushButton::clicked, this, &TFltrDlgFrm::Confirm);
    connect(edtKeyword, &QLineEdit::returnPressed, this, &TFltrDlgFrm::Confirm);
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(cancel1);
}

TFltrDlgFrm::~TFltrDlgFrm() = default;

void TFltrDlgFrm::NextPage()
{
    if (!lstFields->currentItem())
        return;
    Pages->setCurrentIndex(1);
    edtKeyword->setFocus();
}

void TFltrDlgFrm::Confirm()
{
    QListWidgetItem *item = lstFields->currentItem();
    // Both guards make Confirm a no-op, leaving the dialog open, when there is nothing to filter.
    if (!m_dataSet || !item)
        return;
    FilterDataSetByField(m_dataSet, m_dataSet->FindField(item->data(Qt::UserRole).toString()),
                         edtKeyword->text());
    accept();
}
