#pragma once
// TdzImgBtn: a picture that can swap to a hover picture while the mouse is over it. The swap is
// off when created; MouseEnter/MouseLeave fire either way, Clicked on a left click.

#include <QLabel>
#include <QPixmap>

class TdzImgBtn : public QLabel
{
    Q_OBJECT
public:
    explicit TdzImgBtn(QWidget *parent = nullptr);
    ~TdzImgBtn() override;

    QPixmap NormalPicture() const { return m_normal; }
    void SetNormalPicture(const QPixmap &p);
    QPixmap HoverPicture() const { return m_hover; }
    void SetHoverPicture(const QPixmap &p) { m_hover = p; }
    bool Swap() const { return m_swap; }
    void SetSwap(bool on) { m_swap = on; }

Q_SIGNALS:
    void MouseEnter();
    void MouseLeave();
    void Clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_hover;
    bool m_swap = false;
};
