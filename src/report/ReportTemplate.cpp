/*
 * Reads and writes report templates as JSON. FromJson checks the format tag and version, then
 * walks the optional page setup and the "bands" array through TReader, which checks each value's
 * type and range and throws ETemplateError naming the path of the faulty key. readSection,
 * readBand, readElement, readFrame and readFont fill the template structures, keeping defaults for
 * keys that are absent. ToJson writes the same shape back, mostly omitting values equal to those
 * of a default-constructed element or band. FromFile and SaveToFile wrap these with file input and
 * output.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace {

// The exact value the root "format" key must hold; FromJson rejects any other file before it looks
// at the version, and ToJson writes it back.
const char FormatName[] = "plantdesk-report";
// Bounds that keep a hand-edited or damaged file from asking for absurd pages.
constexpr double MaxLength = 5000; // mm
// Upper bound for a font size in readFont; the lower bound there is 1.
constexpr double MaxFontSize = 500;

// Pairs a band kind with its JSON name for BandKindName, which searches the table in order and
// returns an empty string for a kind not listed.
struct TKindName
{
    TBandKind kind;
    const char *name;
};
const TKindName KindNames[] = {
    {TBandKind::ReportTitle, "reportTitle"},
    {TBandKind::PageHeader, "pageHeader"},
    {TBandKind::ColumnHeader, "columnHeader"},
    {TBandKind::GroupHeader, "groupHeader"},
    {TBandKind::Data, "data"},
    {TBandKind::GroupFooter, "groupFooter"},
    {TBandKind::DataFooter, "dataFooter"},
    {TBandKind::Summary, "summary"},
    {TBandKind::PageFooter, "pageFooter"},
};

// These tables are indexed by enum value: choice() returns the position of the matched name, which
// callers cast straight to the enum, and the writers index them with int(kind). Their order must
// therefore follow the enum declarations.
const char *ElementKindNames[] = {"text", "line", "rect", "image", "barcode"};
const char *HAlignNames[] = {"left", "center", "right"};
const char *VAlignNames[] = {"top", "center", "bottom"};
const char *FormatKindNames[] = {"general", "number", "date"};

// Reads one JSON object and names the place of any fault ("bands[2].elements[0].x").
class TReader
{
public:
    // The path is empty for the root object and grows by key and array index as readers for nested
    // objects are made.
    TReader(const QJsonObject &object, QString path)
        : m_o(object)
        , m_path(std::move(path))
    {
    }

    // Never returns, so callers such as choice() need no value after calling it.
    [[noreturn]] void fail(const QString &key, const QString &what) const
    {
        throw ETemplateError(QStringLiteral("报表模板格式错误: %1 %2").arg(place(key), what));
    }
    QString place(const QString &key) const
    {
        // With path "bands[2]" and key "height" this gives "bands[2].height"; an empty key names
        // the object itself, and an empty path gives just the key.
        return m_path.isEmpty() ? key : key.isEmpty() ? m_path : m_path + QLatin1Char('.') + key;
    }
    bool has(const QString &key) const { return m_o.contains(key); }

    // An absent key yields def without a range check. A present key must be a finite JSON number
    // within [min, max], both ends included: "size": 0 with min 1 fails, and a numeric string such
    // as "12" fails instead of being converted.
    double number(const QString &key, double def, double min, double max) const
    {
        if (!m_o.contains(key))
            return def;
        const QJsonValue v = m_o.value(key);
        if (!v.isDouble())
            fail(key, QStringLiteral("应为数字"));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max)
            fail(key, QStringLiteral("超出范围 (%1 .. %2)").arg(min).arg(max));
        return d;
    }
    // Only a JSON true or false is accepted; 0, 1 or "true" fail.
    bool boolean(const QString &key, bool def) const
    {
        if (!m_o.contains(key))
            return def;
        const QJsonValue v = m_o.value(key);
        if (!v.isBool())
            fail(key, QStringLiteral("应为 true 或 false"));
        return v.toBool();
    }
    // A present key must hold a JSON string; an absent key returns def, which defaults to a null
    // QString.
    QString string(const QString &key, const QString &def = QString()) const
    {
        if (!m_o.contains(key))
            return def;
        const QJsonValue v = m_o.value(key);
        if (!v.isString())
            fail(key, QStringLiteral("应为文字"));
        return v.toString();
    }
    // The match is exact and case-sensitive: "align": "center" with HAlignNames returns 1, while
    // "Center" fails. An absent key returns def as it is.
    template<size_t N> int choice(const QString &key, const char *const (&names)[N], int def) const
    {
        if (!m_o.contains(key))
            return def;
        const QString s = string(key);
        for (size_t i = 0; i < N; ++i)
            if (s == QLatin1String(names[i]))
                return int(i);
        fail(key, QStringLiteral("不认识的取值 \"%1\"").arg(s));
    }
    // "" or "none" gives an invalid QColor, which callers read as no colour. Any other text must
    // both parse and start with '#', so a named colour such as "red" is refused even where QColor
    // would accept it.
    QColor color(const QString &key, const QColor &def) const
    {
        if (!m_o.contains(key))
            return def;
        const QString s = string(key);
        if (s.isEmpty() || s == QLatin1String("none"))
            return QColor();
        const QColor c = QColor::fromString(s);
        if (!c.isValid() || !s.startsWith(QLatin1Char('#')))
            fail(key, QStringLiteral("不是颜色: %1").arg(s));
        return c;
    }
    // The key is required: an absent key reads as undefined, not an object, and fails. The
    // returned reader carries the extended path for its own messages.
    TReader object(const QString &key) const
    {
        const QJsonValue v = m_o.value(key);
        if (!v.isObject())
            fail(key, QStringLiteral("应为对象"));
        return TReader(v.toObject(), place(key));
    }
    // Absent keys and JSON null both mean no object, so callers keep the default they hold.
    std::optional<TReader> optionalObject(const QString &key) const
    {
        if (!m_o.contains(key) || m_o.value(key).isNull())
            return std::nullopt;
        return object(key);
    }
    // An absent key gives an empty list. Each entry must be an object; its reader's path includes
    // the index, e.g. "bands[1]", which is also why a bad entry throws here directly instead of
    // going through fail().
    QList<TReader> array(const QString &key) const
    {
        QList<TReader> list;
        if (!m_o.contains(key))
            return list;
        const QJsonValue v = m_o.value(key);
        if (!v.isArray())
            fail(key, QStringLiteral("应为数组"));
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("%1[%2]").arg(place(key)).arg(i);
            if (!a.at(i).isObject())
                throw ETemplateError(QStringLiteral("报表模板格式错误: %1 应为对象").arg(p));
            list.append(TReader(a.at(i).toObject(), p));
        }
        return list;
    }

private:
    QJsonObject m_o;
    QString m_path;
};

// Starts from TReportFont's defaults: an absent family keeps the default, but a given one must not
// be blank. The style flags default to false regardless of the struct.
TReportFont readFont(const TReader &r)
{
    TReportFont f;
    f.family = r.string(QStringLiteral("family"), f.family);
    if (f.family.trimmed().isEmpty())
        r.fail(QStringLiteral("family"), QStringLiteral("不能为空"));
    f.size = r.number(QStringLiteral("size"), f.size, 1, MaxFontSize);
    f.bold = r.boolean(QStringLiteral("bold"), false);
    f.italic = r.boolean(QStringLiteral("italic"), false);
    f.underline = r.boolean(QStringLiteral("underline"), false);
    return f;
}

// "sides" may list l, t, r and b in any order: "lr" sets left and right, repeats do no harm, and
// an absent or empty string sets no side. Any other character fails.
TReportFrame readFrame(const TReader &r)
{
    TReportFrame f;
    const QString sides = r.string(QStringLiteral("sides"));
    for (const QChar c : sides) {
        switch (c.unicode()) {
        case 'l':
            f.left = true;
            break;
        case 't':
            f.top = true;
            break;
        case 'r':
            f.right = true;
            break;
        case 'b':
            f.bottom = true;
            break;
        default:
            r.fail(QStringLiteral("sides"), QStringLiteral("只能由 l t r b 组成"));
        }
    }
    f.width = r.number(QStringLiteral("width"), f.width, 0, 20);
    f.color = r.color(QStringLiteral("color"), f.color);
    // A frame colour of "" or "none" becomes black, so a frame is never drawn in an invalid
    // colour.
    if (!f.color.isValid())
        f.color = Qt::black;
    return f;
}

// Each absent key keeps a default: type 0 is "text", valign 1 is "center", and geometry starts at
// 0. Each coordinate and size must lie between 0 and MaxLength.
TReportElement readElement(const TReader &r)
{
    TReportElement e;
    e.kind = TElementKind(r.choice(QStringLiteral("type"), ElementKindNames, 0));
    e.name = r.string(QStringLiteral("name"));
    e.rect = QRectF(r.number(QStringLiteral("x"), 0, 0, MaxLength),
                    r.number(QStringLiteral("y"), 0, 0, MaxLength),
                    r.number(QStringLiteral("width"), 0, 0, MaxLength),
                    r.number(QStringLiteral("height"), 0, 0, MaxLength));
    e.text = r.string(QStringLiteral("text"));
    e.expressions = r.boolean(QStringLiteral("expressions"), true);
    if (auto font = r.optionalObject(QStringLiteral("font")))
        e.font = readFont(*font);
    e.color = r.color(QStringLiteral("color"), e.color);
    if (!e.color.isValid())
        e.color = Qt::black;
    // Unlike the text colour, an invalid fill is kept, meaning no fill.
    e.fill = r.color(QStringLiteral("fill"), QColor());
    if (auto frame = r.optionalObject(QStringLiteral("frame")))
        e.frame = readFrame(*frame);
    e.hAlign = THAlign(r.choice(QStringLiteral("align"), HAlignNames, 0));
    e.vAlign = TVAlign(r.choice(QStringLiteral("valign"), VAlignNames, 1));
    e.wordWrap = r.boolean(QStringLiteral("wordWrap"), true);
    e.canGrow = r.boolean(QStringLiteral("canGrow"), false);
    e.stretch = r.boolean(QStringLiteral("stretch"), false);
    e.padding = r.number(QStringLiteral("padding"), e.padding, 0, 100);
    if (auto format = r.optionalObject(QStringLiteral("format"))) {
        e.format.kind =
            TValueFormat::Kind(format->choice(QStringLiteral("kind"), FormatKindNames, 0));
        e.format.pattern = format->string(QStringLiteral("pattern"));
        e.format.hideZeros = format->boolean(QStringLiteral("hideZeros"), false);
    }
    e.rowSpan = r.string(QStringLiteral("rowSpan"));
    // Decoding aborts on any bad character, so malformed data fails with the key's path instead of
    // yielding part of an image.
    if (r.has(QStringLiteral("image"))) {
        const QByteArray base64 = r.string(QStringLiteral("image")).toLatin1();
        auto decoded =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            r.fail(QStringLiteral("image"), QStringLiteral("不是有效的 Base64 数据"));
        e.imageData = *decoded;
    }
    e.source = r.string(QStringLiteral("source"));
    e.keepAspect = r.boolean(QStringLiteral("keepAspect"), true);
    e.symbology = r.string(QStringLiteral("symbology"), e.symbology);
    // Only barcodes are limited to "code128" and "qr"; other element kinds keep whatever symbology
    // string they carry.
    if (e.kind == TElementKind::Barcode && e.symbology != QLatin1String("code128") &&
        e.symbology != QLatin1String("qr"))
        r.fail(QStringLiteral("symbology"), QStringLiteral("只支持 code128 和 qr"));
    e.showText = r.boolean(QStringLiteral("showText"), true);
    return e;
}

// The kind comes from the caller, not from the file. The flags repeatOnEveryPage, printOnFirstPage
// and printOnLastPage default to true when absent.
TReportBand readBand(const TReader &r, TBandKind kind)
{
    TReportBand b;
    b.kind = kind;
    b.height = r.number(QStringLiteral("height"), b.height, 0, MaxLength);
    b.startNewPage = r.boolean(QStringLiteral("startNewPage"), false);
    b.repeatOnEveryPage = r.boolean(QStringLiteral("repeatOnEveryPage"), true);
    b.printOnFirstPage = r.boolean(QStringLiteral("printOnFirstPage"), true);
    b.printOnLastPage = r.boolean(QStringLiteral("printOnLastPage"), true);
    for (const TReader &e : r.array(QStringLiteral("elements")))
        b.elements.append(readElement(e));
    return b;
}

// The data band is read from the section object itself, so that object carries the band's height
// and elements alongside dataSet, columnHeader, groups and footer. The data set name is trimmed
// and must not be empty.
TDataSection readSection(const TReader &r)
{
    TDataSection s;
    s.dataSet = r.string(QStringLiteral("dataSet"), s.dataSet).trimmed();
    if (s.dataSet.isEmpty())
        r.fail(QStringLiteral("dataSet"), QStringLiteral("不能为空"));
    s.data = readBand(r, TBandKind::Data);
    if (auto h = r.optionalObject(QStringLiteral("columnHeader")))
        s.columnHeader = readBand(*h, TBandKind::ColumnHeader);
    for (const TReader &g : r.array(QStringLiteral("groups"))) {
        TReportGroup group;
        group.condition = g.string(QStringLiteral("condition"));
        // A group needs a non-blank condition; the check runs on a trimmed copy, while the
        // condition is stored untrimmed.
        if (group.condition.trimmed().isEmpty())
            g.fail(QStringLiteral("condition"), QStringLiteral("不能为空"));
        group.keepTogether = g.boolean(QStringLiteral("keepTogether"), false);
        group.startNewPage = g.boolean(QStringLiteral("startNewPage"), false);
        // Without a "header" the group keeps a default band with its height forced to 0, so it
        // takes no space; the writer always writes this header back.
        if (auto h = g.optionalObject(QStringLiteral("header")))
            group.header = readBand(*h, TBandKind::GroupHeader);
        else
            group.header.height = 0;
        if (auto f = g.optionalObject(QStringLiteral("footer")))
            group.footer = readBand(*f, TBandKind::GroupFooter);
        s.groups.append(group);
    }
    if (auto f = r.optionalObject(QStringLiteral("footer")))
        s.footer = readBand(*f, TBandKind::DataFooter);
    return s;
}

// ---- writing: only what differs from the defaults, so files stay small and diffable

QString colorText(const QColor &c)
{
    // Opaque colours give "#rrggbb", others "#aarrggbb"; both begin with '#', which color()
    // requires when reading them back.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Compares against a default-constructed element d and writes only what differs, except type and
// geometry, which are always written.
QJsonObject writeElement(const TReportElement &e)
{
    const TReportElement d;
    QJsonObject o;
    o.insert(QStringLiteral("type"), QLatin1String(ElementKindNames[int(e.kind)]));
    if (!e.name.isEmpty())
        o.insert(QStringLiteral("name"), e.name);
    o.insert(QStringLiteral("x"), e.rect.x());
    o.insert(QStringLiteral("y"), e.rect.y());
    o.insert(QStringLiteral("width"), e.rect.width());
    o.insert(QStringLiteral("height"), e.rect.height());
    if (!e.text.isEmpty())
        o.insert(QStringLiteral("text"), e.text);
    if (!e.expressions)
        o.insert(QStringLiteral("expressions"), false);
    // The font is written whole once any part differs, with family and size always included, so
    // readFont gets both.
    if (e.font != d.font) {
        QJsonObject f;
        f.insert(QStringLiteral("family"), e.font.family);
        f.insert(QStringLiteral("size"), e.font.size);
        if (e.font.bold)
            f.insert(QStringLiteral("bold"), true);
        if (e.font.italic)
            f.insert(QStringLiteral("italic"), true);
        if (e.font.underline)
            f.insert(QStringLiteral("underline"), true);
        o.insert(QStringLiteral("font"), f);
    }
    if (e.color != d.color)
        o.insert(QStringLiteral("color"), colorText(e.color));
    if (e.fill.isValid())
        o.insert(QStringLiteral("fill"), colorText(e.fill));
    // Sides are rebuilt in l, t, r, b order; width is always written, and the colour only when it
    // differs from the default frame's.
    if (e.frame != d.frame) {
        QJsonObject f;
        QString sides;
        if (e.frame.left)
            sides += QLatin1Char('l');
        if (e.frame.top)
            sides += QLatin1Char('t');
        if (e.frame.right)
            sides += QLatin1Char('r');
        if (e.frame.bottom)
            sides += QLatin1Char('b');
        f.insert(QStringLiteral("sides"), sides);
        f.insert(QStringLiteral("width"), e.frame.width);
        if (e.frame.color != d.frame.color)
            f.insert(QStringLiteral("color"), colorText(e.frame.color));
        o.insert(QStringLiteral("frame"), f);
    }
    if (e.hAlign != d.hAlign)
        o.insert(QStringLiteral("align"), QLatin1String(HAlignNames[int(e.hAlign)]));
    if (e.vAlign != d.vAlign)
        o.insert(QStringLiteral("valign"), QLatin1String(VAlignNames[int(e.vAlign)]));
    if (e.wordWrap != d.wordWrap)
        o.insert(QStringLiteral("wordWrap"), e.wordWrap);
    if (e.canGrow)
        o.insert(QStringLiteral("canGrow"), true);
    if (e.stretch)
        o.insert(QStringLiteral("stretch"), true);
    if (e.padding != d.padding)
        o.insert(QStringLiteral("padding"), e.padding);
    if (e.format != d.format) {
        QJsonObject f;
        f.insert(QStringLiteral("kind"), QLatin1String(FormatKindNames[int(e.format.kind)]));
        if (!e.format.pattern.isEmpty())
            f.insert(QStringLiteral("pattern"), e.format.pattern);
        if (e.format.hideZeros)
            f.insert(QStringLiteral("hideZeros"), true);
        o.insert(QStringLiteral("format"), f);
    }
    if (!e.rowSpan.isEmpty())
        o.insert(QStringLiteral("rowSpan"), e.rowSpan);
    if (!e.imageData.isEmpty())
        o.insert(QStringLiteral("image"), QString::fromLatin1(e.imageData.toBase64()));
    if (!e.source.isEmpty())
        o.insert(QStringLiteral("source"), e.source);
    if (!e.keepAspect)
        o.insert(QStringLiteral("keepAspect"), false);
    // Barcodes always get their symbology, since readElement checks it for them.
    if (e.kind == TElementKind::Barcode || e.symbology != d.symbology)
        o.insert(QStringLiteral("symbology"), e.symbology);
    if (!e.showText)
        o.insert(QStringLiteral("showText"), false);
    return o;
}

// withKind is set for top-level bands, which FromJson sorts by "kind"; nested bands (column
// header, group header and footer, section footer) take their role from the key they sit under.
QJsonObject writeBand(const TReportBand &b, bool withKind)
{
    QJsonObject o;
    if (withKind)
        o.insert(QStringLiteral("kind"), BandKindName(b.kind));
    o.insert(QStringLiteral("height"), b.height);
    if (b.startNewPage)
        o.insert(QStringLiteral("startNewPage"), true);
    if (!b.repeatOnEveryPage)
        o.insert(QStringLiteral("repeatOnEveryPage"), false);
    if (!b.printOnFirstPage)
        o.insert(QStringLiteral("printOnFirstPage"), false);
    if (!b.printOnLastPage)
        o.insert(QStringLiteral("printOnLastPage"), false);
    QJsonArray elements;
    for (const TReportElement &e : b.elements)
        elements.append(writeElement(e));
    o.insert(QStringLiteral("elements"), elements);
    return o;
}

// The data band's own fields, its "kind" of "data" and dataSet share one object, the shape
// readSection expects.
QJsonObject writeSection(const TDataSection &s)
{
    QJsonObject o = writeBand(s.data, true);
    o.insert(QStringLiteral("dataSet"), s.dataSet);
    if (s.columnHeader)
        o.insert(QStringLiteral("columnHeader"), writeBand(*s.columnHeader, false));
    if (!s.groups.isEmpty()) {
        QJsonArray groups;
        for (const TReportGroup &g : s.groups) {
            QJsonObject go;
            go.insert(QStringLiteral("condition"), g.condition);
            if (g.keepTogether)
                go.insert(QStringLiteral("keepTogether"), true);
            if (g.startNewPage)
                go.insert(QStringLiteral("startNewPage"), true);
            // The header is always written, even at height 0, so no group relies on the reader's
            // missing-header rule.
            go.insert(QStringLiteral("header"), writeBand(g.header, false));
            if (g.footer)
                go.insert(QStringLiteral("footer"), writeBand(*g.footer, false));
            groups.append(go);
        }
        o.insert(QStringLiteral("groups"), groups);
    }
    if (s.footer)
        o.insert(QStringLiteral("footer"), writeBand(*s.footer, false));
    return o;
}

} // namespace

// Returns an empty string for a kind not in KindNames.
QString BandKindName(TBandKind kind)
{
    for (const TKindName &k : KindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return QString();
}

// Steps in order: parse, require a root object, check the format tag, check the version, then read
// page and bands. Any failure throws ETemplateError with no template returned.
TReportTemplate TReportTemplate::FromJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ETemplateError(QStringLiteral("报表模板文件已损坏: %1 (位置 %2)")
                                 .arg(parseError.errorString())
                                 .arg(parseError.offset));
    if (!doc.isObject())
        throw ETemplateError(QStringLiteral("报表模板文件已损坏: 内容不是一个对象"));
    const TReader r(doc.object(), QString());
    if (r.string(QStringLiteral("format")) != QLatin1String(FormatName))
        throw ETemplateError(QStringLiteral("这不是 PlantDesk 的报表模板文件."));
    // The version must be a number from 0 to 1e9; absent it reads as 0 and fails. A fraction is
    // truncated, so 1.5 counts as 1. A version above FormatVersion is refused with its own
    // message.
    const int version = int(r.number(QStringLiteral("version"), 0, 0, 1e9));
    if (version < 1)
        r.fail(QStringLiteral("version"), QStringLiteral("缺少或无效"));
    if (version > FormatVersion)
        throw ETemplateError(
            QStringLiteral("报表模板的格式版本 %1 比本程序支持的版本 %2 新, 请升级程序后再打开.")
                .arg(version)
                .arg(FormatVersion));

    TReportTemplate t;
    t.title = r.string(QStringLiteral("title"));
    // Without a "page" object the setup keeps TPageSetup's defaults. Orientation is landscape only
    // for the exact text "landscape"; any other string, e.g. "Landscape", reads as portrait.
    if (auto p = r.optionalObject(QStringLiteral("page"))) {
        TPageSetup &page = t.page;
        page.width = p->number(QStringLiteral("width"), page.width, 10, MaxLength);
        page.height = p->number(QStringLiteral("height"), page.height, 10, MaxLength);
        page.landscape = p->string(QStringLiteral("orientation"), QStringLiteral("portrait")) ==
                         QLatin1String("landscape");
        page.marginLeft = p->number(QStringLiteral("marginLeft"), page.marginLeft, 0, MaxLength);
        page.marginTop = p->number(QStringLiteral("marginTop"), page.marginTop, 0, MaxLength);
        page.marginRight = p->number(QStringLiteral("marginRight"), page.marginRight, 0, MaxLength);
        page.marginBottom =
            p->number(QStringLiteral("marginBottom"), page.marginBottom, 0, MaxLength);
        // Runs after all sizes and margins are read; with an empty key the message names the page
        // object itself.
        if (page.ContentWidth() < 5 || page.ContentHeight() < 5)
            p->fail(QString(), QStringLiteral("页边距太大, 页面没有可打印的区域"));
    }
    // Bands may come in any order. single() allows one band of each singular kind, so a second
    // "pageHeader" fails; "data" bands become sections in file order. Any other kind, including an
    // absent one, fails, as do nested kinds such as "columnHeader" at this level.
    for (const TReader &b : r.array(QStringLiteral("bands"))) {
        const QString kind = b.string(QStringLiteral("kind"));
        auto single = [&](std::optional<TReportBand> &slot, TBandKind k) {
            if (slot)
                b.fail(QStringLiteral("kind"), QStringLiteral("%1 只能有一个").arg(kind));
            slot = readBand(b, k);
        };
        if (kind == QLatin1String("reportTitle"))
            single(t.reportTitle, TBandKind::ReportTitle);
        else if (kind == QLatin1String("pageHeader"))
            single(t.pageHeader, TBandKind::PageHeader);
        else if (kind == QLatin1String("summary"))
            single(t.summary, TBandKind::Summary);
        else if (kind == QLatin1String("pageFooter"))
            single(t.pageFooter, TBandKind::PageFooter);
        else if (kind == QLatin1String("data"))
            t.sections.append(readSection(b));
        else
            b.fail(QStringLiteral("kind"), QStringLiteral("不认识的报表带 \"%1\"").arg(kind));
    }
    return t;
}

// Read errors surface only as an open failure or bad JSON from FromJson; the file name appears in
// the open-failure message.
TReportTemplate TReportTemplate::FromFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ETemplateError(
            QStringLiteral("无法打开报表模板文件 %1: %2").arg(fileName, f.errorString()));
    return FromJson(f.readAll());
}

// The page setup is always written in full. Bands are written in a fixed order, report title, page
// header, sections, summary, page footer, whatever order the file was read in.
QByteArray TReportTemplate::ToJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), QLatin1String(FormatName));
    o.insert(QStringLiteral("version"), FormatVersion);
    if (!title.isEmpty())
        o.insert(QStringLiteral("title"), title);
    QJsonObject p;
    p.insert(QStringLiteral("width"), page.width);
    p.insert(QStringLiteral("height"), page.height);
    p.insert(QStringLiteral("orientation"),
             page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    p.insert(QStringLiteral("marginLeft"), page.marginLeft);
    p.insert(QStringLiteral("marginTop"), page.marginTop);
    p.insert(QStringLiteral("marginRight"), page.marginRight);
    p.insert(QStringLiteral("marginBottom"), page.marginBottom);
    o.insert(QStringLiteral("page"), p);
    QJsonArray bands;
    if (reportTitle)
        bands.append(writeBand(*reportTitle, true));
    if (pageHeader)
        bands.append(writeBand(*pageHeader, true));
    for (const TDataSection &s : sections)
        bands.append(writeSection(s));
    if (summary)
        bands.append(writeBand(*summary, true));
    if (pageFooter)
        bands.append(writeBand(*pageFooter, true));
    o.insert(QStringLiteral("bands"), bands);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a separate file and replaces the target only on commit(); if opening,
// writing or committing fails, the existing file is left as it was and an ETemplateError carries
// the file's error text.
void TReportTemplate::SaveToFile(const QString &fileName) const
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(ToJson()) < 0 || !f.commit())
        throw ETemplateError(
            QStringLiteral("无法保存报表模板文件 %1: %2").arg(fileName, f.errorString()));
}
