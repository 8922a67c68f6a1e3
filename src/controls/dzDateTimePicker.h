#pragma once
// TdzDateTimePicker: a date (or date-time) edit with a check box in front. While the box is
// unchecked the picker holds no value: AsDate, AsTime and AsDateTime read null. It starts
// unchecked showing the current date and time. Changing the date by hand checks the box; Delete
// unchecks it. Without the check box (SetShowCheckbox(false)) the picker always holds a value.
// Enter moves the focus on like the other input controls; aqua while focused, white after.

#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

class TdzDateTimePicker : public QWidget
{
    Q_OBJECT
public:
    explicit TdzDateTimePicker(QWidget *parent = nullptr);
    ~TdzDateTimePicker() override;
    // A date picker whose check box allows no date (a criterion's "from" or "to").
    static TdzDateTimePicker *OptionalDate(const char *objectName);

    // Date only ("yyyy-MM-dd", the default) or date and time ("yyyy-MM-dd HH:mm:ss").
    void SetShowTime(bool on);
    bool ShowTime() const { return m_showTime; }
    void SetShowCheckbox(bool on);
    bool ShowCheckbox() const { return m_showCheckbox; }
    bool Checked() const;
    void SetChecked(bool on);
    void SetReadOnly(bool on);
    bool IsReadOnly() const { return m_readOnly; }

    QVariant AsDate() const;     // QDate or null
    QVariant AsTime() const;     // QTime or null
    QVariant AsDateTime() const; // QDateTime or null
    // Null shows the current date and time and unchecks the box.
    void SetAsDate(const QVariant &value);
    // Null unchecks the box (without a box: shows the current date and time).
    void SetAsTime(const QVariant &value);
    void SetAsDateTime(const QVariant &value);
    // Shows the current date and time and holds null.
    void Reset();

    QCheckBox *CheckBox() const { return m_check; }
    QDateTimeEdit *Editor() const { return m_edit; }

Q_SIGNALS:
    // The user changed the value or the check box (not fired by the writers).
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValue(const QDateTime &value, bool checked);
    void updateLook();

    QCheckBox *m_check;
    QDateTimeEdit *m_edit;
    bool m_showTime = false;
    bool m_showCheckbox = true;
    bool m_readOnly = false;
    bool m_setting = false;
};
