#pragma once
// TdzEdit: the one-line edit every form uses. Enter moves the focus to the next field (Shift+Enter
// to the previous one); the focused edit is painted aqua, yellow when read-only. In number and
// integer mode a key filter and a validator keep the text a plain unsigned number. The typed
// readers and writers convert the text:
//
//   AsDouble / AsInteger   empty reads 0, writing 0 empties; bad text raises EError
//   AsDate / AsDateTime    empty reads null (invalid QVariant), writing null empties
//   AsVariant              empty reads null; a double, an int or the text by EditType

#include <QColor>
#include <QLineEdit>
#include <QVariant>

enum TEditType { etFree, etNumber, etInteger };

class TdzEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TdzEdit(QWidget *parent = nullptr);
    explicit TdzEdit(TEditType type, QWidget *parent = nullptr);
    ~TdzEdit() override;
    // A free-text edit with the object name a window's tests and layouts find it by.
    static TdzEdit *Named(const char *objectName);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }
    QColor ColorOnEnter() const { return m_colorOnEnter; }
    void SetColorOnEnter(const QColor &c) { m_colorOnEnter = c; }
    QColor ColorOnReadOnly() const { return m_colorOnReadOnly; }
    void SetColorOnReadOnly(const QColor &c) { m_colorOnReadOnly = c; }
    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }
    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType type);

    double AsDouble() const;
    void SetAsDouble(double value);
    int AsInteger() const;
    void SetAsInteger(int value);
    QVariant AsDate() const;               // QDate or null
    void SetAsDate(const QVariant &value); // QDate/QDateTime/text, or null
    QVariant AsDateTime() const;           // QDateTime or null
    void SetAsDateTime(const QVariant &value);
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant &value);

    // The number filter: whether typing c into an edit holding text passes (digits, and for
    // etNumber one decimal point after something; no second leading zero). Looks at the whole
    // text, not at the caret or the selection.
    static bool AcceptsChar(TEditType type, const QString &text, QChar c);

    // Text conversions shared with the other controls ("%s" is the offending text).
    static double TextToDouble(const QString &text); // raises "\"%s\" 不是有效的数字."
    static int TextToInteger(const QString &text);   // raises "\"%s\" 不是有效的整数."
    static QDate TextToDate(const QString &text);    // raises "\"%s\" 不是有效的日期."
    static QDateTime TextToDateTime(const QString &text);
    static QString FloatText(double value); // the general format: 15 digits, no zeros

Q_SIGNALS:
    // The user changed the text (typing, pasting, Delete): not fired by the writers.
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyValidator();

    QColor m_colorOnEnter;
    QColor m_colorOnReadOnly;
    bool m_tabOnEnter = true;
    TEditType m_editType = etFree;
    QPalette m_savedPalette;
    bool m_painted = false;
};
