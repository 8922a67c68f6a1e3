#pragma once
// TProgressHintFrm: the "请稍候..." box of long loops. SetProgress repaints at once, so a loop can
// report without returning to the event loop.

#include "a.h"

class QLabel;
class QProgressBar;

class TProgressHintFrm : public TaFrm
{
    Q_OBJECT
public:
    explicit TProgressHintFrm(QWidget *parent = nullptr);
    ~TProgressHintFrm() override;

    void SetProgress(int maximum, int position);
    // An optional line of text above the bar (empty hides it).
    void SetHint(const QString &text);

    QProgressBar *ProgressBar1;
    QLabel *HintLabel1;
};
