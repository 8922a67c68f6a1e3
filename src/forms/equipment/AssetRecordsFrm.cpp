/*
 * Drives in-place editing of a TAttachmentList. 添加 or 修改 loads a blank or the current record into
 * a TRecordBuffer and shows the edit page. 确定 takes the buffer's record, passes it through Prepare
 * and saves it with the list. Subclasses supply the right checks, and the commands stay off while
 * the edit page shows.
 */
#include "AssetRecordsFrm.h"

#include "AttachmentCommands.h"
#include "Attachments.h"
#include "RecordBuffer.h"

#include <QAction>

TAssetRecordsFrm::TAssetRecordsFrm(TAttachmentList *list, int layoutId, QWidget *parent)
    : TAttachmentFrm(parent)
    , m_list(list)
    , m_buffer(new TRecordBuffer(*list->Flow().table, this))
{
    // Reparenting makes the window own the list, so the list is deleted with the window.
    m_list->setParent(this);
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnChange1 = Command("btnChange1", QStringLiteral("修改"), [this] { ChangeClick(); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    SetList(nullptr, m_list->Set()->DataSet(), layoutId);
    GridMenuItem(QStringLiteral("删除"), false, [this] { DeleteClick(); });
}

TAssetRecordsFrm::~TAssetRecordsFrm() = default;

void TAssetRecordsFrm::SetAssetId(int assetId)
{
    m_list->Open(assetId);
    UpdateCommands();
}

void TAssetRecordsFrm::UpdateCommands()
{
    for (QAction *a : {btnAdd1, btnChange1, btnDelete1})
        a->setEnabled(!Editing());
}

TRecord TAssetRecordsFrm::NewRecord() const
{
    return m_list->Blank();
}

void TAssetRecordsFrm::AddClick()
{
    CheckAdd();
    m_buffer->Load(NewRecord());
    ShowEditPage(true);
}

void TAssetRecordsFrm::ChangeClick()
{
    CheckChange();
    // CheckChange runs before this test; without a current row the window stays on the list page.
    if (!m_list->HasCurrent())
        return;
    m_buffer->Load(m_list->Current());
    ShowEditPage(true);
}

bool TAssetRecordsFrm::SaveEdit()
{
    TRecord record = m_buffer->Record();
    Prepare(record);
    // A thrown refusal becomes false, so the edit page stays up with what was entered and the user
    // can correct it.
    return Attempt([&] { return m_list->Save(record); });
}

void TAssetRecordsFrm::DeleteClick()
{
    Attempt([this] { return AttachmentCommands::DeleteCurrent(*m_list); });
}
