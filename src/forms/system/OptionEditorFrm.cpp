/*
 * Lets the user choose what appears after login: index 0 shows the desktop icons and index 1 shows
 * the equipment ledger. Execute shows the stored choice, using 0 when none is stored. On OK it
 * writes the chosen index back under StartWindowKey, and on cancel it writes nothing.
 */
#include "OptionEditorFrm.h"

#include "Prompts.h"

#include "KeyValue.h"
#include "Layout.h"
#include "dzComboBox.h"

TOptionEditorFrm::TOptionEditorFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("OptionEditorFrm"));
    setWindowTitle(QStringLiteral("选项"));

    cbbStartWindow1 = new TdzComboBox;
    cbbStartWindow1->setObjectName(QStringLiteral("cbbStartWindow1"));
    cbbStartWindow1->addItems({QStringLiteral("显示桌面图标"), QStringLiteral("显示设备台账")});
    cbbStartWindow1->setMinimumWidth(160);

    using namespace Layouting;
    Column{Form{field(QStringLiteral("登陆系统后"), cbbStartWindow1)}, st}.attachTo(this);
}

TOptionEditorFrm::~TOptionEditorFrm() = default;

bool TOptionEditorFrm::Execute(QWidget *parent)
{
    TOptionEditorFrm dialog(parent);
    // Values beyond the two choices show no choice.
    dialog.cbbStartWindow1->setCurrentIndex(
        qMin(TKeyValue2::ReadIntDefault(TKeyValue2::StartWindowKey, 0), 2));
    if (Prompts().Run(dialog) != QDialog::Accepted)
        return false;
    // The combo index itself is what gets stored, so the order of the two items fixes the stored
    // values.
    TKeyValue2::WriteIntOnly(TKeyValue2::StartWindowKey, dialog.cbbStartWindow1->currentIndex());
    return true;
}
