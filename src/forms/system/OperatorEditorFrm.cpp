/*
 * Edits one operator's record and rights. The text edits are bound to a TRecordBuffer over the
 * operator table. The rights sit in a check list whose items carry the right's number under
 * NumberRole. Load decides between a new and an existing operator from the login name and records
 * that in the login edit's enabled state, which NewPassword reads back, so Load or Reset must run
 * before the password is asked for. Record pushes the edits into the buffer, drops the Password
 * column and adds the ticked rights as text.
 */
#include "OperatorEditorFrm.h"

#include "DataLink.h"
#include "Layout.h"
#include "OperatorSet.h"
#include "RecordBuffer.h"
#include "Rights.h"
#include "dzEdit.h"
#include "dzLib.h"

#include <QListWidget>

TOperatorEditorFrm::TOperatorEditorFrm(QWidget *parent)
    : TADlgFrm(parent), Operator(new TRecordBuffer(TOperatorSet::Table(), this))
{
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));

    edtUserId1 = TdzEdit::Named("edtUserId1");
    edtName1 = TdzEdit::Named("edtName1");
    edtContact1 = TdzEdit::Named("edtContact1");
    edtNote1 = TdzEdit::Named("edtNote1");
    edtPassword1 = TdzEdit::Named("edtPassword1");
    edtPassword2 = TdzEdit::Named("edtPassword2");
    for (TdzEdit *e : {edtPassword1, edtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(64);
    }
    edtUserId1->setMinimumWidth(160);

    CheckListBox1 = new QListWidget;
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setMinimumSize(220, 340);
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem *item) {
        // Double-clicking an item flips its check, as clicking the box does.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });

    // Captions and maximum lengths come from the operator table's columns.
    auto f = [this](const char *column) { return Operator->FieldByName(QLatin1String(column)); };
    using namespace Layouting;
    Row{
        Column{
            Form{
                field(f("LoginId"), edtUserId1),
                br,
                field(f("Name"), edtName1),
                br,
                field(f("Contact"), edtContact1),
                br,
                field(f("Note"), edtNote1),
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
    // The stored number, not the row, identifies the right, so Rights and SetRights work whatever
    // order the list was filled in.
    item->setData(NumberRole, number);
}

int TOperatorEditorFrm::RightCount() const
{
    return CheckListBox1->count();
}

void TOperatorEditorFrm::Reset()
{
    // An empty record on the operator table has an empty login name, so Load treats it as a new
    // operator.
    Load(TRecord(&TOperatorSet::Table()));
}

void TOperatorEditorFrm::Load(const TRecord &record)
{
    Operator->Load(record);
    SetRights(record.AsString(QStringLiteral("Rights")));
    edtPassword1->clear();
    edtPassword2->clear();
    // For example, a record with LoginId "op1" counts as existing: its login edit is disabled and
    // the password placeholder says to leave it empty.
    const bool existing = !record.AsString(QStringLiteral("LoginId")).isEmpty();
    edtUserId1->setEnabled(!existing);
    edtPassword1->setPlaceholderText(existing ? QStringLiteral("不修改请留空") : QString());
}

TRecord TOperatorEditorFrm::Record()
{
    // Pulls the typed values into the buffer first; without this the record would still hold the
    // values Load put there.
    TFieldLink::PushAll(this);
    TRecord r = Operator->Record();
    // The Password column is removed so the record never carries a password. Passwords are passed
    // separately, through Passwd or NewPassword.
    r.Remove(QStringLiteral("Password"));
    r.SetValue(QStringLiteral("Rights"), Rights());
    return r;
}

QString TOperatorEditorFrm::Passwd() const
{
    return edtPassword1->text();
}

std::optional<QString> TOperatorEditorFrm::NewPassword() const
{
    // The login edit is disabled exactly for an existing operator, which is how this method tells
    // the two cases apart.
    const bool existing = !edtUserId1->isEnabled();
    // For an existing operator, both edits empty means the password is kept. Otherwise the first
    // edit is returned, and Validate has already required both edits to match.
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
        // Every item is set, so a right that the text does not grant is unticked instead of being
        // left as it was.
        item->setCheckState(::Rights::Contains(rights, item->data(NumberRole).toInt())
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
}

bool TOperatorEditorFrm::Validate()
{
    // The login name is required in every case; for an existing operator the disabled edit is
    // already filled.
    if (edtUserId1->text().isEmpty()) {
        ShowInfo(QStringLiteral("必须填写登陆名."));
        edtUserId1->setFocus();
        return false;
    }
    if (edtPassword1->text() != edtPassword2->text()) {
        ShowInfo(QStringLiteral("两次输入的密码不一样,请重新输入."));
        // Mismatched passwords clear both edits so they are typed again together.
        edtPassword1->clear();
        edtPassword2->clear();
        edtPassword1->setFocus();
        return false;
    }
    return true;
}
