#pragma once
// The captions of the generic built-in fields of several modules ("字符型1" of the equipment
// register, the spare parts' brand, the spot inspection's item), kept as numbered options. They
// are read into the program-wide label texts at start and after every save; descriptors with a
// labelKey (the option number) show them.

#include <QList>
#include <QString>

// One label as the label window edits it.
struct TLabelDef
{
    int Number = 0;   // option number
    QString Value;    // the stored label
    QString NewValue; // the edited label
    QString Caption;  // the generic name shown beside the edit
};

struct TLabelGroup
{
    QString Caption;
    QList<TLabelDef> Labels; // Value and NewValue hold the default text
};

namespace FieldLabels {
// "设备台账", "备件", "附件", "日常点检" with their labels and default texts.
const QList<TLabelGroup> &Groups();
// The groups with every label's stored text (its default when none is stored).
QList<TLabelGroup> Read();
// Writes every label's NewValue to its option, saves the options and reloads the texts.
void Save(const QList<TLabelGroup> &groups);
// Reads the options into the label texts and installs them as the descriptors' label source.
void Load();
// The label text of an option number: the loaded text, else its default; empty for a number
// that is no label.
QString Text(int number);
// Whether the label still reads its user field's generic name ("字符型7", "数字型1"): a field
// nobody named, which grids leave out.
bool Unnamed(int number);
} // namespace FieldLabels
