/*
 * Edits one accident report in the record editor built on Accidents::Workflow. The fields come
 * from the record buffer and are laid out as an asset group, an accident group and three memo
 * tabs. A new report always starts from an asset: PrepareNew asks the main window's PickAsset for
 * an id, NewFor receives one directly, and both fill the record through fillNew from that asset's
 * row. The department can be changed with the department tree picker, and the open dialog lists
 * accidents by date range or the newest ones.
 */
#include "AccidentEditorFrm.h"

#include "Accidents.h"
#include "ClassTrees.h"
#include "DataLink.h"
#include "Facade.h"
#include "Layout.h"
#include "PickCombos.h"
#include "RecordOpenFrm.h"
#include "dzComboBox.h"
#include "dzLib.h"
#include "equipment/TreeFrm.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

TAccidentEditorFrm::TAccidentEditorFrm(QWidget *parent) : TRecordEditFrm(Accidents::Workflow(), parent)
{
    setObjectName(QStringLiteral("AccidentEditorFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    // These columns are read-only because they are filled from the asset, or from the department
    // picker in the case of the department name.
    for (const char *shown : {"AssetCode", "AssetName", "AssetPartno", "AssetManufactory", "AccDeptName"})
        f(shown)->SetReadOnly(true);
    // The editor's own words for some columns.
    const std::pair<const char *, const char *> labels[] = {
        {"AccDeptName", "事故部门"}, {"AccFixplace", "事故地点"}, {"AccFunctionary", "责任人"},
        {"AccStatus", "设备状态"}};
    for (const auto &[column, label] : labels)
        f(column)->SetDisplayLabel(QString::fromUtf8(label));

    btnNew1->setText(QStringLiteral("添加"));
    btnPrior1->setText(QStringLiteral("前一张"));
    btnNext1->setText(QStringLiteral("后一张"));

    lblNo1 = new QLabel;
    lblNo1->setObjectName(QStringLiteral("lblNo1"));
    btnDept1 = Layouting::ellipsisButton("btnDept1");
    connect(btnDept1, &QPushButton::clicked, this, [this] { PickDepartment(); });
    // Each combo is filled from the key-value list with the given id.
    auto pickList = [](const char *name, int list) {
        auto *combo = new TdzComboBox;
        combo->setObjectName(QLatin1String(name));
        FillKeyValueList(combo, list);
        return combo;
    };
    cbxAccClass1 = pickList("cbxAccClass1", Accidents::ClassList);
    cbxAccProp1 = pickList("cbxAccProp1", Accidents::NatureList);

    auto *lblTitle1 = new QLabel(QStringLiteral("设备事故报告"));
    lblTitle1->setObjectName(QStringLiteral("lblTitle1"));
    QFont big = lblTitle1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblTitle1->setFont(big);

    using namespace Layouting;
    // Each memo column's bound control is wrapped in a margined column to fill its tab.
    auto memo = [&](const char *column) {
        return Column{TFieldLink::CreateControl(f(column))}.margins(4).emerge();
    };
    Tabs1 = new QTabWidget;
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    Tabs1->addTab(memo("AccBrief"), QStringLiteral("事故经过"));
    Tabs1->addTab(memo("Invests"), QStringLiteral("事故调查"));
    Tabs1->addTab(memo("Summery"), QStringLiteral("防范总结"));
    Column{
        Row{lblTitle1, st, lblNo1},
        Group{title(QStringLiteral("设备")),
              Form{field(f("AssetCode")), field(f("AssetName")), br,
                   field(f("AssetPartno")), field(f("AssetManufactory"))}},
        Group{title(QStringLiteral("事故")),
              Form{field(f("AccDeptName")->DisplayLabel(),
                         withButton(TFieldLink::CreateControl(f("AccDeptName")), btnDept1)),
                   field(f("AccFixplace")), br,
                   field(f("AccFunctionary")), field(f("AccStatus")), br,
                   field(f("Reportman")), field(f("AccDate")), br,
                   field(f("AccClass"), cbxAccClass1), field(f("AccProp"), cbxAccProp1), br,
                   field(f("AccMoney")), empty}},
        stretch(1, Tabs1),
    }
        .attachTo(Inputs());

    const TMain *main = TMain::Instance();
    // "添加" is shown only when PickAsset exists; without it PrepareNew would always fail.
    btnNew1->setVisible(main && main->PickAsset);
    // The first query maps invalid dates to null criteria, which leaves that end of the range
    // open. The second shows the newest accidents with empty criteria and NewestShown.
    SetOpenDialog([this] {
        using namespace Accidents;
        auto *dialog = new TRecordOpenFrm(
            new TAccidentSet,
            [](TQuerySet &set, const QDate &from, const QDate &to) {
                TAccidentWhere where;
                where.FieldByName(QStringLiteral("AccDate1"))->SetValue(from.isValid() ? QVariant(from) : QVariant());
                where.FieldByName(QStringLiteral("AccDate2"))->SetValue(to.isValid() ? QVariant(to) : QVariant());
                return static_cast<TAccidentSet &>(set).Query(where);
            },
            [](TQuerySet &set) { return static_cast<TAccidentSet &>(set).Query(TAccidentWhere(), NewestShown); },
            OpenLayout, QStringLiteral("事故日期"), QStringLiteral("截止日期"), this);
        dialog->btnFind1->setText(QStringLiteral("查询"));
        dialog->resize(630, 500);
        return dialog;
    });
    resize(640, 600);
}

TAccidentEditorFrm::~TAccidentEditorFrm() = default;

void TAccidentEditorFrm::LoadDetails(int)
{
    // An empty buffer or an empty code clears the label; otherwise it reads "NO." followed by the
    // code.
    const QString code = Buffer()->IsEmpty() ? QString() : Buffer()->FieldByName(QStringLiteral("Code"))->AsString();
    lblNo1->setText(code.isEmpty() ? QString() : QStringLiteral("NO.") + code);
}

void TAccidentEditorFrm::PickDepartment()
{
    TRecordBuffer *b = Buffer();
    // The current department id preselects the node in the picker, and a cancelled pick changes
    // nothing.
    const int current = b->FieldByName(QStringLiteral("AccDeptId"))->AsInteger();
    const std::optional<TRecord> dept = TTreeFrm::Pick(Departments::Tree(), this, current);
    if (!dept)
        return;
    // Id, code and name are set together so that the three department columns agree.
    b->SetValue(QStringLiteral("AccDeptId"), dept->Id());
    b->SetValue(QStringLiteral("AccDeptCode"), dept->Value(QStringLiteral("Code")));
    b->SetValue(QStringLiteral("AccDeptName"), dept->Value(QStringLiteral("Name")));
}

bool TAccidentEditorFrm::SaveRecord(TRecord &record)
{
    try {
        // Only database errors are caught here; any other exception propagates.
        return TRecordEditFrm::SaveRecord(record);
    } catch (const EDatabaseError &e) {
        // The editor stays in editing mode with what was typed.
        ShowInfo(QStringLiteral("保存失败\r\n") + e.Message());
        return false;
    }
}

bool TAccidentEditorFrm::PrepareNew(TRecord &record)
{
    const TMain *main = TMain::Instance();
    // Without a main window or PickAsset the asset id is 0, so no new record is started.
    const int assetId = main && main->PickAsset ? main->PickAsset(this) : 0;
    return assetId > 0 && fillNew(record, assetId);
}

void TAccidentEditorFrm::NewFor(int assetId)
{
    // If the asset is not found, the editor does not load a new record.
    TRecord record = Workflow().NewRecord();
    if (fillNew(record, assetId))
        LoadNew(record);
}

// The column aliases match the accident record's column names, so each returned column is copied
// by name; for example, e.EqiName arrives as AssetName. The left joins keep the asset row even
// when its department or status is missing, leaving those columns null.
bool TAccidentEditorFrm::fillNew(TRecord &record, int assetId)
{
    const TRecord asset = TRecord::Read(
        Accidents::Table(),
        QStringLiteral("select e.Id as AssetId, e.Code as AssetCode, e.EqiName as AssetName, "
                       "e.PartNo as AssetPartno, e.Manufactory as AssetManufactory, e.UseDeptId as AccDeptId, "
                       "d.Code as AccDeptCode, d.Name as AccDeptName, e.Fixplace as AccFixplace, "
                       "e.Functionary as AccFunctionary, s.Name as AccStatus from equipments e "
                       "left join department d on e.UseDeptId=d.Id left join equistatus s on e.StatusId=s.Id "
                       "where e.Id=:Id"),
        {DBParam(QStringLiteral("Id"), assetId)});
    // No columns means no asset with that id; the record is left untouched and false is returned.
    if (asset.Columns().isEmpty())
        return false;
    for (const QString &c : asset.Columns())
        record.SetValue(c, asset.Value(c));
    // A new report is dated today, and any loss amount is cleared.
    record.SetValue(QStringLiteral("AccDate"), QDate::currentDate());
    record.SetValue(QStringLiteral("AccMoney"), QVariant());
    return true;
}
