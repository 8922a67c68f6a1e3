#pragma once
// "打开...": the record editors' open dialog. A date range over the module's records, "查找" and
// "重置", the grid of the records found, and OK (or a double-click) to take the focused one.

#include "aDlg.h"

#include <QDate>
#include <functional>

class TdzDateTimePicker;
class TdzGridcx;
class TQuerySet;

class TRecordOpenFrm : public TADlgFrm
{
    Q_OBJECT
public:
    // query fills the set with the records in the date range (an invalid date: no bound) and
    // returns their count.
    using TQuery = std::function<int(TQuerySet &set, const QDate &from, const QDate &to)>;

    TRecordOpenFrm(TQuerySet *set, TQuery query, int layoutId, const QString &fromLabel,
                   const QString &toLabel, QWidget *parent = nullptr);
    // The same dialog opening on what initial fills the set with (the newest few records), until
    // the first query.
    using TInitialQuery = std::function<int(TQuerySet &set)>;
    TRecordOpenFrm(TQuerySet *set, TQuery query, TInitialQuery initial, int layoutId,
                   const QString &fromLabel, const QString &toLabel, QWidget *parent = nullptr);
    ~TRecordOpenFrm() override;

    int Find();
    void Reset();
    // The focused record's id, 0 when none.
    int SelectedId(const QString &idField = QStringLiteral("Id")) const;
    TQuerySet *Set() const { return m_set; }

    TdzDateTimePicker *dtpFrom1, *dtpTo1;
    QPushButton *btnFind1, *btnReset1;
    TdzGridcx *Grid1;

private:
    // reset: the dialog starts with every record (cleared dates, Reset).
    TRecordOpenFrm(TQuerySet *set, TQuery query, int layoutId, const QString &fromLabel,
                   const QString &toLabel, QWidget *parent, bool reset);

    TQuerySet *m_set;
    TQuery m_query;
};
