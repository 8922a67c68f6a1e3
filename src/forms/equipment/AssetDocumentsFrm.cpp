/*
 * Shows one equipment's stored documents with commands to add, open and delete them. Each command
 * runs inside Attempt and passes the list to AttachmentCommands. Opening also uses m_copies, which
 * lives as long as this window.
 */
#include "AssetDocumentsFrm.h"

#include "AttachmentCommands.h"
#include "Attachments.h"
#include "dzDBGrids.h"

TAssetDocumentsFrm::TAssetDocumentsFrm(int assetId, QWidget *parent)
    : TAttachmentFrm(parent)
    , m_list(new TAssetDocList(this))
    , m_copies(std::make_unique<TDocumentCopies>())
{
    setObjectName(QStringLiteral("AssetDocumentsFrm"));
    setWindowTitle(QStringLiteral("文档"));
    btnAdd1 = Command("btnAdd1", QStringLiteral("添加"), [this] { AddClick(); });
    btnOpen1 = Command("btnOpen1", QStringLiteral("打开"), [this] { OpenClick(); });
    btnDelete1 = Command("btnDelete1", QStringLiteral("删除"), [this] { DeleteClick(); });
    btnExit1 = Command("btnExit1", QStringLiteral("退出"), [this] { close(); });
    // With a null criteria panel the window shows only the grid of the equipment's documents.
    SetList(nullptr, m_list->Set()->DataSet(), Attachments::DocumentLayout);
    GridMenuItem(QStringLiteral("打开"), true, [this] { OpenClick(); });
    GridMenuItem(QStringLiteral("删除"), false, [this] { DeleteClick(); });
    connect(Grid1, &TCustomDzGrid::DblClick, this, [this] { OpenClick(); });
    SetAssetId(assetId);
}

TAssetDocumentsFrm::~TAssetDocumentsFrm() = default;

void TAssetDocumentsFrm::SetAssetId(int assetId)
{
    // The list reopens for the given equipment, so an open window can be pointed at another one.
    m_list->Open(assetId);
}

void TAssetDocumentsFrm::AddClick()
{
    Attempt([this] { return AttachmentCommands::AddDocument(*m_list, this); });
}

void TAssetDocumentsFrm::OpenClick()
{
    Attempt([this] { return AttachmentCommands::OpenDocument(*m_list, *m_copies); });
}

void TAssetDocumentsFrm::DeleteClick()
{
    Attempt([this] { return AttachmentCommands::DeleteCurrent(*m_list); });
}
