#pragma once
// The documents of one equipment "文档": the stored files with the day they were added and who
// added them. "打开" writes the file to a directory of this window's own and opens it with the
// desktop's program; the copies go when the window closes.

#include "AttachmentFrm.h"

#include <memory>

class TAssetDocList;
class TDocumentCopies;

class TAssetDocumentsFrm : public TAttachmentFrm
{
    Q_OBJECT
public:
    explicit TAssetDocumentsFrm(int assetId, QWidget *parent = nullptr);
    ~TAssetDocumentsFrm() override;

    Q_INVOKABLE void SetAssetId(int assetId);
    TAssetDocList *List() const { return m_list; }
    TDocumentCopies &Copies() const { return *m_copies; }

    void AddClick();
    void OpenClick();
    void DeleteClick();

    QAction *btnAdd1, *btnOpen1, *btnDelete1, *btnExit1;

private:
    TAssetDocList *m_list;
    std::unique_ptr<TDocumentCopies> m_copies;
};
