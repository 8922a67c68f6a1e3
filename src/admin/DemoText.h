/*
 * Holds fixed Chinese text tables from which the demo plant's people, departments, equipment and
 * part catalogs and the texts of its maintenance records can be drawn; nothing here runs or
 * changes at run time. Each table is an inline constexpr std::array whose element type and length
 * are deduced from its initializers, so adding or removing an entry changes the size seen through
 * size() with no other edit. The two catalogs nest fixed-length inner arrays in their top entries,
 * and shorter groups are padded with value-initialized entries whose pointers are null, so a
 * reader must stop at the first null name. Several pools repeat an entry, so an even pick across
 * the pool favours it.
 */
#pragma once
// Word pools of the demo plant: names, catalogs, parts and the texts of maintenance records.

#include <array>

namespace Demo::Text {

// Thirty surnames; with the forty given names below, 30 × 40 = 1 200 distinct names are possible
// before any repeats.
inline constexpr std::array Surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                        "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗",
                                        "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹"};
inline constexpr std::array GivenNames = {
    "伟",   "芳",   "娜",   "敏",   "静",   "丽",   "强",   "磊",   "军",   "洋",
    "勇",   "艳",   "杰",   "娟",   "涛",   "明",   "超",   "秀英", "华",   "平",
    "刚",   "桂英", "建华", "建国", "志强", "海燕", "红梅", "晓东", "国庆", "文斌",
    "立新", "小红", "春生", "德明", "永刚", "玉兰", "宏伟", "卫东", "长江", "秋菊"};
// Twelve entries, 一 to 十二, so an index must stay within 0 to 11.
inline constexpr std::array Ordinals = {"一", "二", "三", "四", "五",   "六",
                                        "七", "八", "九", "十", "十一", "十二"};
inline constexpr std::array PlantNames = {"一分厂",   "二分厂",   "三分厂",     "动力分厂",
                                          "机修分厂", "铸造分厂", "装配分厂",   "质检中心",
                                          "物流中心", "研发中心", "热处理分厂", "冲压分厂"};
inline constexpr std::array TeamNames = {"甲班", "乙班", "丙班", "丁班", "戊班", "己班"};

// Catalog of equipment: top nodes and their kinds, with typical models.
struct TKind
{
    const char *name;
    // Every kind listed below fills all three models, so any index 0 to 2 is valid for a kind with
    // a name.
    std::array<const char *, 3> models;
    bool special; // usually registered as special equipment (lifting, pressure)
};
struct TCatalogTop
{
    const char *name;
    // Seven slots, the count of the largest top (金属切削机床); a top with four kinds leaves three slots
    // with a null name, null models and special false.
    std::array<TKind, 7> kinds; // unused trailing entries have a null name
};
// The array's element type is deduced only when every initializer has one type, which is why each
// of the eight tops spells TCatalogTop. Five kinds are marked special: the two crane kinds,
// forklifts, compressors and boilers.
inline constexpr std::array Catalog = {
    TCatalogTop{"金属切削机床",
                {TKind{"车床", {"CA6140", "CK6150", "C620"}, false},
                 {"铣床", {"X6132", "XK714", "X5032"}, false},
                 {"钻床", {"Z3050", "Z5140", "Z3040"}, false},
                 {"磨床", {"M1432", "M7130", "MK1320"}, false},
                 {"镗床", {"T68", "TX611", "TPX6111"}, false},
                 {"刨床", {"B665", "B690", "BC6063"}, false},
                 {"加工中心", {"VMC850", "HMC630", "VMC1060"}, false}}},
    TCatalogTop{"锻压设备",
                {TKind{"冲床", {"J23-63", "JH21-110", "J21S-40"}, false},
                 {"剪板机", {"QC12Y-8", "QC11Y-6", "QC12K-4"}, false},
                 {"折弯机", {"WC67Y-100", "WC67K-63", "WE67K-160"}, false},
                 {"液压机", {"Y32-315", "Y41-63", "YH32-200"}, false}}},
    TCatalogTop{"起重运输设备",
                {TKind{"桥式起重机", {"QD20/5t", "LD10t", "QD32/5t"}, true},
                 {"电动葫芦", {"CD1-5t", "MD1-3t", "CD1-10t"}, true},
                 {"叉车", {"CPC30", "CPD20", "CPCD50"}, true},
                 {"输送机", {"TD75", "DTII-800", "B650"}, false}}},
    TCatalogTop{"动力设备",
                {TKind{"空气压缩机", {"GA75", "LG-20/8", "SA120"}, true},
                 {"锅炉", {"WNS4-1.25", "DZL2-1.0", "WNS6-1.6"}, true},
                 {"柴油发电机", {"200GF", "300GF", "120GF"}, false},
                 {"水泵", {"IS100-80", "ISG150", "KQL200"}, false},
                 {"冷却塔", {"LBCM-100", "DBNL3-150", "LBCM-200"}, false}}},
    TCatalogTop{"电气设备",
                {TKind{"变压器", {"S11-1000", "SCB10-800", "S13-630"}, false},
                 {"配电柜", {"GGD2", "GCK", "MNS"}, false},
                 {"电动机", {"Y2-160M-4", "YE3-200L", "Y2-132S-4"}, false},
                 {"变频器", {"ACS800", "MM440", "FR-A740"}, false}}},
    TCatalogTop{"工业炉窑",
                {TKind{"热处理炉", {"RX3-45-9", "RJ2-75-9", "RQ3-60-9"}, false},
                 {"电阻炉", {"SX2-12", "SX2-8-10", "RX2-30"}, false},
                 {"烘箱", {"CT-C-II", "101-3", "CT-C-I"}, false}}},
    TCatalogTop{"仪器仪表",
                {TKind{"三坐标测量机", {"Global7107", "Contura", "CMM-8106"}, false},
                 {"硬度计", {"HR-150A", "HB-3000", "HV-1000"}, false},
                 {"示波器", {"TDS2024", "DS1104", "MSO2024"}, false}}},
    TCatalogTop{"通用设备",
                {TKind{"风机", {"4-72-6C", "9-19-5A", "T35-11"}, false},
                 {"电焊机", {"NBC-350", "ZX7-400", "WSM-315"}, false},
                 {"空调机组", {"ZK-40", "LSQWRF-60", "ZK-25"}, false},
                 {"注塑机", {"HTF250X", "HTF160X", "MA1600"}, false}}},
};

inline constexpr std::array Manufacturers = {
    "沈阳机床厂",   "大连机床集团", "济南第二机床厂", "上海重型机器厂", "杭州制氧机厂",
    "太原重工",     "徐工集团",     "合力叉车",       "无锡压缩机厂",   "上海电机厂",
    "南京汽轮电机", "海天塑机",     "北京第一机床厂", "武汉重型机床",   "正泰电器",
    "西门子",       "ABB",          "施耐德电气",     "三菱电机",       "阿特拉斯·科普柯"};

struct TPartKind
{
    const char *name;
    const char *unit;
    // A printf-style pattern reading one long long: "62%02lld" with 5 gives "6205", "A-%lld0" with
    // 5 gives "A-50". The value passed must really be a long long for %lld to read it correctly.
    const char *modelPattern; // %lld is filled with a number
};
struct TPartTop
{
    const char *name;
    // Six slots, the count of 电气元件; a group such as 过滤器材 with three kinds leaves three entries
    // with null name, unit and pattern.
    std::array<TPartKind, 6> kinds; // unused trailing entries have a null name
};
// Ten part groups; as in Catalog, each element spells TPartTop so the element type can be deduced.
inline constexpr std::array PartCatalog = {
    TPartTop{"轴承",
             {TPartKind{"深沟球轴承", "套", "62%02lld"},
              {"圆锥滚子轴承", "套", "302%02lld"},
              {"调心滚子轴承", "套", "222%02lld"},
              {"推力球轴承", "套", "511%02lld"}}},
    TPartTop{"密封件",
             {TPartKind{"O型密封圈", "只", "φ%lld×3.1"},
              {"骨架油封", "只", "TC%lld×52×10"},
              {"机械密封", "套", "104-%lld"},
              {"密封垫片", "片", "DN%lld"}}},
    TPartTop{"传动件",
             {TPartKind{"三角带", "根", "A-%lld0"},
              {"同步带", "根", "%lld0-5M"},
              {"滚子链条", "米", "%lldA-1"},
              {"齿轮", "件", "m3 z%lld"},
              {"联轴器", "套", "LT%lld"}}},
    TPartTop{"电气元件",
             {TPartKind{"交流接触器", "只", "CJX2-%lld10"},
              {"中间继电器", "只", "MY%lldN"},
              {"断路器", "只", "DZ47-%lld"},
              {"熔断器", "只", "RT18-%lldA"},
              {"接近开关", "只", "LJ12A3-%lld-Z"},
              {"按钮开关", "只", "LA%lld"}}},
    TPartTop{"液压件",
             {TPartKind{"齿轮泵", "台", "CB-B%lld"},
              {"电磁换向阀", "只", "4WE%lldE"},
              {"溢流阀", "只", "DBDS%lld"},
              {"液压油缸", "台", "HOB%lld×100"},
              {"高压软管", "根", "DN%lld-1000"}}},
    TPartTop{"气动元件",
             {TPartKind{"气缸", "只", "SC%lld×100"},
              {"二位五通电磁阀", "只", "4V%lld0-08"},
              {"气源处理器", "套", "AC%lld000"},
              {"快速接头", "只", "PC%lld-02"}}},
    TPartTop{"紧固件",
             {TPartKind{"六角螺栓", "个", "M%lld×50"},
              {"六角螺母", "个", "M%lld"},
              {"平垫圈", "个", "%lld"},
              {"弹簧垫圈", "个", "%lld"}}},
    TPartTop{"润滑油品",
             {TPartKind{"抗磨液压油", "桶", "L-HM%lld"},
              {"工业齿轮油", "桶", "L-CKC%lld0"},
              {"锂基润滑脂", "公斤", "%lld#"},
              {"导轨油", "桶", "L-G%lld"}}},
    TPartTop{"过滤器材",
             {TPartKind{"液压滤芯", "只", "HX-%lld×10"},
              {"空气滤芯", "只", "K%lld26"},
              {"油水分离器", "只", "FS%lld"}}},
    TPartTop{"仪表",
             {TPartKind{"压力表", "只", "Y-%lld"},
              {"双金属温度计", "只", "WSS-%lld1"},
              {"电磁流量计", "台", "LDG-%lld"}}},
};
// Sixteen makers in one flat list, not grouped by part kind.
inline constexpr std::array PartMakers = {
    "哈尔滨轴承", "洛阳轴承", "瓦房店轴承", "SKF",           "NSK",    "宁波密封件",
    "正泰",       "德力西",   "施耐德",     "力士乐",        "亚德客", "SMC",
    "长城润滑油", "壳牌",     "黎明液压",   "上海自动化仪表"};
// Four of the six entries are 正常, so an even pick gives a normal part two times in three, and 停用
// or 待检 one time in six each.
inline constexpr std::array PartStatus = {"正常", "正常", "正常", "正常", "停用", "待检"};

inline constexpr std::array Troubles = {"主轴异响", "液压系统漏油", "电机过热",    "控制柜跳闸",
                                        "导轨磨损", "冷却泵不出水", "皮带断裂",    "润滑不良",
                                        "制动失灵", "限位开关失效", "变频器报警",  "压力不足",
                                        "温度过高", "振动过大",     "气缸动作缓慢"};
// Fifteen entries, as many as Troubles, and entry i reads as the remedy for trouble i (spindle
// noise, then a bearing change), so one index can serve both tables.
inline constexpr std::array RepairWork = {
    "更换轴承并调整间隙", "更换密封件, 补充液压油", "清理散热器, 更换风扇",
    "更换接触器",         "修复导轨, 重新刮研",     "更换冷却泵",
    "更换皮带",           "疏通润滑油路",           "调整制动器",
    "更换限位开关",       "复位并更换电容",         "检修溢流阀",
    "更换温控器",         "做动平衡校正",           "更换气缸密封圈"};
inline constexpr std::array RepairFirms = {"本厂机修车间", "本厂电修班", "设备制造厂",
                                           "市机电维修公司", "华东设备服务中心"};
inline constexpr std::array RepairClasses = {"小修", "中修", "大修", "项修"};
inline constexpr std::array CareNames = {"一级保养", "二级保养", "月度保养",
                                         "季度保养", "年度保养", "日常保养"};
inline constexpr std::array CareItems = {"清洁", "紧固",         "润滑",         "调整",
                                         "防腐", "检查电气线路", "检查安全装置", "更换滤芯"};
inline constexpr std::array OverhaulWork = {"更换主轴轴承", "大修液压系统",   "电气线路改造",
                                            "更换导轨镶条", "解体检修减速机", "更换电机",
                                            "检修制动系统", "清洗换油"};

// Spot-inspection items: item, standard, tool.
struct TDianItem
{
    const char *item;
    const char *standard;
    const char *tool;
};
// The length is written out: more than ten initializers fails to compile, while fewer would leave
// trailing entries with null item, standard and tool.
inline constexpr std::array<TDianItem, 10> DianItems = {
    TDianItem{"主轴温度", "≤60℃", "测温仪"}, {"润滑油位", "油标1/2~2/3", "目视"},
    {"液压压力", "4~6MPa", "压力表"},        {"电机电流", "≤额定值", "钳形表"},
    {"皮带张紧", "无松弛", "手感"},          {"运转声音", "无异响", "听"},
    {"冷却液位", "液位正常", "目视"},        {"安全防护装置", "完好有效", "目视"},
    {"地脚螺栓", "无松动", "扳手"},          {"气源压力", "0.5~0.7MPa", "压力表"}};
// The first six follow DianItems 0 to 5 in order, but entries 6 and 7 go with items 7 and 8, so
// pairing the two tables by a shared index holds only up to 5.
inline constexpr std::array Problems = {"温度偏高", "油位低于下限", "压力波动大", "电流超过额定值",
                                        "皮带松弛", "有异常声音",   "防护罩松脱", "螺栓松动"};

// 一般事故 takes two of the four entries, so an even pick yields it half the time and each of the
// other two a quarter of the time.
inline constexpr std::array AccidentClasses = {"一般事故", "一般事故", "较大事故", "重大事故"};
inline constexpr std::array AccidentKinds = {"责任事故", "设备事故", "自然事故"};
inline constexpr std::array AccidentBriefs = {"操作中设备突然停机, 主电机烧毁",
                                              "吊运过程中钢丝绳断股", "液压管路爆裂, 油液喷出",
                                              "超负荷运行导致主轴断裂", "雷击造成控制系统损坏"};

inline constexpr std::array OilPoints = {"主轴箱", "导轨", "减速机", "丝杠", "轴承座", "齿轮箱"};
inline constexpr std::array OilKinds = {"油杯滴油", "油枪注油", "油池浸油", "集中润滑"};
inline constexpr std::array OilNames = {"L-HM46抗磨液压油", "L-CKC220齿轮油", "3#锂基脂",
                                        "L-G68导轨油", "L-AN32机械油"};
// Three of the six states are 正常, so an even pick gives a normal lubrication state half the time.
inline constexpr std::array OilStates = {"正常", "正常", "正常", "油位偏低", "油质变差", "已换油"};

inline constexpr std::array CheckBodies = {"市特种设备检验研究院", "省特种设备检验院",
                                           "市锅炉压力容器检验所"};
// 合格 fills three of the five entries, so an even pick gives a plain pass 60 % of the time.
inline constexpr std::array CheckResults = {"合格", "合格", "合格", "基本合格", "复检合格"};
inline constexpr std::array CheckKinds = {"定期检验", "年度检查", "首次检验"};

inline constexpr std::array EventTexts = {"设备安装调试完成", "更换主电机",   "精度检测合格",
                                          "列入技改计划",     "完成大修验收", "移装至新厂房"};
inline constexpr std::array Accessories = {"随机工具箱", "专用扳手", "备用卡盘",
                                           "使用说明书", "防护罩",   "脚踏开关"};
inline constexpr std::array Lessees = {"宏达机械有限公司", "新华建筑工程公司", "东方物流公司",
                                       "恒通钢结构厂", "远航船舶修造厂"};
inline constexpr std::array MoveReasons = {"生产调整", "车间合并", "新生产线投产", "设备调剂",
                                           "厂房改造"};
inline constexpr std::array DiscardReasons = {"超过使用年限", "维修费用过高", "技术淘汰",
                                              "事故损坏"};

} // namespace Demo::Text
