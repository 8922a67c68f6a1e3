/*
 * Fills TdzComboBox items from fixed code lists and from stored pick lists. The fixed lists go
 * through fill(), which pairs each text with its code. Pick lists come through the replaceable
 * PickListHooks, so other modules can supply the store and the editor.
 */
#include "PickCombos.h"

#include "KeyValue.h"
#include "dzLib.h"

#include "Options.h"
#include "dzComboBox.h"

#include <utility>

namespace PickListHooks {
std::function<QStringList(int listNo)> Items = [](int listNo) {
    // The stored comma text is split into one item per entry.
    return CommaTextToList(TOptions::ReadPickList(listNo));
};
// Empty by default, so EditPickList() returns false until a module installs an editor.
std::function<bool(int listNo, QWidget *parent)> Edit;
} // namespace PickListHooks

namespace {
void fill(TdzComboBox *combo, std::initializer_list<std::pair<int, const char16_t *>> items)
{
    combo->clear();
    for (const auto &[code, text] : items)
        combo->AddItem(QString::fromUtf16(text), code);
    // Nothing is chosen after a fill, so the box shows no choice until the user or SetCode() picks
    // one.
    combo->setCurrentIndex(-1);
}
} // namespace

void FillRepairSources(TdzComboBox *combo)
{
    fill(combo, {{0, u"点检问题"},
                 {1, u"定期保养"},
                 {2, u"检修计划"},
                 {3, u"临修申请"},
                 {4, u"事故维修"},
                 {5, u"其他维修"}});
}

void FillStockDirection(TdzComboBox *combo)
{
    fill(combo, {{1, u"增加"}, {-1, u"减少"}});
}

void FillRequestStates(TdzComboBox *combo)
{
    fill(combo, {{0, u"申请中"},
                 {1, u"已审核"},
                 {2, u"已批准"},
                 {3, u"维修中"},
                 {4, u"已完工"},
                 {5, u"未维修"}});
}

void FillPurchaseProgress(TdzComboBox *combo)
{
    fill(combo, {{1, u"申购中"}, {2, u"已完成"}, {3, u"超额入库"}});
}

void FillOutProgress(TdzComboBox *combo)
{
    fill(combo, {{1, u"领料中"}, {2, u"已领完"}, {3, u"超额出库"}});
}

void FillStockWarning(TdzComboBox *combo)
{
    fill(combo, {{1, u"低于下限"}, {2, u"低于下限(含在途)"}, {3, u"所有在途申购"}, {0, u"不限"}});
}

void FillPickList(TdzComboBox *combo, int listNo)
{
    combo->SetItems(PickListHooks::Items ? PickListHooks::Items(listNo) : QStringList());
}

bool EditPickList(TdzComboBox *combo, int listNo, QWidget *parent)
{
    if (!PickListHooks::Edit || !PickListHooks::Edit(listNo, parent ? parent : combo->window()))
        return false;
    // The refill clears the items, so the text is saved here and put back afterwards.
    const QString text = combo->Text();
    FillPickList(combo, listNo);
    combo->SetText(text);
    return true;
}

void FillKeyValueList(TdzComboBox *combo, int key)
{
    combo->setEditable(true);
    // A key with no entry reads as an empty string and gives no items; blank lines are skipped.
    combo->SetItems(TKeyValue2::ReadStrDefault(key, QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}
