/*
 * Gives every movement list its equipment code criterion, its "待审核" and month shortcuts and its
 * editor factory, all from TKind. Query and Count both pass the base's criteria to the movement
 * set.
 */
#include "MovementListFrm.h"

#include "Database.h"
#include "Facade.h"
#include "Movements.h"
#include "dzLib.h"

#include <QAction>

TMovementListFrm::TMovementListFrm(const TKind &kind, TCustomWhere *where, TMovementSet *set,
                                   QWidget *parent)
    : TRecordListFrm(*kind.workflow, *kind.criteria, where, set, kind.layout, parent), m_kind(kind)
{
    setWindowTitle(kind.caption);
    btnNew1->setText(QStringLiteral("申请"));
    btnOpen1->setText(QStringLiteral("查看"));
    const TMain *main = TMain::Instance();
    const bool canPick = main && main->PickAsset;
    btnNew1->setVisible(canPick);
    // With a picker the code is chosen through "..."; without one it is typed.
    if (canPick)
        AddPickedCriterion(
            QStringLiteral("设备编号"), QStringLiteral("AssetCode"),
            [](QWidget *parent) -> std::optional<std::pair<QVariant, QString>> {
                const int id = TMain::Instance()->PickAsset(parent);
                if (id <= 0)
                    return std::nullopt;
                // The picked id is turned into the equipment's Code, which is used both as the
                // value and as its text.
                const QVariant code = TDatabase::Instance().Scalar(
                    QStringLiteral("select Code from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
                return std::pair{code, code.toString()};
            },
            true, 0);
    else
        AddFieldCriterion(QStringLiteral("设备编号"), QStringLiteral("AssetCode"), 0);

    const QString date = kind.dateColumn;
    TShortcut unaudited{QStringLiteral("待审核(%1)"),
                        [](TCustomWhere &w) { w.FieldByName(QStringLiteral("Checked"))->SetValue(false); }};
    TShortcut month{kind.monthCaption, [date](TCustomWhere &w) {
                        const QDateTime now = QDateTime::currentDateTime();
                        // For dateColumn "DisDate" this sets DisDate1 and DisDate2 from MonthStart
                        // and MonthEnd of the current time.
                        w.FieldByName(date + QLatin1Char('1'))->SetValue(MonthStart(now).date());
                        w.FieldByName(date + QLatin1Char('2'))->SetValue(MonthEnd(now).date());
                    }};
    SetShortcuts(kind.monthFirst ? QList<TShortcut>{month, unaudited} : QList<TShortcut>{unaudited, month});
    // Both orders open on 待审核: monthFirst true gives {month, unaudited} and index 1, and false
    // gives {unaudited, month} and index 0.
    SetOpeningShortcut(kind.monthFirst ? 1 : 0);
}

TMovementListFrm::~TMovementListFrm() = default;

TMovementSet *TMovementListFrm::Movements() const
{
    return static_cast<TMovementSet *>(Set());
}

int TMovementListFrm::Query()
{
    return Movements()->Query(*Where());
}

int TMovementListFrm::Count()
{
    return Movements()->Count(*Where());
}

TRecordEditFrm *TMovementListFrm::CreateEditor()
{
    // Each call runs the kind's factory, e.g. a new TMoveEditFrm on the main window.
    return m_kind.editor();
}
