#pragma once
// TdzMemo: multi-line plain text. Aqua while focused (yellow when read-only), white after. Enter
// starts a new line here; Tab leaves the memo so forms stay keyboard-friendly.

#include <QPlainTextEdit>

class TdzMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TdzMemo(QWidget *parent = nullptr);
    ~TdzMemo() override;

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text);
    // Text limit in characters (0: none), as the field's size.
    void SetMaxLength(int length) { m_maxLength = length; }
    int MaxLength() const { return m_maxLength; }
    // About four lines high, so forms do not hand a memo more room than it needs.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user changed the text (not fired by SetText).
    void Changed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_maxLength = 0;
    bool m_setting = false;
};
