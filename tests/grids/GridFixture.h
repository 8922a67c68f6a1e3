#pragma once
// Small in-memory lists for the grid tests, the operator's rights, and a way to answer the next
// modal dialog a command opens.

#include "DataSet.h"
#include "TestOperator.h"
#include "dzDBGrids.h"
#include "dzProj.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace GridFixture {

struct TRow
{
    int Id;
    QString Code;
    QString Name;
    double Price;
    int Qty;
};

// Id, Code, Name, Price, Qty (all visible), a memo Note and a calculated Total.
inline std::unique_ptr<TDataSet> MakeSet(const QList<TRow> &rows)
{
    auto ds = std::make_unique<TDataSet>();
    ds->AddField(TFieldType::Integer, QStringLiteral("Id"), -1, true, QStringLiteral("编号"));
    ds->AddField(TFieldType::String, QStringLiteral("Code"), 20, true, QStringLiteral("代码"));
    ds->AddField(TFieldType::String, QStringLiteral("Name"), 40, true, QStringLiteral("名称"));
    ds->AddField(TFieldType::Float, QStringLiteral("Price"), -1, true, QStringLiteral("单价"));
    ds->AddField(TFieldType::Integer, QStringLiteral("Qty"), -1, true, QStringLiteral("数量"));
    ds->AddField(TFieldType::Memo, QStringLiteral("Note"), -1, false, QStringLiteral("备注"));
    ds->AddField(TFieldType::Float, QStringLiteral("Total"), -1, false, QStringLiteral("金额"),
                 TFieldKind::Calculated);
    ds->OnCalcFields = [](TDataSet &set) {
        set.FieldByName(QStringLiteral("Total"))
            ->SetAsFloat(set.FieldByName(QStringLiteral("Price"))->AsFloat() *
                         set.FieldByName(QStringLiteral("Qty"))->AsInteger());
    };
    ds->CreateTable();
    for (const TRow &r : rows) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(r.Id);
        ds->FieldByName(QStringLiteral("Code"))->SetAsString(r.Code);
        ds->FieldByName(QStringLiteral("Name"))->SetAsString(r.Name);
        ds->FieldByName(QStringLiteral("Price"))->SetAsFloat(r.Price);
        ds->FieldByName(QStringLiteral("Qty"))->SetAsInteger(r.Qty);
        ds->Post();
    }
    ds->First();
    return ds;
}

inline std::unique_ptr<TDataSet> MakeStandardSet()
{
    return MakeSet({{1, QStringLiteral("A-01"), QStringLiteral("数控车床"), 12.5, 3},
                    {2, QStringLiteral("b-02"), QStringLiteral("Pump <main>"), 0.25, 10},
                    {3, QStringLiteral("C-03"), QStringLiteral("立式铣床"), 100, 1},
                    {4, QStringLiteral("D-04"), QStringLiteral("50% 'off'"), 7, 0}});
}

inline void SetOperator(const QString &rights)
{
    SetTestOperator(rights);
}

// Runs the action on the next modal dialog once it shows (the command waits in its exec()).

// One of the two grids, by kind.
inline std::unique_ptr<TCustomDzGrid> MakeGrid(bool dbGrid)
{
    if (dbGrid)
        return std::make_unique<TdzDBGrid>();
    return std::make_unique<TdzGridcx>();
}

// The values of a column, row by row, in the data set's current order.
inline QStringList Column(TDataSet *ds, const QString &field)
{
    QStringList values;
    TField *f = ds->FieldByName(field);
    for (int r = 0; r < ds->RecordCount(); ++r)
        values << f->DisplayTextAt(r);
    return values;
}

} // namespace GridFixture
