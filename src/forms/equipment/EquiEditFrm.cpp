/*
 * Edits one equipment's user-defined values on the layout of a chosen style. loadStyles reads
 * every style into the combo box and selects one, and SelectStyle then reads the equipment's
 * values for that style's box into m_shown and draws them on Panel1. Validate collects the panel's
 * values, attaches the style's Id and name, and saves them. New, rename and delete change the
 * stored styles and then reload the combo box; design opens TEditBoxFrm on the shown layout and
 * redraws it afterwards.
 */
#include "EquiEditFrm.h"

#include "FieldLayoutPanel.h"
#include "Globals.h"
#include "Layout.h"
#include "Prompts.h"
#include "Workflow.h"
#include "equipment/EditBoxFrm.h"

#include <QComboBox>
#include <QPushButton>

namespace {
// The right the constructor requires before building anything; DesignRight separately gates the
// design command.
constexpr int ChangeRight = 119;
} // namespace

TEquiEditFrm::TEquiEditFrm(int assetId, QWidget *parent) : TADlgFrm(parent), m_assetId(assetId)
{
    TBizOperator::Require(ChangeRight);
    setObjectName(QStringLiteral("EquiEditFrm"));
    setWindowTitle(QStringLiteral("扩展"));
    cbxStyle1 = new QComboBox;
    cbxStyle1->setObjectName(QStringLiteral("cbxStyle1"));
    cbxStyle1->setMinimumWidth(180);
    btnNew1 = Layouting::pushButton(QStringLiteral("新建"), "btnNew1");
    btnDelete1 = Layouting::pushButton(QStringLiteral("删除"), "btnDelete1");
    btnRename1 = Layouting::pushButton(QStringLiteral("重命名"), "btnRename1");
    btnDesign1 = Layouting::pushButton(QStringLiteral("设计"), "btnDesign1");
    btnDesign1->setEnabled(TBizOperator::Allowed(DesignRight));
    Panel1 = new TFieldLayoutPanel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    OkBtn1->setText(QStringLiteral("保存"));

    using namespace Layouting;
    Column{Row{field(QStringLiteral("样式"), cbxStyle1), btnNew1, btnDelete1, btnRename1, btnDesign1, st},
           stretch(1, Panel1)}
        .attachTo(this);
    connect(btnNew1, &QPushButton::clicked, this, &TEquiEditFrm::NewStyle);
    connect(btnDelete1, &QPushButton::clicked, this, &TEquiEditFrm::DeleteStyle);
    connect(btnRename1, &QPushButton::clicked, this, &TEquiEditFrm::RenameStyle);
    connect(btnDesign1, &QPushButton::clicked, this, &TEquiEditFrm::DesignStyle);
    // Connected before loadStyles, which blocks this signal and calls SelectStyle itself once.
    connect(cbxStyle1, &QComboBox::currentIndexChanged, this, &TEquiEditFrm::SelectStyle);

    // The style the equipment's row names, else the first.
    TEquipmentxSet row;
    row.Open(m_assetId);
    // Without an active row the id is 0; when no style has the id, loadStyles falls back to the
    // first style.
    const int storedStyle = row.Active() ? row.FieldByName(QStringLiteral("StyleId"))->AsInteger() : 0;
    loadStyles(storedStyle);
    SetResizable(true);
    resize(640, 480);
}

TEquiEditFrm::~TEquiEditFrm() = default;

void TEquiEditFrm::loadStyles(int selectId)
{
    m_styles = TEquiStyleSet::ReadAll();
    // Blocking signals keeps clear and addItem from firing SelectStyle for intermediate indexes.
    // An empty style list gives index -1, which disables the style commands and "保存" and leaves
    // the panel empty.
    const QSignalBlocker quiet(cbxStyle1);
    cbxStyle1->clear();
    int index = m_styles.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_styles.size(); ++i) {
        cbxStyle1->addItem(m_styles[i].Name);
        if (m_styles[i].Id == selectId)
            index = i;
    }
    cbxStyle1->setCurrentIndex(index);
    SelectStyle(index);
}

const TEquiStyleData *TEquiEditFrm::current() const
{
    const int i = cbxStyle1->currentIndex();
    // Null when the combo box is empty or out of range; every command checks this.
    return i >= 0 && i < m_styles.size() ? &m_styles[i] : nullptr;
}

void TEquiEditFrm::SelectStyle(int index)
{
    const bool any = index >= 0 && index < m_styles.size();
    btnDelete1->setEnabled(any);
    btnRename1->setEnabled(any);
    btnDesign1->setEnabled(any && TBizOperator::Allowed(DesignRight));
    OkBtn1->setEnabled(any);
    // Reset first, so a previous style's values and key never remain when no style is chosen.
    m_shown = REditStyle();
    if (any) {
        // Read again: values typed under another style are not carried over.
        TEquipmentxSet row;
        row.Open(m_assetId);
        m_shown.BoxId = m_styles[index].BoxId;
        if (row.Active())
            row.ReadLayoutValues(m_shown);
    }
    Panel1->Show(m_shown);
}

bool TEquiEditFrm::Validate()
{
    const TEquiStyleData *style = current();
    if (!style)
        return false;
    REditStyle values = Panel1->Collect();
    // The style goes with the values even when its box does not show the style field.
    const QString styleId = QStringLiteral("StyleId");
    int at = BoxFields::IndexOf(values.Fields, styleId);
    // Example: a box without StyleId gets one appended, as a system, physical integer field, so
    // the style is always stored with the values.
    if (at < 0) {
        RBoxField f;
        f.Field.FldName = styleId;
        f.Field.FldType = Fields::IntegerKind;
        f.Field.IsSystem = f.Field.IsPhysic = true;
        values.Fields.append(f);
        at = values.Fields.size() - 1;
    }
    values.Fields[at].Value = style->Id;
    if (const int name = BoxFields::IndexOf(values.Fields, QStringLiteral("StyleName")); name >= 0)
        values.Fields[name].Value = style->Name;
    // The key comes from the values read when the style was selected.
    values.KeyField = m_shown.KeyField;
    return TEquipmentxSet::SaveLayoutValues(values);
}

void TEquiEditFrm::NewStyle()
{
    QString name;
    if (!Prompts().InputText(QStringLiteral("新建"), QStringLiteral("请输入名称"), name))
        return;
    // Names are trimmed; an all-blank name gives a warning and adds nothing.
    if (name.trimmed().isEmpty()) {
        Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), QStringLiteral("\r\n必须填写名称\t"),
                          QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    TEquiStyleData style;
    style.Name = name.trimmed();
    if (TEquiStyleSet::Add(style))
        loadStyles(style.Id);
}

void TEquiEditFrm::RenameStyle()
{
    const TEquiStyleData *style = current();
    if (!style)
        return;
    QString name = style->Name;
    if (!Prompts().InputText(QStringLiteral("重命名"), QStringLiteral("请输入新的名称"), name))
        return;
    if (name.trimmed().isEmpty()) {
        Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), QStringLiteral("\r\n必须填写名称\t"),
                          QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // Works on a copy, because loadStyles replaces m_styles, which the style pointer refers into.
    TEquiStyleData renamed = *style;
    renamed.Name = name.trimmed();
    if (TEquiStyleSet::Rename(renamed))
        loadStyles(renamed.Id);
}

void TEquiEditFrm::DeleteStyle()
{
    const TEquiStyleData *style = current();
    if (!style)
        return;
    if (Prompts().Message(TPromptKind::Warning, Globals::AppTitle(), QStringLiteral("\r\n确定要删除项目吗?\t"),
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    if (!TEquiStyleSet::Delete(*style))
        return;
    // The last remaining style is shown.
    const QList<TEquiStyleData> left = TEquiStyleSet::ReadAll();
    loadStyles(left.isEmpty() ? 0 : left.last().Id);
}

void TEquiEditFrm::DesignStyle()
{
    // Checked again at the click, not only through the button's enabled state.
    TBizOperator::Require(DesignRight);
    const TEquiStyleData *style = current();
    if (!style)
        return;
    REditStyle layout = m_shown;
    if (!TEditBoxFrm::Execute([] { return std::make_unique<TEquiFieldSet>(); }, layout, this))
        return;
    // Redraws the layout the designer stored and re-reads the stored values, so values typed but
    // not saved in the panel are replaced.
    SelectStyle(cbxStyle1->currentIndex());
}
