#pragma once
// The report template: page setup, bands and their elements, stored as versioned JSON. Sizes and
// positions are millimetres. A template is plain data; TReportEngine fills it with data sets.

#include "Errors.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// A template that cannot be read: corrupt JSON, a wrong shape, or a newer format version.
class ETemplateError : public EError
{
public:
    explicit ETemplateError(const QString &message)
        : EError(message, QStringLiteral("ETemplateError"))
    {
    }
};

enum class TBandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Data,
    GroupFooter,
    DataFooter,
    Summary,
    PageFooter
};

enum class TElementKind { Text, Line, Rect, Image, Barcode };
enum class THAlign { Left, Center, Right };
enum class TVAlign { Top, Center, Bottom };

// The family every template uses unless it names another; it carries the Chinese glyphs. Its
// character map gives every glyph one character and its digits are not substituted by shaping,
// so text copied or extracted from a PDF is the text printed (with some fonts a PDF's text
// layer would read common characters as radicals and lose digits after a dash).
inline QString DefaultReportFontFamily()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

struct TReportFont
{
    QString family = DefaultReportFontFamily();
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TReportFont &) const = default;
};

struct TReportFrame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm
    QColor color = Qt::black;
    bool Any() const { return left || top || right || bottom; }
    bool All() const { return left && top && right && bottom; }
    void SetAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const TReportFrame &) const = default;
};

// How the values of a text's expressions are written.
struct TValueFormat
{
    enum Kind { General, Number, Date };
    Kind kind = General;
    // Number: "0", "0.00", "#,##0.00", "0.0%"; Date: a Qt date-time pattern ("yyyy-MM-dd").
    QString pattern;
    bool hideZeros = false;
    bool operator==(const TValueFormat &) const = default;
};

struct TReportElement
{
    TElementKind kind = TElementKind::Text;
    QString name;
    QRectF rect; // mm, relative to the band's top-left corner

    // Text: literal text with expressions in [...].
    QString text;
    bool expressions = true; // false: [...] is printed as written
    TReportFont font;
    QColor color = Qt::black;
    QColor fill; // invalid: transparent
    TReportFrame frame;
    THAlign hAlign = THAlign::Left;
    TVAlign vAlign = TVAlign::Center;
    bool wordWrap = true;
    bool canGrow = false; // the element (and its band) grows to show all its lines
    bool stretch = false; // the element takes the band's final height (table cells)
    double padding = 0.5; // mm, left and right
    TValueFormat format;
    // Expression giving how many band heights the element spans: 0 hides it, 1 is normal.
    QString rowSpan;

    // Line: from the rect's top-left to its bottom-right, with frame.width and color.
    // Image: embedded picture bytes or an expression yielding picture bytes (a blob field).
    QByteArray imageData;
    QString source;
    bool keepAspect = true;

    // Barcode: "code128" or "qr"; the text (with expressions) is encoded.
    QString symbology = QStringLiteral("code128");
    bool showText = true;

    bool operator==(const TReportElement &) const = default;
};

struct TReportBand
{
    TReportBand() = default;
    explicit TReportBand(TBandKind k)
        : kind(k)
    {
    }

    TBandKind kind = TBandKind::Data;
    double height = 6; // mm
    bool startNewPage = false;
    bool repeatOnEveryPage = true; // column header: again at the top of every page of its data
    bool printOnFirstPage = true;  // page header and footer
    bool printOnLastPage = true;
    QList<TReportElement> elements;
    bool operator==(const TReportBand &) const = default;
};

struct TReportGroup
{
    QString condition;         // a text with expressions; a new group starts when its value changes
    bool keepTogether = false; // start the group on a new page rather than split it
    bool startNewPage = false;
    TReportBand header{TBandKind::GroupHeader};
    std::optional<TReportBand> footer;
    bool operator==(const TReportGroup &) const = default;
};

// A data band over one named data set with the bands that belong to it.
struct TDataSection
{
    QString dataSet = QStringLiteral("d0");
    std::optional<TReportBand> columnHeader;
    QList<TReportGroup> groups; // outermost first
    TReportBand data{TBandKind::Data};
    std::optional<TReportBand> footer;
    bool operator==(const TDataSection &) const = default;
};

struct TPageSetup
{
    double width = 210; // mm, the paper as it stands in portrait
    double height = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    double PageWidth() const { return landscape ? height : width; }
    double PageHeight() const { return landscape ? width : height; }
    double ContentWidth() const { return PageWidth() - marginLeft - marginRight; }
    double ContentHeight() const { return PageHeight() - marginTop - marginBottom; }
    bool operator==(const TPageSetup &) const = default;
};

class TReportTemplate
{
public:
    // The version this program writes; files of a newer version are refused.
    static constexpr int FormatVersion = 1;

    QString title;
    TPageSetup page;
    std::optional<TReportBand> reportTitle;
    std::optional<TReportBand> pageHeader;
    QList<TDataSection> sections;
    std::optional<TReportBand> summary;
    std::optional<TReportBand> pageFooter;

    // Reads a template; throws ETemplateError with a message for the user.
    static TReportTemplate FromJson(const QByteArray &json);
    static TReportTemplate FromFile(const QString &fileName);
    QByteArray ToJson() const;
    void SaveToFile(const QString &fileName) const; // throws ETemplateError

    bool IsEmpty() const
    {
        return !reportTitle && !pageHeader && sections.isEmpty() && !summary && !pageFooter;
    }
    bool operator==(const TReportTemplate &) const = default;
};

QString BandKindName(TBandKind kind);
