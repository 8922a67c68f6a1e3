#pragma once
// The list-item dialog "选项": one page, titled with the list's caption, holding the list's items
// one per line.

#include "aDlg.h"

#include <functional>

class QTabWidget;
class TdzMemo;

class TListItemEditFrm : public TADlgFrm
{
    Q_OBJECT
public:
    explicit TListItemEditFrm(QWidget *parent = nullptr);
    ~TListItemEditFrm() override;

    void SetList(const QString &caption, const QStringList &items);
    QStringList Items() const;

    // Edits the items; on OK they are replaced by the memo's lines and the answer is true. The dialog runs through the prompts service.
    static bool Execute(const QString &caption, QStringList &items, QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    TdzMemo *Memo1;
};
