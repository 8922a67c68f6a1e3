#pragma once
// The equipment register's commands: the rights, the operator's code prefix and the standard
// confirmation in front of the equipment set's save, delete and print.

#include "Assets.h"

#include <functional>
#include <memory>

class TDataSet;

namespace AssetRights {
constexpr int CatalogSettings = 199;
constexpr int Add = 118;
constexpr int Modify = 119;
constexpr int Delete = 120;
constexpr int Import = 121;
constexpr int Print = 159;
constexpr int LayoutDesign = 216;
constexpr int PrintReportGroup = 141;
} // namespace AssetRights

class TAsset
{
public:
    static bool Read(int id, TAssetData &data);
    // Requires 119 for a stored equipment, 118 for a new one; a catalog or department id of 0 or
    // less is stored as none; a code outside the operator's prefix is refused with
    // "\r\n编码不符合要求.\t". A new equipment is stamped with the operator and the server time
    // (Addman, AddTime). True when saved (the id of a new one written back).
    static bool Save(TAssetData &data);
    // Requires 120 and asks "\r\n确定要删除记录吗?\t"; then the delete cascade.
    static bool Delete(int id);
    // Requires 159 and prints the equipment with report group 141 through the print hook.
    static void Print(int id);
    static int Navigate(int id, int direction) { return Assets::Navigate(id, direction); }

    // Whether the code keeps to the operator's prefix (compared case-sensitively from the start;
    // an empty code does not when there is a prefix).
    static bool CodeAllowed(const QString &code);

    static void CanSetCatalog();
    static void CanAdd();
    // With the message: a refusal ends the command; without: just the answer.
    static bool CanModify(bool showMessage = true);
    static void CanDelete();
    static bool CanDesignLayout();

    // Prints data sets with a report group; installed by the windows layer.
    using TPrintHook = std::function<void(const QList<TDataSet *> &, int reportGroup)>;
    static TPrintHook &PrintHook();
};
