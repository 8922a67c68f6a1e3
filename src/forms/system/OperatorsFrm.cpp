/*
 * Lists the operators as icons and runs the add, edit and delete commands. One TOperatorEditorFrm
 * is created up front, its rights list filled once with the module rights followed by the system
 * rights, and reused for every add and edit. Each list item's text is the login id, which
 * EditSelected uses to locate the operator in the TOperatorSet and DeleteSelected passes to
 * Remove. Adding and editing show the editor again until a save succeeds or the editor is
 * cancelled.
 */
#include "OperatorsFrm.h"

#include "Prompts.h"

#include "Errors.h"
#include "Layout.h"
#include "OperatorEditorFrm.h"
#include "OperatorSet.h"
#include "Rights.h"
#include "dzLib.h"

#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {
// A person's outline for the large-icon list.
QIcon userIcon()
{
    // 48 by 48, to match the list's icon size.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 1.5));
    p.setBrush(QColor(110, 150, 210));
    p.drawEllipse(QRectF(15, 5, 18, 18));
    p.drawRoundedRect(QRectF(7, 26, 34, 19), 9, 9);
    return QIcon(pixmap);
}
} // namespace

TOperatorsFrm::TOperatorsFrm(QWidget *parent)
    : TAInfoDlgFrm(parent)
{
    setObjectName(QStringLiteral("OperatorsFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));

    EditorFrm = new TOperatorEditorFrm(this);
    for (const auto *list : {&Rights::ModuleRights(), &Rights::SystemRights()})
        for (const TRightEntry &e : *list)
            EditorFrm->AddRight(e.Caption, e.Number);
    Operators = new TOperatorSet(this);

    ListView1 = new QListWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(48, 48));
    ListView1->setGridSize(QSize(96, 80));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setMinimumSize(420, 280);

    PropertyBtn1 = new QPushButton(QStringLiteral("属性"));
    PropertyBtn1->setObjectName(QStringLiteral("PropertyBtn1"));
    AddBtn1 = new QPushButton(QStringLiteral("添加"));
    AddBtn1->setObjectName(QStringLiteral("AddBtn1"));
    DeleteBtn1 = new QPushButton(QStringLiteral("删除"));
    DeleteBtn1->setObjectName(QStringLiteral("DeleteBtn1"));

    using namespace Layouting;
    Row{
        Column{QStringLiteral("用户列表"), ListView1},
        Column{sp(18), PropertyBtn1, AddBtn1, DeleteBtn1, st},
    }
        .attachTo(this);

    connect(PropertyBtn1, &QPushButton::clicked, this, &TOperatorsFrm::EditSelected);
    connect(AddBtn1, &QPushButton::clicked, this, &TOperatorsFrm::AddOperator);
    connect(DeleteBtn1, &QPushButton::clicked, this, &TOperatorsFrm::DeleteSelected);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &TOperatorsFrm::EditSelected);
    connect(ListView1, &QListWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);

    for (const QString &loginId : Operators->LoginIds())
        addItem(loginId);
    updateButtons();
}

TOperatorsFrm::~TOperatorsFrm() = default;

QString TOperatorsFrm::selectedLoginId() const
{
    const QList<QListWidgetItem *> items = ListView1->selectedItems();
    // If several items are selected the first one counts; with none the result is empty, which
    // EditSelected treats as nothing to do.
    return items.isEmpty() ? QString() : items.first()->text();
}

void TOperatorsFrm::addItem(const QString &loginId)
{
    // Built on the first call and shared by every later item.
    static const QIcon icon = userIcon();
    new QListWidgetItem(icon, loginId, ListView1);
}

void TOperatorsFrm::updateButtons()
{
    // Properties and delete need a selection; add stays enabled.
    const bool selected = !ListView1->selectedItems().isEmpty();
    PropertyBtn1->setEnabled(selected);
    DeleteBtn1->setEnabled(selected);
}

int TOperatorsFrm::runEditor()
{
    return Prompts().Run(*EditorFrm);
}

void TOperatorsFrm::EditSelected()
{
    const QString loginId = selectedLoginId();
    // Locate moves the set's dataset to the operator so that Current returns its record; nothing
    // opens if the id is not found.
    if (loginId.isEmpty() || !Operators->DataSet()->Locate(QStringLiteral("LoginId"), loginId))
        return;
    EditorFrm->Load(Operators->Current());
    // The editor is not reloaded between passes, so after a failed update the message is shown and
    // the editor reappears with what was typed.
    while (runEditor() == QDialog::Accepted) {
        try {
            // NewPassword gives nothing when both password edits were left empty, so the update
            // keeps the stored password.
            Operators->Update(EditorFrm->Record(), EditorFrm->NewPassword());
            return;
        } catch (const EError &e) {
            ShowInfo(e.Message());
        }
    }
}

void TOperatorsFrm::AddOperator()
{
    EditorFrm->Reset();
    while (runEditor() == QDialog::Accepted) {
        try {
            const TRecord record = EditorFrm->Record();
            // A new operator always gets the typed password, which may be empty, and its icon is
            // added only after Add succeeds.
            Operators->Add(record, EditorFrm->Passwd());
            addItem(record.AsString(QStringLiteral("LoginId")));
            return;
        } catch (const EError &e) {
            ShowInfo(e.Message());
        }
    }
}

void TOperatorsFrm::DeleteSelected()
{
    QListWidgetItem *item = ListView1->currentItem();
    // The current item must also be selected, so an item that is current but deselected is not
    // deleted.
    if (!item || !item->isSelected())
        return;
    const QString loginId = item->text();
    if (!ConfirmDelete(loginId))
        return;
    // The operator is removed from the set before its icon is deleted. Deleting the item takes it
    // out of the list, and the buttons are then refreshed for the new selection.
    Operators->Remove(loginId);
    delete item;
    updateButtons();
}
