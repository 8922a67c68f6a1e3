#pragma once
// Pick lists. The drop-downs of the equipment, parts and special-equipment windows read their
// items from key-value entries 101-126 (one item per line), grouped below as the pick-list editor
// shows them; the team-inspection drop-downs keep comma texts in options 900-902. TPickListSet
// holds the options rows and counts them.

#include "QuerySet.h"

struct TPickListEntry
{
    int KeyId;
    QString Caption;
};

struct TPickListGroup
{
    QString Caption;
    QList<TPickListEntry> Lists;
};

class TPickListSet : public TRecordSet
{
    Q_OBJECT
public:
    explicit TPickListSet(QObject *parent = nullptr);

    // The process-wide instance; closes when the connection changes.
    static TPickListSet &Instance();

    // The key-value pick lists by group, in the editor's order.
    static const QList<TPickListGroup> &Groups();

    // The team-inspection lists in options.
    static constexpr int ShiftKey = 900;     // 班次
    static constexpr int ForemanKey = 901;   // 班长
    static constexpr int SuccessorKey = 902; // 接班人员

    // The items of a list text, one per line ("\r\n" or "\n"; a final line break ends the last
    // item rather than starting an empty one), and the text of items.
    static QStringList SplitLines(const QString &text);
    static QString JoinLines(const QStringList &items);

    TField *KeyField;
    TField *LabelField;
    TField *ListField;

    void Open();
    // The number of option rows (opening the set when needed).
    int Count();
    // Makes sure the options 0 to n-1 exist, adding each missing one with no text.
    void SetCount(int n);

    // The option's text; found tells whether exactly one row has that key.
    static QString ReadPickList(int key, bool *found = nullptr);
    // Stores the text (with a blank label), adding the option when it is missing; true when one
    // row was written.
    static bool WritePickList(int key, const QString &text);
};
