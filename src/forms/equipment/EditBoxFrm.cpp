/*
 * Designs where one box's fields sit: the constructor copies the edit style and redraws it as
 * captions and read-only edits placed on pnlBox1, inside a scroll area. The event filter turns
 * left-button drags on those controls into moves. Style() copies the controls' current positions
 * back into the copy. SelectFields rebuilds the field list through the factory's field set and a
 * TFieldMainFrm, and Validate stores the positions through TBoxFieldSet::SaveBoxFields. Execute
 * runs the dialog modally and returns the style.
 */
#include "EditBoxFrm.h"

#include "FieldLayoutPanel.h"
#include "FieldMainFrm.h"
#include "Layout.h"
#include "Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {
// Space kept beyond the rightmost and lowest control when the panel is sized, both in redraw and
// while dragging.
constexpr int Margin = 20;
} // namespace

TEditBoxFrm::TEditBoxFrm(TFieldSetFactory factory, const REditStyle &style, QWidget *parent)
    : TADlgFrm(parent)
    , m_factory(std::move(factory))
    , m_style(style)
{
    setObjectName(QStringLiteral("EditBoxFrm"));
    setWindowTitle(QStringLiteral("自定义"));
    SetResizable(true);
    resize(640, 480);

    pnlBox1 = new QWidget;
    pnlBox1->setObjectName(QStringLiteral("pnlBox1"));
    pnlBox1->setAutoFillBackground(true);
    sbxBox1 = new QScrollArea;
    sbxBox1->setObjectName(QStringLiteral("sbxBox1"));
    sbxBox1->setWidget(pnlBox1);
    btnSelect1 = new QPushButton(QStringLiteral("项目选择"));
    btnSelect1->setObjectName(QStringLiteral("btnSelect1"));
    lblHint1 = new QLabel(QStringLiteral("拖动框内项目来排列位置"));
    lblHint1->setObjectName(QStringLiteral("lblHint1"));

    using namespace Layouting;
    Column{stretch(1, sbxBox1), Row{btnSelect1, lblHint1, st}}.attachTo(this);

    connect(btnSelect1, &QPushButton::clicked, this, &TEditBoxFrm::SelectFields);
    // Draws the controls before the dialog is first shown.
    redraw();
}

TEditBoxFrm::~TEditBoxFrm() = default;

bool TEditBoxFrm::Execute(const TFieldSetFactory &factory, REditStyle &style, QWidget *parent)
{
    TEditBoxFrm dialog(factory, style, parent);
    // The caller's style is replaced only on acceptance, and then with the positions the controls
    // have at that moment.
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return false;
    style = dialog.Style();
    return true;
}

void TEditBoxFrm::redraw()
{
    // Old controls are deleted and the lists cleared, so that index i of m_captions and m_edits
    // always matches m_style.Fields[i].
    qDeleteAll(m_captions);
    qDeleteAll(m_edits);
    m_captions.clear();
    m_edits.clear();
    // Starts with a 1×1 rectangle so the panel sizing below also works with no visible field; the
    // panel is then 400×300.
    QRect used(0, 0, 1, 1);
    for (const RBoxField &b : m_style.Fields) {
        QLabel *caption = nullptr;
        QLineEdit *edit = nullptr;
        if (b.Field.IsVisible) {
            caption = TFieldLayoutPanel::PlaceCaption(b, pnlBox1);
            edit = new QLineEdit(b.Field.FldLabel, pnlBox1);
            edit->setReadOnly(true);
            // The footprint of the field's control, so the layout shows as arranged.
            const QSize size = BoxFields::ControlSize(b.Field.FldType);
            // A control size of 0 or less means "no fixed width": the edit is then the caption's
            // width plus 24, so a 60-pixel caption gives an 84-pixel edit.
            edit->setFixedWidth(size.width() > 0 ? size.width() : caption->width() + 24);
            // Controls with a positive height are given that height and top alignment.
            if (size.height() > 0) {
                edit->setFixedHeight(size.height());
                edit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            edit->move(b.PosLeft, b.PosTop);
            for (QWidget *w : std::initializer_list<QWidget *>{caption, edit}) {
                w->setCursor(Qt::SizeAllCursor);
                // Routes the control's mouse events to eventFilter, which makes it draggable.
                w->installEventFilter(this);
                w->show();
                used |= w->geometry();
            }
        }
        // Hidden fields still get entries, as nulls, which keeps the indices aligned for Style,
        // Caption and Edit.
        m_captions << caption;
        m_edits << edit;
    }
    // Example: an edit ending at x 500 gives a panel 520 wide; anything smaller stays at the
    // 400×300 minimum.
    pnlBox1->resize(qMax(used.right() + Margin, 400), qMax(used.bottom() + Margin, 300));
}

bool TEditBoxFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Only children of pnlBox1 are dragged; every other watched object goes to the base filter.
    if (!w || w->parentWidget() != pnlBox1)
        return TADlgFrm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // Remembers the grab point in the control's own coordinates and raises the control above
        // overlapping ones; swallowing the press keeps the read-only edit from starting a text
        // selection.
        m_grab = e->position().toPoint();
        w->raise();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!(e->buttons() & Qt::LeftButton))
            break;
        // Example: grabbed at (5,3) with the pointer at panel point (100,40), the control moves to
        // (95,37); negative targets are clamped to 0.
        const QPoint to = w->mapToParent(e->position().toPoint()) - m_grab;
        w->move(qMax(to.x(), 0), qMax(to.y(), 0));
        // The panel only grows, never shrinks, while a control is dragged within Margin of its
        // edge.
        if (w->geometry().right() + Margin > pnlBox1->width() ||
            w->geometry().bottom() + Margin > pnlBox1->height())
            pnlBox1->resize(qMax(pnlBox1->width(), w->geometry().right() + Margin),
                            qMax(pnlBox1->height(), w->geometry().bottom() + Margin));
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        break;
    }
    return TADlgFrm::eventFilter(watched, event);
}

REditStyle TEditBoxFrm::Style()
{
    for (int i = 0; i < m_style.Fields.size(); ++i) {
        RBoxField &b = m_style.Fields[i];
        // QList::value returns null past the end and for hidden fields, so those fields keep their
        // stored positions.
        if (const QLineEdit *edit = m_edits.value(i)) {
            b.PosTop = edit->y();
            b.PosLeft = edit->x();
        }
        if (const QLabel *caption = m_captions.value(i)) {
            b.LabelTop = caption->y();
            b.LabelLeft = caption->x();
        }
    }
    return m_style;
}

QLabel *TEditBoxFrm::Caption(const QString &fldName) const
{
    // An unknown name gives an index that value() maps to null.
    return m_captions.value(BoxFields::IndexOf(m_style.Fields, fldName));
}

QLineEdit *TEditBoxFrm::Edit(const QString &fldName) const
{
    return m_edits.value(BoxFields::IndexOf(m_style.Fields, fldName));
}

void TEditBoxFrm::SelectFields()
{
    // Captures the dragged positions first, because the redraw below rebuilds every control from
    // m_style.
    m_style = Style();
    std::unique_ptr<TFieldSet> set = m_factory();
    set->Load();
    RFields inBox;
    for (const RBoxField &b : m_style.Fields)
        inBox << b.Field;
    set->SetCheckedFields(inBox);
    TFieldMainFrm list(*set, this);
    if (Prompts().Run(list) != QDialog::Accepted)
        return;
    RBoxFields chosen;
    for (const RField &f : set->CheckedFields()) {
        // Fields matched by Id keep their positions; new ones start at BoxFields::NewPosition.
        // Unchecked fields are dropped, and the order follows CheckedFields.
        const auto kept = std::find_if(m_style.Fields.cbegin(), m_style.Fields.cend(),
                                       [&](const RBoxField &b) { return b.Field.Id == f.Id; });
        RBoxField b;
        if (kept != m_style.Fields.cend()) {
            b = *kept;
        } else {
            b.PosTop = b.PosLeft = b.LabelTop = b.LabelLeft = BoxFields::NewPosition;
        }
        b.Field = f; // the definition as the list left it (a label may have changed)
        chosen << b;
    }
    m_style.Fields = chosen;
    redraw();
}

bool TEditBoxFrm::Validate()
{
    m_style = Style();
    // The save's result decides acceptance.
    return TBoxFieldSet::SaveBoxFields(m_style.BoxId, m_style.Fields);
}
