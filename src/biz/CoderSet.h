#pragma once
// The numbering rules ("编号规则") behind the auto numbering of equipment codes: rules are
// grouped in segments (Kind); each item (Label) of a segment contributes its Code and, when it has
// a width (Digit), its next number. A code is one chosen item per segment, in segment order.

#include "FieldDesc.h"
#include "QuerySet.h"

namespace Codes {
constexpr int EditRight = 1;
constexpr int SettingsLayout = 131;
const TTableDesc &Table();
} // namespace Codes

class TCoderSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TCoderSet(QObject *parent = nullptr);

    TField *IdFld, *KindFld, *LabelFld, *CodeFld, *MaxIdFld, *DigitFld;
    TField *DeleIdFld; // a copy of Id that marks a live row; 0 marks a row for deletion

    // Every rule in Kind, Label order; only live rows show.
    int Load();
    // Marks the current row for deletion (it leaves the view).
    void MarkDelete();
    // The current rule's next number, left-padded to its width, and stored at once (a number is
    // consumed even when the code is not used). Empty for a rule without width. Throws
    // "编号越位" plus the number when it no longer fits.
    QString NextNumber();
    // Deletes the marked rows, inserts the new ones (ids above the stored maximum, written back)
    // and updates the others, in one transaction.
    void SaveAll();

    struct TSegment
    {
        QString kind;
        QList<int> itemIds; // in Label order
        QStringList labels;
    };
    // The segments in Kind order, each with its items.
    QList<TSegment> Segments();
    // The code of one chosen item per segment: each item's Code followed by its next number.
    QString MakeCode(const QList<int> &itemIds);
};
