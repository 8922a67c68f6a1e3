/*
 * Builds the equipment registration card and its save, read and delete logic on top of the generic
 * record editor. The constructor binds every control to the buffer's fields, lays out the card,
 * and hides the facts the operator's code right conceals. It also adds the commands that open
 * photos, documents, events and accessories. Pickers for code, department, catalog and flags write
 * their results into the buffer. SaveRecord checks the required fields and saves through TAsset.
 * m_attachments keeps one window per attachment kind, so the card reuses a window it already
 * opened and points it at the equipment shown.
 */
#include "AssetEditFrm.h"

#include "Asset.h"
#include "Assets.h"
#include "Bizlay.h"
#include "ClassTrees.h"
#include "Globals.h"
#include "KeyValue.h"
#include "Layout.h"
#include "PickCombos.h"
#include "Prompts.h"
#include "RefListSet.h"
#include "DataLink.h"
#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzMemo.h"
#include "Facade.h"
#include "equipment/CoderFrm.h"
#include "equipment/EquiEditFrm.h"
#include "equipment/RefListFrm.h"
#include "equipment/TreeFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using S = QString;

// The drop-down lists the key-value store keeps, one item per line.
constexpr int FundSourceKey = 101;
constexpr int ChkAcptKey = 102;
constexpr int FunctionaryKey = 114;
constexpr int AbcKindKey = 122;

// A fact the operator may not see: stars for every character, read-only, its caption greyed.
void conceal(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edit->setReadOnly(true);
    edit->setProperty("concealed", true);
}
} // namespace

const TWorkflowDesc &Assets::CardWorkflow()
{
    // The description is built once, on first use, from the registered "TAsset" workflow. Only the
    // name, table and source are replaced.
    static const TWorkflowDesc desc = [] {
        TWorkflowDesc d = Bizlay::Describe(QStringLiteral("TAsset"));
        d.name = QStringLiteral("设备登记");
        d.table = &Assets::Table();
        d.from = Assets::From();
        return d;
    }();
    return desc;
}

TAssetEditFrm::TAssetEditFrm(QWidget *parent) : TRecordEditFrm(Assets::CardWorkflow(), parent)
{
    setObjectName(QStringLiteral("AssetEditFrm"));
    setWindowTitle(QStringLiteral("设备登记"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    auto bind = [](QWidget *control, TField *field) {
        TFieldLink::Bind(control, field);
        return control;
    };

    lblTitle1 = new QLabel(QStringLiteral("设备台账登记卡"));
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont big = lblTitle1->font();
    // The title font is 1.6 times the label's default, so a 9-point default becomes 14.4 points,
    // bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle1->setFont(big);
    lblTitle1->setAlignment(Qt::AlignCenter);
    lblNo1 = new QLabel;
    lblNo1->setObjectName(QStringLiteral("lblNo1"));

    auto edit = [&](const char *objectName, const char *column, TEditType type = etFree) {
        auto *e = new TdzEdit(type);
        e->setObjectName(QLatin1String(objectName));
        bind(e, f(column));
        return e;
    };
    auto combo = [&](const char *objectName) {
        auto *c = new TdzComboBox;
        c->setObjectName(QLatin1String(objectName));
        c->SetTabOnEnter(true);
        return c;
    };
    edtCode1 = edit("edtCode1", "Code");
    edtEqiName1 = edit("edtEqiName1", "EqiName");
    edtPartNo1 = edit("edtPartNo1", "PartNo");
    edtManufactory1 = edit("edtManufactory1", "Manufactory");
    edtOriginalValue1 = edit("edtOriginalValue1", "OriginalValue", etNumber);
    cbxStatus1 = combo("cbxStatus1");
    // The states are loaded before the binding, so the combo already holds the item the bound
    // value selects.
    loadStates();
    bind(cbxStatus1, f("StatusId"));
    cbxChkAcpt1 = combo("cbxChkAcpt1");
    cbxFunctionary1 = combo("cbxFunctionary1");
    cbxAbcKind1 = combo("cbxAbcKind1");
    cbxFundSource1 = combo("cbxFundSource1");
    // Each list combo is filled from its key in the key-value store before it is bound to its
    // column.
    for (const auto &[c, key, column] : {std::tuple{cbxChkAcpt1, ChkAcptKey, "ChkAcpt"},
                                         std::tuple{cbxFunctionary1, FunctionaryKey, "Functionary"},
                                         std::tuple{cbxAbcKind1, AbcKindKey, "AbcKind"},
                                         std::tuple{cbxFundSource1, FundSourceKey, "FundSource"}}) {
        FillKeyValueList(c, key);
        bind(c, f(column));
    }
    auto shown = [&](const char *objectName, const char *column) {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(objectName));
        e->setReadOnly(true);
        bind(e, f(column));
        return e;
    };
    // Department and catalog names are read-only here and change only through their pickers, which
    // also set the id and code.
    edtUseDept1 = shown("edtUseDept1", "UseDeptName");
    edtCata1 = shown("edtCata1", "CataName");
    memKinds1 = new TdzMemo;
    memKinds1->setObjectName(QStringLiteral("memKinds1"));
    memKinds1->setReadOnly(true);
    // Three lines of text plus 10 pixels of margin set the memo's fixed height.
    memKinds1->setFixedHeight(memKinds1->fontMetrics().height() * 3 + 10);
    bind(memKinds1, f("Kinds"));
    auto *memRemark1 = new TdzMemo;
    memRemark1->setObjectName(QStringLiteral("memRemark1"));
    memRemark1->setFixedHeight(memRemark1->fontMetrics().height() * 3 + 10);
    bind(memRemark1, f("Remark"));

    btnCode1 = Layouting::ellipsisButton("btnCode1");
    btnStatus1 = Layouting::ellipsisButton("btnStatus1");
    btnUseDept1 = Layouting::ellipsisButton("btnUseDept1");
    btnCata1 = Layouting::ellipsisButton("btnCata1");
    btnKinds1 = Layouting::ellipsisButton("btnKinds1");
    connect(btnCode1, &QPushButton::clicked, this, &TAssetEditFrm::PickCode);
    connect(btnStatus1, &QPushButton::clicked, this, &TAssetEditFrm::EditStates);
    connect(btnUseDept1, &QPushButton::clicked, this, &TAssetEditFrm::PickDepartment);
    connect(btnCata1, &QPushButton::clicked, this, &TAssetEditFrm::PickCatalog);
    connect(btnKinds1, &QPushButton::clicked, this, &TAssetEditFrm::PickFlags);

    auto label = [](const char *text) { return QString::fromUtf8(text); };
    auto readOnly = [&](const char *objectName, const char *column) {
        return shown(objectName, column);
    };
    using namespace Layouting;
    Column{
        Row{st, lblTitle1, st},
        Row{st, lblNo1},
        Group{Form{field(label("设备编号"), withButton(edtCode1, btnCode1)),
                   field(label("设备名称"), edtEqiName1), br,
                   field(label("型号规格"), edtPartNo1), field(label("制造厂家"), edtManufactory1), br,
                   field(f("FactoryDate")), field(f("FactoryCode")), br,
                   field(f("MainCode")), field(label("设备状况"), withButton(cbxStatus1, btnStatus1)), br,
                   field(label("验收情况"), cbxChkAcpt1), field(f("Fixplace")), br,
                   field(label("使用部门"), withButton(edtUseDept1, btnUseDept1)),
                   field(label("操作人员"), cbxFunctionary1), br,
                   field(label("ABC分类"), cbxAbcKind1), field(label("设备分类"), withButton(edtCata1, btnCata1)), br,
                   span(4, field(label("设备标识"), withButton(memKinds1, btnKinds1))), br,
                   field(f("BuyDate")), field(label("资金来源"), cbxFundSource1), br,
                   field(label("设备原值"), edtOriginalValue1), field(f("UseDate")), br,
                   field(f("DurableYears")), field(f("FinanceType")), br,
                   field(f("DepreciationYears")), empty, br,
                   span(4, field(label("备注"), memRemark1)), br,
                   field(label("创建人"), readOnly("edtAddman1", "Addman")),
                   field(label("创建时间"), readOnly("edtAddTime1", "AddTime"))}},
    }
        .attachTo(Inputs());

    // Dates without their time; empty dates are allowed: their pickers carry a check box.
    for (const char *date : {"FactoryDate", "BuyDate", "UseDate"})
        if (auto *p = findChild<TdzDateTimePicker *>(QStringLiteral("edt%1").arg(QLatin1String(date)))) {
            // The pickers are found by the name "edt" plus the column, e.g. "edtBuyDate". A date
            // with no such picker is skipped.
            p->SetShowTime(false);
            p->SetShowCheckbox(true);
        }

    // What the restriction hides stays hidden, on every record, new ones included.
    const TCodeRightData &right = CurrentCodeRight();
    const std::pair<bool, QLineEdit *> facts[] = {{right.PartnoVisible, edtPartNo1},
                                                   {right.FactoryVisible, edtManufactory1},
                                                   {right.ValueVisible, edtOriginalValue1}};
    // For every hidden fact, the captions whose buddy is that edit are greyed as well as the edit.
    for (const auto &[visible, e] : facts) {
        if (visible)
            continue;
        conceal(e);
        for (QLabel *caption : findChildren<QLabel *>())
            if (caption->buddy() == e)
                caption->setEnabled(false);
    }
    // The card's own words for the shared commands, and its own commands.
    btnNew1->setText(QStringLiteral("新建"));
    btnPrior1->setText(QStringLiteral("前一张"));
    btnNext1->setText(QStringLiteral("后一张"));
    // Past the first or last equipment the card is empty; a new one starts in its code.
    SetEmptyPastEnds(true);
    SetFirstInput(edtCode1);
    // The equipment's attachments, each in a window of its own that this card reuses.
    const std::pair<const char *, const char *> attachments[] = {{"图片", "OpenAssetPhotos"},
                                                                  {"文档", "OpenAssetDocuments"},
                                                                  {"记事", "OpenAssetEvents"},
                                                                  {"附件", "OpenAssetAccessories"}};
    for (const auto &[caption, operation] : attachments) {
        const QString op = QLatin1String(operation);
        // Each attachment command is keyed by its operation name, which OpenAttachment also uses
        // to find the window it opened.
        AddCommand(QString::fromUtf8(caption), operation, [this, op] { OpenAttachment(op); }, CmdPrint);
    }
    btnCustom1 = AddCommand(QStringLiteral("自定义"), "btnCustom1", [this] { EditExtension(); }, CmdPrint);
    btnExit1 = AddCommand(QStringLiteral("退出"), "btnExit1", [this] { close(); }, CmdAlways);
    // The chooser is set only when the main window provides an equipment picker.
    if (const TMain *main = TMain::Instance(); main && main->PickAsset)
        SetChooser([this] { return TMain::Instance()->PickAsset(this); });
    // After each load or reset of the data set, the number label matches the record shown.
    connect(b->DataSet(), &TDataSet::DataReset, this, [this] { showNumber(); });
    connect(this, &TRecordEditFrm::RecordSaved, this, [this] {
        showNumber();
        // An open photo or accessory window shows the saved equipment again.
        for (const QString &op : {QStringLiteral("OpenAssetPhotos"), QStringLiteral("OpenAssetAccessories")})
            if (QPointer<QWidget> w = m_attachments.value(op))
                QMetaObject::invokeMethod(w, "SetAssetId", Q_ARG(int, CurrentId()));
    });
    // The card opens at 720 by 640 pixels.
    resize(720, 640);
}

TAssetEditFrm::~TAssetEditFrm() = default;

void TAssetEditFrm::loadStates()
{
    TEquiStatusSet states;
    states.Load();
    // The chosen status is kept across the reload and set again only when one was chosen.
    const QVariant chosen = cbxStatus1->Code();
    cbxStatus1->clear();
    for (const TRecord &r : states.Records())
        cbxStatus1->AddItem(r.AsString(QStringLiteral("Name")), r.Value(QStringLiteral("Id")));
    if (!chosen.isNull())
        cbxStatus1->SetCode(chosen);
}

void TAssetEditFrm::showNumber()
{
    // A saved record with id 17 shows "NO.17". A new record (id 0) shows nothing.
    lblNo1->setText(CurrentId() > 0 ? QStringLiteral("NO.%1").arg(CurrentId()) : QString());
}

void TAssetEditFrm::LoadLast()
{
    LoadRecord(Workflow().Navigate(0, 3));
}

// Every new card starts with the operator's login name and the server's time as its creator and
// creation time.
bool TAssetEditFrm::PrepareNew(TRecord &record)
{
    record.SetValue(QStringLiteral("Addman"), TBizOperator::LoginName());
    record.SetValue(QStringLiteral("AddTime"), TBizOperator::ServerTime());
    return true;
}

TRecord TAssetEditFrm::ReadRecord(int id)
{
    // Only what the operator's restriction lets through is shown.
    TAssetData data;
    // The restricted read decides whether the operator may see the record. When it fails, an empty
    // record of the table is returned instead of the full row.
    if (!TAssetSet().Read(id, data))
        return TRecord(&Assets::Table());
    return TRecordEditFrm::ReadRecord(id);
}

bool TAssetEditFrm::validate()
{
    const std::pair<TdzEdit *, const char *> required[] = {
        {edtCode1, "\r\n设备编号必须填写.\t"},
        {edtEqiName1, "\r\n设备名称必须填写.\t"},
        {edtPartNo1, "\r\n型号规格必须填写.\t"}};
    // Checks go in order: code, name, model. The first empty one shows its message, takes the
    // focus, and stops the save.
    for (const auto &[e, message] : required) {
        // A concealed model is read from the record, never from the stars.
        const QString column = TFieldLink::Of(e)->Field()->FieldName();
        const QString value = Buffer()->Record().AsString(column).trimmed();
        if (value.isEmpty()) {
            Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), QString::fromUtf8(message),
                              QMessageBox::Ok, QMessageBox::Ok);
            e->setFocus();
            return false;
        }
        // A trimmed value is written back only when it differs, so " A1 " is saved as "A1".
        if (value != Buffer()->Record().AsString(column))
            Buffer()->SetValue(column, value);
    }
    return true;
}

bool TAssetEditFrm::SaveRecord(TRecord &record)
{
    if (!validate())
        return false;
    // The given record is replaced by the buffer's record, and only that is converted and saved.
    record = Buffer()->Record();
    TAssetData data = TAssetData::FromRecord(record);
    if (!TAsset::Save(data))
        return false;
    // The id given by the save goes back into the record, so a new card gets its number.
    record.SetId(data.Id);
    return true;
}

bool TAssetEditFrm::DeleteRecord(const TRecord &record)
{
    return TAsset::Delete(record.Id());
}

void TAssetEditFrm::OpenAttachment(const QString &operation)
{
    TMain *main = TMain::Instance();
    // Nothing opens for a card that is not saved, since its id is 0 or less.
    if (!main || CurrentId() <= 0)
        return;
    // operator[] adds an empty entry on first use. The QPointer becomes null once its window is
    // destroyed, so a closed window is opened again.
    QPointer<QWidget> &open = m_attachments[operation];
    if (open) {
        // An open window is pointed at this equipment, and its frame is brought to the front.
        QMetaObject::invokeMethod(open, "SetAssetId", Q_ARG(int, CurrentId()));
        if (QWidget *frame = open->parentWidget())
            frame->raise();
        return;
    }
    open = main->OpenForAsset(operation, CurrentId());
}

void TAssetEditFrm::EditExtension()
{
    if (CurrentId() <= 0)
        return;
    // The window lives on the stack and runs until it is closed.
    TEquiEditFrm window(CurrentId(), this);
    Prompts().Run(window);
}

void TAssetEditFrm::PickCode()
{
    const QString code = TCoderFrm::MakeCode(this);
    // An empty code means no code was made, and the current code stays.
    if (!code.isEmpty())
        Buffer()->SetValue(QStringLiteral("Code"), code);
}

void TAssetEditFrm::EditStates()
{
    // The states are reloaded only when the list editor reports a change.
    if (!TRefListFrm::Edit(RefListWindows::States(), this))
        return;
    loadStates();
}

void TAssetEditFrm::PickDepartment()
{
    const std::optional<TRecord> node =
        TTreeFrm::Pick(Departments::Tree(), this, Buffer()->Record().AsInteger(QStringLiteral("UseDeptId")));
    if (!node)
        return;
    Buffer()->SetValue(QStringLiteral("UseDeptId"), node->Id());
    Buffer()->SetValue(QStringLiteral("UseDeptCode"), node->Value(QStringLiteral("Code")));
    Buffer()->SetValue(QStringLiteral("UseDeptName"), node->Value(QStringLiteral("Name")));
}

void TAssetEditFrm::PickCatalog()
{
    const std::optional<TRecord> node =
        TTreeFrm::Pick(EquiCatas::Tree(), this, Buffer()->Record().AsInteger(QStringLiteral("CataId")));
    if (!node)
        return;
    Buffer()->SetValue(QStringLiteral("CataId"), node->Id());
    Buffer()->SetValue(QStringLiteral("CataCode"), node->Value(QStringLiteral("Code")));
    Buffer()->SetValue(QStringLiteral("CataName"), node->Value(QStringLiteral("Name")));
}

void TAssetEditFrm::PickFlags()
{
    // Kinds holds one flag name per line, so "A\nB" becomes the two names checked in the picker.
    const QStringList names =
        Buffer()->Record().AsString(QStringLiteral("Kinds")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const std::optional<QList<TRecord>> rows = TRefListFrm::Pick(RefListWindows::Flags(), this, names, {});
    // Cancelling leaves the flags unchanged. Confirming with nothing checked stores an empty text.
    if (!rows)
        return;
    QStringList checked;
    for (const TRecord &r : *rows)
        checked << r.AsString(QStringLiteral("Name"));
    Buffer()->SetValue(QStringLiteral("Kinds"), checked.join(QLatin1Char('\n')));
}
