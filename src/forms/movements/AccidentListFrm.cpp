/*
 * Lists accident reports through the record-list base, with its own criteria object and row set,
 * and creates TAccidentEditorFrm windows for opening and registering. It also renames the toolbar
 * and adds a "统计" command. Query and Count go to the accident set, and the two accessors cast the
 * base's objects back to the accident types.
 */
#include "AccidentListFrm.h"

#include "AccidentEditorFrm.h"
#include "Accidents.h"
#include "Facade.h"

#include <QAction>
#include <QPushButton>

TAccidentListFrm::TAccidentListFrm(QWidget *parent)
    : TRecordListFrm(Accidents::Workflow(), Accidents::Criteria(), new TAccidentWhere, new TAccidentSet,
                     Accidents::ListLayout, parent)
{
    setObjectName(QStringLiteral("AccidentListFrm"));
    setWindowTitle(QStringLiteral("设备事故"));
    btnNew1->setText(QStringLiteral("登记"));
    btnExit1->setText(QStringLiteral("返回"));
    btnFind1->setText(QStringLiteral("查询"));
    btnFind1->setDefault(true);
    btnCount1 = AddCommand(QStringLiteral("统计"), "btnCount1",
                           [] {
                               if (TMain *main = TMain::Instance())
                                   main->Open(QStringLiteral("OpenAccidentAnalysis"));
                           });
    AddViewMenu();
    const TMain *main = TMain::Instance();
    // 登记 needs an equipment picker, so the button is hidden when there is no TMain or it has no
    // PickAsset hook.
    btnNew1->setVisible(main && main->PickAsset);
    btnCount1->setVisible(main && main->IsRegistered(QStringLiteral("OpenAccidentAnalysis")));
}

TAccidentListFrm::~TAccidentListFrm() = default;

TAccidentWhere *TAccidentListFrm::AccidentWhere() const
{
    // The cast relies on the constructor having handed the base a TAccidentWhere; the same holds
    // for TAccidentSet below.
    return static_cast<TAccidentWhere *>(Where());
}

TAccidentSet *TAccidentListFrm::Accidents() const
{
    return static_cast<TAccidentSet *>(Set());
}

int TAccidentListFrm::Query()
{
    return Accidents()->Query(*AccidentWhere());
}

int TAccidentListFrm::Count()
{
    return Accidents()->RecordCount();
}

TRecordEditFrm *TAccidentListFrm::CreateEditor()
{
    return new TAccidentEditorFrm(TaFrm::MainWindow());
}
