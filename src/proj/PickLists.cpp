#include "PickLists.h"

namespace {
const QString KeyName = QStringLiteral("Key");
}

TPickListSet::TPickListSet(QObject *parent)
    : TRecordSet(parent)
{
    KeyField = AddField(TFieldType::Integer, KeyName, -1, true, QString());
    LabelField = AddField(TFieldType::String, QStringLiteral("Label"), 50, true, QString());
    ListField = AddField(TFieldType::Memo, QStringLiteral("List"), -1, true, QString());
}

TPickListSet &TPickListSet::Instance()
{
    static TPickListSet *instance = [] {
        auto *set = new TPickListSet(&TDatabase::Instance());
        QObject::connect(&TDatabase::Instance(), &TDatabase::ConnectionChanged, set,
                         [set] { set->DataSet()->Close(); });
        return set;
    }();
    return *instance;
}

const QList<TPickListGroup> &TPickListSet::Groups()
{
    static const QList<TPickListGroup> groups{
        {QStringLiteral("设备台账"),
         {{101, QStringLiteral("资金来源")},
          {122, QStringLiteral("ABC分类")},
          {102, QStringLiteral("验收状态")},
          {103, QStringLiteral("文档类别")},
          {108, QStringLiteral("附件分类")},
          {104, QStringLiteral("维修类别")},
          {105, QStringLiteral("维修厂家")},
          {110, QStringLiteral("事故级别")},
          {111, QStringLiteral("事故性质")}}},
        {QStringLiteral("特种设备"),
         {{123, QStringLiteral("定检类别")},
          {124, QStringLiteral("检定单位")},
          {125, QStringLiteral("检定结论")},
          {126, QStringLiteral("检定员")}}},
        {QStringLiteral("备件"),
         {{107, QStringLiteral("备件状态")},
          {109, QStringLiteral("备件分类")},
          {116, QStringLiteral("申购类别")}}},
        {QStringLiteral("公共"),
         {{106, QStringLiteral("计量单位")}, {114, QStringLiteral("职工")}}},
    };
    return groups;
}

QStringList TPickListSet::SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normal.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString TPickListSet::JoinLines(const QStringList &items)
{
    return items.join(QLatin1String("\r\n"));
}

void TPickListSet::Open()
{
    OpenSql(QStringLiteral("select * from options order by Key"));
}

int TPickListSet::Count()
{
    if (!Active())
        Open();
    return RecordCount();
}

void TPickListSet::SetCount(int n)
{
    Count();
    for (int key = 0; key < n; ++key) {
        if (DataSet()->Locate(KeyName, key))
            continue;
        Db().ExecSQL(QStringLiteral("insert into options(Key, List) values (:Key, :List)"),
                     {DBParam(KeyName, key), DBParam(QStringLiteral("List"), QVariant())});
        MirrorAppend({{KeyName, key}});
    }
}

QString TPickListSet::ReadPickList(int key, bool *found)
{
    auto q = TDatabase::Instance().CreateCommand(
        QStringLiteral("select Key, Label, List from options where Key=:Key"));
    q->Bind(KeyName, key);
    q->Exec();
    QString text;
    int rows = 0;
    while (q->Next()) {
        if (rows++ == 0 && !q->IsNull(2))
            text = q->Value(2).toString();
    }
    if (found)
        *found = rows == 1;
    return text;
}

bool TPickListSet::WritePickList(int key, const QString &text)
{
    TDatabase &db = TDatabase::Instance();
    const TDBParameters params{DBParam(QStringLiteral("Label"), QStringLiteral(" ")),
                               DBParam(QStringLiteral("List"), text), DBParam(KeyName, key)};
    int rows = db.ExecSQL(
        QStringLiteral("update options set Label=:Label, List=:List where Key=:Key"), params);
    if (rows == 0)
        rows = db.ExecSQL(
            QStringLiteral("insert into options(Label, List, Key)values(:Label, :List, :Key)"),
            params);
    return rows == 1;
}
