#include "AssetEventsFrm.h"

#include "AttachmentCommands.h"
#include "Attachments.h"
#include "DataLink.h"
#include "Layout.h"
#include "RecordBuffer.h"
#include "dzDBGrids.h"
#include "dzDateTimePicker.h"
#include "dzMemo.h"

#include <QAction>

TAssetEventsFrm::TAssetEventsFrm(int assetId, QWidget *parent)
    : TAttachmentFrm(parent)
    , m_list(new TAssetEventList(this))
    , m_buffer(new TRecordBuffer(Attachments::Events(), this))
{
    setObjectName(QStringLiteral("AssetEventsFrm"));
    setWindowTitle(QStringLiteral("事件"));
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnChange1 = Command("btnChange1", QStringLiteral("修改"), [this] { ChangeClick(); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    SetList(nullptr, m_list->Set()->DataSet(), Attachments::EventLayout);
    GridMenuItem(QStringLiteral("修改"), true, [this] { ChangeClick(); });
    GridMenuItem(QStringLiteral("删除"), false, [this] { DeleteClick(); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { ChangeClick(); });

    using namespace Layouting;
    SetEditPage(Form{QStringLiteral("日期"), edtEvnDate = new TdzDateTimePicker, br,
                     QStringLiteral("记事"), edtDetails = new TdzMemo}
                    .emerge());
    edtEvnDate->setObjectName(QStringLiteral("edtEvnDate"));
    edtDetails->setObjectName(QStringLiteral("edtDetails"));
    edtEvnDate->SetShowTime(false);
    TFieldLink::Bind(edtEvnDate, m_buffer->FieldByName(QStringLiteral("EvnDate")));
    TFieldLink::Bind(edtDetails, m_buffer->FieldByName(QStringLiteral("Details")));
    SetAssetId(assetId);
    UpdateCommands();
}

TAssetEventsFrm::~TAssetEventsFrm() = default;

void TAssetEventsFrm::SetAssetId(int assetId)
{
    m_list->Open(assetId);
}

void TAssetEventsFrm::UpdateCommands()
{
    for (QAction *a : {btnAdd1, btnChange1, btnDelete1})
        a->setEnabled(!Editing());
}

void TAssetEventsFrm::AddClick()
{
    TAssetEventList::CheckEdit();
    TRecord event = m_list->Blank();
    event.SetValue(QStringLiteral("EvnDate"), QDateTime::currentDateTime());
    event.SetValue(QStringLiteral("Details"), QString());
    m_buffer->Load(event);
    ShowEditPage(true);
}

void TAssetEventsFrm::ChangeClick()
{
    TAssetEventList::CheckEdit();
    if (!m_list->HasCurrent())
        return;
    m_buffer->Load(m_list->Current());
    ShowEditPage(true);
}

bool TAssetEventsFrm::SaveEdit()
{
    TRecord event = m_buffer->Record();
    const QDateTime when = event.AsDateTime(QStringLiteral("EvnDate"));
    if (when.isValid())
        event.SetValue(QStringLiteral("EvnDate"), QDateTime(when.date(), QTime(0, 0)));
    return Attempt([&] { return m_list->Save(event); });
}

void TAssetEventsFrm::DeleteClick()
{
    Attempt([this] { return AttachmentCommands::DeleteCurrent(*m_list); });
}
