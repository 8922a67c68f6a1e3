#pragma once
// Data-aware controls: a link binds one control to one field of a data set (a business set's
// current row, or a criteria record). The control shows the field's value whenever the set moves,
// reloads, posts, cancels or changes state, and writes the user's changes into the field as they
// are made (putting a browsing set into edit first, or appending to an empty one). Text that does
// not convert yet (a half-typed date) is written when the set asks for pending edits: connect the
// set's UpdateRecordRequested() with ConnectSource(), or let the link find it as the data set's
// parent object.
//
// A control filled after it was bound (a pick list loaded later) shows the field's value again
// after Pull().
//
// Controls that can be bound: TdzEdit, TdzComboBox (its code when its items carry codes, else its
// text), TdzMemo, TdzDateTimePicker, TdzLabel, QCheckBox (0/1), QLineEdit, QLabel.

#include <QObject>
#include <QPointer>

class QWidget;
class TDataSet;
class TField;

class TFieldLink : public QObject
{
    Q_OBJECT
public:
    // Binds the control to the field (replacing an earlier link of the control) and shows the
    // field's value. The link is a child of the control.
    static TFieldLink *Bind(QWidget *control, TField *field);
    static TFieldLink *Of(const QWidget *control);
    static void Unbind(QWidget *control);
    // A new control of the kind that suits the field's type, bound to it (see Layouting::field).
    static QWidget *CreateControl(TField *field, QWidget *parent = nullptr);

    TField *Field() const;
    QWidget *Control() const { return m_control; }
    // A browsing set is put into edit (or append when empty) by the first change; off: changes
    // made while browsing are ignored.
    bool AutoEdit = true;

    // Field -> control.
    void Pull();
    // Control -> field. Strict: a text that does not convert raises EError (the control's message);
    // otherwise such text is left for later.
    void Push(bool strict = true);

    // Every link on the widget and its children.
    static QList<TFieldLink *> LinksIn(const QWidget *root);
    static void PullAll(const QWidget *root);
    static void PushAll(const QWidget *root, bool strict = true);
    // Pushes the links under root bound to the set's data when the set (any object with an
    // UpdateRecordRequested() signal: TSqlSet, TCustomWhere) asks for pending edits.
    static void ConnectSource(QObject *set, QWidget *root);

private Q_SLOTS:
    // The set asks for pending edits.
    void pushPending();

private:
    TFieldLink(QWidget *control, TField *field);
    void connectControl();
    void connectDataSet();
    void userChanged();
    bool ensureEditing();
    void updateReadOnly();

    QWidget *m_control;
    QPointer<TDataSet> m_dataSet;
    TField *m_field = nullptr;
    QString m_fieldName;
    bool m_pulling = false;
    bool m_pushing = false;
    bool m_pending = false; // the control holds a change not written yet
};
