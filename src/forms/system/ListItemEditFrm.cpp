/*
 * Edits a string list as the lines of a memo on a single tab named with the list's caption.
 * SetList joins the items with newlines into the memo and names tab 0. Items splits the memo text
 * back into lines through PickLists::SplitLines, and Execute copies those lines into the caller's
 * list only on OK.
 */
#include "ListItemEditFrm.h"

#include "Prompts.h"

#include "Layout.h"
#include "PickLists.h"
#include "dzMemo.h"

#include <QTabWidget>

TListItemEditFrm::TListItemEditFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("ListItemEditFrm"));
    setWindowTitle(QStringLiteral("选项"));

    Memo1 = new TdzMemo;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(280, 260);

    using namespace Layouting;
    Column{Tabs{Tab(QString(), Column{Memo1}.margins(0))}}.attachTo(this);
    // The layout creates exactly one tab widget, and findChild retrieves it so SetList can rename
    // its only tab.
    PageControl1 = findChild<QTabWidget *>();
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
}

TListItemEditFrm::~TListItemEditFrm() = default;

void TListItemEditFrm::SetList(const QString &caption, const QStringList &items)
{
    PageControl1->setTabText(0, caption);
    Memo1->SetText(items.join(u'\n'));
}

QStringList TListItemEditFrm::Items() const
{
    return PickLists::SplitLines(Memo1->Text());
}

bool TListItemEditFrm::Execute(const QString &caption, QStringList &items, QWidget *parent)
{
    TListItemEditFrm dialog(parent);
    dialog.SetList(caption, items);
    // On cancel the caller's list is left untouched.
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return false;
    items = dialog.Items();
    return true;
}
