#pragma once
// The editor and the picker of the reference lists: the flags ("设备标识") and the states
// ("设备状态"). The editor edits the list in a grid and stores it whole on "确定"; the picker
// shows the "选择" check column and hands the checked rows to its caller.

#include "RefListSet.h"
#include "aDlg.h"

#include <QVariantMap>
#include <functional>

class QLabel;
class TCustomDzGrid;

// What the list's windows show.
struct TRefListWindowDesc
{
    const TRefListDesc &(*list)();
    QString caption; // the editor's caption
    int right;
    int editorLayout;
    int pickerLayout;
    QVariantMap newRow; // what "添加" starts a row with
    QString note;       // the editor's note under the grid, if any
    bool colored;       // rows drawn in their ForceColor
    bool checkByName;   // the caller's rows are given by name (else by id)
};

namespace RefListWindows {
const TRefListWindowDesc &Flags();
const TRefListWindowDesc &States();
} // namespace RefListWindows

class TRefListFrm : public TADlgFrm
{
    Q_OBJECT
public:
    enum TMode { Editor, Picker };
    TRefListFrm(const TRefListWindowDesc &desc, TMode mode, QWidget *parent = nullptr);
    ~TRefListFrm() override;

    TRefListSet *Set() const { return m_set; }
    // The picker's rows checked beforehand: names or ids, as the list's windows take them.
    void CheckRows(const QStringList &names);
    void CheckRows(const QList<int> &ids);
    // The picker's caller: gets the checked rows on "确定"; false keeps the picker open.
    std::function<bool(const QList<TRecord> &rows)> OnChecked;
    // The editor's caller that wants a row: gets the current row after the save.
    std::function<bool(const TRecord &row)> OnSelect;

    void AddRow();
    void DeleteRow();

    TCustomDzGrid *Grid1;
    QPushButton *AddBtn1;    // "添加"
    QPushButton *DeleteBtn1; // "删除"
    QPushButton *SetupBtn1;  // the picker's "设置"
    QLabel *lblNote1;

    // The picker run modally: the checked rows, or none when cancelled.
    static std::optional<QList<TRecord>> Pick(const TRefListWindowDesc &desc, QWidget *parent,
                                              const QStringList &names, const QList<int> &ids);
    static bool Edit(const TRefListWindowDesc &desc, QWidget *parent);

protected:
    bool Validate() override;

private:
    void changed();
    void setup();

    const TRefListWindowDesc &m_desc;
    TMode m_mode;
    TRefListSet *m_set;
};
