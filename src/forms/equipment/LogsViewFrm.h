#pragma once
// The two log windows of the register: the operation log "操作日志" (who did what, from which
// computer) with its clean-up, and the equipment update log "设备修改日志" (every field an edit
// changed, before and after).

#include "RecordListFrm.h"

class TEquiplogsReport;
class TLogset;

class TLogsViewFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    static constexpr int GridLayout = 137;
    static constexpr int ReportGroup = 123;

    explicit TLogsViewFrm(QWidget *parent = nullptr);
    TLogset *Logs() const;
    // "删除...": the selected entries (or the focused one), after the question; last first.
    void DeleteSelected();

protected:
    int Query() override;
    int Count() override { return 0; }
    TRecordEditFrm *CreateEditor() override { return nullptr; }

private:
    TLogsViewFrm(TLogset *set, QWidget *parent);
};

class TEquiplogsReportFrm : public TRecordListFrm
{
    Q_OBJECT
public:
    static constexpr int GridLayout = 117;
    static constexpr int ReportGroup = 113;
    // Not among the rights an operator can be granted: only sa opens it.
    static constexpr int ViewRight = 140;

    explicit TEquiplogsReportFrm(QWidget *parent = nullptr);
    TEquiplogsReport *Report() const;

protected:
    int Query() override;
    int Count() override { return 0; }
    TRecordEditFrm *CreateEditor() override { return nullptr; }

private:
    TEquiplogsReportFrm(TEquiplogsReport *set, QWidget *parent);
};
