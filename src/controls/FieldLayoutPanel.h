#pragma once
// TFieldLayoutPanel: a scrolling panel that draws one layout box of user fields (REditStyle) as
// captions and input controls at their stored positions, and reads the values back. The
// equipment editor embeds it for the equipment's style.

#include "BoxFields.h"

#include <QPointer>
#include <QScrollArea>

class QLabel;

class TFieldLayoutPanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit TFieldLayoutPanel(QWidget *parent = nullptr);

    // Builds the controls of the style's visible fields and writes every value into them.
    void Show(const REditStyle &style);
    // Every control's value read back into its field.
    REditStyle Collect();
    // Stores a value into the field of that name; "没有找到%s字段" when the panel holds none.
    void SetValue(const QString &fldName, const QVariant &value);
    // The input control of a field (null when it has none).
    QWidget *Control(const QString &fldName) const;
    // A field's caption at its place on a layout area (the designer draws the same).
    static QLabel *PlaceCaption(const RBoxField &field, QWidget *area);

private:
    void clear();
    QWidget *createControl(const RField &field);
    void writeValue(int index);
    QVariant readValue(int index) const;

    QWidget *m_canvas;
    REditStyle m_style;
    QList<QPointer<QWidget>> m_controls; // per field of m_style, null for none
    QList<QPointer<QLabel>> m_labels;
};
