/*
 * Keeps the captions of the generic user fields as option texts. Groups holds the built-in
 * defaults, and Read overlays the stored options on them. Save writes each NewValue back and calls
 * Load. Load copies the texts into a static hash and installs Text and Unnamed as the table
 * descriptors' label source. Text reads that hash first and falls back to the defaults, so it
 * answers even before Load has run.
 */
#include "FieldLabels.h"

#include "FieldDesc.h"
#include "Options.h"

#include <QHash>

namespace {
// Labels numbered from 1 under prefix: numbers {25, 26} with prefix 字符型 get the captions 字符型1 and
// 字符型2. Each text is the matching default when one is given, otherwise the caption itself.
QList<TLabelDef> numbered(const QList<int> &numbers, const QString &prefix,
                          const QStringList &defaults = {})
{
    QList<TLabelDef> labels;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString caption = prefix + QString::number(i + 1);
        const QString text = i < defaults.size() ? defaults[i] : caption;
        labels << TLabelDef{numbers[i], text, text, caption};
    }
    return labels;
}

// captions and defaults are indexed without a check, so both must be at least as long as numbers.
QList<TLabelDef> named(const QList<int> &numbers, const QStringList &captions,
                       const QStringList &defaults)
{
    QList<TLabelDef> labels;
    for (int i = 0; i < numbers.size(); ++i)
        labels << TLabelDef{numbers[i], defaults[i], defaults[i], captions[i]};
    return labels;
}

QHash<int, QString> &loaded()
{
    static QHash<int, QString> texts;
    return texts;
}

TOptions &options()
{
    // Uses the existing options object, or creates one.
    return TOptions::Instance() ? *TOptions::Instance() : TOptions::Create();
}
} // namespace

const QList<TLabelGroup> &FieldLabels::Groups()
{
    // Built once. 备件 names its first two labels 品牌 and 单位 while their captions stay 字符型5 and 字符型6,
    // so those two count as named from the start, while 字符型7 and 字符型8 begin unnamed.
    static const QList<TLabelGroup> groups = [] {
        const QString s = QStringLiteral("字符型"), n = QStringLiteral("数字型");
        return QList<TLabelGroup>{
            {QStringLiteral("设备台账"), numbered({25, 26, 27, 28, 29, 30, 65}, s) +
                                             numbered({31, 32, 33, 34, 35, 36, 37, 38, 39}, n)},
            {QStringLiteral("备件"), named({55, 56, 57, 58},
                                           {s + QLatin1Char('5'), s + QLatin1Char('6'),
                                            s + QLatin1Char('7'), s + QLatin1Char('8')},
                                           {QStringLiteral("品牌"), QStringLiteral("单位"),
                                            s + QLatin1Char('7'), s + QLatin1Char('8')}) +
                                         numbered({59, 60, 61, 62, 63}, n)},
            {QStringLiteral("附件"), numbered({43, 44, 45}, s) + numbered({47, 48, 49}, n)},
            {QStringLiteral("日常点检"),
             named({66, 67, 68},
                   {QStringLiteral("检查项目"), QStringLiteral("检查标准"),
                    QStringLiteral("检查工具")},
                   {QStringLiteral("点检项目"), QStringLiteral("点检标准"),
                    QStringLiteral("检查工具")})},
        };
    }();
    return groups;
}

QList<TLabelGroup> FieldLabels::Read()
{
    TOptions &o = options();
    QList<TLabelGroup> groups = Groups();
    for (TLabelGroup &g : groups)
        for (TLabelDef &l : g.Labels) {
            const QString stored = o.OptionText(l.Number);
            // An empty stored text is treated as none stored, so the default stays in place.
            if (!stored.isEmpty())
                l.Value = l.NewValue = stored;
        }
    return groups;
}

void FieldLabels::Save(const QList<TLabelGroup> &groups)
{
    TOptions &o = options();
    for (const TLabelGroup &g : groups)
        for (const TLabelDef &l : g.Labels)
            o.SetOptionText(l.Number, l.NewValue);
    o.SaveOptions();
    // Reloads so that descriptors pick up the new captions at once.
    Load();
}

void FieldLabels::Load()
{
    QHash<int, QString> texts;
    for (const TLabelGroup &g : Read())
        for (const TLabelDef &l : g.Labels)
            texts.insert(l.Number, l.Value);
    // The hash is replaced whole, so no text from an earlier load remains.
    loaded() = texts;
    TTableDesc::SetLabelSource([](int key) { return Text(key); }, &Unnamed);
}

bool FieldLabels::Unnamed(int number)
{
    for (const TLabelGroup &g : Groups())
        for (const TLabelDef &l : g.Labels)
            if (l.Number == number)
                return (l.Caption.startsWith(QStringLiteral("字符型"))
                        || l.Caption.startsWith(QStringLiteral("数字型")))
                       && Text(number) == l.Caption;
    return false;
}

QString FieldLabels::Text(int number)
{
    // Numbers not yet loaded fall back to the Groups defaults.
    if (const auto it = loaded().constFind(number); it != loaded().constEnd())
        return *it;
    for (const TLabelGroup &g : Groups())
        for (const TLabelDef &l : g.Labels)
            if (l.Number == number)
                return l.Value;
    return QString();
}
