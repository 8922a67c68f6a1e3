#include "Commands.h"

#include "Rights.h"

#include <QHash>

namespace Commands {

const QList<TCommand> &SystemMenus()
{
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

const QList<TCommand> &PartMenu()
{
    static const QList<TCommand> table = {
        {"miPart1", "PartcataEditAction1", u"备件分类", OpenPartCatalog, 178}, // 备件.分类
        {"miPart1", "PartEditAction1", u"备件登记", EditPart},
        {"miPart1", "PartListAction1", u"备件资料", OpenPartList},
    };
    return table;
}

namespace {
QHash<QString, int> &moduleRights()
{
    static QHash<QString, int> rights;
    return rights;
}
} // namespace

int RightOf(const QString &operation)
{
    for (const TCommand &c : SystemMenus())
        if (c.operation && operation == QLatin1String(c.operation))
            return c.right;
    for (const TCommand &c : PartMenu())
        if (c.operation && operation == QLatin1String(c.operation))
            return c.right;
    return moduleRights().value(operation, NoRight);
}

void RegisterRight(const QString &operation, int right)
{
    moduleRights().insert(operation, right);
}

} // namespace Commands
