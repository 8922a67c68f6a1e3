/*
 * Keeps the process-wide values in one function-local static, built with the defaults on first
 * access, so each getter returns a reference into that one object. Store resets the object to a
 * fresh set of defaults. MainCaption and the date formatters build text from these values and the
 * fixed formats.
 */
#include "Globals.h"

#include "ProductName.h"

namespace {
struct TValues
{
    QString appTitle = Globals::DefaultAppTitle();
    QString editionText = QString::fromUtf16(Globals::DefaultEditionText);
    QString productCode = QString::fromUtf16(Globals::DefaultProductCode);
    QString helpFile = QString::fromUtf16(Globals::DefaultHelpFile);
};

TValues &values()
{
    static TValues v;
    return v;
}
} // namespace

QString Globals::DefaultAppTitle()
{
    return QString::fromUtf16(Product::Title);
}

void Globals::Store()
{
    // The object is assigned rather than replaced, so references handed out earlier stay valid and
    // see the new values.
    values() = TValues();
}

const QString &Globals::AppTitle()
{
    return values().appTitle;
}

const QString &Globals::EditionText()
{
    return values().editionText;
}

const QString &Globals::ProductCode()
{
    return values().productCode;
}

const QString &Globals::HelpFile()
{
    return values().helpFile;
}

QString Globals::MainCaption()
{
    return QStringLiteral("%1 - %2").arg(AppTitle(), EditionText());
}

QString Globals::FormatDate(const QDate &date)
{
    return date.toString(QLatin1String(ShortDateFormat));
}

QString Globals::FormatDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QLatin1String(LongDateFormat));
}
