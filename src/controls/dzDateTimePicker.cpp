/*
 * Wraps a date-time edit and a check box into one picker whose value is null while the box is
 * shown and unchecked. Programmatic writes go through showValue, which raises m_setting so the two
 * signal handlers stay silent. User edits go through those handlers, which emit Changed once per
 * change. updateLook runs after every change of the box and after focus changes, and greys the
 * text while the picker holds no value. An event filter on the editor handles focus colour, Enter
 * navigation and Delete.
 */
#include "dzDateTimePicker.h"

#include "FocusPaint.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

TdzDateTimePicker::TdzDateTimePicker(QWidget *parent)
    : QWidget(parent)
{
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("CheckBox"));
    // The box is a mouse target; from the keyboard, typing a date checks it and Delete clears it.
    m_check->setFocusPolicy(Qt::NoFocus);
    // The editor receives the focus, the filter and the calendar popup, so the picker behaves like
    // one input field.
    m_edit = new QDateTimeEdit(this);
    m_edit->setObjectName(QStringLiteral("Editor"));
    m_edit->setCalendarPopup(true);
    m_edit->installEventFilter(this);
    // Focusing the picker by Tab or by setFocus lands in the editor.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);

    // The display format must be set before the first value is shown.
    SetShowTime(false);
    // The picker starts unchecked and shows the current moment, so a fresh picker reads null.
    showValue(QDateTime::currentDateTime(), false);

    // updateLook runs even during programmatic writes, so the grey text always follows the box;
    // only user toggles emit Changed.
    connect(m_check, &QCheckBox::toggled, this, [this] {
        updateLook();
        if (!m_setting)
            Q_EMIT Changed();
    });
    // A date changed by the user checks the box. m_setting is raised around that so the toggled
    // handler does not emit a second Changed.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_setting)
            return;
        if (m_showCheckbox && !m_check->isChecked()) {
            m_setting = true;
            m_check->setChecked(true);
            m_setting = false;
        }
        Q_EMIT Changed();
    });
}

TdzDateTimePicker::~TdzDateTimePicker() = default;

// The minimum width measures the format string plus two digits, then adds 36 pixels for the
// drop-down button.
void TdzDateTimePicker::SetShowTime(bool on)
{
    m_showTime = on;
    const QString format =
        on ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd");
    m_edit->setDisplayFormat(format);
    // Room for the whole text beside the drop-down button.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(format + QStringLiteral("00")) +
                            36);
}

TdzDateTimePicker *TdzDateTimePicker::OptionalDate(const char *objectName)
{
    auto *p = new TdzDateTimePicker;
    p->setObjectName(QLatin1String(objectName));
    p->SetShowTime(false);
    p->SetShowCheckbox(true);
    return p;
}

void TdzDateTimePicker::SetShowCheckbox(bool on)
{
    m_showCheckbox = on;
    m_check->setVisible(on);
    updateLook();
}

bool TdzDateTimePicker::Checked() const
{
    return m_check->isChecked();
}

// This is silent: no Changed is emitted, though the toggled handler still refreshes the grey look.
void TdzDateTimePicker::SetChecked(bool on)
{
    m_setting = true;
    m_check->setChecked(on);
    m_setting = false;
}

// A read-only picker also loses its calendar popup and its check box, so neither the date nor the
// null state can be changed by mouse.
void TdzDateTimePicker::SetReadOnly(bool on)
{
    m_readOnly = on;
    m_edit->setReadOnly(on);
    m_edit->setCalendarPopup(!on);
    m_check->setEnabled(!on);
}

// Without the time shown, the editor's hidden time part is dropped. For example, a stored 14:30 on
// a date-only picker reads back as midnight.
QVariant TdzDateTimePicker::AsDateTime() const
{
    if (m_showCheckbox && !m_check->isChecked())
        return {};
    QDateTime dt = m_edit->dateTime();
    if (!m_showTime)
        dt = dt.date().startOfDay();
    return dt;
}

QVariant TdzDateTimePicker::AsDate() const
{
    if (m_showCheckbox && !m_check->isChecked())
        return {};
    return m_edit->date();
}

QVariant TdzDateTimePicker::AsTime() const
{
    if (m_showCheckbox && !m_check->isChecked())
        return {};
    return m_edit->time();
}

// A QDateTime contributes only its date. The editor's current time is kept when time is shown, and
// midnight is used otherwise.
void TdzDateTimePicker::SetAsDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        showValue(QDateTime::currentDateTime(), false);
        return;
    }
    const QDate d =
        value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    showValue(QDateTime(d, m_showTime ? m_edit->time() : QTime(0, 0)), true);
}

// With a box, null only unchecks it and leaves the shown date as it was. A valid time is combined
// with the editor's current date.
void TdzDateTimePicker::SetAsTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        if (m_showCheckbox)
            SetChecked(false);
        else
            showValue(QDateTime::currentDateTime(), false);
        return;
    }
    const QTime t =
        value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
    showValue(QDateTime(m_edit->date(), t), true);
}

// A plain QDate is widened to midnight of that day; any other type is converted with toDateTime.
void TdzDateTimePicker::SetAsDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        showValue(QDateTime::currentDateTime(), false);
        return;
    }
    const QDateTime dt = value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay()
                                                                   : value.toDateTime();
    showValue(dt, true);
}

void TdzDateTimePicker::Reset()
{
    showValue(QDateTime::currentDateTime(), false);
}

// The date is set before the box, and both writes happen under m_setting, so neither handler emits
// Changed.
void TdzDateTimePicker::showValue(const QDateTime &value, bool checked)
{
    m_setting = true;
    m_edit->setDateTime(value);
    m_check->setChecked(checked);
    m_setting = false;
    updateLook();
}

// The disabled and active text colours are taken from the picker's own palette, not from the
// editor's, which FocusPaint may have altered.
void TdzDateTimePicker::updateLook()
{
    // An unchecked picker shows its date greyed: it holds no value.
    QPalette p = m_edit->palette();
    const bool empty = m_showCheckbox && !m_check->isChecked();
    p.setColor(QPalette::Text, empty ? palette().color(QPalette::Disabled, QPalette::Text)
                                     : palette().color(QPalette::Active, QPalette::Text));
    m_edit->setPalette(p);
}

bool TdzDateTimePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        // On focus in and out, updateLook runs after FocusPaint so the Text colour is set last.
        switch (event->type()) {
        case QEvent::FocusIn:
            FocusPaint::Paint(m_edit, FocusPaint::Aqua);
            updateLook();
            break;
        case QEvent::FocusOut:
            FocusPaint::Restore(m_edit);
            updateLook();
            break;
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            // Ctrl or Alt with Enter passes through to the editor. Shift+Enter moves the focus
            // backward.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
                return true;
            }
            // Delete unchecks through setChecked rather than SetChecked, so the toggled handler
            // emits Changed. Returning true keeps the editor from acting on the key.
            if (k->key() == Qt::Key_Delete && m_showCheckbox && !m_readOnly &&
                k->modifiers() == Qt::NoModifier) {
                m_check->setChecked(false);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
