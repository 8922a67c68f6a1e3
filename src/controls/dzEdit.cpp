#include "dzEdit.h"

#include "Errors.h"
#include "FocusPaint.h"
#include "Globals.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {
// EError carries the message with the offending text filled in, plus the class name
// "EConvertError".
[[noreturn]] void convertError(const QString &format, const QString &text)
{
    throw EError(format.arg(text), QStringLiteral("EConvertError"));
}

const QString NotANumber = QStringLiteral("\"%1\" 不是有效的数字.");
const QString NotAnInteger = QStringLiteral("\"%1\" 不是有效的整数.");
const QString NotADate = QStringLiteral("\"%1\" 不是有效的日期.");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Meta is also excluded here, so any of Ctrl, Alt or Meta with Enter reaches QLineEdit.
bool isEnter(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A date or date-time value written to an edit, as a date-time; raises on anything else.
QDateTime toDateTime(const QVariant &value)
{
    // A string is parsed with TextToDateTime, so bad text raises there; any other type raises
    // here.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString:
        return TdzEdit::TextToDateTime(value.toString());
    default:
        convertError(NotADate, value.toString());
    }
}
} // namespace

TdzEdit::TdzEdit(QWidget *parent)
    : TdzEdit(etFree, parent)
{
}

TdzEdit *TdzEdit::Named(const char *objectName)
{
    auto *e = new TdzEdit;
    e->setObjectName(QString::fromLatin1(objectName));
    return e;
}

TdzEdit::TdzEdit(TEditType type, QWidget *parent)
    : QLineEdit(parent)
    , m_colorOnEnter(FocusPaint::Aqua)
    , m_colorOnReadOnly(FocusPaint::Yellow)
{
    connect(this, &QLineEdit::textEdited, this, &TdzEdit::Changed);
    SetEditType(type);
}

TdzEdit::~TdzEdit() = default;

// The validator is replaced on every call, so switching type at run time also changes what pasting
// accepts.
void TdzEdit::SetEditType(TEditType type)
{
    m_editType = type;
    applyValidator();
}

void TdzEdit::applyValidator()
{
    // The key filter governs typing; the validator keeps pasted text to the same shape.
    switch (m_editType) {
    case etFree:
        setValidator(nullptr);
        break;
    // The validator must match the whole text: one optional point between digit runs, no sign and
    // no exponent.
    case etNumber:
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), this));
        break;
    case etInteger:
        setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
        break;
    }
}

// For etNumber, a point needs text before it and no earlier point. A '0' is refused only when the
// text starts with '0' and has no point. For example, "0" refuses '0', while "0." and "10" accept
// it.
bool TdzEdit::AcceptsChar(TEditType type, const QString &text, QChar c)
{
    switch (type) {
    case etFree:
        return true;
    case etInteger:
        return isAsciiDigit(c);
    case etNumber:
        if (c == QLatin1Char('.'))
            return !text.isEmpty() && !text.contains(QLatin1Char('.'));
        if (c == QLatin1Char('0'))
            return text.contains(QLatin1Char('.')) || !text.startsWith(QLatin1Char('0'));
        return isAsciiDigit(c);
    }
    return true;
}

void TdzEdit::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event) && m_tabOnEnter) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    const QString typed = event->text();
    // The filter applies only to printable keys without Ctrl, Alt or Meta, so shortcuts such as
    // paste reach QLineEdit, and there the validator decides.
    if (m_editType != etFree && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Each character is checked against the text before the key, not the caret position. One
        // refused character swallows the whole key, because the event is accepted without editing.
        for (QChar c : typed) {
            if (!AcceptsChar(m_editType, text(), c)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TdzEdit::focusInEvent(QFocusEvent *event)
{
    // A second focus-in without a focus-out must not take the focus colour for the own one.
    if (!m_painted)
        m_savedPalette = palette();
    m_painted = true;
    FocusPaint::Paint(this, isReadOnly() ? m_colorOnReadOnly : m_colorOnEnter);
    QLineEdit::focusInEvent(event);
}

void TdzEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_painted) {
        setPalette(m_savedPalette);
        m_painted = false;
    }
    QLineEdit::focusOutEvent(event);
}

// ---- conversions

QString TdzEdit::FloatText(double value)
{
    // 'g' with 15 significant digits drops trailing zeros. For example, 2.50 gives "2.5", and 1e20
    // gives "1e+20".
    return QString::number(value, 'g', 15);
}

double TdzEdit::TextToDouble(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        convertError(NotANumber, text);
    return v;
}

int TdzEdit::TextToInteger(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        convertError(NotAnInteger, text);
    return v;
}

QDateTime TdzEdit::TextToDateTime(const QString &text)
{
    const QString t = text.trimmed().simplified();
    // The formats are tried from longest to shortest. Single M, d, H, m and s take one or two
    // digits, and simplified collapses inner spaces first. Text with only year, month and day
    // fails the first two formats and becomes midnight.
    for (const char *format : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // convertError throws, so the loop's fall-through never returns a value.
    convertError(NotADate, text);
}

QDate TdzEdit::TextToDate(const QString &text)
{
    return TextToDateTime(text).date();
}

// ---- typed values

double TdzEdit::AsDouble() const
{
    return text().isEmpty() ? 0.0 : TextToDouble(text());
}

void TdzEdit::SetAsDouble(double value)
{
    // Zero is written as empty text, which AsDouble reads back as 0, so the round trip holds.
    setText(value == 0 ? QString() : FloatText(value));
}

int TdzEdit::AsInteger() const
{
    return text().isEmpty() ? 0 : TextToInteger(text());
}

void TdzEdit::SetAsInteger(int value)
{
    setText(value == 0 ? QString() : QString::number(value));
}

// Only the date of the parsed text is kept, so text that carries a time still reads as a plain
// QDate.
QVariant TdzEdit::AsDate() const
{
    return text().isEmpty() ? QVariant() : QVariant(TextToDate(text()));
}

void TdzEdit::SetAsDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    // Globals::FormatDate decides the shown form. The written text must still parse through
    // TextToDateTime when read back.
    setText(Globals::FormatDate(toDateTime(value).date()));
}

QVariant TdzEdit::AsDateTime() const
{
    return text().isEmpty() ? QVariant() : QVariant(TextToDateTime(text()));
}

void TdzEdit::SetAsDateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    setText(Globals::FormatDateTime(toDateTime(value)));
}

QVariant TdzEdit::AsVariant() const
{
    // Empty text reads null in every mode. Non-empty text in number or integer mode may raise.
    if (text().isEmpty())
        return {};
    switch (m_editType) {
    case etNumber:
        return TextToDouble(text());
    case etInteger:
        return TextToInteger(text());
    case etFree:
        break;
    }
    return text();
}

void TdzEdit::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    bool ok = true;
    switch (m_editType) {
    case etNumber: {
        const double d = value.toDouble(&ok);
        if (!ok)
            convertError(NotANumber, value.toString());
        setText(FloatText(d));
        return;
    }
    case etInteger: {
        // toLongLong is used rather than int, so large integers are written out in full. Reading
        // them back goes through toInt and raises if the value does not fit.
        const qlonglong i = value.toLongLong(&ok);
        if (!ok)
            convertError(NotAnInteger, value.toString());
        setText(QString::number(i));
        return;
    }
    case etFree:
        break;
    }
    // In free mode, dates and doubles get the same formatting as the typed writers, and everything
    // else uses QVariant::toString.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        setText(Globals::FormatDate(value.toDate()));
        break;
    case QMetaType::QDateTime:
        setText(Globals::FormatDateTime(value.toDateTime()));
        break;
    case QMetaType::Double:
        setText(FloatText(value.toDouble()));
        break;
    default:
        setText(value.toString());
    }
}
