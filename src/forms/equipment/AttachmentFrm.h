#pragma once
// The frame the attachment windows share: a toolbar of the window's commands, a list page with
// whatever goes above the grid (an equipment header, a criteria panel) and the grid with its saved
// layout, and for the windows that edit in place an edit page with "确定" and "取消" in front of
// the list.

#include "Win.h"

#include <QHash>
#include <functional>

class QAction;
class QPushButton;
class QStackedWidget;
class QToolBar;
class TCriteriaDesc;
class TCustomWhere;
class TDataSet;
class TField;
class TdzGridcx;

class TAttachmentFrm : public TWinFrm
{
    Q_OBJECT
public:
    explicit TAttachmentFrm(QWidget *parent = nullptr);
    ~TAttachmentFrm() override;

    bool Editing() const;
    // Runs a command: a refused right (its message shown) or a refusal with a sentence (shown here)
    // answers false.
    static bool Attempt(const std::function<bool()> &save);

    QToolBar *ToolBar1;
    QStackedWidget *Pages1;
    TdzGridcx *Grid1 = nullptr;
    QPushButton *OkBtn1 = nullptr;     // the edit page's "确定"
    QPushButton *CancelBtn1 = nullptr; // the edit page's "取消"

protected:
    QAction *Command(const char *name, const QString &text, std::function<void()> onClick);
    // The list page: the header (may be null) above the grid over the data set.
    void SetList(QWidget *header, TDataSet *dataSet, int layoutId);
    // A panel of the criteria that have a caption, bound to the criteria record, with the buttons
    // at its right. A criterion named in controls gets the control its factory makes (and binds)
    // instead of the one for its type.
    using TControlFactory = std::function<QWidget *(TField *field)>;
    static QWidget *CriteriaPanel(TCustomWhere *where, const TCriteriaDesc &criteria,
                                  const QList<QPushButton *> &buttons,
                                  const QHash<QString, TControlFactory> &controls = {});
    // An item of the grid's menu, at its top or its end.
    QAction *GridMenuItem(const QString &text, bool atTop, std::function<void()> onClick);
    // The edit page with the inputs; "确定" runs SaveEdit and returns to the list when it saved.
    void SetEditPage(QWidget *inputs);
    void ShowEditPage(bool on);
    virtual bool SaveEdit() { return true; }
    // The list's commands are off while the edit page shows.
    virtual void UpdateCommands() {}

private:
    QWidget *m_listPage;
    QWidget *m_editPage = nullptr;
};
