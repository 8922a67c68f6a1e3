#pragma once
// TdzLabel: a label that can act as a link (blue with a hand cursor; red and underlined under the
// mouse; Clicked fires) and can hold a date-time as its caption.

#include <QLabel>
#include <QVariant>

class TdzLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TdzLabel(QWidget *parent = nullptr);
    explicit TdzLabel(const QString &text, QWidget *parent = nullptr);
    ~TdzLabel() override;

    bool Link() const { return m_link; }
    void SetLink(bool on);

    // The caption read as a date-time (null when it is not one); null empties the caption.
    QVariant AsDateTime() const;
    void SetAsDateTime(const QVariant &value);
    QString Text() const { return text(); }
    void SetText(const QString &t) { setText(t); }
    void Clear() { clear(); }

Q_SIGNALS:
    void Clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintLink(bool hot);
    bool m_link = false;
};
