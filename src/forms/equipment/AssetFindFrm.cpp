/*
 * Builds the find dialog of the equipment list and carries its criteria into the list's
 * TAssetWhere. Text boxes, key-value combos and two optional dates are typed into directly.
 * Department, catalog, states and flags are chosen through pickers; their codes, ids or names are
 * kept in members, and the read-only boxes show only the names. Reset empties the boxes and the
 * kept choices together. Validate writes every criterion, an empty one as null, then the state and
 * flag lists, and posts the edits.
 */
#include "AssetFindFrm.h"

#include "ClassTrees.h"
#include "PickCombos.h"
#include "Layout.h"
#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "equipment/RefListFrm.h"
#include "equipment/TreeFrm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// readOnly is set for the boxes that only a picker fills, so their text always matches a kept code
// or list.
QLineEdit *lineEdit(const char *objectName, bool readOnly = false)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(objectName));
    e->setReadOnly(readOnly);
    return e;
}

// The combo's choices come from FillKeyValueList for the given key; the key is passed through
// unchanged.
TdzComboBox *keyList(const char *objectName, int key)
{
    auto *c = new TdzComboBox;
    c->setObjectName(QLatin1String(objectName));
    FillKeyValueList(c, key);
    return c;
}

// A read-only edit with its "..." picker.
QWidget *picked(QLineEdit *edit, QObject *receiver, std::function<void()> pick)
{
    // The pick function is moved into the slot, so each button owns its own copy; receiver ties
    // the connection's lifetime to the dialog.
    QPushButton *b = Layouting::ellipsisButton("btnPick1");
    QObject::connect(b, &QPushButton::clicked, receiver, [pick = std::move(pick)] { pick(); });
    return Layouting::withButton(edit, b);
}

// A blank or space-only box becomes a null QVariant rather than an empty string: "  pump " gives
// "pump", and "   " gives null.
QVariant textOrNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}
} // namespace

TAssetFindFrm::TAssetFindFrm(TAssetWhere *where, QWidget *parent) : TADlgFrm(parent), m_where(where)
{
    setObjectName(QStringLiteral("AssetFindFrm"));
    setWindowTitle(QStringLiteral("查找"));
    edtCode1 = lineEdit("edtCode1");
    edtEqiName1 = lineEdit("edtEqiName1");
    edtPartNo1 = lineEdit("edtPartNo1");
    edtMainCode1 = lineEdit("edtMainCode1");
    edtManufactory1 = lineEdit("edtManufactory1");
    edtDept1 = lineEdit("edtDept1", true);
    edtStates1 = lineEdit("edtStates1", true);
    edtFixPlace1 = lineEdit("edtFixPlace1");
    edtCata1 = lineEdit("edtCata1", true);
    edtKinds1 = lineEdit("edtKinds1", true);
    edtKeyword1 = lineEdit("edtKeyword1");
    cbxAbcKind1 = keyList("cbxAbcKind1", 122);
    cbxFundSource1 = keyList("cbxFundSource1", 101);
    cbxChkAcpt1 = keyList("cbxChkAcpt1", 102);
    // These pickers may hold no date at all; Reset clears them with a null QVariant, and Validate
    // passes AsDate on as it stands.
    dtpBuyDate1 = TdzDateTimePicker::OptionalDate("dtpBuyDate1");
    dtpBuyDate2 = TdzDateTimePicker::OptionalDate("dtpBuyDate2");
    auto *btnReset1 = Layouting::pushButton(QStringLiteral("重置"), "btnReset1");
    connect(btnReset1, &QPushButton::clicked, this, &TAssetFindFrm::Reset);

    using namespace Layouting;
    auto *page = Form{field(QStringLiteral("设备编码"), edtCode1), field(QStringLiteral("设备名称"), edtEqiName1), br,
                      field(QStringLiteral("规格型号"), edtPartNo1), field(QStringLiteral("主机编号"), edtMainCode1), br,
                      field(QStringLiteral("制造厂家"), edtManufactory1),
                      field(QStringLiteral("使用部门"), picked(edtDept1, this, [this] { PickDepartment(); })), br,
                      field(QStringLiteral("设备状况"), picked(edtStates1, this, [this] { PickStates(); })),
                      field(QStringLiteral("安装地点"), edtFixPlace1), br,
                      field(QStringLiteral("ABC分类"), cbxAbcKind1), field(QStringLiteral("资金来源"), cbxFundSource1), br,
                      field(QStringLiteral("验收情况"), cbxChkAcpt1), empty, br,
                      field(QStringLiteral("购置日期"), dtpBuyDate1), field(QStringLiteral("至"), dtpBuyDate2), br,
                      field(QStringLiteral("设备分类"), picked(edtCata1, this, [this] { PickCatalog(); })),
                      field(QStringLiteral("设备标识"), picked(edtKinds1, this, [this] { PickFlags(); })), br,
                      field(QStringLiteral("关键字"), edtKeyword1), empty}
                     .emerge();
    Tabs1 = new QTabWidget;
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    Tabs1->addTab(page, QStringLiteral("设备信息"));
    Column{Tabs1, Row{btnReset1, st}}.margins(0).attachTo(this);
    // A box takes no more text than its criterion holds.
    const std::pair<QLineEdit *, const char *> typed[] = {
        {edtCode1, "Code"},
        {edtEqiName1, "EqiName"},
        {edtPartNo1, "PartNo"},
        {edtMainCode1, "MainCode"},
        {edtManufactory1, "Manufactory"},
        {edtFixPlace1, "FixPlace"},
        {edtKeyword1, "Keyword"},
        {cbxAbcKind1->lineEdit(), "AbcKind"},
        {cbxFundSource1->lineEdit(), "FundSource"},
        {cbxChkAcpt1->lineEdit(), "ChkAcpt"},
    };
    // A box is limited only when the criteria dataset has the named field with a positive size; a
    // combo without a line edit, or a missing field, is skipped. If Code had size 20, edtCode1
    // would then accept at most 20 characters.
    for (const auto &[edit, name] : typed)
        if (const TField *f = m_where->DataSet()->FindField(QLatin1String(name));
            edit && f && f->Size() > 0)
            edit->setMaxLength(f->Size());
    // The dialog always starts empty.
    Reset();
}

TAssetFindFrm::~TAssetFindFrm() = default;

void TAssetFindFrm::Reset()
{
    // The picked boxes are cleared with the others, and the kept codes and lists below with them,
    // so a shown name never outlives its code.
    for (QLineEdit *e : {edtCode1, edtEqiName1, edtPartNo1, edtMainCode1, edtManufactory1, edtDept1,
                         edtStates1, edtFixPlace1, edtCata1, edtKinds1, edtKeyword1})
        e->clear();
    for (TdzComboBox *c : {cbxAbcKind1, cbxFundSource1, cbxChkAcpt1})
        c->ClearChoice();
    dtpBuyDate1->SetAsDate(QVariant());
    dtpBuyDate2->SetAsDate(QVariant());
    m_deptCode.clear();
    m_cataCode.clear();
    m_states.clear();
    m_kinds.clear();
}

void TAssetFindFrm::PickDepartment()
{
    // A cancelled pick leaves both the kept code and the shown name unchanged. The code is what
    // goes to the criteria; the name is only for the box.
    if (const std::optional<TRecord> node = TTreeFrm::Pick(Departments::Tree(), this)) {
        m_deptCode = node->AsString(QStringLiteral("Code"));
        edtDept1->setText(node->AsString(QStringLiteral("Name")));
    }
}

void TAssetFindFrm::PickCatalog()
{
    if (const std::optional<TRecord> node = TTreeFrm::Pick(EquiCatas::Tree(), this)) {
        m_cataCode = node->AsString(QStringLiteral("Code"));
        edtCata1->setText(node->AsString(QStringLiteral("Name")));
    }
}

void TAssetFindFrm::PickStates()
{
    // The kept states are handed to the picker by id, whereas PickFlags hands the kept flags over
    // by name.
    QList<int> ids;
    for (const TEquiStateData &s : m_states)
        ids << s.Id;
    const std::optional<QList<TRecord>> rows = TRefListFrm::Pick(RefListWindows::States(), this, {}, ids);
    // On cancel the old choice stays. On accept the list is replaced as a whole, so accepting with
    // nothing chosen clears the states.
    if (!rows)
        return;
    m_states.clear();
    QStringList names;
    for (const TRecord &r : *rows) {
        TEquiStateData s;
        s.Id = r.Id();
        s.Name = r.AsString(QStringLiteral("Name"));
        m_states << s;
        names << s.Name;
    }
    // The names are joined with commas, so two states named A and B show as "A,B"; only m_states
    // reaches the criteria.
    edtStates1->setText(names.join(QLatin1Char(',')));
}

void TAssetFindFrm::PickFlags()
{
    // The chosen flags come back checked.
    const std::optional<QList<TRecord>> rows = TRefListFrm::Pick(RefListWindows::Flags(), this, m_kinds, {});
    if (!rows)
        return;
    // The flags are kept and passed to the criteria by name, so the box text is just their
    // comma-joined list.
    m_kinds.clear();
    for (const TRecord &r : *rows)
        m_kinds << r.AsString(QStringLiteral("Name"));
    edtKinds1->setText(m_kinds.join(QLatin1Char(',')));
}

bool TAssetFindFrm::Validate()
{
    // Each entry names one criterion of m_where. DeptCode and CataCode take the kept codes, not
    // the shown names, and the two dates are null when the picker holds none.
    const std::pair<const char *, QVariant> values[] = {
        {"Code", textOrNull(edtCode1->text())},
        {"EqiName", textOrNull(edtEqiName1->text())},
        {"PartNo", textOrNull(edtPartNo1->text())},
        {"MainCode", textOrNull(edtMainCode1->text())},
        {"Manufactory", textOrNull(edtManufactory1->text())},
        {"DeptCode", textOrNull(m_deptCode)},
        {"FixPlace", textOrNull(edtFixPlace1->text())},
        {"AbcKind", textOrNull(cbxAbcKind1->Text())},
        {"FundSource", textOrNull(cbxFundSource1->Text())},
        {"ChkAcpt", textOrNull(cbxChkAcpt1->Text())},
        {"BuyDate1", dtpBuyDate1->AsDate()},
        {"BuyDate2", dtpBuyDate2->AsDate()},
        {"CataCode", textOrNull(m_cataCode)},
        {"Keyword", textOrNull(edtKeyword1->text())},
    };
    // Every listed criterion is written, a null one included, so a value left from an earlier
    // search is overwritten; criteria not in the list keep their values.
    for (const auto &[name, value] : values)
        m_where->Set(QLatin1String(name), value);
    m_where->Status = m_states;
    m_where->Kinds = m_kinds;
    // PostEdits comes after all the Set calls and both lists. Validate returns true in every case.
    m_where->PostEdits();
    return true;
}
