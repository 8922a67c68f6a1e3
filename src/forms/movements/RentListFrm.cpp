/*
 * Builds the rental list on top of the generic record list. The base class receives the rental
 * workflow, the criteria, a new where object, a new set and the list layout, and this form adds
 * the "选项" box and three shortcuts. Query and Count both write the box's option into the shared
 * where object before using it, so a count and a query run from the same screen narrow the rows
 * the same way.
 */
#include "RentListFrm.h"

#include "Facade.h"
#include "RentEditFrm.h"
#include "Rents.h"
#include "dzComboBox.h"
#include "dzLib.h"

TRentListFrm::TRentListFrm(QWidget *parent)
    : TRecordListFrm(Rents::Workflow(), Rents::Criteria(), new TRentWhere, new TRentSet,
                     Rents::ListLayout, parent)
{
    setObjectName(QStringLiteral("RentListFrm"));
    setWindowTitle(QStringLiteral("设备租赁中心"));
    cbbOption1 = new TdzComboBox(this);
    cbbOption1->setObjectName(QStringLiteral("cbbOption1"));
    cbbOption1->SetItems(TRentWhere::OptionTexts());
    // The list opens on the AnyRental option.
    cbbOption1->setCurrentIndex(TRentWhere::AnyRental);
    AddCriterion(QStringLiteral("选项"), cbbOption1);

    // The clock is read inside each shortcut when the shortcut runs, so the month bounds come from
    // the day it is clicked, not the day the form was built.
    const auto now = [] { return QDateTime::currentDateTime(); };
    SetShortcuts({
        {QStringLiteral("本月签约(%1)"),
         [now](TCustomWhere &w) {
             w.FieldByName(QStringLiteral("RentDate1"))->SetValue(MonthStart(now()).date());
             w.FieldByName(QStringLiteral("RentDate2"))->SetValue(MonthEnd(now()).date());
         }},
        {QStringLiteral("租赁中(%1)"),
         [](TCustomWhere &w) { static_cast<TRentWhere &>(w).ApplyOption(TRentWhere::AllOut); }},
        {QStringLiteral("本周到期(%1)"),
         [](TCustomWhere &w) { static_cast<TRentWhere &>(w).ApplyOption(TRentWhere::DueThisWeek); }},
    });
    const TMain *main = TMain::Instance();
    // The new-record command is shown only when the main window offers an equipment picker.
    btnNew1->setVisible(main && main->PickAsset);
}

TRentListFrm::~TRentListFrm() = default;

TRentWhere *TRentListFrm::RentWhere() const
{
    return static_cast<TRentWhere *>(Where());
}

TRentSet *TRentListFrm::Rents() const
{
    return static_cast<TRentSet *>(Set());
}

int TRentListFrm::Query()
{
    // The choice applies after the date boxes.
    RentWhere()->ApplyOption(TRentWhere::TOption(qMax(0, cbbOption1->currentIndex())));
    return Rents()->Query(*RentWhere());
}

int TRentListFrm::Count()
{
    RentWhere()->ApplyOption(TRentWhere::TOption(qMax(0, cbbOption1->currentIndex())));
    // Count is static and works only from the where object, so it leaves the rows already loaded
    // in Rents() untouched.
    return TRentSet::Count(*RentWhere());
}

TRecordEditFrm *TRentListFrm::CreateEditor()
{
    return new TRentEditFrm(TaFrm::MainWindow());
}
