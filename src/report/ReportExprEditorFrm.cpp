/*
 * Builds a dialog with a hint and the text editor on the left of a splitter, the field tree on the
 * right, and OK and Cancel below. A double-click in the tree reaches Insert through
 * ExpressionChosen, which puts the chosen expression at the cursor. The test button runs
 * TestFirstRow, which evaluates the whole current text against the engine's first row and shows
 * either the value or the error in the result line. The engine is held by reference, so it has to
 * outlive the dialog.
 */
#include "ReportExprEditorFrm.h"

#include "ReportDesign.h"
#include "ReportFieldTree.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TReportExprEditorFrm::TReportExprEditorFrm(TReportEngine &engine, const QString &text,
                                           QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("ReportExprEditorFrm"));
    setWindowTitle(QStringLiteral("编辑表达式"));
    resize(720, 420);

    auto *hint = new QLabel(
        QStringLiteral(
            "文字中方括号 [ ] 内为表达式, 如 [d0.Code]. 双击右侧的字段、变量或函数可插入."),
        this);
    hint->setWordWrap(true);
    edtText = new QPlainTextEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setPlainText(text);
    FieldTree = new TReportFieldTree(engine, this);
    btnTest = new QPushButton(QStringLiteral("用第一行数据测试"), this);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    // The result line can be selected with the mouse, so an error message can be copied.
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(hint);
    leftLayout->addWidget(edtText, 1);
    auto *testRow = new QHBoxLayout;
    testRow->addWidget(btnTest);
    testRow->addWidget(lblResult, 1);
    leftLayout->addLayout(testRow);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(FieldTree);
    // The text side gets three parts of any extra width and the tree gets two.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(splitter, 1);
    outer->addWidget(buttons);

    connect(FieldTree, &TReportFieldTree::ExpressionChosen, this, &TReportExprEditorFrm::Insert);
    connect(btnTest, &QPushButton::clicked, this, [this] { TestFirstRow(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TReportExprEditorFrm::Text() const
{
    return edtText->toPlainText();
}

void TReportExprEditorFrm::SetText(const QString &text)
{
    edtText->setPlainText(text);
}

void TReportExprEditorFrm::Insert(const QString &expression)
{
    edtText->insertPlainText(expression);
    // Focus goes back to the editor after a double-click in the tree, so typing continues right
    // after the inserted expression.
    edtText->setFocus();
}

bool TReportExprEditorFrm::TestFirstRow()
{
    const TTextTestResult result = TestOnFirstRow(m_engine, Text());
    // Any non-empty error counts as a failure, even if a value was also produced.
    if (!result.error.isEmpty()) {
        lblResult->setStyleSheet(QStringLiteral("color: #b00000"));
        lblResult->setText(QStringLiteral("错误: ") + result.error);
        return false;
    }
    // A success clears the red style that an earlier error may have set.
    lblResult->setStyleSheet(QString());
    lblResult->setText(QStringLiteral("结果: ") + result.value);
    return true;
}

// Returns the label as shown, including its prefix. Before the first test it is empty.
QString TReportExprEditorFrm::ResultText() const
{
    return lblResult->text();
}
