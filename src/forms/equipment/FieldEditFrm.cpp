/*
 * Builds a dialog that edits one user field's caption, kind, note and pick list. On OK it checks
 * the caption and the kind, then passes an edited copy to the save callback. The copy becomes the
 * dialog's field only when the callback accepts it, and Execute then writes that field back to the
 * caller. The "..." button opens the pick-list editor and, when that editor is accepted, reloads
 * the drop-down with the current choice kept.
 */
#include "FieldEditFrm.h"

#include "BoxFields.h"
#include "FieldItemFrm.h"
#include "Layout.h"
#include "Prompts.h"
#include "dzComboBox.h"
#include "dzEdit.h"
#include "dzLib.h"
#include "dzMemo.h"

#include <QPushButton>

TFieldEditFrm::TFieldEditFrm(const RField &field, TSave save, QWidget *parent)
    : TADlgFrm(parent)
    , m_field(field)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("FieldEditFrm"));
    setWindowTitle(QStringLiteral("字段"));

    edtLabel1 = TdzEdit::Named("edtLabel1");
    // Caps the caption at the width of the FldLabel column, so a longer entry cannot be typed.
    edtLabel1->setMaxLength(Fields::Table().Field(QStringLiteral("FldLabel")).size);
    edtLabel1->setText(field.FldLabel);
    cbbType1 = new TdzComboBox;
    cbbType1->setObjectName(QStringLiteral("cbbType1"));
    cbbType1->addItems(Fields::KindCaptions());
    // An unknown stored kind, or the -1 of a new field, leaves no item selected, and Validate then
    // refuses OK.
    cbbType1->setCurrentIndex(Fields::ValidKind(field.FldType) ? field.FldType : -1);
    // A stored field keeps its kind: its column exists with that type.
    cbbType1->setEnabled(field.Id == 0);
    memNote1 = new TdzMemo;
    memNote1->setObjectName(QStringLiteral("memNote1"));
    memNote1->SetText(field.FldNote);
    memNote1->setFixedHeight(60);
    cbbPick1 = new TdzComboBox;
    cbbPick1->setObjectName(QStringLiteral("cbbPick1"));
    btnPick1 = new QPushButton(QStringLiteral("..."));
    btnPick1->setObjectName(QStringLiteral("btnPick1"));
    btnPick1->setFixedWidth(28);
    // Fills the drop-down and selects the field's list.
    loadPickLists(field.PickId);
    for (QWidget *w : std::initializer_list<QWidget *>{edtLabel1, cbbType1, cbbPick1})
        w->setMinimumWidth(200);

    using namespace Layouting;
    Form{
        QStringLiteral("项目名称"),
        edtLabel1,
        br,
        QStringLiteral("项目类型"),
        cbbType1,
        br,
        QStringLiteral("下拉选项"),
        Row{cbbPick1, btnPick1}.margins(0),
        br,
        QStringLiteral("备注"),
        memNote1,
    }
        .attachTo(this);

    connect(btnPick1, &QPushButton::clicked, this, [this] {
        TFieldItemFrm items(this);
        // The current code is read before the reload, so the same list stays selected after the
        // lists are reread.
        if (Prompts().Run(items) == QDialog::Accepted)
            loadPickLists(cbbPick1->Code().toInt());
    });
}

TFieldEditFrm::~TFieldEditFrm() = default;

bool TFieldEditFrm::Execute(RField &field, const TSave &save, QWidget *parent)
{
    TFieldEditFrm dialog(field, save, parent);
    // On cancel the caller's field is left untouched.
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return false;
    field = dialog.Field();
    return true;
}

void TFieldEditFrm::loadPickLists(int pickId)
{
    RPickItems lists = TPickItemSet::ReadAll();
    // Lists are ordered by label, and "(无)" with code 0 is added ahead of them.
    std::sort(lists.begin(), lists.end(),
              [](const RPickItem &a, const RPickItem &b) { return a.Label < b.Label; });
    cbbPick1->clear();
    cbbPick1->AddItem(QStringLiteral("(无)"), 0);
    for (const RPickItem &p : lists)
        cbbPick1->AddItem(p.Label, p.Id);
    // A negative id is clamped to 0, which selects "(无)".
    cbbPick1->SetCode(qMax(pickId, 0));
}

bool TFieldEditFrm::Validate()
{
    if (edtLabel1->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("项目名称必须填写"));
        edtLabel1->setFocus();
        return false;
    }
    if (cbbType1->currentIndex() < 0) {
        ShowInfo(QStringLiteral("项目类型必须填写"));
        cbbType1->setFocus();
        return false;
    }
    // Works on a copy, so a refused save leaves m_field as it was.
    RField field = m_field;
    field.FldLabel = edtLabel1->text().trimmed();
    // The combo index is the kind number, matching how the index was set from FldType.
    field.FldType = cbbType1->currentIndex();
    field.FldNote = memNote1->Text();
    // Code 0 stores no pick list.
    field.PickId = cbbPick1->Code().toInt();
    if (!m_save(field))
        return false;
    m_field = field;
    return true;
}
