#pragma once
// Barcodes drawn as vector shapes: Code 128 and QR Code, encoded with zint.

#include <QPainterPath>
#include <QSizeF>
#include <QString>

struct TBarcodeSymbol
{
    QPainterPath path; // the dark modules, in module units
    QSizeF size;       // the symbol's extent in module units
};

namespace ReportBarcode {
// symbology: "code128" or "qr". On failure the path is empty and *error says why.
TBarcodeSymbol Encode(const QString &symbology, const QString &text, QString *error);
} // namespace ReportBarcode
