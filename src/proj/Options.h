#pragma once
// Numbered option texts (table options): the configurable field labels from key 0 upwards and a
// few comma-separated pick lists (900-902). Texts are addressed by their key, so a key missing
// from the table cannot shift the labels that follow it.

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

    TField *KeyField;
    TField *ListField;

    void Open();
    // The text of the option with that key; empty when there is none.
    QString OptionText(int key) const;
    // Changes the text in memory; an option not yet stored is added and stored by SaveOptions.
    void SetOptionText(int key, const QString &text);
    // Writes every option's text to its own key.
    void SaveOptions();
};
