#pragma once
// The part card "备件登记": one part's master data, its category chosen from the category tree,
// the numeric fields that take numbers only, and the part's documents ("文档").

#include "RecordEditFrm.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;

class TPartEditFrm : public TRecordEditFrm
{
    Q_OBJECT
public:
    explicit TPartEditFrm(QWidget *parent = nullptr);
    ~TPartEditFrm() override;

    // "...": the category picked becomes the part's.
    void PickCategory();
    // The documents' commands; each works on the shown, saved part.
    void AddFile();
    void DeleteFile();
    void SaveFileAs();

    QLabel *lblTitle1;      // "备件登记卡"
    QLabel *lblNo1;         // "NO.%d"
    QPushButton *btnCata1;  // "..."
    QListWidget *lstFiles1; // "文档"
    QPushButton *btnAddFile1, *btnDeleteFile1, *btnSaveFile1;
    QAction *btnLabels1;    // "标签": the label definitions
    QAction *btnExit1;      // "退出"

protected:
    // A new card: life 1 month, lower limit 0, no category.
    bool PrepareNew(TRecord &record) override;
    void LoadDetails(int id) override;

private:
    // The selected document's id, or 0 after saying "\r\n请单击选择一个文件.".
    int selectedFile();
};
