/*
 * Holds the program's static command tables and maps an operation name to the right it demands.
 * Each table function builds its list once as a function-local static and returns a reference to
 * it, so every caller sees the same rows for the program's life. RightOf looks through
 * SystemMenus, then PartMenu, then the map filled by RegisterRight, and the first operation that
 * matches decides. DesktopMenuRows refers to DesktopActions by action name, and DesktopMenus names
 * the two top-level menus whose rows it holds.
 */
#include "Commands.h"

#include "Rights.h"

#include <QHash>

namespace Commands {

// Rows of one menu stay together in menu order; a row with a null object name and caption is a
// separator.
const QList<TCommand> &SystemMenus()
{
    // Rows that give only four values keep right at NoRight, so RightOf answers NoRight for their
    // operations. Rows whose operation is null, such as N40, N16 and N41, are left to the frame
    // and never match in RightOf. The upgrade row N5 is the only one demanding SaOnly.
    static const QList<TCommand> table = {
        {"miFile1", "miCompany1", u"公司信息", EditCompany, Rights::CompanyInfo},
        {"miFile1", "N38", u"操作员及权限", OpenOperators, Rights::OperatorAdmin},
        {"miFile1", "N36", u"设备权限控制设置", OpenCodeRights, Rights::EquipmentCodeRight},
        {"miFile1", "N1111", u"操作日志", OpenOperationLog},
        {"miFile1", nullptr, nullptr, nullptr},
        {"miFile1", "N8", u"标签定义", OpenLabels, Rights::OptionSetting},
        // The pick-list window checks right 1 itself, per list.
        {"miFile1", "N1", u"下拉选项", OpenPickLists},
        {"miFile1", "N4", u"其他选项", OpenOptions},
        {"miFile1", "N50", u"部门设置", OpenDepartments, Rights::Departments},
        {"miFile1", nullptr, nullptr, nullptr},
        {"miFile1", "N39", u"初始化数据...", OpenDataClear, Rights::ClearData},
        {"miFile1", "N5", u"从旧版本升级...", OpenUpgrade, SaOnly},
        {"miFile1", "N35", u"自动备份与恢复", OpenBackup, Rights::Backup},
        {"miFile1", nullptr, nullptr, nullptr},
        {"miFile1", "N40", u"重新登陆", nullptr},
        {"miFile1", "N9", u"更改我的登陆密码", ChangePassword},
        {"miFile1", "N6", u"切换桌面", nullptr},
        {"miFile1", nullptr, nullptr, nullptr},
        {"miFile1", "N41", u"退出系统", nullptr},

        {"miTools1", "SQL1", u"SQL工具", OpenSqlTool},
        {"miTools1", nullptr, nullptr, nullptr},
        {"miTools1", "N16", u"记事本", nullptr},
        {"miTools1", "N17", u"计算器", nullptr},
        {"miTools1", nullptr, nullptr, nullptr},
        {"miTools1", "N19", u"我的工具箱...", OpenToolbox},
        // The tool links follow this separator.
        {"miTools1", "miToolLine1", nullptr, nullptr},

        {"miDocs1", "N2", u"文档管理...", OpenDocuments, Rights::Documents},
        {"miDocs1", nullptr, nullptr, nullptr},

        {"miHelp1", "N11", u"帮助文件", nullptr},
        {"miHelp1", "miTip1", u"每日一贴", nullptr},
        {"miHelp1", "N22", u"常见问题", nullptr},
        {"miHelp1", nullptr, nullptr, nullptr},
        {"miHelp1", "N44", u"自述文件", nullptr},
        {"miHelp1", "N45", u"最新功能", nullptr},
        {"miHelp1", nullptr, nullptr, nullptr},
        {"miHelp1", "N26", u"在线反馈", nullptr},
        {"miHelp1", "N24", u"浏览官方网站", nullptr},
        {"miHelp1", "N25", u"发送电子邮件给作者", nullptr},
        {"miHelp1", nullptr, nullptr, nullptr},
        {"miHelp1", "N30", u"关于...", OpenAbout},
    };
    return table;
}

// A row here matches before any registration, so EditPart and OpenPartList, which give no right,
// answer NoRight even if a module registers a right for them.
const QList<TCommand> &PartMenu()
{
    // Only the catalogue row names a right, written as a plain number.
    static const QList<TCommand> table = {
        {"miPart1", "PartcataEditAction1", u"备件分类", OpenPartCatalog, 178}, // 备件.分类
        {"miPart1", "PartEditAction1", u"备件登记", EditPart},
        {"miPart1", "PartListAction1", u"备件资料", OpenPartList},
    };
    return table;
}

namespace {
// Shared by RegisterRight and RightOf; only RegisterRight fills it and nothing clears it, so a
// registration lasts for the program's life.
QHash<QString, int> &moduleRights()
{
    static QHash<QString, int> rights;
    return rights;
}
} // namespace

// Matching is exact and case-sensitive against each row's operation, skipping null operations.
// RightOf("OpenDepartments") gives Rights::Departments from the table, RightOf("OpenAbout") gives
// NoRight from the table, and an operation in neither table gives its registered right or NoRight.
int RightOf(const QString &operation)
{
    // A matching row returns even when its right is NoRight, which hides any registration for that
    // operation.
    for (const TCommand &c : SystemMenus())
        if (c.operation && operation == QLatin1String(c.operation))
            return c.right;
    for (const TCommand &c : PartMenu())
        if (c.operation && operation == QLatin1String(c.operation))
            return c.right;
    // value() supplies NoRight for an operation never registered.
    return moduleRights().value(operation, NoRight);
}

void RegisterRight(const QString &operation, int right)
{
    // insert overwrites, so registering the same operation again keeps the last right.
    moduleRights().insert(operation, right);
}

// The operations here are plain strings; for the part rows they equal the header's constants
// ("OpenPartList", "EditPart", "OpenPartCatalog").
const QList<TDesktopAction> &DesktopActions()
{
    using P = TDesktopPage;
    // The first block carries a page and a picture and so forms the desktop icons, equipment
    // before parts; the rows after the blank line fall back to TDesktopPage::None with no picture
    // and are reached only through module menus. Pictures may repeat: the part detail lists share
    // "details", and DianEditAction1 and JianEditAction1 share "checkround".
    static const QList<TDesktopAction> table = {
        {"AssetListAction1", u"设备台账", "OpenAssetList", P::Equipment, "ledger"},
        {"MoveListAction1", u"设备调拨", "OpenMoveList", P::Equipment, "transfer"},
        {"StateListAction1", u"状态变更", "OpenStateList", P::Equipment, "state"},
        {"RentListAction1", u"设备租赁", "OpenRentList", P::Equipment, "rent"},
        {"DiscardListAction1", u"设备报废", "OpenDiscardList", P::Equipment, "discard"},
        {"TezhongListAction1", u"特种设备", "OpenTezhongList", P::Equipment, "pressure"},
        {"AccidentListAction1", u"设备事故", "OpenAccidentList", P::Equipment, "accident"},
        {"DianEditAction1", u"点检日志", "EditDianLog", P::Equipment, "checkround"},
        {"JianEditAction1", u"班组点检", "OpenJian", P::Equipment, "checkround"},
        {"DingplanListAction1", u"定期保养", "OpenDingList", P::Equipment, "maintain"},
        {"OilitemEditAction1", u"设备润滑", "EditOilItem", P::Equipment, "oil"},
        {"OverhaulBillAction1", u"检修计划", "EditOverhaul", P::Equipment, "plan"},
        {"RepairappEditAction1", u"临修申请", "OpenRepairapp", P::Equipment, "request"},
        {"RepairBillAction1", u"维修工单", "OpenRepair", P::Equipment, "repair"},
        {"RunEditAction1", u"设备运行", "EditRunRecord", P::Equipment, "running"},
        {"PartListAction1", u"备件资料", "OpenPartList", P::Parts, "part"},
        {"PartappEditAction1", u"备件申购单", "EditPartapp", P::Parts, "apply"},
        {"PartinEditAction1", u"备件入库单", "EditPartin", P::Parts, "stockin"},
        {"PartuseEditAction1", u"备件领料单", "EditPartuse", P::Parts, "use"},
        {"PartoutEditAction1", u"备件出库单", "EditPartout", P::Parts, "stockout"},
        {"PartapptailAction1", u"申购明细表", "OpenPartappLines", P::Parts, "details"},
        {"PartintailAction1", u"入库明细表", "OpenPartinLines", P::Parts, "details"},
        {"PartusetailAction1", u"领料明细表", "OpenPartuseLines", P::Parts, "details"},
        {"PartoutailAction1", u"出库明细表", "OpenPartoutLines", P::Parts, "details"},
        {"PartustailAction1", u"备件消耗明细", "OpenPartusetail", P::Parts, "details"},
        {"PartusestatAction1", u"备件消耗统计", "OpenPartuseStat", P::Parts, "chart"},

        {"EquiCataAction1", u"设备分类", "OpenEquiCatalog"},
        {"EquiStatusAction1", u"设备状态", "OpenEquiStatus"},
        {"EquikindEditAction1", u"设备标识", "OpenEquiKinds"},
        {"EquiNewAction1", u"设备登记", "EditAsset"},
        {"MoveAction1", u"设备调拨", "EditMove"},
        {"RentAction1", u"设备租赁", "EditRent"},
        {"DiscardAction1", u"设备报废", "EditDiscard"},
        {"StateAction1", u"状态变更", "EditState"},
        {"DianblemEditAction1", u"点检问题", "EditDianblem"},
        {"DianblemListAction1", u"点检问题记录", "OpenDianblemList"},
        {"DingEditAction1", u"定期保养", "EditDing"},
        {"OilitemListAction1", u"润滑台账", "OpenOilItemList"},
        {"OilcordEditAction1", u"润滑记录", "EditOilcord"},
        {"OilcordListAction1", u"润滑查询", "OpenOilcordList"},
        {"OverhaulListAction1", u"检修计划查询", "OpenOverhaulList"},
        {"RepairListAction1", u"维修查询", "OpenRepairList"},
        {"AccidentAction1", u"事故报告", "EditAccident"},
        {"AccidentCountAction1", u"事故分析", "OpenAccidentAnalysis"},
        {"RunonListAction1", u"运行中的设备", "OpenRunonList"},
        {"CheckupEditAction1", u"特种设备检验", "EditCheckup"},
        {"CheckupListAction1", u"特种设备检验记录", "OpenCheckupList"},
        {"EquipartEditAction1", u"设备备件", "EditEquipart"},
        {"EquipartListAction1", u"设备与备件", "OpenEquipartList"},
        {"AccessoriesAction1", u"设备附件", "OpenAccessories"},
        {"AssetUpdatelogAction1", u"修改日志", "OpenEquipLogs"},
        {"PartcataEditAction1", u"备件分类", "OpenPartCatalog"},
        {"PartEditAction1", u"备件登记", "EditPart"},
        {"PartappListAction1", u"备件申购查询", "OpenPartappList"},
        {"PartinListAction1", u"备件入库查询", "OpenPartinList"},
        {"PartuseListAction1", u"备件领用查询", "OpenPartuseList"},
        {"PartoutListAction1", u"备件出库查询", "OpenPartoutList"},
        {"PartFixAction1", u"备件安装", "OpenPartfixs"},
        {"PartRepairAction1", u"备件维修", "OpenPartrepairs"},
    };
    return table;
}

// Only the two desktop module menus are listed; mnuAssetParts1, mnuLedgers1 and the sub-menus
// declared by rows also have rows but no entry here.
const QList<TModuleMenu> &DesktopMenus()
{
    // The letter after & in a title is the menu's keyboard mnemonic.
    static const QList<TModuleMenu> menus = {{"mnuEquipment1", u"设备(&B)"},
                                             {"mnuParts1", u"备件(&J)"}};
    return menus;
}

// A sub-menu row names the menu its own items use: {"mnuEquipment1", nullptr, caption,
// "mnuChange1"} declares a sub-menu holding every row whose menu is "mnuChange1", and that row
// comes before its items. One action may appear in several menus, e.g. PartustailAction1 under
// mnuRepair1, mnuParts1 and mnuAssetParts1.
const QList<TMenuRow> &DesktopMenuRows()
{
    // A row with a fifth value names no action and runs that operation directly, as OpenRepairStat
    // and OpenRunonList do under mnuLedgers1; OpenRunonList is also the operation of
    // RunonListAction1, which mnuEquipment1 lists by its action name.
    static const QList<TMenuRow> rows = {
        {"mnuEquipment1", "EquiCataAction1"},
        {"mnuEquipment1", "EquiStatusAction1"},
        {"mnuEquipment1", "EquikindEditAction1"},
        {"mnuEquipment1", "EquiNewAction1"},
        {"mnuEquipment1", "AssetListAction1"},
        {"mnuEquipment1", nullptr, u"设备变更", "mnuChange1"},
        {"mnuChange1", "MoveAction1"},
        {"mnuChange1", "MoveListAction1", u"设备调拨查询"},
        {"mnuChange1", "RentAction1"},
        {"mnuChange1", "RentListAction1", u"设备租赁查询"},
        {"mnuChange1", "DiscardAction1"},
        {"mnuChange1", "DiscardListAction1", u"设备报废查询"},
        {"mnuChange1", "StateAction1"},
        {"mnuChange1", "StateListAction1", u"状态变更查询"},
        {"mnuEquipment1", nullptr},
        {"mnuEquipment1", nullptr, u"日常点检", "mnuDian1"},
        {"mnuDian1", "DianEditAction1"},
        {"mnuDian1", "DianblemEditAction1"},
        {"mnuDian1", "DianblemListAction1"},
        {"mnuDian1", nullptr},
        {"mnuDian1", "JianEditAction1"},
        {"mnuEquipment1", nullptr, u"定期保养", "mnuDing1"},
        {"mnuDing1", "DingEditAction1"},
        {"mnuDing1", "DingplanListAction1", u"定期保养计划"},
        {"mnuEquipment1", nullptr, u"润滑管理", "mnuOil1"},
        {"mnuOil1", "OilitemEditAction1"},
        {"mnuOil1", "OilitemListAction1"},
        {"mnuOil1", nullptr},
        {"mnuOil1", "OilcordEditAction1"},
        {"mnuOil1", "OilcordListAction1"},
        {"mnuEquipment1", nullptr, u"检修计划", "mnuOverhaul1"},
        {"mnuOverhaul1", "OverhaulBillAction1"},
        {"mnuOverhaul1", "OverhaulListAction1"},
        {"mnuEquipment1", nullptr, u"设备维修", "mnuRepair1"},
        {"mnuRepair1", "RepairappEditAction1"},
        {"mnuRepair1", "RepairListAction1"},
        {"mnuRepair1", "RepairBillAction1"},
        {"mnuRepair1", "PartustailAction1"},
        {"mnuEquipment1", nullptr, u"设备事故", "mnuAccident1"},
        {"mnuAccident1", "AccidentAction1"},
        {"mnuAccident1", "AccidentListAction1"},
        {"mnuAccident1", "AccidentCountAction1"},
        {"mnuEquipment1", nullptr, u"特种设备", "mnuTezhong1"},
        {"mnuTezhong1", "TezhongListAction1"},
        {"mnuTezhong1", nullptr},
        {"mnuTezhong1", "CheckupEditAction1"},
        {"mnuTezhong1", "CheckupListAction1"},
        {"mnuEquipment1", "RunEditAction1"},
        {"mnuEquipment1", "RunonListAction1"},
        {"mnuEquipment1", "EquipartEditAction1"},
        {"mnuEquipment1", "EquipartListAction1"},
        {"mnuEquipment1", "AccessoriesAction1"},
        {"mnuEquipment1", "AssetUpdatelogAction1"},

        {"mnuParts1", "PartcataEditAction1"},
        {"mnuParts1", "PartEditAction1"},
        {"mnuParts1", "PartListAction1"},
        {"mnuParts1", nullptr},
        {"mnuParts1", nullptr, u"备件申购", "mnuPartapp1"},
        {"mnuPartapp1", "PartappEditAction1", u"申购单"},
        {"mnuPartapp1", "PartappListAction1", u"申购查询"},
        {"mnuPartapp1", "PartapptailAction1", u"备件申购明细表"},
        {"mnuParts1", nullptr, u"备件入库", "mnuPartin1"},
        {"mnuPartin1", "PartinEditAction1", u"入库单"},
        {"mnuPartin1", "PartinListAction1", u"入库查询"},
        {"mnuPartin1", "PartintailAction1", u"备件入库明细表"},
        {"mnuParts1", nullptr, u"备件领料", "mnuPartuse1"},
        {"mnuPartuse1", "PartuseEditAction1", u"领料单"},
        {"mnuPartuse1", "PartuseListAction1", u"领用查询"},
        {"mnuPartuse1", "PartusetailAction1", u"备件领用明细"},
        {"mnuParts1", nullptr, u"备件出库", "mnuPartout1"},
        {"mnuPartout1", "PartoutEditAction1", u"出库单"},
        {"mnuPartout1", "PartoutListAction1", u"出库查询"},
        {"mnuPartout1", "PartoutailAction1", u"备件出库明细表"},
        {"mnuParts1", nullptr},
        {"mnuParts1", "PartFixAction1"},
        {"mnuParts1", "PartRepairAction1"},
        {"mnuParts1", nullptr},
        {"mnuParts1", "PartustailAction1"},
        {"mnuParts1", "PartusestatAction1"},

        // The equipment list's spare-parts menu.
        {"mnuAssetParts1", "PartcataEditAction1"},
        {"mnuAssetParts1", "PartEditAction1"},
        {"mnuAssetParts1", "PartListAction1"},
        {"mnuAssetParts1", nullptr, u"备件申购", "mnuAssetPartapp1"},
        {"mnuAssetPartapp1", "PartappEditAction1", u"备件申购单"},
        {"mnuAssetPartapp1", "PartappListAction1", u"备件申购查询"},
        {"mnuAssetPartapp1", "PartapptailAction1", u"备件申购明细表"},
        {"mnuAssetParts1", nullptr, u"备件入库", "mnuAssetPartin1"},
        {"mnuAssetPartin1", "PartinEditAction1", u"备件入库单"},
        {"mnuAssetPartin1", "PartinListAction1", u"备件入库查询"},
        {"mnuAssetPartin1", "PartintailAction1", u"备件入库明细表"},
        {"mnuAssetParts1", nullptr, u"备件领用", "mnuAssetPartuse1"},
        {"mnuAssetPartuse1", "PartuseEditAction1", u"备件领用单"},
        {"mnuAssetPartuse1", "PartuseListAction1", u"备件领用查询"},
        {"mnuAssetPartuse1", "PartusetailAction1", u"备件领用明细表"},
        {"mnuAssetParts1", nullptr, u"备件出库", "mnuAssetPartout1"},
        {"mnuAssetPartout1", "PartoutEditAction1", u"备件出库单"},
        {"mnuAssetPartout1", "PartoutListAction1", u"备件出库查询"},
        {"mnuAssetPartout1", "PartoutailAction1", u"备件出库明细表"},
        {"mnuAssetParts1", "PartFixAction1"},
        {"mnuAssetParts1", "PartRepairAction1"},
        {"mnuAssetParts1", "PartustailAction1"},
        {"mnuAssetParts1", "PartusestatAction1"},

        // The other modules' ledgers, offered by the equipment list ("报表" and its view menu).
        {"mnuLedgers1", "MoveListAction1", u"设备调拨台账"},
        {"mnuLedgers1", "StateListAction1", u"设备状态变更台账"},
        {"mnuLedgers1", "RentListAction1", u"设备租赁台账"},
        {"mnuLedgers1", "DiscardListAction1", u"设备报废台账"},
        {"mnuLedgers1", nullptr},
        {"mnuLedgers1", "DianblemListAction1", u"点检问题记录"},
        {"mnuLedgers1", "DingplanListAction1", u"定期保养台账"},
        {"mnuLedgers1", "OilitemListAction1", u"临滑台账"},
        {"mnuLedgers1", "OilcordListAction1", u"润滑流水账"},
        {"mnuLedgers1", "OverhaulListAction1", u"检修计划台账"},
        {"mnuLedgers1", nullptr},
        {"mnuLedgers1", "RepairListAction1", u"设备维修台账"},
        {"mnuLedgers1", nullptr, u"维修统计", nullptr, "OpenRepairStat"},
        {"mnuLedgers1", nullptr},
        {"mnuLedgers1", "TezhongListAction1", u"特种设备台账"},
        {"mnuLedgers1", "CheckupListAction1", u"特种设备检验台账"},
        {"mnuLedgers1", "AccidentListAction1", u"事故台账"},
        {"mnuLedgers1", "AccidentCountAction1", u"事故统计"},
        {"mnuLedgers1", nullptr, u"运行中的设备", nullptr, "OpenRunonList"},
        {"mnuLedgers1", nullptr},
        {"mnuLedgers1", "EquipartListAction1", u"备件与设备"},
    };
    return rows;
}

} // namespace Commands
