#pragma once
// TAcsStatFrm "附件统计": the accessories of a selection of equipment counted by name, model,
// origin or the free texts, as a pie and as a list with the free numbers summed; the list prints
// with report group 107 and keeps its grid layout under id 108.

#include "CustomStatFrm.h"

#include <memory>

class TAccessoriesWhere;
class TAcsCountSet;
class TAssetSet;

class TAcsStatFrm : public TCustomStatFrm
{
    Q_OBJECT
public:
    static constexpr int ReportGroupId = 107;
    static constexpr int GridLayoutId = 108;
    static constexpr int StatRight = 109;

    explicit TAcsStatFrm(QWidget *parent = nullptr);
    ~TAcsStatFrm() override;

    // Counts the accessories of the equipment the selection's criteria and restriction let
    // through and shows the first grouping.
    void Open(const TAssetSet &selection);
    // A new window over the selection, shown in the workspace.
    static TAcsStatFrm *Execute(const TAssetSet &selection, QWidget *parent = nullptr);
    // A new window over the accessories an accessory list's criteria select.
    static TAcsStatFrm *Execute(const TAccessoriesWhere &accessories, QWidget *parent = nullptr);

    TAcsCountSet *Counts() const { return m_counts; }
    int ReportGroup() const override { return ReportGroupId; }

private:
    class TSource;
    TAcsCountSet *m_counts;
    std::unique_ptr<TSource> m_source;
};
