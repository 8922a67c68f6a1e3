#pragma once
// The dossier's section "事故记录": the accidents of the equipment shown, newest first, with
// "打开" and "添加" (a report of this equipment) and "运行" (its running records).

#include <QWidget>

class QAction;
class TAccidentEditorFrm;
class TAccidentSet;
class TdzGridcx;

class TAssetAccidentsFra : public QWidget
{
    Q_OBJECT
public:
    explicit TAssetAccidentsFra(QWidget *parent = nullptr);
    ~TAssetAccidentsFra() override;

    void SetAssetId(int assetId);
    int AssetId() const { return m_assetId; }
    TAccidentSet *Accidents() const { return m_accidents; }

    void OpenClick();
    void AddClick();
    void RunsClick();

    QAction *btnOpen1, *btnAdd1, *btnRuns1;
    TdzGridcx *Grid1;

private:
    // An editor bound to the section's rows; a report saved or deleted there shows here.
    TAccidentEditorFrm *editor();

    TAccidentSet *m_accidents;
    int m_assetId = 0;
};
