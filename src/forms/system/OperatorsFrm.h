#pragma once
// The operator administration window "操作员及权限": every operator but "sa" as a large icon under
// "用户列表", with "属性", "添加" and "删除". The editor lists the modules' rights followed by the
// system rights.

#include "AInfoDlg.h"

#include <functional>

class QListWidget;
class QPushButton;
class TOperatorEditorFrm;
class TOperatorSet;

class TOperatorsFrm : public TAInfoDlgFrm
{
    Q_OBJECT
public:
    explicit TOperatorsFrm(QWidget *parent = nullptr);
    ~TOperatorsFrm() override;

    TOperatorEditorFrm *EditorFrm;
    TOperatorSet *Operators;

    // The commands.
    void EditSelected();   // 属性
    void AddOperator();    // 添加
    void DeleteSelected(); // 删除

    QListWidget *ListView1;    // 用户列表
    QPushButton *PropertyBtn1; // 属性
    QPushButton *AddBtn1;      // 添加
    QPushButton *DeleteBtn1;   // 删除

private:
    QString selectedLoginId() const;
    void addItem(const QString &loginId);
    void updateButtons();
    int runEditor();
};
