#pragma once
// The base of the bill windows (purchase applications, inbound, use and outbound bills, plans):
// a record editor whose record is a header with lines. The header's fields are laid out by the
// module as in any record editor; the lines show in an editing grid with the sums of the chosen
// columns in its footer, are added through the module's line picker and removed with "删除明细",
// and are saved with the header in one transaction.

#include "RecordEditFrm.h"

class TEditGrid;
class TLinesBuffer;

class TBillEditFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    // The descriptor must name its lines (TWorkflowDesc::lines). sums: the line columns whose
    // totals the footer shows.
    TBillEditFrm(const TWorkflowDesc &desc, int linesLayoutId, const QStringList &sums,
                 QWidget *parent = nullptr);
    ~TBillEditFrm() override;

    TLinesBuffer *Lines() const { return m_lines; }
    TEditGrid *LinesGrid() const { return m_grid; }
    // The grid and its buttons, for the module's layout (below the header fields).
    QWidget *LinesArea() const { return m_area; }

    // "增加明细": the lines the module's picker gives are appended.
    void AddLinesClick();
    // "删除明细": the focused line is removed (deleted when the bill is saved).
    void DeleteLineClick();

    QPushButton *btnAddLine1, *btnDeleteLine1;

protected:
    // The module's line picker: new lines for the bill (a part picked, its quantity); empty when
    // the user cancelled.
    virtual QList<TRecord> PickLines() { return {}; }
    void LoadDetails(int id) override;
    QList<TRecord> *DetailsToSave() override;
    // The header (d0) and the lines (d1).
    QList<TDataSet *> PrintDataSets() const override;

private:
    TLinesBuffer *m_lines;
    TEditGrid *m_grid;
    QWidget *m_area;
    QList<TRecord> m_toSave;
};

// The lines of one bill: a data set with the lines descriptor's fields.
class TLinesBuffer : public TSqlSet
{
    Q_OBJECT
public:
    explicit TLinesBuffer(const TTableDesc &desc, QObject *parent = nullptr);
    void Load(const QList<TRecord> &lines);
    void Append(const TRecord &line);
    QList<TRecord> Records();
    const TTableDesc &Desc() const { return m_desc; }

    // Brings the current line into shape as the user types (the lines descriptor's prepareLine:
    // an amount that follows quantity and price).
    void SetLineRule(std::function<void(TRecord &line)> rule) { m_rule = std::move(rule); }

Q_SIGNALS:
    void Changed(); // a line added, removed or edited by the user

private:
    void applyRule(TField *changed);

    const TTableDesc &m_desc;
    bool m_loading = false;
    bool m_applying = false;
    std::function<void(TRecord &line)> m_rule;
};
