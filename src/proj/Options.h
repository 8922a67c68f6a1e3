#pragma once
// Numbered option texts (table options): the configurable field labels from key 0 upwards and a
// few comma-separated pick lists (900-902). Texts are addressed by their key, so a key missing
// from the table cannot shift the labels that follow it.

#include "FieldDesc.h"
#include "QuerySet.h"

class TOptions : public TRecordSet
{
    Q_OBJECT
public:
    explicit TOptions(QObject *parent = nullptr);

    // The process-wide instance, created after connecting; null before.
    static TOptions *Instance();
    // Creates (or re-creates) the process-wide instance and reads the options.
    static TOptions &Create();
    // The option table's columns, keyed by the option's number.
    static const TTableDesc &Table();

    // The team-inspection lists.
    static constexpr int ShiftKey = 900;     // 班次
    static constexpr int ForemanKey = 901;   // 班长
    static constexpr int SuccessorKey = 902; // 接班人员

    TField *KeyField;
    TField *ListField;

    void Open();
    // The number of option rows (opening the set when needed).
    int Count();
    // Makes sure the options 0 to n-1 exist, adding each missing one with no text.
    void SetCount(int n);
    // The text of the option with that key; empty when there is none.
    QString OptionText(int key) const;
    // Changes the text in memory; an option not yet stored is added and stored by SaveOptions.
    void SetOptionText(int key, const QString &text);
    // Writes every option's text to its own key.
    void SaveOptions();

    // The stored text of a pick list, read afresh (another workstation may have changed it);
    // found tells whether exactly one row has that key.
    static QString ReadPickList(int key, bool *found = nullptr);
    // Stores the text (with a blank label), adding the option when it is missing, and keeps the
    // process-wide instance's row in step; true when one row was written.
    static bool WritePickList(int key, const QString &text);
};
