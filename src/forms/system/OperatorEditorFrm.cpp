#include "OperatorEditorFrm.h"

#include "Layout.h"
#include "Rights.h"
#include "dzEdit.h"
#include "dzLib.h"

#include <QListWidget>

namespace {
TdzEdit *edit(const char *name, int maxLength)
{
    auto *e = new TdzEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

TOperatorEditorFrm::TOperatorEditorFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));

    edtUserId1 = edit("edtUserId1", 30);
    edtName1 = edit("edtName1", 30);
    edtContact1 = edit("edtContact1", 100);
    edtNote1 = edit("edtNote1", 200);
    edtPassword1 = edit("edtPassword1", 64);
    edtPassword2 = edit("edtPassword2", 64);
    for (TdzEdit *e : {edtPassword1, edtPassword2})
        e->setEchoMode(QLineEdit::Password);
    edtUserId1->setMinimumWidth(160);

    CheckListBox1 = new QListWidget;
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumSize(220, 340);
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    using namespace Layouting;
    Row{
        Column{
            Form{
                field(QStringLiteral("登陆名"), edtUserId1),
                br,
                field(QStringLiteral("姓名"), edtName1),
                br,
                field(QStringLiteral("联系方式"), edtContact1),
                br,
                field(QStringLiteral("备注"), edtNote1),
                br,
                field(QStringLiteral("密码"), edtPassword1),
                br,
                field(QStringLiteral("验证密码"), edtPassword2),
            },
            st,
        },
        Column{QStringLiteral("权限"), CheckListBox1},
    }
        .attachTo(this);
}

TOperatorEditorFrm::~TOperatorEditorFrm() = default;

void TOperatorEditorFrm::AddRight(const QString &caption, int number)
{
    auto *item = new QListWidgetItem(caption, CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(NumberRole, number);
}

int TOperatorEditorFrm::RightCount() const
{
    return CheckListBox1->count();
}

void TOperatorEditorFrm::Reset()
{
    for (TdzEdit *e : {edtUserId1, edtName1, edtContact1, edtNote1, edtPassword1, edtPassword2})
        e->clear();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    edtUserId1->setEnabled(true);
    for (TdzEdit *e : {edtPassword1, edtPassword2})
        e->setPlaceholderText(QString());
}

QString TOperatorEditorFrm::UserId() const
{
    return edtUserId1->text();
}

void TOperatorEditorFrm::SetUserId(const QString &loginId)
{
    edtUserId1->setText(loginId);
    if (loginId.isEmpty())
        return;
    edtUserId1->setEnabled(false);
    edtPassword1->clear();
    edtPassword2->clear();
    edtPassword1->setPlaceholderText(QStringLiteral("不修改请留空"));
}

QString TOperatorEditorFrm::Passwd() const
{
    return edtPassword1->text();
}

void TOperatorEditorFrm::SetPasswd(const QString &password)
{
    edtPassword1->setText(password);
    edtPassword2->setText(password);
}

std::optional<QString> TOperatorEditorFrm::NewPassword() const
{
    const bool existing = !edtUserId1->isEnabled();
    if (existing && edtPassword1->text().isEmpty() && edtPassword2->text().isEmpty())
        return std::nullopt;
    return edtPassword1->text();
}

QString TOperatorEditorFrm::Rights() const
{
    QString rights;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        const QListWidgetItem *item = CheckListBox1->item(i);
        if (item->checkState() == Qt::Checked)
            rights += ::Rights::Token(item->data(NumberRole).toInt());
    }
    return rights;
}

void TOperatorEditorFrm::SetRights(const QString &rights)
{
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        item->setCheckState(::Rights::Contains(rights, item->data(NumberRole).toInt())
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
}

QString TOperatorEditorFrm::EmpName() const
{
    return edtName1->text();
}

void TOperatorEditorFrm::SetEmpName(const QString &name)
{
    edtName1->setText(name);
}

QString TOperatorEditorFrm::EmpTel() const
{
    return edtContact1->text();
}

void TOperatorEditorFrm::SetEmpTel(const QString &contact)
{
    edtContact1->setText(contact);
}

QString TOperatorEditorFrm::EmpNote() const
{
    return edtNote1->text();
}

void TOperatorEditorFrm::SetEmpNote(const QString &note)
{
    edtNote1->setText(note);
}

bool TOperatorEditorFrm::Validate()
{
    if (UserId().isEmpty()) {
        ShowInfo(QStringLiteral("必须填写登陆名."));
        edtUserId1->setFocus();
        return false;
    }
    if (edtPassword1->text() != edtPassword2->text()) {
        ShowInfo(QStringLiteral("两次输入的密码不一样,请重新输入."));
        edtPassword1->clear();
        edtPassword2->clear();
        edtPassword1->setFocus();
        return false;
    }
    return true;
}
