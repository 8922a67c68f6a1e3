#pragma once
// TImporter: the parts import. Rows read from a workbook into an empty part set become new parts
// in one transaction, each part's category found by its name (a name no category has leaves the
// part unclassified, as the confirmation page says). A part needs its number and name, and a
// number that a part already has, or that an earlier row of the file has, is refused.

#include "DataImporter.h"

#include <memory>

class TPartSet;

class TImporter : public TDataImporter
{
public:
    TImporter();
    ~TImporter() override;

    TPartSet *Staging() const { return m_staging.get(); }
    TDataSet *StagingRows() const override;
    int Right() const override;
    int LayoutId() const override;
    QString TemplateName() const override { return QStringLiteral("parts.xlsx"); }

protected:
    QStringList Columns() const override;
    QStringList RequiredColumns() const override;
    QString CodeColumn() const override { return QStringLiteral("Code"); }
    QList<TNameLookup> Lookups() const override;
    const TTableDesc &Table() const override;
    TRecord Prepared(const TRecord &row) const override;

private:
    std::unique_ptr<TPartSet> m_staging;
};
