#pragma once
// Layout boxes of user fields: which fields a box shows and where (boxfields), the named layouts
// of the equipment (equistyles), the drop-down lists of text fields (pickitems), and the store of
// one record's values in the bound table (equipmentsx, keyed by AssetId).

#include "Fields.h"

#include <QSize>
#include <QVariant>

struct RBoxField
{
    int Id = 0; // boxfields.Id; 0 for a field not yet stored in the box
    RField Field;
    int PosTop = 0;
    int PosLeft = 0;
    int LabelTop = 0;
    int LabelLeft = 0;
    QVariant Value; // null: no value
};
using RBoxFields = QList<RBoxField>;

// What the layout panel, the layout designer and the value store hand each other.
struct REditStyle
{
    int BoxId = 0;
    RBoxFields Fields;
    RBoxField KeyField; // its field name and value: AssetId and the equipment's id
};

struct RPickItem
{
    int Id = 0; // 0: new
    QString Label;
    QString Items; // one value per line
};
using RPickItems = QList<RPickItem>;

struct TEquiStyleData
{
    int Id = 0;
    QString Name;
    int BoxId = 0;
};

namespace BoxFields {
// Default positions of a field newly put into a box.
constexpr int NewPosition = 10;
// The size of a kind's input control on a layout (height 0: the control's own), the same in the
// designer as in the panel so what is arranged is what shows.
QSize ControlSize(int kind);
// The position of the field of that name (case-insensitive) in the list, -1 when none.
int IndexOf(const RBoxFields &fields, const QString &fldName);
const TTableDesc &Table();      // boxfields
const TTableDesc &PickTable();  // pickitems
const TTableDesc &StyleTable(); // equistyles
} // namespace BoxFields

// Box fields joined with their field definitions and pick lists.
class TBoxFieldSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TBoxFieldSet(QObject *parent = nullptr);

    // Every box's fields of the bound table, by box and then in the order they were stored.
    int Load(int tabId);
    // Shows only the fields of one box (or only its visible ones); a box id below 0 shows all.
    void Restrict(int boxId, bool visibleOnly);
    // The box's fields, each without a value.
    RBoxFields ReadBoxFields(int tabId, int boxId, bool visibleOnly);

    // Stores the box's field list: rows of fields no longer in it go, new entries get their ids
    // (written back), stored ones their positions. True when every statement changed its row;
    // otherwise nothing is kept.
    static bool SaveBoxFields(int boxId, RBoxFields &fields);

    // One record's values of the physical fields, keyed by the key field's column.
    static bool InsertValues(const QString &table, const RBoxFields &fields, const RBoxField &key);
    // False when no row has the key, or when there is no physical field to write.
    static bool UpdateValues(const QString &table, const RBoxFields &fields, const RBoxField &key);
    // The value bound for a field: null stays null; an empty value is an empty text for text and
    // memo fields and null for every other kind.
    static QVariant ParamValue(const RBoxField &field);

private:
    RBoxField rowField() const;
};

class TPickItemSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TPickItemSet(QObject *parent = nullptr)
        : TQuerySet(parent)
    {
    }
    static RPickItems ReadAll();
    // Replaces the stored lists by the given ones (new ones get their ids, written back). An
    // empty list is not saved. True when every statement changed its row; otherwise nothing is
    // kept.
    static bool SaveAll(RPickItems &items);
};

class TEquiStyleSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TEquiStyleSet(QObject *parent = nullptr)
        : TQuerySet(parent)
    {
    }
    static QList<TEquiStyleData> ReadAll();
    // A new style with an empty box of its own; fills Id and BoxId.
    static bool Add(TEquiStyleData &style);
    static bool Rename(const TEquiStyleData &style);
    // Removes the style with its box and the box's fields.
    static bool Delete(const TEquiStyleData &style);
};

// One equipment's extension row, with a field per user field of every box.
class TEquipmentxSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TEquipmentxSet(QObject *parent = nullptr);

    // The fixed fields and then the user fields of all boxes, as descriptors.
    const QList<TFieldDesc> &Descriptors() const { return m_descs; }
    bool Open(int assetId);
    // The style's box (the stored style's when BoxId is 0 or less) with this row's values.
    void ReadLayoutValues(REditStyle &style);
    // Updates the row, or inserts it when the equipment has none yet; an insert's error is
    // shown and answered with false.
    static bool SaveLayoutValues(const REditStyle &style);

private:
    QList<TFieldDesc> m_descs;
};
