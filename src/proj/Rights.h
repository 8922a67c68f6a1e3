#pragma once
// The catalogue of numbered rights. It is built in code, not stored: an operator's rights are the
// granted numbers, each written ",n," and concatenated in catalogue order (",199,,118,").

#include <QList>
#include <QString>

struct TRightEntry
{
    int Number;
    QString Caption;
};

namespace Rights {
// The rights of the business modules, in the order the operator editor lists them.
const QList<TRightEntry> &ModuleRights();
// The system rights, which the operator editor lists after the module rights.
const QList<TRightEntry> &SystemRights();

// ",n,": the form a granted number takes in an operator's rights text.
QString Token(int right);
// Whether the rights text grants n. The commas on both sides keep ",1," from matching inside
// ",10," or ",21,".
bool Contains(const QString &rights, int right);

// Numbers checked by the commands of the operators, settings and main-window modules.
constexpr int ClearData = 0;            // 清除数据
constexpr int OptionSetting = 1;        // 选项设置
constexpr int Documents = 7;            // 文档菜单设置权限
constexpr int Backup = 9;               // 备份设置
constexpr int Departments = 108;        // 部门设置
constexpr int Statistics = 109;         // 统计查阅权限
constexpr int EquipmentCodeRight = 110; // 设备权限控制
constexpr int CompanyInfo = 10000;      // 公司信息设置
constexpr int OperatorAdmin = 100001;   // 操作员及权限管理
constexpr int Print = 10002;            // 打印
constexpr int PrintDesign = 10003;      // 打印设计
constexpr int Export = 10004;           // 数据导出
constexpr int ColumnStyleSave = 10006;  // 列样式保存
constexpr int ToolMenuSetting = 10007;  // 工具菜单设置
constexpr int ColumnChoice = 10008;     // 列选择
} // namespace Rights
