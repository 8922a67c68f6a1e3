#pragma once
// The sections of the equipment dossier: a row of command buttons above the section's rows (a
// grid with its saved layout, or the photos' thumbnails). The equipment's own attachments — its
// photos, documents, accessories, fitted parts and events — act through the same commands as
// their windows; a module adds its section of the equipment's records with GridSection.

#include "AssetFra.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class TDataSet;
class TdzGridcx;

class TAssetSectionView : public QWidget
{
    Q_OBJECT
public:
    explicit TAssetSectionView(QWidget *parent = nullptr);

    // A command button; a refused right or a refusal with a sentence ends the command quietly
    // (the message is shown).
    QPushButton *AddCommand(const QString &caption, const char *objectName, std::function<void()> run);
    // The rows under the buttons: a grid of the data set with its saved layout (a double click
    // runs onDoubleClick when given), or any widget.
    TdzGridcx *SetGrid(TDataSet *dataSet, int layoutId, std::function<void()> onDoubleClick = {});
    void SetContent(QWidget *content);
    TdzGridcx *Grid() const { return m_grid; }
    // What the section reads its rows with (a module's set), made once with the view.
    QObject *Rows() const { return m_rows; }
    void SetRows(QObject *rows) { m_rows = rows; }
    // The equipment shown.
    const TAssetData &Asset() const { return m_asset; }
    void SetAsset(const TAssetData &asset) { m_asset = asset; }

private:
    QHBoxLayout *m_buttons;
    TdzGridcx *m_grid = nullptr;
    QObject *m_rows = nullptr;
    TAssetData m_asset;
};

namespace AssetSections {
// One command of a grid section: its caption, and what it does with the equipment and the
// section's rows.
struct TCommand
{
    QString caption;
    const char *objectName;
    std::function<void(TAssetSectionView &view)> run;
};

// A section listing the equipment's records of a module: create makes what reads the rows (a
// module's set, owned by the view), open reads the equipment's rows with it and gives their data
// set (each time the frame shows another equipment); the commands sit above the grid and a
// double click runs the first of them.
TAssetSection GridSection(const QString &tab, const QString &caption, int order, int layoutId,
                          std::function<QObject *(QObject *owner)> create,
                          std::function<TDataSet *(QObject *rows, int assetId)> open,
                          QList<TCommand> commands);

// The photos, documents, accessories, fitted parts and events of "资料".
void RegisterAttachments();
} // namespace AssetSections
