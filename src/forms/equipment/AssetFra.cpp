/*
 * Builds the dossier frame of the equipment list: one page shows "没有设备选中.", the other a tab widget
 * whose tabs each hold a caption list beside a stack of section views. Sections come from a static
 * registry filled by RegisterSection, plus the built-in "基本". They are sorted by order and placed
 * in the tab they name. A section's view is created inside a scroll area the first time its row is
 * shown. SetAsset stores the equipment, and showCurrent fills the current view only when that view
 * last showed another id.
 */
#include "AssetFra.h"

#include "CodeRights.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The registry is a function-local static, so it exists on first use. Each frame copies it when
// constructed, so a section registered later appears only in frames made after that.
QList<TAssetSection> &registered()
{
    static QList<TAssetSection> list;
    return list;
}

QString dateText(const QVariant &v)
{
    // A null value gives an empty text; any other value is converted to a date and shown as
    // yyyy-MM-dd.
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// "基本": every fact of the card, read-only.
class TBasicSection : public QWidget
{
public:
    explicit TBasicSection(QWidget *parent) : QWidget(parent)
    {
        auto *grid = new QGridLayout(this);
        // Twenty-three captions fill the grid two per row. Caption i goes to row i/2, with its
        // label in column (i%2)*2 and its edit just to the right; caption 5 (出厂编号), for example,
        // sits in row 2, columns 2 and 3.
        const char *captions[] = {"设备编号", "设备名称", "型号规格", "制造厂家", "出厂日期",
                                  "出厂编号", "主机编号", "设备状况", "验收情况", "安装地点",
                                  "使用部门", "操作人员", "ABC分类",  "设备分类", "购置日期",
                                  "资金来源", "设备原值", "启用日期", "耐用年限", "财务类别",
                                  "折旧年限", "创建人",   "创建时间"};
        int i = 0;
        for (const char *c : captions) {
            auto *edit = new QLineEdit(this);
            edit->setReadOnly(true);
            // The caption doubles as the edit's object name.
            edit->setObjectName(QString::fromUtf8(c));
            m_edits << edit;
            grid->addWidget(new QLabel(QString::fromUtf8(c), this), i / 2, (i % 2) * 2);
            grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        // With 23 captions, i ends at 23, so row is 12: the last pair sits in row 11, the two
        // memos take rows 12 and 13, and row 14 absorbs the stretch.
        const int row = (i + 1) / 2;
        m_kinds = new QPlainTextEdit(this);
        m_remark = new QPlainTextEdit(this);
        for (QPlainTextEdit *m : {m_kinds, m_remark}) {
            m->setReadOnly(true);
            m->setMaximumHeight(60);
        }
        grid->addWidget(new QLabel(QStringLiteral("设备标识"), this), row, 0);
        grid->addWidget(m_kinds, row, 1, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("备注"), this), row + 1, 0);
        grid->addWidget(m_remark, row + 1, 1, 1, 3);
        grid->setRowStretch(row + 2, 1);
    }

    void Show(const TAssetData &a)
    {
        const TCodeRightData &right = CurrentCodeRight();
        const QString hidden = Assets::HiddenText();
        const QString value = a.OriginalValue.isNull() ? QString()
                                                       : QString::number(a.OriginalValue.toDouble(), 'f', 2);
        // The texts must follow the captions' order, because edit i shows texts[i]; value(i) gives
        // an empty text if the list is shorter. Model, maker and original value show HiddenText
        // when the current code right hides them. The value is printed with two decimals, so
        // 1234.5 shows as 1234.50.
        const QStringList texts = {
            a.Code, a.EqiName, right.PartnoVisible ? a.PartNo : hidden,
            right.FactoryVisible ? a.Manufactory : hidden, dateText(a.FactoryDate), a.FactoryCode,
            a.MainCode, a.Status.Name, a.ChkAcpt, a.FixPlace, a.UseDeptName, a.Functionary, a.AbcKind,
            a.CataName, dateText(a.BuyDate), a.FundSource, right.ValueVisible ? value : hidden,
            dateText(a.UseDate), a.DurableYears.toString(), a.FinanceType, a.DepreciationYears.toString(),
            a.Addman, a.AddTime.isValid() ? a.AddTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()};
        for (int i = 0; i < m_edits.size(); ++i) {
            m_edits[i]->setText(texts.value(i));
            // The cursor goes back to the start so that a long text shows its beginning.
            m_edits[i]->setCursorPosition(0);
        }
        m_kinds->setPlainText(a.Kinds);
        m_remark->setPlainText(a.Remark);
    }

private:
    QList<QLineEdit *> m_edits;
    QPlainTextEdit *m_kinds, *m_remark;
};
} // namespace

void TAssetFra::RegisterSection(const TAssetSection &section)
{
    QList<TAssetSection> &list = registered();
    // A section with the same tab and caption replaces the earlier one, so registering twice keeps
    // only the latest.
    list.removeIf([&](const TAssetSection &s) { return s.tab == section.tab && s.caption == section.caption; });
    list.append(section);
}

TAssetFra::TAssetFra(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AssetFra"));
    lblNone1 = new QLabel(QStringLiteral("没有设备选中."), this);
    lblNone1->setObjectName(QStringLiteral("lblNone1"));
    lblNone1->setAlignment(Qt::AlignCenter);
    Tabs1 = new QTabWidget(this);
    Tabs1->setObjectName(QStringLiteral("Tabs1"));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(lblNone1);
    m_pages->addWidget(Tabs1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The local copy puts "基本" first with order -1. stable_sort keeps registration order among
    // equal orders, so "基本" leads its tab unless a section has an order below -1.
    QList<TAssetSection> sections = registered();
    sections.prepend({QStringLiteral("资料"), QStringLiteral("基本"), -1,
                      [](QWidget *p) -> QWidget * { return new TBasicSection(p); },
                      [](QWidget *v, const TAssetData &a) { static_cast<TBasicSection *>(v)->Show(a); }});
    std::stable_sort(sections.begin(), sections.end(),
                     [](const TAssetSection &a, const TAssetSection &b) { return a.order < b.order; });
    for (const QString &tab : Tabs()) {
        auto *page = new QWidget;
        auto *list = new QListWidget(page);
        list->setMaximumWidth(110);
        auto *stack = new QStackedWidget(page);
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(2, 2, 2, 2);
        row->addWidget(list);
        row->addWidget(stack, 1);
        QList<TShown> shown;
        for (const TAssetSection &s : sections) {
            if (s.tab != tab)
                continue;
            list->addItem(s.caption);
            // The placeholders keep each stack index equal to the list row, which showCurrent
            // relies on.
            stack->addWidget(new QWidget(stack)); // the view comes on first use
            shown.append({s, nullptr, nullptr, -1});
        }
        // index is this tab's position both in Tabs1 and in the three parallel lists, because all
        // of them are appended together here.
        const int index = int(m_lists.size());
        m_lists << list;
        m_stacks << stack;
        m_sections << shown;
        Tabs1->addTab(page, tab);
        // A tab with no sections is disabled, and its list never gets a current row.
        Tabs1->setTabEnabled(index, !shown.isEmpty());
        connect(list, &QListWidget::currentRowChanged, this, [this, index] { showCurrent(index); });
        if (!shown.isEmpty())
            list->setCurrentRow(0);
    }
    connect(Tabs1, &QTabWidget::currentChanged, this, [this](int tab) { showCurrent(tab); });
    // The frame starts on the empty message; SetAsset switches pages.
    m_pages->setCurrentWidget(lblNone1);
}

TAssetFra::~TAssetFra() = default;

void TAssetFra::SetAsset(const TAssetData &asset, bool renewed)
{
    m_asset = asset;
    // A renewal forgets which equipment each view showed, so even the same id is drawn afresh the
    // next time its section is displayed.
    if (renewed)
        for (QList<TShown> &tab : m_sections)
            for (TShown &s : tab)
                s.shownId = -1;
    // An id of 0 or below counts as no equipment.
    m_pages->setCurrentWidget(asset.Id > 0 ? static_cast<QWidget *>(Tabs1) : lblNone1);
    if (asset.Id > 0)
        showCurrent(Tabs1->currentIndex());
}

void TAssetFra::showCurrent(int tab)
{
    // With no equipment nothing is drawn. Views keep their old shownId, so the next SetAsset
    // decides whether they draw again.
    if (tab < 0 || tab >= m_lists.size() || m_asset.Id <= 0)
        return;
    const int row = m_lists[tab]->currentRow();
    if (row < 0 || row >= m_sections[tab].size())
        return;
    TShown &s = m_sections[tab][row];
    QStackedWidget *stack = m_stacks[tab];
    // The scroll area takes the placeholder's row. Inserting at row pushes the placeholder to
    // row+1, and removing it then leaves the stack index equal to the list row again.
    if (!s.view) {
        QWidget *placeholder = stack->widget(row);
        // A section scrolls inside the frame rather than pushing the grid above it away.
        auto *scroll = new QScrollArea(stack);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QWidget *view = s.section.create(scroll);
        scroll->setWidget(view);
        s.view = view;
        s.host = scroll;
        stack->insertWidget(row, s.host);
        stack->removeWidget(placeholder);
        delete placeholder;
    }
    stack->setCurrentWidget(s.host);
    // A view is filled only when it last showed another id, so switching between sections of the
    // same equipment does not redraw them.
    if (s.shownId != m_asset.Id) {
        s.section.show(s.view, m_asset);
        s.shownId = m_asset.Id;
    }
}

// The first section with the caption wins, searching tabs and rows in order. The tab and row
// changes may already reach showCurrent through their signals, and the direct call covers a row
// that was already current.
bool TAssetFra::ShowSection(const QString &caption)
{
    for (int tab = 0; tab < m_sections.size(); ++tab)
        for (int row = 0; row < m_sections[tab].size(); ++row)
            if (m_sections[tab][row].section.caption == caption) {
                Tabs1->setCurrentIndex(tab);
                m_lists[tab]->setCurrentRow(row);
                showCurrent(tab);
                return true;
            }
    return false;
}

// Returns null both when no section has the caption and when its view has not been created yet.
QWidget *TAssetFra::SectionView(const QString &caption) const
{
    for (const QList<TShown> &tab : m_sections)
        for (const TShown &s : tab)
            if (s.section.caption == caption)
                return s.view;
    return nullptr;
}
