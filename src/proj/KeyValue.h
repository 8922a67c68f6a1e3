#pragma once
// Numbered settings of the whole installation (table keyvalue): each entry has an integer, a text,
// a float and a flag column. The instance holds every row; reading an entry that does not exist
// creates it, and writing one value through the instance rewrites the whole entry (the other
// columns go back to empty, 0 and true/false as each writer says). The class-level operations
// touch a single column and leave the rest alone.

#include "FieldDesc.h"
#include "QuerySet.h"

class TKeyValue2 : public TRecordSet
{
    Q_OBJECT
public:
    explicit TKeyValue2(QObject *parent = nullptr);

    // The process-wide instance; it opens on first use and closes when the connection changes.
    static TKeyValue2 &Instance();
    // The entry table's columns, keyed by the entry's number.
    static const TTableDesc &Table();

    TField *KeyIdField;
    TField *VintField;
    TField *VstrField;
    TField *VfloatField;
    TField *VboolField;

    // Known entries.
    static constexpr int FeedbackPromptKey = 0;
    static constexpr int DailyTipPromptKey = 1;
    static constexpr int GetStartPromptKey = 2;
    static constexpr int StartWindowKey = 129; // 0 the desktop after login, else the equipment list

    // (Re)reads every row.
    void Open();

    // Null reads as 0, empty text and false.
    int ReadInt(int key);
    QString ReadStr(int key);
    bool ReadBool(int key);
    // Vint = value, Vstr empty, Vfloat 0, Vbool true.
    void WriteInt(int key, int value);
    // Vstr = text, Vint 0, Vfloat 0, Vbool true.
    void WriteStr(int key, const QString &text);
    // Vbool = value, Vstr empty, Vint 0, Vfloat 0.
    void WriteBool(int key, bool value);

    bool FeedbackPrompt() { return ReadBool(FeedbackPromptKey); }
    void SetFeedbackPrompt(bool value) { WriteBool(FeedbackPromptKey, value); }
    bool DailyTipPrompt() { return ReadBool(DailyTipPromptKey); }
    void SetDailyTipPrompt(bool value) { WriteBool(DailyTipPromptKey, value); }
    bool GetStartPrompt() { return ReadBool(GetStartPromptKey); }
    void SetGetStartPrompt(bool value) { WriteBool(GetStartPromptKey, value); }

    // Class-level: one column only, straight against the table.
    // Vint of the entry, or the default when there is no row (a null Vint gives 0).
    static int ReadIntDefault(int key, int defaultValue);
    // Vstr of the entry, or the default when it is empty or missing.
    static QString ReadStrDefault(int key, const QString &defaultValue);
    // Update the one column, or insert the entry with it; true when one row was written.
    static bool WriteIntOnly(int key, int value);
    static bool WriteStrOnly(int key, const QString &text);

private:
    // Moves to the entry, creating its row first when it is missing.
    void locate(int key);
    void writeEntry(int key, const QString &vstr, int vint, double vfloat, bool vbool);
};
