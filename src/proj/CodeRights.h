#pragma once
// The per-operator data restrictions ("高级权限"): which equipment an operator may edit (a code
// rule), which departments' equipment it may see, and which equipment facts stay hidden from it.
// The equipment sets copy the current operator's restriction when they are created.

#include "DeptData.h"
#include "QuerySet.h"

#include <optional>

namespace dzProj {
class TOperator;
}

struct TCodeRightData
{
    QString LoginId;
    bool IsFree = false; // not restricted
    QString Prefix;      // the equipment-code rule
    // Code-range rules that the restriction window neither shows nor stores.
    QString Postfix;
    int BeginInt = 0;
    int EndInt = 0;
    int Digit = 0;
    TDeptDataList Depts;         // only equipment of these departments may be seen
    bool ValueVisible = false;   // 设备原值
    bool PartnoVisible = false;  // 型号规格(默认)
    bool FactoryVisible = false; // 制造厂家(默认)
    bool DayEdit = false;        // 用户只能修改当天的设备
    bool ChangeHint = false;     // 启动时提示待批的设备变更申请
    QString Notes;
};
using TCodeRightList = QList<TCodeRightData>;

// Reads and saves the restrictions of all operators.
class TCodeRightSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TCodeRightSet(QObject *parent = nullptr);

    TField *LoginIdFld, *IsFreeFld, *PrefixFld, *PostfixFld, *BeginIntFld, *EndIntFld, *DigitFld,
        *DeptSqlFld, *ValueVisibleFld, *PartnoVisibleFld, *FactoryVisibleFld, *DayEditFld,
        *ChangeHintFld, *NotesFld;

    // One record per operator other than "sa", in table order: unrestricted columns empty and
    // every flag off unless a stored restriction fills it, with its departments.
    static TCodeRightList LoadAll();
    // The record of that operator alone, as LoadAll would give it; none for "sa" or an unknown
    // login.
    static std::optional<TCodeRightData> LoadOne(const QString &loginId);
    // Replaces every stored restriction by these, in one transaction; on an error nothing is
    // changed and the error is raised again.
    static void SaveAll(const TCodeRightList &rights);
};

class TWhereBuilder;

// The restriction's conditions on an equipment query whose equipment carries the alias ("e"):
// with a prefix, only equipment whose code is empty or starts with it; with departments, only
// equipment used by one of them or by a department below one. Every value is bound and LIKE
// wildcards in the prefix or a department code are plain text.
void AddCodeRightConditions(TWhereBuilder &where, const TCodeRightData &right,
                            const QString &assetAlias = QStringLiteral("e"));
// The names under which a statement's source reads the equipment register, in order:
// "accidents a left join equipments e on a.AssetId=e.Id" gives "e", a source that names the
// table without an alias gives "equipments". Other tables whose names begin alike
// (equipmentsx) are not the register.
QStringList EquipmentAliases(const QString &from);
// The restriction's conditions on every equipment the source joins. This is how a list of
// equipment rows is restricted: by what it reads from, so no list needs to remember it. A row
// that the source joins to no equipment passes only while the restriction sets no condition.
// The current operator's restriction unless another is given (a set's copy).
void AddSourceRestriction(TWhereBuilder &where, const QString &from, const TCodeRightData &right);
void AddSourceRestriction(TWhereBuilder &where, const QString &from);
// Whether an equipment code keeps to the restriction's prefix (refused on save with
// CodeRefusedMessage()).
bool CodeRightAllows(const TCodeRightData &right, const QString &code);
inline QString CodeRefusedMessage()
{
    return QStringLiteral("\r\n编码不符合要求.\t");
}

// The current operator's restriction, held from the login on.
TCodeRightData &CurrentCodeRight();
// After a login: the restriction stored for the operator, or, when none is, one where "sa" is
// free and sees everything and anyone else is restricted and sees nothing.
void PrepareCodeRight(const dzProj::TOperator &op);
