/*
 * Builds a scrolling form of property rows for whatever the design has selected: the selected
 * elements, or, when nothing is selected, the current band (if it still exists) followed by page
 * setup. Each row helper makes one editor widget, connects its user signal to a setter that
 * changes the design under an undo caption, and appends a refresher closure that copies the
 * design's value back into the widget. rebuild throws away the old content and refreshers, lays
 * out new sections through section(), then runs refresh once to fill them. The design's Changed
 * signal only refreshes values, while SelectionChanged schedules a full rebuild.
 */
#include "ReportPropertyPanel.h"

#include "Prompts.h"
#include "ReportDesign.h"
#include "ReportEngine.h"
#include "ReportExprEditorFrm.h"
#include "dzLib.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A named paper size in millimetres; the name becomes a paper combo item and the sizes are matched
// against the page setup.
struct TPaper
{
    const char16_t *name;
    double width;
    double height;
};
// A paper's index in this table is its combo index, and the index just past the end means a custom
// size.
const TPaper Papers[] = {
    {u"A4 (210×297)", 210, 297}, {u"A3 (297×420)", 297, 420},         {u"A5 (148×210)", 148, 210},
    {u"B5 (176×250)", 176, 250}, {u"Letter (216×279)", 215.9, 279.4},
};

// An invalid colour stands for "no colour" (no fill), so it is shown with a "none" label instead
// of a colour name.
QString colorName(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("无");
}

} // namespace

TReportPropertyPanel::TReportPropertyPanel(TReportDesign &design, TReportEngine &engine,
                                           QWidget *parent)
    : QScrollArea(parent)
    , m_design(design)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(270);
    // Rebuilding replaces the widget whose signal asked for it, so it waits for the event loop.
    connect(&m_design, &TReportDesign::SelectionChanged, this,
            [this] { QTimer::singleShot(0, this, &TReportPropertyPanel::rebuild); });
    // Changed keeps the widgets and only pulls fresh values into them.
    connect(&m_design, &TReportDesign::Changed, this, &TReportPropertyPanel::refresh);
    rebuild();
}

// Runs every refresher so that each widget mirrors the template. When nothing is selected and the
// current band can no longer be found, it schedules a rebuild instead, so that the form drops that
// band's rows.
void TReportPropertyPanel::refresh()
{
    // Undo can take away the band the panel shows.
    const bool bandGone = m_design.Selection().isEmpty() &&
                          !ReportBands::Find(m_design.Template(), m_design.CurrentBand());
    if (bandGone) {
        QTimer::singleShot(0, this, &TReportPropertyPanel::rebuild);
        return;
    }
    // Each refresher either compares before writing or blocks signals, so filling a widget never
    // calls its setter back.
    for (const auto &r : std::as_const(m_refreshers))
        r();
}

void TReportPropertyPanel::rebuild()
{
    // The old closures point at widgets that setWidget is about to delete, so they must go before
    // new ones are added.
    m_refreshers.clear();
    // m_content has to exist before any section is made, because section() adds its group boxes to
    // this widget's layout.
    m_content = new QWidget;
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(4, 4, 4, 4);
    // A selection takes priority over the band. Band rows appear only while the band still
    // resolves, and page rows appear whenever no element is selected.
    if (!m_design.Selection().isEmpty()) {
        elementRows();
    } else {
        if (ReportBands::Find(m_design.Template(), m_design.CurrentBand()))
            bandRows();
        pageRows();
    }
    layout->addStretch(1);
    // QScrollArea deletes its previous widget here, which deletes every row widget from the last
    // build.
    setWidget(m_content);
    // The new widgets are created empty and get their values only from this pass.
    refresh();
}

// Each call adds a titled group box to the bottom of the content column, so sections appear in the
// order they are asked for.
QFormLayout *TReportPropertyPanel::section(const QString &title)
{
    auto *box = new QGroupBox(title, m_content);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(6, 4, 6, 4);
    // The cast holds because rebuild gives m_content a QVBoxLayout before it builds any rows.
    static_cast<QVBoxLayout *>(m_content->layout())->addWidget(box);
    return form;
}

// ---- rows

void TReportPropertyPanel::addText(QFormLayout *form, const QString &label, const char *name,
                                   std::function<QString()> get,
                                   std::function<void(const QString &)> set, bool withEditor)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    // editingFinished fires on Return or on losing focus. The comparison keeps an unchanged text
    // from becoming an undo step.
    connect(edit, &QLineEdit::editingFinished, this, [edit, get, set] {
        if (edit->text() != get())
            set(edit->text());
    });
    // The text is replaced only when it differs, so a refresh with the same value leaves the text
    // and cursor alone. setText does not emit editingFinished, so no blocker is needed.
    m_refreshers.append([edit, get] {
        if (edit->text() != get())
            edit->setText(get());
    });
    if (!withEditor) {
        form->addRow(label, edit);
        return;
    }
    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    auto *more = new QToolButton;
    more->setText(QStringLiteral("..."));
    more->setToolTip(QStringLiteral("编辑表达式"));
    // The name plus "Editor" is how EditExpression finds this button, for example "edtTextEditor".
    more->setObjectName(QLatin1String(name) + QStringLiteral("Editor"));
    // The expression editor starts from the current value, and its text is stored only when the
    // dialog is accepted.
    connect(more, &QToolButton::clicked, this, [this, get, set] {
        TReportExprEditorFrm editor(m_engine, get(), this);
        if (Prompts().Run(editor) == QDialog::Accepted)
            set(editor.Text());
    });
    row->addWidget(more);
    form->addRow(label, row);
}

void TReportPropertyPanel::addNumber(QFormLayout *form, const QString &label, const char *name,
                                     double min, double max, double step,
                                     std::function<double()> get, std::function<void(double)> set,
                                     int decimals)
{
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    // With keyboard tracking off, valueChanged fires when typing is finished rather than on each
    // keystroke, so a half-typed number is never applied.
    spin->setKeyboardTracking(false);
    connect(spin, &QDoubleSpinBox::valueChanged, this, [spin, get, set](double v) {
        // A value equal to the stored one within 1e-9 is ignored, and a disabled spin box never
        // writes.
        if (std::abs(v - get()) > 1e-9 && spin->isEnabled())
            set(v);
    });
    m_refreshers.append([spin, get] {
        // setValue would emit valueChanged and reach the setter. The blocker keeps a refresh from
        // becoming an edit.
        QSignalBlocker block(spin);
        spin->setValue(get());
    });
    form->addRow(label, spin);
}

void TReportPropertyPanel::addCheck(QFormLayout *form, const QString &label, const char *name,
                                    std::function<bool()> get, std::function<void(bool)> set)
{
    // The label sits on the check box itself, and the box takes the whole form row.
    auto *check = new QCheckBox(label);
    check->setObjectName(QLatin1String(name));
    // toggled also fires for setChecked, which is why the refresher blocks signals.
    connect(check, &QCheckBox::toggled, this, [get, set](bool on) {
        if (on != get())
            set(on);
    });
    m_refreshers.append([check, get] {
        QSignalBlocker block(check);
        check->setChecked(get());
    });
    form->addRow(check);
}

void TReportPropertyPanel::addChoice(QFormLayout *form, const QString &label, const char *name,
                                     const QStringList &items, std::function<int()> get,
                                     std::function<void(int)> set)
{
    // The combo index is the stored value, so the items must follow the order that get and set
    // use.
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    // activated fires only for a choice made by the user, and choosing the current item again does
    // nothing.
    connect(combo, &QComboBox::activated, this, [get, set](int i) {
        if (i != get())
            set(i);
    });
    m_refreshers.append([combo, get] {
        QSignalBlocker block(combo);
        combo->setCurrentIndex(get());
    });
    form->addRow(label, combo);
}

void TReportPropertyPanel::addColor(QFormLayout *form, const QString &label, const char *name,
                                    bool allowNone, std::function<QColor()> get,
                                    std::function<void(const QColor &)> set)
{
    auto *button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, [this, get, set, allowNone] {
        // The colour dialog starts from the current colour, or from white when there is none.
        QColorDialog dialog(get().isValid() ? get() : QColor(Qt::white), this);
        dialog.setWindowTitle(QStringLiteral("选择颜色"));
        // If the user cancels and the row allows "none" while a colour is set, the user is asked
        // whether to clear it. Clearing stores an invalid QColor.
        if (Prompts().Run(dialog) == QDialog::Accepted)
            set(dialog.selectedColor());
        else if (allowNone && get().isValid() &&
                 Prompts().Message(
                     TPromptKind::Question, QString(), QStringLiteral("是否改为无填充(透明)?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            set(QColor());
    });
    // The button shows the colour's name, and a thick left border acts as a swatch. With no colour
    // the style sheet is cleared.
    m_refreshers.append([button, get] {
        const QColor c = get();
        button->setText(colorName(c));
        button->setStyleSheet(c.isValid()
                                  ? QStringLiteral("text-align: left; border-left: 14px solid %1; "
                                                   "padding: 2px 4px")
                                        .arg(c.name())
                                  : QString());
    });
    form->addRow(label, button);
}

// ---- what the panel shows

void TReportPropertyPanel::elementRows()
{
    TReportDesign &d = m_design;
    // The selection is never empty here, because rebuild calls this only when it is not.
    const TElementRef first = d.Selection().first();
    // Getters read the first selected element; setters change every selected one.
    auto el = [&d, first]() -> const TReportElement & {
        static const TReportElement none;
        const TReportElement *e = d.Element(first);
        return e ? *e : none;
    };
    // Every setter below goes through this, with the row's caption as the undo text.
    auto edit = [&d](const QString &text, std::function<void(TReportElement &)> f) {
        d.EditSelected(text, f);
    };
    // A check box for one flag of the elements (or of their font); the label names the step.
    auto flag = [&](QFormLayout *form, const QString &label, const char *name,
                    bool TReportElement::*m) {
        addCheck(
            form, label, name, [el, m] { return el().*m; },
            [edit, label, m](bool v) { edit(label, [v, m](TReportElement &e) { e.*m = v; }); });
    };
    auto fontFlag = [&](QFormLayout *form, const QString &label, const char *name,
                        bool TReportFont::*m) {
        addCheck(
            form, label, name, [el, m] { return el().font.*m; },
            [edit, label, m](bool v) {
                edit(label, [v, m](TReportElement &e) { e.font.*m = v; });
            });
    };
    // The first element's kind decides which sections are built for the whole selection.
    const TElementKind kind = el().kind;
    const bool text = kind == TElementKind::Text;
    // Indexed by the kind's integer value, so the order of this table must follow the enumerators.
    static const char16_t *kindNames[] = {u"文本", u"线条", u"矩形", u"图片", u"条形码"};
    QString title = QString::fromUtf16(kindNames[int(kind)]);
    if (kind == TElementKind::Barcode && el().symbology == QLatin1String("qr"))
        title = QStringLiteral("二维码");
    // For example, with three elements selected the title gets " (选中 3 个对象)" appended.
    if (d.Selection().size() > 1)
        title += QStringLiteral(" (选中 %1 个对象)").arg(d.Selection().size());

    QFormLayout *f = section(title);
    addText(
        f, QStringLiteral("名称"), "edtName", [el] { return el().name; },
        [edit](const QString &v) { edit(QStringLiteral("名称"), [v](auto &e) { e.name = v; }); });
    // moveLeft and moveTop shift the rectangle and keep its size. setWidth and setHeight keep the
    // top-left corner.
    addNumber(
        f, QStringLiteral("左(毫米)"), "edtLeft", 0, 5000, 1, [el] { return el().rect.x(); },
        [edit](double v) { edit(QStringLiteral("位置"), [v](auto &e) { e.rect.moveLeft(v); }); });
    addNumber(
        f, QStringLiteral("上(毫米)"), "edtTop", 0, 5000, 1, [el] { return el().rect.y(); },
        [edit](double v) { edit(QStringLiteral("位置"), [v](auto &e) { e.rect.moveTop(v); }); });
    addNumber(
        f, QStringLiteral("宽(毫米)"), "edtWidth", 0, 5000, 1, [el] { return el().rect.width(); },
        [edit](double v) { edit(QStringLiteral("大小"), [v](auto &e) { e.rect.setWidth(v); }); });
    addNumber(
        f, QStringLiteral("高(毫米)"), "edtHeight", 0, 5000, 1, [el] { return el().rect.height(); },
        [edit](double v) { edit(QStringLiteral("大小"), [v](auto &e) { e.rect.setHeight(v); }); });

    // Text and barcode elements share the content row, and it gets an expression editor button
    // named "edtTextEditor".
    if (text || kind == TElementKind::Barcode) {
        QFormLayout *c = section(QStringLiteral("内容"));
        addText(
            c, text ? QStringLiteral("文字/表达式") : QStringLiteral("编码内容"), "edtText",
            [el] { return el().text; },
            [edit](const QString &v) {
                edit(QStringLiteral("内容"), [v](auto &e) { e.text = v; });
            },
            true);
        if (text) {
            flag(c, QStringLiteral("计算 [ ] 中的表达式"), "chkExpressions",
                 &TReportElement::expressions);
            // The three items map to TValueFormat::Kind by integer value.
            addChoice(
                c, QStringLiteral("显示格式"), "cbFormat",
                {QStringLiteral("常规"), QStringLiteral("数字"), QStringLiteral("日期")},
                [el] { return int(el().format.kind); },
                [edit](int v) {
                    edit(QStringLiteral("显示格式"),
                         [v](auto &e) { e.format.kind = TValueFormat::Kind(v); });
                });
            addText(
                c, QStringLiteral("格式串"), "edtPattern", [el] { return el().format.pattern; },
                [edit](const QString &v) {
                    edit(QStringLiteral("显示格式"), [v](auto &e) { e.format.pattern = v; });
                });
            addCheck(
                c, QStringLiteral("零值不显示"), "chkHideZeros",
                [el] { return el().format.hideZeros; },
                [edit](bool v) {
                    edit(QStringLiteral("显示格式"), [v](auto &e) { e.format.hideZeros = v; });
                });
            addText(
                c, QStringLiteral("合并行数"), "edtRowSpan", [el] { return el().rowSpan; },
                [edit](const QString &v) {
                    edit(QStringLiteral("合并行数"), [v](auto &e) { e.rowSpan = v; });
                });
        } else {
            // Any symbology other than "qr" reads as Code 128, and choosing either item writes one
            // of the two strings.
            addChoice(
                c, QStringLiteral("条码类型"), "cbSymbology",
                {QStringLiteral("Code 128 条形码"), QStringLiteral("QR 二维码")},
                [el] { return el().symbology == QLatin1String("qr") ? 1 : 0; },
                [edit](int v) {
                    edit(QStringLiteral("条码类型"), [v](auto &e) {
                        e.symbology = v ? QStringLiteral("qr") : QStringLiteral("code128");
                    });
                });
            flag(c, QStringLiteral("显示文字"), "chkShowText", &TReportElement::showText);
        }
    }
    if (kind == TElementKind::Image) {
        QFormLayout *c = section(QStringLiteral("图片"));
        addText(
            c, QStringLiteral("数据字段"), "edtSource", [el] { return el().source; },
            [edit](const QString &v) {
                edit(QStringLiteral("图片"), [v](auto &e) { e.source = v; });
            },
            true);
        auto *load = new QPushButton(QStringLiteral("载入图片文件..."));
        load->setObjectName(QStringLiteral("btnLoadImage"));
        // Reads the whole chosen file into the element's image data. A cancelled prompt or a file
        // that cannot be opened changes nothing.
        connect(load, &QPushButton::clicked, this, [edit] {
            const QString file = Prompts().OpenFileName(
                QStringLiteral("载入图片"), QString(),
                QStringLiteral("图片文件(*.png *.jpg *.jpeg *.bmp);;所有文件(*.*)"));
            QFile in(file);
            if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = in.readAll();
            edit(QStringLiteral("图片"), [bytes](auto &e) { e.imageData = bytes; });
        });
        c->addRow(load);
        flag(c, QStringLiteral("保持比例"), "chkKeepAspect", &TReportElement::keepAspect);
    }
    if (text || kind == TElementKind::Barcode) {
        QFormLayout *c = section(QStringLiteral("字体"));
        auto *family = new QFontComboBox;
        family->setObjectName(QStringLiteral("cbFontFamily"));
        // Comparing family names keeps a font change that names the same family from becoming an
        // edit.
        connect(family, &QFontComboBox::currentFontChanged, this, [el, edit](const QFont &font) {
            if (font.family() != el().font.family)
                edit(QStringLiteral("字体"), [font](auto &e) { e.font.family = font.family(); });
        });
        m_refreshers.append([family, el] {
            QSignalBlocker block(family);
            family->setCurrentFont(QFont(el().font.family));
        });
        c->addRow(QStringLiteral("字体"), family);
        // Font size runs from 1 to 200 in half steps.
        addNumber(
            c, QStringLiteral("字号"), "edtFontSize", 1, 200, 0.5, [el] { return el().font.size; },
            [edit](double v) { edit(QStringLiteral("字号"), [v](auto &e) { e.font.size = v; }); });
        fontFlag(c, QStringLiteral("粗体"), "chkBold", &TReportFont::bold);
        fontFlag(c, QStringLiteral("斜体"), "chkItalic", &TReportFont::italic);
        fontFlag(c, QStringLiteral("下划线"), "chkUnderline", &TReportFont::underline);
        // Text colour cannot be cleared, so the cancel path never offers "none".
        addColor(
            c, QStringLiteral("颜色"), "btnColor", false, [el] { return el().color; },
            [edit](const QColor &v) {
                edit(QStringLiteral("颜色"), [v](auto &e) { e.color = v; });
            });
    }
    if (text) {
        QFormLayout *c = section(QStringLiteral("对齐与排版"));
        // Each alignment index is cast straight to THAlign or TVAlign.
        addChoice(
            c, QStringLiteral("水平对齐"), "cbHAlign",
            {QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")},
            [el] { return int(el().hAlign); },
            [edit](int v) {
                edit(QStringLiteral("对齐"), [v](auto &e) { e.hAlign = THAlign(v); });
            });
        addChoice(
            c, QStringLiteral("垂直对齐"), "cbVAlign",
            {QStringLiteral("上"), QStringLiteral("居中"), QStringLiteral("下")},
            [el] { return int(el().vAlign); },
            [edit](int v) {
                edit(QStringLiteral("对齐"), [v](auto &e) { e.vAlign = TVAlign(v); });
            });
        flag(c, QStringLiteral("自动换行"), "chkWordWrap", &TReportElement::wordWrap);
        flag(c, QStringLiteral("自动伸展(可增高)"), "chkCanGrow", &TReportElement::canGrow);
        flag(c, QStringLiteral("随报表带拉伸"), "chkStretch", &TReportElement::stretch);
        addNumber(
            c, QStringLiteral("左右边距(毫米)"), "edtPadding", 0, 100, 0.5,
            [el] { return el().padding; },
            [edit](double v) { edit(QStringLiteral("边距"), [v](auto &e) { e.padding = v; }); });
    }
    // Lines get only width and colour. Other kinds also get the four frame sides and a fill.
    QFormLayout *c =
        section(kind == TElementKind::Line ? QStringLiteral("线条") : QStringLiteral("边框与填充"));
    if (kind != TElementKind::Line) {
        auto side = [&](const QString &label, const char *name, bool TReportFrame::*member) {
            addCheck(
                c, label, name, [el, member] { return el().frame.*member; },
                [edit, member](bool v) {
                    edit(QStringLiteral("边框"), [v, member](auto &e) { e.frame.*member = v; });
                });
        };
        side(QStringLiteral("左边框"), "chkFrameLeft", &TReportFrame::left);
        side(QStringLiteral("上边框"), "chkFrameTop", &TReportFrame::top);
        side(QStringLiteral("右边框"), "chkFrameRight", &TReportFrame::right);
        side(QStringLiteral("下边框"), "chkFrameBottom", &TReportFrame::bottom);
    }
    // Two decimals with 0.1 steps let the line width be set finer than the millimetre rows above.
    addNumber(
        c, QStringLiteral("线宽(毫米)"), "edtFrameWidth", 0, 20, 0.1,
        [el] { return el().frame.width; },
        [edit](double v) { edit(QStringLiteral("线宽"), [v](auto &e) { e.frame.width = v; }); }, 2);
    addColor(
        c, QStringLiteral("线条颜色"), "btnFrameColor", false, [el] { return el().frame.color; },
        [edit](const QColor &v) {
            edit(QStringLiteral("线条颜色"), [v](auto &e) { e.frame.color = v; });
        });
    // Fill is the only colour row that may be cleared to transparent.
    if (kind != TElementKind::Line)
        addColor(
            c, QStringLiteral("填充"), "btnFill", true, [el] { return el().fill; },
            [edit](const QColor &v) {
                edit(QStringLiteral("填充"), [v](auto &e) { e.fill = v; });
            });
}

void TReportPropertyPanel::bandRows()
{
    TReportDesign &d = m_design;
    const TBandRef ref = d.CurrentBand();
    // Like el in elementRows, this looks the band up on each call and falls back to a static
    // default when it is gone.
    auto band = [&d, ref]() -> const TReportBand & {
        static const TReportBand none;
        const TReportBand *b = ReportBands::Find(d.Template(), ref);
        return b ? *b : none;
    };
    // The band is found again inside the template being changed. If it no longer exists, the step
    // changes nothing.
    auto edit = [&d, ref](const QString &text, std::function<void(TReportBand &)> f) {
        d.Apply(text, [&](TReportTemplate &t) {
            if (TReportBand *b = ReportBands::Find(t, ref))
                f(*b);
        });
    };
    auto bandFlag = [&](QFormLayout *form, const QString &label, const char *name,
                        bool TReportBand::*m) {
        addCheck(
            form, label, name, [band, m] { return band().*m; },
            [edit, label, m](bool v) { edit(label, [v, m](TReportBand &b) { b.*m = v; }); });
    };
    QFormLayout *f = section(QStringLiteral("报表带: ") + ReportBands::Caption(d.Template(), ref));
    // Height goes through SetBandHeight instead of Apply.
    addNumber(
        f, QStringLiteral("高度(毫米)"), "edtBandHeight", 0, 2000, 1,
        [band] { return band().height; }, [&d, ref](double v) { d.SetBandHeight(ref, v); });
    if (ref.kind == TBandKind::Data) {
        // The combo is editable, so a data set name can be typed as well as picked from the
        // engine's list. Names are trimmed, and blank ones are ignored.
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("cbDataSet"));
        combo->setEditable(true);
        combo->addItems(m_engine.DataSetNames());
        connect(combo, &QComboBox::textActivated, this, [&d, ref](const QString &name) {
            if (name.trimmed().isEmpty())
                return;
            d.Apply(QStringLiteral("数据集"),
                    [&](TReportTemplate &t) { t.sections[ref.section].dataSet = name.trimmed(); });
        });
        // The refresher checks the section index, so a section that no longer exists leaves the
        // combo text unchanged.
        m_refreshers.append([combo, &d, ref] {
            if (ref.section < d.Template().sections.size())
                combo->setCurrentText(d.Template().sections[ref.section].dataSet);
        });
        f->addRow(QStringLiteral("数据集"), combo);
    }
    if (ref.kind == TBandKind::GroupHeader) {
        // Returns a static default group when either the section or the group index is out of
        // range.
        auto group = [&d, ref]() -> const TReportGroup & {
            static const TReportGroup none;
            const auto &s = d.Template().sections;
            if (ref.section >= s.size() || ref.group >= s[ref.section].groups.size())
                return none;
            return s[ref.section].groups[ref.group];
        };
        auto editGroup = [&d, ref](const QString &text, std::function<void(TReportGroup &)> g) {
            d.Apply(text,
                    [&](TReportTemplate &t) { g(t.sections[ref.section].groups[ref.group]); });
        };
        auto groupFlag = [&](QFormLayout *form, const QString &label, const char *name,
                             bool TReportGroup::*m) {
            addCheck(
                form, label, name, [group, m] { return group().*m; },
                [editGroup, label, m](bool v) {
                    editGroup(label, [v, m](TReportGroup &g) { g.*m = v; });
                });
        };
        addText(
            f, QStringLiteral("分组条件"), "edtCondition", [group] { return group().condition; },
            [editGroup](const QString &v) {
                // A condition that is empty or only whitespace is not applied.
                if (!v.trimmed().isEmpty())
                    editGroup(QStringLiteral("分组条件"), [v](auto &g) { g.condition = v; });
            },
            true);
        groupFlag(f, QStringLiteral("保持在同一页(整组不分页)"), "chkKeepTogether",
                  &TReportGroup::keepTogether);
        groupFlag(f, QStringLiteral("每组从新页开始"), "chkGroupNewPage",
                  &TReportGroup::startNewPage);
    }
    // Only column headers can repeat on every page.
    if (ref.kind == TBandKind::ColumnHeader)
        bandFlag(f, QStringLiteral("每页重复"), "chkRepeat", &TReportBand::repeatOnEveryPage);
    // Page headers and footers get first-page and last-page flags. Every other kind gets
    // start-new-page instead.
    if (ref.kind == TBandKind::PageHeader || ref.kind == TBandKind::PageFooter) {
        bandFlag(f, QStringLiteral("第一页打印"), "chkFirstPage", &TReportBand::printOnFirstPage);
        bandFlag(f, QStringLiteral("最后一页打印"), "chkLastPage", &TReportBand::printOnLastPage);
    }
    if (ref.kind != TBandKind::PageHeader && ref.kind != TBandKind::PageFooter)
        bandFlag(f, QStringLiteral("从新页开始"), "chkStartNewPage", &TReportBand::startNewPage);
}

void TReportPropertyPanel::pageRows()
{
    TReportDesign &d = m_design;
    auto page = [&d]() -> const TPageSetup & {
        return d.Template().page;
    };
    // Changes a copy of the page setup and commits it only when both content dimensions are at
    // least 5. Otherwise a message is shown and the template is left unchanged.
    auto edit = [&d](std::function<void(TPageSetup &)> f) {
        TPageSetup p = d.Template().page;
        f(p);
        if (p.ContentWidth() >= 5 && p.ContentHeight() >= 5)
            d.SetPage(p);
        else
            ShowInfo(QStringLiteral("页边距太大, 页面没有可打印的区域."));
    };
    QFormLayout *f = section(QStringLiteral("页面设置"));
    // A page row with step 1 that edits one double member of TPageSetup through edit, so the size
    // check applies to it too.
    auto pageNumber = [&](const QString &label, const char *name, double min, double max,
                          double TPageSetup::*m) {
        addNumber(
            f, label, name, min, max, 1, [page, m] { return page().*m; },
            [edit, m](double v) { edit([v, m](TPageSetup &p) { p.*m = v; }); });
    };
    QStringList papers;
    for (const TPaper &p : Papers)
        papers << QString::fromUtf16(p.name);
    papers << QStringLiteral("自定义");
    addChoice(
        f, QStringLiteral("纸张"), "cbPaper", papers,
        [page] {
            // Matches the first paper within 0.05 on both sides. For example, 215.9×279.4 gives
            // index 4 (Letter), and 210×298 gives 5, the custom item.
            for (int i = 0; i < int(std::size(Papers)); ++i)
                if (std::abs(page().width - Papers[i].width) < 0.05 &&
                    std::abs(page().height - Papers[i].height) < 0.05)
                    return i;
            return int(std::size(Papers));
        },
        [edit](int i) {
            // Choosing the custom item leaves the size as it is, and the width and height rows
            // stay the way to set it.
            if (i < int(std::size(Papers)))
                edit([i](TPageSetup &p) {
                    p.width = Papers[i].width;
                    p.height = Papers[i].height;
                });
        });
    pageNumber(QStringLiteral("纸宽(毫米)"), "edtPaperWidth", 10, 5000, &TPageSetup::width);
    pageNumber(QStringLiteral("纸高(毫米)"), "edtPaperHeight", 10, 5000, &TPageSetup::height);
    addChoice(
        f, QStringLiteral("方向"), "cbOrientation",
        {QStringLiteral("纵向"), QStringLiteral("横向")},
        [page] { return page().landscape ? 1 : 0; },
        [edit](int v) { edit([v](auto &p) { p.landscape = v == 1; }); });
    pageNumber(QStringLiteral("左边距"), "edtMarginLeft", 0, 500, &TPageSetup::marginLeft);
    pageNumber(QStringLiteral("上边距"), "edtMarginTop", 0, 500, &TPageSetup::marginTop);
    pageNumber(QStringLiteral("右边距"), "edtMarginRight", 0, 500, &TPageSetup::marginRight);
    pageNumber(QStringLiteral("下边距"), "edtMarginBottom", 0, 500, &TPageSetup::marginBottom);
}

// Opens the expression editor of whichever content row exists: the text or barcode row first, then
// the image source row. Nothing happens for lines, rectangles, bands or the page.
void TReportPropertyPanel::EditExpression()
{
    if (QToolButton *b = m_content->findChild<QToolButton *>(QStringLiteral("edtTextEditor")))
        b->click();
    else if (QToolButton *s =
                 m_content->findChild<QToolButton *>(QStringLiteral("edtSourceEditor")))
        s->click();
}
