#include "AcsStatFrm.h"
#include "AssetImporter.h"
#include "Attachments.h"
#include "DataImportFrm.h"
#include "Facade.h"
#include "Importer.h"
#include "Modules.h"
#include "a.h"
#include "equipment/AccessoryListFrm.h"

// The data import: the import wizard over a workbook for the equipment register and the parts.
// The wizard checks the importer's right (121 for equipment, 151 for parts) before it opens.
// The accessory list's statistics (above the forms) are installed here too.
void RegisterImport(TMain &main)
{
    TAccessoryListFrm::StatHook() = [](const TAccessoriesWhere &where, QWidget *) {
        TAcsStatFrm::Execute(where, TaFrm::MainWindow());
    };
    main.ImportAssets = [](QWidget *parent) {
        TAssetImporter importer;
        return TDataImportFrm::Execute(importer, parent);
    };
    main.ImportParts = [](QWidget *parent) {
        TImporter importer;
        return TDataImportFrm::Execute(importer, parent);
    };
}
