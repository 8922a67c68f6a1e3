#pragma once
// The small reference lists of the equipment register — the flags ("设备标识") and the states
// ("设备状态") — as one set driven by a descriptor: loaded whole, edited in memory, saved whole
// (new rows get ids above the stored maximum, rows gone from the list are deleted), with a
// "选择" check column for the pickers that holds the checked ids as ",<id>," text.

#include "FieldDesc.h"
#include "QuerySet.h"

#include <functional>

struct TRefListDesc
{
    TTableDesc table;
    QString nameColumn;
    // Before the rows no longer listed are deleted (keptIds: "-1,3,7"): refuse with EUserError
    // what must not go.
    std::function<void(TDatabase &db, const QString &keptIds)> beforeDelete;
};

class TRefListSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TRefListSet(const TRefListDesc &desc, QObject *parent = nullptr);

    const TRefListDesc &Desc() const { return m_desc; }
    TField *CheckBoxFld; // "选择": "√" for a checked row

    // Every row, in id order; the check column follows the checked ids.
    int Load();
    // The set's rows as records, in the set's order (pending edits posted first).
    QList<TRecord> Records();
    // Stores the list in one transaction: each row updated, or inserted above the stored maximum
    // (the id written back), then every stored row no longer listed deleted. Throws EUserError
    // with "\r\n数据保存失败" when a statement did not change one row, or the descriptor's
    // refusal; nothing is kept then.
    void SaveAll(QList<TRecord> &rows);
    static QString SaveFailedMessage() { return QStringLiteral("\r\n数据保存失败"); }
    // (Id as text, name) per row, for the statistics.
    QList<QPair<QString, QString>> ListPairs();

    // ---- the pickers' check column
    void ShowCheckBox(bool show);
    void SetCheckedIds(const QList<int> &ids);
    // Checks the rows whose name is one of these.
    void CheckByNames(const QStringList &names);
    bool RowChecked() const;
    // Toggles the current row.
    void ToggleChecked();
    // The checked rows, in the set's order.
    QList<TRecord> Checkeds();

private:
    void paintChecks();

    const TRefListDesc &m_desc;
    QString m_checked; // ",3,,7,"
};

namespace Equikinds {
constexpr int EditRight = 1;
constexpr int EditorLayout = 188;
constexpr int PickerLayout = 199;
const TRefListDesc &List();
} // namespace Equikinds

namespace EquiStatus {
constexpr int EditRight = 1;
constexpr int EditorLayout = 132;
constexpr int PickerLayout = 152;
const TRefListDesc &List();
} // namespace EquiStatus

class TEquikindSet : public TRefListSet
{
    Q_OBJECT
public:
    explicit TEquikindSet(QObject *parent = nullptr)
        : TRefListSet(Equikinds::List(), parent)
    {
    }
};

class TEquiStatusSet : public TRefListSet
{
    Q_OBJECT
public:
    explicit TEquiStatusSet(QObject *parent = nullptr)
        : TRefListSet(EquiStatus::List(), parent)
    {
    }
};
