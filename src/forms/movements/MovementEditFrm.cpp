/*
 * Holds what the movement editors share: read-only asset fields, a new bill from a picked or named
 * equipment, and an open dialog built from the kind's workflow, criteria and date column. StartNew
 * is the hook that subclasses wrap to refuse or extend a new bill.
 */
#include "MovementEditFrm.h"

#include "Facade.h"
#include "Movements.h"
#include "RecordOpenFrm.h"

TMovementEditFrm::TMovementEditFrm(const TKind &kind, QWidget *parent)
    : TRecordEditFrm(*kind.workflow, parent), m_kind(kind)
{
    for (const char *shown : {"AssetCode", "AssetName", "AssetPartno"})
        Buffer()->FieldByName(QLatin1String(shown))->SetReadOnly(true);
    const TMain *main = TMain::Instance();
    btnNew1->setVisible(main && main->PickAsset);
    SetOpenDialog([this] {
        // Each open dialog gets a new set of the kind's bills.
        auto *set = new TMovementSet(*m_kind.workflow, *m_kind.criteria);
        return new TRecordOpenFrm(
            set,
            [this](TQuerySet &s, const QDate &from, const QDate &to) {
                TCustomWhere where;
                // The bare where gets the kind's criteria fields before the two date fields are
                // looked up. For "MoveDate" these are "MoveDate1" and "MoveDate2", and an invalid
                // date is set as a null value.
                m_kind.criteria->DeclareFields(where);
                where.FieldByName(m_kind.dateColumn + QLatin1Char('1'))
                    ->SetValue(from.isValid() ? QVariant(from) : QVariant());
                where.FieldByName(m_kind.dateColumn + QLatin1Char('2'))
                    ->SetValue(to.isValid() ? QVariant(to) : QVariant());
                return static_cast<TMovementSet &>(s).Query(where);
            },
            m_kind.openLayout, m_kind.fromLabel, m_kind.toLabel, this);
    });
}

TMovementEditFrm::~TMovementEditFrm() = default;

bool TMovementEditFrm::PrepareNew(TRecord &record)
{
    const TMain *main = TMain::Instance();
    const int assetId = main && main->PickAsset ? main->PickAsset(this) : 0;
    // No PickAsset hook, or a pick giving 0, refuses the bill before StartNew runs.
    return assetId > 0 && StartNew(record, assetId);
}

void TMovementEditFrm::NewFor(int assetId)
{
    TRecord record = Workflow().NewRecord();
    if (StartNew(record, assetId))
        LoadNew(record);
}

bool TMovementEditFrm::StartNew(TRecord &record, int assetId)
{
    if (!Movements::FillAsset(record, assetId))
        return false;
    record.SetValue(m_kind.dateColumn, QDate::currentDate());
    return true;
}
