/*
 * Edits every operator's data restrictions in memory and saves them together. The constructor
 * loads the whole list once into m_rights and adds one tree node per entry in the same order, so a
 * tree row is also an index into m_rights, and m_current holds it. Selecting a node runs
 * showCurrent, which copies that entry into the controls. Each control change runs storeCurrent,
 * which copies the controls back into the same entry. AddDepartments and DeleteDepartment change
 * the entry's departments directly, and Validate writes the full list through
 * TCodeRightSet::SaveAll.
 */
#include "CodeRightEditorFrm.h"

#include "Errors.h"
#include "Layout.h"
#include "dzEdit.h"
#include "dzLib.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// Empty until it is installed from outside. It is tested at construction, in showCurrent and in
// AddDepartments, so installing it after the window exists takes effect once another operator is
// shown.
std::function<TDeptDataList(QWidget *parent)> TCodeRightEditorFrm::PickDepartments;

namespace {
QCheckBox *checkBox(const QString &caption, const char *name)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}
} // namespace

TCodeRightEditorFrm::TCodeRightEditorFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("CodeRightEditorFrm"));
    setWindowTitle(QStringLiteral("高级权限"));

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setMinimumSize(150, 330);

    lblLoginId1 = new QLabel;
    lblLoginId1->setObjectName(QStringLiteral("lblLoginId1"));
    QFont bold = lblLoginId1->font();
    bold.setBold(true);
    lblLoginId1->setFont(bold);

    rbFree1 = new QRadioButton(QStringLiteral("不限制"));
    rbFree1->setObjectName(QStringLiteral("rbFree1"));
    rbRestricted1 =
        new QRadioButton(QStringLiteral("只能增、删、改、查询符合以下编码规则的设备资料"));
    rbRestricted1->setObjectName(QStringLiteral("rbRestricted1"));
    auto *freeGroup = new QButtonGroup(this);
    freeGroup->addButton(rbFree1);
    freeGroup->addButton(rbRestricted1);

    edtPrefix1 = new TdzEdit;
    edtPrefix1->setObjectName(QStringLiteral("edtPrefix1"));
    edtPrefix1->setMaxLength(50);

    lbDepts1 = new QListWidget;
    lbDepts1->setObjectName(QStringLiteral("lbDepts1"));
    lbDepts1->setMinimumHeight(90);
    AddDeptBtn1 = new QPushButton(QStringLiteral("添加"));
    AddDeptBtn1->setObjectName(QStringLiteral("AddDeptBtn1"));
    DeleteDeptBtn1 = new QPushButton(QStringLiteral("删除"));
    DeleteDeptBtn1->setObjectName(QStringLiteral("DeleteDeptBtn1"));
    // showCurrent later sets this button's enabled state from the same test, so the two stay
    // consistent.
    if (!PickDepartments) {
        AddDeptBtn1->setEnabled(false);
        AddDeptBtn1->setToolTip(QStringLiteral("部门选择窗口尚未提供"));
    }

    cbValueVisible1 = checkBox(QStringLiteral("设备原值"), "cbValueVisible1");
    cbPartnoVisible1 = checkBox(QStringLiteral("型号规格(默认)"), "cbPartnoVisible1");
    cbFactoryVisible1 = checkBox(QStringLiteral("制造厂家(默认)"), "cbFactoryVisible1");
    cbDayEdit1 = checkBox(QStringLiteral("用户只能修改当天的设备"), "cbDayEdit1");
    cbChangeHint1 = checkBox(QStringLiteral("启动时提示待批的设备变更申请"), "cbChangeHint1");

    using namespace Layouting;
    Row{
        TreeView1,
        Column{
            Row{QStringLiteral("操作员:"), lblLoginId1, st},
            Group{
                rbFree1,
                rbRestricted1,
                Form{field(QStringLiteral("前缀"), edtPrefix1)},
            },
            Group{
                title(QStringLiteral("只能查询以下部门的设备记录")),
                Row{lbDepts1, Column{AddDeptBtn1, DeleteDeptBtn1, st}},
            },
            Group{
                title(QStringLiteral("对信息的保密控制,请在允许查看的信息前打钩")),
                cbValueVisible1,
                cbPartnoVisible1,
                cbFactoryVisible1,
                cbDayEdit1,
                cbChangeHint1,
            },
        },
    }
        .attachTo(this);

    // Nodes are created in list order, and current() relies on that when it uses the tree row as
    // an index into m_rights.
    m_rights = TCodeRightSet::LoadAll();
    for (const TCodeRightData &r : m_rights)
        new QTreeWidgetItem(TreeView1, {r.LoginId});

    // The tree row becomes m_current. A null item gives -1, so current() yields nullptr and
    // showCurrent clears and disables the controls.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_current = item ? TreeView1->indexOfTopLevelItem(item) : -1;
        showCurrent();
    });
    // Every edit or check change writes the whole form back into the current entry. rbRestricted1
    // needs no connection of its own, because checking it in the exclusive group unchecks rbFree1,
    // which emits toggled.
    const auto store = [this] {
        storeCurrent();
    };
    connect(rbFree1, &QRadioButton::toggled, this, store);
    connect(edtPrefix1, &QLineEdit::textChanged, this, store);
    for (QCheckBox *box :
         {cbValueVisible1, cbPartnoVisible1, cbFactoryVisible1, cbDayEdit1, cbChangeHint1})
        connect(box, &QCheckBox::toggled, this, store);
    connect(AddDeptBtn1, &QPushButton::clicked, this, &TCodeRightEditorFrm::AddDepartments);
    connect(DeleteDeptBtn1, &QPushButton::clicked, this, &TCodeRightEditorFrm::DeleteDepartment);
    // Deleting needs both a selected department row and a current operator.
    connect(lbDepts1, &QListWidget::currentRowChanged, this,
            [this](int row) { DeleteDeptBtn1->setEnabled(row >= 0 && current()); });

    // Selecting the first node fires currentItemChanged, which already calls showCurrent. The
    // explicit call covers an empty list, where no item change is signalled.
    SelectOperator(m_rights.isEmpty() ? -1 : 0);
    showCurrent();
}

TCodeRightEditorFrm::~TCodeRightEditorFrm() = default;

TCodeRightData *TCodeRightEditorFrm::current()
{
    // Returns nullptr for -1 or any index past the end, so every caller tests the result before
    // using it.
    return m_current >= 0 && m_current < m_rights.size() ? &m_rights[m_current] : nullptr;
}

void TCodeRightEditorFrm::SelectOperator(int index)
{
    TreeView1->setCurrentItem(index >= 0 ? TreeView1->topLevelItem(index) : nullptr);
}

void TCodeRightEditorFrm::showCurrent()
{
    const TCodeRightData *r = current();
    // The setters below emit toggled and textChanged, and m_showing makes storeCurrent ignore
    // them. Without it, the first setter would write half-updated controls back into the entry
    // being shown.
    m_showing = true;
    lblLoginId1->setText(r ? r->LoginId : QString());
    rbFree1->setChecked(r && r->IsFree);
    rbRestricted1->setChecked(r && !r->IsFree);
    edtPrefix1->setText(r ? r->Prefix : QString());
    lbDepts1->clear();
    // Rows are added in Depts order, so row n of lbDepts1 is Depts[n], and DeleteDepartment
    // depends on that match. Each row shows the department's name, or its code when the name is
    // empty.
    if (r)
        for (const TDeptData &d : r->Depts)
            lbDepts1->addItem(d.Name.isEmpty() ? d.Code : d.Name);
    cbValueVisible1->setChecked(r && r->ValueVisible);
    cbPartnoVisible1->setChecked(r && r->PartnoVisible);
    cbFactoryVisible1->setChecked(r && r->FactoryVisible);
    cbDayEdit1->setChecked(r && r->DayEdit);
    cbChangeHint1->setChecked(r && r->ChangeHint);
    m_showing = false;

    // With no current operator every control is disabled, so nothing can be typed that has no
    // entry to go to.
    const bool any = r != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{
             rbFree1, rbRestricted1, edtPrefix1, lbDepts1, cbValueVisible1, cbPartnoVisible1,
             cbFactoryVisible1, cbDayEdit1, cbChangeHint1})
        w->setEnabled(any);
    AddDeptBtn1->setEnabled(any && PickDepartments);
    DeleteDeptBtn1->setEnabled(any && lbDepts1->currentRow() >= 0);
}

void TCodeRightEditorFrm::storeCurrent()
{
    TCodeRightData *r = current();
    // Does nothing while showCurrent is filling the controls or when no operator is selected.
    if (m_showing || !r)
        return;
    r->IsFree = rbFree1->isChecked();
    r->Prefix = edtPrefix1->text();
    r->ValueVisible = cbValueVisible1->isChecked();
    r->PartnoVisible = cbPartnoVisible1->isChecked();
    r->FactoryVisible = cbFactoryVisible1->isChecked();
    r->DayEdit = cbDayEdit1->isChecked();
    r->ChangeHint = cbChangeHint1->isChecked();
}

void TCodeRightEditorFrm::AddDepartments()
{
    TCodeRightData *r = current();
    if (!r || !PickDepartments)
        return;
    const TDeptDataList chosen = PickDepartments(this);
    // Each chosen department is appended at the same position in the entry and in the list, which
    // keeps the rows aligned with Depts. A department already listed is appended again, and an
    // empty choice changes nothing.
    for (const TDeptData &d : chosen) {
        r->Depts << d;
        lbDepts1->addItem(d.Name.isEmpty() ? d.Code : d.Name);
    }
}

void TCodeRightEditorFrm::DeleteDepartment()
{
    TCodeRightData *r = current();
    const int row = lbDepts1->currentRow();
    // Nothing happens without an operator, without a selected row, or with a row past the entry's
    // departments.
    if (!r || row < 0 || row >= r->Depts.size())
        return;
    r->Depts.removeAt(row);
    delete lbDepts1->takeItem(row);
    // After the removal the list may move to a neighbouring row, and the button follows whatever
    // row is now current.
    DeleteDeptBtn1->setEnabled(lbDepts1->currentRow() >= 0);
}

bool TCodeRightEditorFrm::Validate()
{
    try {
        // Every operator's entry is saved together, including entries that were never shown.
        TCodeRightSet::SaveAll(m_rights);
    } catch (const EError &e) {
        // On a save error the message is shown and false is returned, and all edits remain in
        // m_rights.
        ShowInfo(QStringLiteral("保存时出错,系统返回如下提示:\r\n\r\n") + e.Message());
        return false;
    }
    return true;
}
