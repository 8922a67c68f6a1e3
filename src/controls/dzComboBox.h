#pragma once
// TdzComboBox: the combo box of every form. No auto-completion; Enter moves the focus (Shift+Enter
// back); aqua while focused, white after. In a fixed list (not editable) Delete clears the choice
// and fires Changed, so a chosen value can be emptied again.
//
// Items may carry a code (an int or a text in ItemValueRole); Code() reads the code of the chosen
// item (null when none is chosen) and SetCode() picks the first item with that code (or none).

#include <QComboBox>
#include <QVariant>

class TdzComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TdzComboBox(QWidget *parent = nullptr);
    ~TdzComboBox() override;

    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }

    // Appends an item carrying a code.
    void AddItem(const QString &text, const QVariant &code);
    // Replaces the items with texts (no codes), keeping nothing chosen.
    void SetItems(const QStringList &texts);
    // Whether any item carries a code.
    bool HasCodes() const;
    QVariant Code() const;
    void SetCode(const QVariant &code);
    // The text of the chosen item, or the typed text of an editable box.
    QString Text() const { return currentText(); }
    // Chooses the first item with that text (editable boxes also take text not in the list).
    void SetText(const QString &text);
    // No item chosen (and no text in an editable box).
    void ClearChoice();

Q_SIGNALS:
    // The user changed the choice or the text (not fired by SetCode/SetText).
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_tabOnEnter = true;
};
