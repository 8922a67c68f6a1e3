#pragma once
// Fills of the shared pick combo boxes: fixed code lists used by the editors and list windows of
// the maintenance and store modules, and the shared pick lists of the settings (shift, monitor,
// successor). Each fill replaces the items and leaves nothing chosen; TdzComboBox::Code() then
// reads the chosen code (null for none) and SetCode() chooses by code.

#include <QStringList>
#include <functional>

class QWidget;
class TdzComboBox;

// 0 "点检问题", 1 "定期保养", 2 "检修计划", 3 "临修申请", 4 "事故维修", 5 "其他维修"
void FillRepairSources(TdzComboBox *combo);
// 1 "增加", -1 "减少"
void FillStockDirection(TdzComboBox *combo);
// 0 "申请中", 1 "已审核", 2 "已批准", 3 "维修中", 4 "已完工", 5 "未维修"
void FillRequestStates(TdzComboBox *combo);
// purchase application progress: 1 "申购中", 2 "已完成", 3 "超额入库"
void FillPurchaseProgress(TdzComboBox *combo);
// outbound and use progress: 1 "领料中", 2 "已领完", 3 "超额出库"
void FillOutProgress(TdzComboBox *combo);
// 1 "低于下限", 2 "低于下限(含在途)", 3 "所有在途申购", 0 "不限"
void FillStockWarning(TdzComboBox *combo);

// The items of a key-value entry, one per line (fund sources 101, acceptance 102, operators 114,
// ABC classes 122); the box is editable, so text outside the list can be typed.
void FillKeyValueList(TdzComboBox *combo, int key);

// The shared pick lists kept by the settings.
enum TPickListNo { plShift = 900, plMonitor = 901, plSuccessor = 902 };
// The items of a pick list (texts, no codes); empty until the settings provide the store.
void FillPickList(TdzComboBox *combo, int listNo);
// Opens the list-item editor "选项" on the pick list, stores the edited items under the same
// number and fills the combo again, keeping its text. False when cancelled or unavailable.
bool EditPickList(TdzComboBox *combo, int listNo, QWidget *parent = nullptr);

// Where the pick lists come from. Items reads the settings' option rows (TOptions) unless
// replaced; Edit is installed by the module that owns the list-item editor.
namespace PickListHooks {
// The items stored under a list number.
extern std::function<QStringList(int listNo)> Items;
// Edits a list's items with the list-item editor and stores them; false when cancelled.
extern std::function<bool(int listNo, QWidget *parent)> Edit;
} // namespace PickListHooks
