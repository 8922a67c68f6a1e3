/*
 * Edits one rental of an equipment on the record editor base. Three read-only displays show the
 * days, the amount and a note on the period, all taken from what Rents::Period derives from the
 * current record. Any field change, data reset or state change of the buffer recomputes them. A
 * new rental comes from a picked equipment (PrepareNew) or a named one (NewFor), both through
 * fillNew, and "打开..." builds a dialog over a new TRentSet filtered by RentDate.
 */
#include "RentEditFrm.h"

#include "Facade.h"
#include "Layout.h"
#include "RecordOpenFrm.h"
#include "Rents.h"
#include "dzEdit.h"

#include <QLabel>
#include <QLocale>

TRentEditFrm::TRentEditFrm(QWidget *parent) : TRecordEditFrm(Rents::Workflow(), parent)
{
    setObjectName(QStringLiteral("RentEditFrm"));
    TRecordBuffer *b = Buffer();
    auto f = [b](const char *name) { return b->FieldByName(QLatin1String(name)); };
    // The asset columns come from fillNew and are only shown.
    for (const char *shown : {"AssetCode", "AssetName", "AssetPartno"})
        f(shown)->SetReadOnly(true);
    f("Linktel")->SetDisplayLabel(QStringLiteral("联系电话"));
    edtDays1 = new TdzEdit;
    edtDays1->setObjectName(QStringLiteral("edtDays1"));
    // Days and amount are derived in showComputed, so they take no input.
    edtDays1->setReadOnly(true);
    edtFund1 = new TdzEdit;
    edtFund1->setObjectName(QStringLiteral("edtFund1"));
    edtFund1->setReadOnly(true);
    lblPeriod1 = new QLabel;
    lblPeriod1->setObjectName(QStringLiteral("lblPeriod1"));

    using namespace Layouting;
    Column{
        Group{title(QStringLiteral("设备")),
              Form{field(f("AssetCode")), field(f("AssetName")), field(f("AssetPartno"))}},
        Group{title(QStringLiteral("租赁合同")),
              Form{field(f("Lessee")), field(f("ContractCode")), br,
                   field(f("Linkman")), field(f("Linktel")), br,
                   field(f("RentDate")), field(f("Handman")), br,
                   field(f("BeginDate")), field(f("EndDate")), br,
                   field(f("DayPrice")), field(f("TotalFund")), br,
                   field(QStringLiteral("租赁天数"), edtDays1), field(QStringLiteral("租金"), edtFund1), br,
                   empty, span(3, lblPeriod1), br,
                   field(f("ReturnDate")), empty, br,
                   span(4, field(f("Contents"))), br,
                   span(4, field(f("Notes")))}},
    }
        .attachTo(Inputs());
    connect(b->DataSet(), &TDataSet::FieldChanged, this, [this] { showComputed(); });
    connect(b->DataSet(), &TDataSet::DataReset, this, [this] { showComputed(); });
    // The three signals cover typing, loading another record and entering or leaving insert, and
    // the displays are recomputed after each.
    connect(b->DataSet(), &TDataSet::StateChanged, this, [this] { showComputed(); });
    const TMain *main = TMain::Instance();
    btnNew1->setVisible(main && main->PickAsset);
    SetOpenDialog([this] { return createOpenDialog(); });
    resize(620, 520);
}

TRentEditFrm::~TRentEditFrm() = default;

void TRentEditFrm::showComputed()
{
    const TDataSet *ds = Buffer()->DataSet();
    // The values are computed only when there is a row or a record is being inserted; otherwise a
    // default TPeriod is used.
    const bool shown = ds->RecordCount() > 0 || ds->State() == TDataSetState::Insert;
    const Rents::TPeriod period =
        shown ? Rents::Period(TRecord::FromDataSet(Buffer()->Desc(), *Buffer()->DataSet())) : Rents::TPeriod();
    // An invalid period clears all three displays instead of keeping the last values.
    if (!period.Valid()) {
        edtDays1->clear();
        edtFund1->clear();
        lblPeriod1->clear();
        return;
    }
    edtDays1->setText(QString::number(period.days));
    // Two decimals with Chinese grouping, e.g. 1234.5 shows as "1,234.50".
    edtFund1->setText(QLocale(QLocale::Chinese, QLocale::China).toString(period.amount, 'f', 2));
    // The label's wording follows period.returned.
    lblPeriod1->setText(period.returned ? QStringLiteral("租赁天数: 起租日期至归还日期; 租金: 天数 × 单价(天)")
                                        : QStringLiteral("租赁天数: 起租日期至到期日期 (尚未归还); 租金: 天数 × 单价(天)"));
}

bool TRentEditFrm::PrepareNew(TRecord &record)
{
    const TMain *main = TMain::Instance();
    const int assetId = main && main->PickAsset ? main->PickAsset(this) : 0;
    // With no PickAsset hook, or a pick of 0, no new rental starts.
    return assetId > 0 && fillNew(record, assetId);
}

void TRentEditFrm::NewFor(int assetId)
{
    TRecord record = Workflow().NewRecord();
    if (fillNew(record, assetId))
        LoadNew(record);
}

bool TRentEditFrm::fillNew(TRecord &record, int assetId)
{
    const TRecord asset = TRecord::Read(Rents::Table(),
                                        QStringLiteral("select e.Id as AssetId, e.Code as AssetCode, "
                                                       "e.EqiName as AssetName, e.PartNo as AssetPartno "
                                                       "from equipments e where e.Id=:Id"),
                                        {DBParam(QStringLiteral("Id"), assetId)});
    // If no columns were read, the id matched no equipment.
    if (asset.Columns().isEmpty())
        return false;
    // The aliases give the equipment columns the rental's names, so they copy across by name.
    for (const QString &c : asset.Columns())
        record.SetValue(c, asset.Value(c));
    const QDate today = QDate::currentDate();
    record.SetValue(QStringLiteral("RentDate"), today);
    record.SetValue(QStringLiteral("BeginDate"), today);
    // DayPrice and TotalFund start at 0, and EndDate is left unset.
    record.SetValue(QStringLiteral("DayPrice"), 0);
    record.SetValue(QStringLiteral("TotalFund"), 0);
    return true;
}

TRecordOpenFrm *TRentEditFrm::createOpenDialog()
{
    return new TRecordOpenFrm(
        new TRentSet,
        [](TQuerySet &set, const QDate &from, const QDate &to) {
            TRentWhere where;
            where.FieldByName(QStringLiteral("RentDate1"))->SetValue(from.isValid() ? QVariant(from) : QVariant());
            where.FieldByName(QStringLiteral("RentDate2"))->SetValue(to.isValid() ? QVariant(to) : QVariant());
            return static_cast<TRentSet &>(set).Query(where);
        },
        Rents::OpenLayout, QStringLiteral("日期"), QStringLiteral("截止"), this);
}
