#pragma once
// User-defined fields. A field is a row of table fields and, when it is physical, a column of the
// table it is bound to (the equipment binding: table 1, equipmentsx). The column is added in the
// same transaction as the row and dropped with it; its name is always one we generate
// (fld<Id>), never text a user typed. Each field can also be seen as a TFieldDesc, so grids,
// editors, criteria and reports treat a user field like a built-in column.

#include "FieldDesc.h"
#include "QuerySet.h"

#include <QList>
#include <QString>

namespace Fields {
// The one binding the program uses.
constexpr int EquipmentTable = 1;
// Saved grid layout of the field list.
constexpr int FieldListLayout = 151;

// Field kinds (FldType), in the order of the kind drop-down.
enum TKind { NumberKind = 0, TextKind, DateKind, MemoKind, BooleanKind, IntegerKind };
constexpr int KindCount = 6;
// "数字型", "字符型", "日期型", "备注型", "布尔型", "整数型".
const QStringList &KindCaptions();
bool ValidKind(int kind);
// The column type the program adds for a kind on the engine; throws for an unknown kind.
QString ColumnType(TEngine engine, int kind);
// The value type of a kind; throws "dz: 不能识别的字段类型, 没有实现该字段应用." for an unknown
// one.
TFieldType DataType(int kind);
// Text fields are as long as their column (varchar(50)).
constexpr int TextSize = 50;

// A column name read back from table fields, checked before it goes into a statement: the
// program writes only its own names there (fld<Id> and the system fields), so anything else
// is refused rather than spliced into SQL.
const QString &CheckedColumn(const QString &name);

// The columns of table fields.
const TTableDesc &Table();
} // namespace Fields

struct RTable
{
    int Id = 0;
    QString Name;
};

struct RField
{
    int Id = 0;
    QString FldName;
    int FldType = 0;
    QString FldLabel;
    QString FldNote;
    int FldIndex = 0;
    bool IsSystem = false;
    bool IsPhysic = false;
    bool IsVisible = false;
    int PickId = 0;   // 0 or less: no pick list
    QString PickItem; // the pick list's items, one per line

    // A field as the user adds it: physical and visible, not a system field.
    static RField NewUserField();
    // The field as a column descriptor: column FldName, caption FldLabel, type by kind.
    TFieldDesc Descriptor() const;
};
using RFields = QList<RField>;

// The fields of one bound table, in display order, with a check mark per row for the layout
// designer's choice of fields (system fields always count as checked).
class TFieldSet : public TRecordSet
{
    Q_OBJECT
public:
    explicit TFieldSet(QObject *parent = nullptr);

    RTable Table;
    TField *IdFld;
    TField *FldNameFld;
    TField *CheckBoxFld; // "选择": √ for a checked row

    virtual void Load();

    RField AsData() const;
    void SetAsData(const RField &field);

    // Stores the field (a new one gets its id, index, name and column); true when its row was
    // written, the id then written back. The set follows the stored row.
    bool SaveField(RField &field);
    // Removes the field's row and, for a physical user field, its column. A system field is
    // refused ("系统字段不能删除").
    void DeleteField(const RField &field);
    void MoveUp(const RField &field);
    void MoveDown(const RField &field);
    // Adds the field under that name when no row has it.
    void EnsureSystemField(int kind, const QString &name, bool isPhysic, bool isVisible);

    bool RowChecked() const;
    void SetRowChecked(bool checked);
    RFields CheckedFields();
    void SetCheckedFields(const RFields &fields);

    // Every field as a column descriptor (system fields hidden).
    QList<TFieldDesc> Descriptors();

private:
    void move(const RField &field, int step);
    bool checked(int id, bool isSystem) const;
    QString m_checked; // ",3,,7,"
};

// The equipment binding: table 1, equipmentsx, and its system fields StyleId, StyleName, BoxId.
class TEquiFieldSet : public TFieldSet
{
    Q_OBJECT
public:
    explicit TEquiFieldSet(QObject *parent = nullptr);
    void Load() override;
};
