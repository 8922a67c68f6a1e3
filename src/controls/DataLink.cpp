#include "DataLink.h"

#include "DataSet.h"
#include "QuerySet.h"
#include "dzComboBox.h"
#include "dzDateTimePicker.h"
#include "dzEdit.h"
#include "dzLabel.h"
#include "dzMemo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>

namespace {
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool editing(const TDataSet *ds)
{
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

TDataSet *dataSetOf(QObject *set)
{
    if (auto *s = qobject_cast<TSqlSet *>(set))
        return s->DataSet();
    if (auto *c = qobject_cast<TDzClientDataSet *>(set))
        return c->DataSet();
    return nullptr;
}
} // namespace

TFieldLink::TFieldLink(QWidget *control, TField *field)
    : QObject(control)
    , m_control(control)
    , m_dataSet(field->DataSet())
    , m_field(field)
    , m_fieldName(field->FieldName())
{
    setObjectName(QStringLiteral("FieldLink"));
    connectControl();
    connectDataSet();
    updateReadOnly();
}

TFieldLink *TFieldLink::Bind(QWidget *control, TField *field)
{
    Unbind(control);
    if (!control || !field)
        return nullptr;
    // A text edit (or the edit of an editable combo box) takes no more than the column holds.
    auto *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (edit && field->DataType() == TFieldType::String && field->Size() > 0)
        edit->setMaxLength(field->Size());
    auto *link = new TFieldLink(control, field);
    link->Pull();
    return link;
}

TFieldLink *TFieldLink::Of(const QWidget *control)
{
    return control ? control->findChild<TFieldLink *>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

void TFieldLink::Unbind(QWidget *control)
{
    delete Of(control);
}

TField *TFieldLink::Field() const
{
    return m_dataSet ? m_field : nullptr;
}

QWidget *TFieldLink::CreateControl(TField *field, QWidget *parent)
{
    QWidget *control = nullptr;
    const bool derived = field->FieldKind() != TFieldKind::Data;
    switch (field->DataType()) {
    case TFieldType::String: {
        control = new TdzEdit(etFree, parent); // bound below, which limits its length
        break;
    }
    case TFieldType::Memo: {
        auto *m = new TdzMemo(parent);
        m->setMinimumHeight(60);
        control = m;
        break;
    }
    case TFieldType::Integer:
    case TFieldType::LargeInt:
        control = new TdzEdit(etInteger, parent);
        break;
    case TFieldType::Float:
        control = new TdzEdit(etNumber, parent);
        break;
    case TFieldType::Boolean:
        control = new QCheckBox(field->DisplayLabel(), parent);
        break;
    case TFieldType::Date:
    case TFieldType::DateTime: {
        auto *p = new TdzDateTimePicker(parent);
        p->SetShowTime(field->DataType() == TFieldType::DateTime);
        control = p;
        break;
    }
    case TFieldType::Blob:
    case TFieldType::Unknown:
        control = new TdzLabel(parent);
        break;
    }
    if (derived)
        if (auto *e = qobject_cast<QLineEdit *>(control))
            e->setReadOnly(true);
    control->setObjectName(QStringLiteral("edt") + field->FieldName());
    Bind(control, field);
    return control;
}

void TFieldLink::connectControl()
{
    QWidget *c = m_control;
    if (auto *e = qobject_cast<TdzEdit *>(c))
        connect(e, &TdzEdit::Changed, this, &TFieldLink::userChanged);
    else if (auto *le = qobject_cast<QLineEdit *>(c))
        connect(le, &QLineEdit::textEdited, this, &TFieldLink::userChanged);
    else if (auto *cb = qobject_cast<TdzComboBox *>(c))
        connect(cb, &TdzComboBox::Changed, this, &TFieldLink::userChanged);
    else if (auto *m = qobject_cast<TdzMemo *>(c))
        connect(m, &TdzMemo::Changed, this, &TFieldLink::userChanged);
    else if (auto *p = qobject_cast<TdzDateTimePicker *>(c))
        connect(p, &TdzDateTimePicker::Changed, this, &TFieldLink::userChanged);
    else if (auto *ck = qobject_cast<QCheckBox *>(c))
        connect(ck, &QCheckBox::clicked, this, &TFieldLink::userChanged);
}

void TFieldLink::connectDataSet()
{
    TDataSet *ds = m_dataSet;
    if (!ds)
        return;
    auto pull = [this] {
        if (!m_pushing)
            Pull();
    };
    connect(ds, &TDataSet::DataReset, this, pull);
    connect(ds, &TDataSet::CursorMoved, this, pull);
    connect(ds, &TDataSet::StateChanged, this, [this] {
        // Starting to edit the same row keeps text the user is still typing in this control
        // (another control's first keystroke put the set into edit).
        if (m_pending && m_dataSet && m_dataSet->State() == TDataSetState::Edit)
            return;
        if (!m_pushing)
            Pull();
    });
    connect(ds, &TDataSet::RowChanged, this, pull);
    connect(ds, &TDataSet::RowRemoved, this, pull);
    // A value written by code (a picker's choice, a generated number) shows at once; the control
    // that is writing it keeps what the user typed.
    connect(ds, &TDataSet::FieldChanged, this, [this](TField *field) {
        if (field == m_field && !m_pushing)
            Pull();
    });
    connect(ds, &TDataSet::FieldsChanged, this, [this] {
        // The field list may have been rebuilt: find the field again by its name.
        m_field = m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
        if (!m_pushing)
            Pull();
    });
    connect(ds, &QObject::destroyed, this, [this] { m_field = nullptr; });

    // The set that owns the data asks its controls for pending values before it saves.
    if (QObject *owner = ds->parent()) {
        const int signal = owner->metaObject()->indexOfSignal("UpdateRecordRequested()");
        const int slot = metaObject()->indexOfSlot("pushPending()");
        if (signal >= 0 && slot >= 0)
            connect(owner, owner->metaObject()->method(signal), this, metaObject()->method(slot),
                    Qt::UniqueConnection);
    }
}

void TFieldLink::updateReadOnly()
{
    TField *f = Field();
    if (!f)
        return;
    const bool ro = f->ReadOnly() || (m_dataSet && m_dataSet->ReadOnly());
    if (!ro)
        return;
    QWidget *c = m_control;
    if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setReadOnly(true);
    else if (auto *m = qobject_cast<TdzMemo *>(c))
        m->setReadOnly(true);
    else if (auto *p = qobject_cast<TdzDateTimePicker *>(c))
        p->SetReadOnly(true);
    else if (qobject_cast<QComboBox *>(c) || qobject_cast<QCheckBox *>(c))
        c->setEnabled(false);
}

void TFieldLink::Pull()
{
    TField *f = Field();
    const bool active = f && ((m_dataSet->Active() && !m_dataSet->IsEmpty()) || editing(m_dataSet));
    const QVariant v = active ? f->Value() : QVariant();
    m_pulling = true;
    m_pending = false;
    QWidget *c = m_control;
    if (auto *e = qobject_cast<TdzEdit *>(c)) {
        if (e->EditType() == etFree)
            e->setText(active ? f->AsString() : QString());
        else
            e->SetAsVariant(v);
    } else if (auto *le = qobject_cast<QLineEdit *>(c)) {
        le->setText(active ? f->AsString() : QString());
    } else if (auto *cb = qobject_cast<TdzComboBox *>(c)) {
        if (cb->HasCodes())
            cb->SetCode(v);
        else
            cb->SetText(active ? f->AsString() : QString());
    } else if (auto *m = qobject_cast<TdzMemo *>(c)) {
        m->SetText(active ? f->AsString() : QString());
    } else if (auto *p = qobject_cast<TdzDateTimePicker *>(c)) {
        p->SetAsDateTime(v);
    } else if (auto *ck = qobject_cast<QCheckBox *>(c)) {
        ck->setChecked(active && f->AsBoolean());
    } else if (auto *l = qobject_cast<QLabel *>(c)) {
        l->setText(active ? f->DisplayText() : QString());
    }
    m_pulling = false;
}

bool TFieldLink::ensureEditing()
{
    TDataSet *ds = m_dataSet;
    if (!ds || !ds->Active())
        return false;
    if (editing(ds))
        return true;
    if (!AutoEdit || ds->ReadOnly() || ds->State() != TDataSetState::Browse)
        return false;
    if (ds->IsEmpty())
        ds->Append();
    else
        ds->Edit();
    return true;
}

void TFieldLink::Push(bool strict)
{
    TField *f = Field();
    if (!f || f->FieldKind() != TFieldKind::Data || f->ReadOnly())
        return;
    QWidget *c = m_control;
    QVariant v;
    try {
        if (auto *e = qobject_cast<TdzEdit *>(c)) {
            if (e->EditType() != etFree)
                v = e->AsVariant();
            else if (e->text().isEmpty())
                v = f->IsText() ? QVariant(QString()) : QVariant();
            else if (f->DataType() == TFieldType::Date)
                v = e->AsDate();
            else if (f->DataType() == TFieldType::DateTime)
                v = e->AsDateTime();
            else
                v = e->text();
        } else if (auto *le = qobject_cast<QLineEdit *>(c)) {
            v = le->text().isEmpty() && !f->IsText() ? QVariant() : QVariant(le->text());
        } else if (auto *cb = qobject_cast<TdzComboBox *>(c)) {
            if (cb->HasCodes())
                v = cb->Code();
            else if (!cb->Text().isEmpty() || f->IsText())
                v = cb->Text();
        } else if (auto *m = qobject_cast<TdzMemo *>(c)) {
            v = m->Text();
        } else if (auto *p = qobject_cast<TdzDateTimePicker *>(c)) {
            v = f->DataType() == TFieldType::Date ? p->AsDate() : p->AsDateTime();
        } else if (auto *ck = qobject_cast<QCheckBox *>(c)) {
            v = ck->isChecked() ? 1 : 0;
        } else {
            return; // labels show, they do not edit
        }
        if (!isNull(v)) {
            bool ok = true;
            f->Convert(v, &ok);
            if (!ok)
                throw EError(QStringLiteral("'%1' 不是字段 %2 的有效值")
                                 .arg(v.toString(), f->DisplayLabel()));
        }
    } catch (const EError &) {
        if (strict)
            throw;
        m_pending = true; // the text does not convert yet; the save will ask again
        return;
    }

    m_pushing = true;
    try {
        if (ensureEditing())
            f->SetValue(v);
    } catch (...) {
        m_pushing = false;
        throw;
    }
    m_pushing = false;
    m_pending = false;
}

void TFieldLink::userChanged()
{
    if (m_pulling)
        return;
    m_pending = true;
    Push(false);
}

void TFieldLink::pushPending()
{
    if (m_pending && editing(m_dataSet))
        Push(true);
}

QList<TFieldLink *> TFieldLink::LinksIn(const QWidget *root)
{
    return root ? root->findChildren<TFieldLink *>() : QList<TFieldLink *>();
}

void TFieldLink::PullAll(const QWidget *root)
{
    for (TFieldLink *link : LinksIn(root))
        link->Pull();
}

void TFieldLink::PushAll(const QWidget *root, bool strict)
{
    for (TFieldLink *link : LinksIn(root))
        if (link->m_pending)
            link->Push(strict);
}

void TFieldLink::ConnectSource(QObject *set, QWidget *root)
{
    TDataSet *ds = dataSetOf(set);
    if (!root || !ds)
        return;
    QPointer<QWidget> window(root);
    QPointer<TDataSet> data(ds);
    auto push = [window, data] {
        if (!window || !data)
            return;
        for (TFieldLink *link : LinksIn(window))
            if (link->m_dataSet == data)
                link->pushPending();
    };
    // The window is the context: the connection ends with it.
    if (auto *s = qobject_cast<TSqlSet *>(set))
        connect(s, &TSqlSet::UpdateRecordRequested, root, push);
    else if (auto *w = qobject_cast<TCustomWhere *>(set))
        connect(w, &TCustomWhere::UpdateRecordRequested, root, push);
}
