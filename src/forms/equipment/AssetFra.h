#pragma once
// The dossier frame "详情栏" of the equipment list: everything recorded about the selected
// equipment, in three tabs ("资料", "变更", "维护") of sections. Each module adds its sections;
// a section's view is made on first use and shown the equipment again only when it changed
// since the section was last displayed.

#include "Assets.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QStackedWidget;
class QTabWidget;

struct TAssetSection
{
    QString tab;     // "资料", "变更" or "维护"
    QString caption; // "图片"
    int order = 0;
    std::function<QWidget *(QWidget *parent)> create;
    // Shows the equipment in the section's view.
    std::function<void(QWidget *view, const TAssetData &asset)> show;
};

class TAssetFra : public QWidget
{
    Q_OBJECT
public:
    explicit TAssetFra(QWidget *parent = nullptr);
    ~TAssetFra() override;

    // The sections of the modules; "基本" is the frame's own.
    static void RegisterSection(const TAssetSection &section);
    static QStringList Tabs() { return {QStringLiteral("资料"), QStringLiteral("变更"), QStringLiteral("维护")}; }

    // The equipment shown (Id 0: none, "没有设备选中."). Renewed: the same equipment changed
    // (its card saved it), so every section shows it afresh when next displayed.
    void SetAsset(const TAssetData &asset, bool renewed = false);
    const TAssetData &Asset() const { return m_asset; }
    // Shows a section by caption; false when no section has it.
    bool ShowSection(const QString &caption);
    QWidget *SectionView(const QString &caption) const;

    QTabWidget *Tabs1;
    QLabel *lblNone1; // "没有设备选中."

private:
    struct TShown
    {
        TAssetSection section;
        QWidget *view = nullptr;
        QWidget *host = nullptr; // the scroll area around the view
        int shownId = -1; // the equipment it last showed
    };
    void showCurrent(int tab);

    TAssetData m_asset;
    QList<QListWidget *> m_lists;
    QList<QStackedWidget *> m_stacks;
    QList<QList<TShown>> m_sections; // per tab
    QStackedWidget *m_pages;
};
