/*
 * Turns text into a barcode shape. It creates a zint symbol, picks QR Code or Code 128 from the
 * symbology name, and encodes the UTF-8 bytes into zint's vector output. It then copies the dark
 * rectangles into a painter path along with the symbol's size. Every failure fills *error and
 * returns a symbol with an empty path.
 */
#include "Barcode.h"

#include <memory>
#include <zint.h>

namespace ReportBarcode {

TBarcodeSymbol Encode(const QString &symbology, const QString &text, QString *error)
{
    TBarcodeSymbol result;
    if (text.isEmpty()) {
        *error = QStringLiteral("没有要编码的内容");
        return result;
    }
    // ZBarcode_Delete is the deleter, so the symbol is freed on every return, including the early
    // error returns.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                 ZBarcode_Delete);
    if (!symbol) {
        *error = QStringLiteral("内存不足");
        return result;
    }
    if (symbology == QLatin1String("qr"))
        symbol->symbology = BARCODE_QRCODE;
    else if (symbology == QLatin1String("code128"))
        symbol->symbology = BARCODE_CODE128;
    else {
        *error = QStringLiteral("不支持的条码类型 %1").arg(symbology);
        return result;
    }
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the report prints the text itself, in the element's font
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    const QByteArray data = text.toUtf8();
    // The final 0 is the rotation angle, which keeps the symbol upright.
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()),
        0);
    // Return codes below ZINT_ERROR are warnings and encoding goes on; otherwise zint's errtxt
    // becomes the message.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        *error = QString::fromUtf8(symbol->errtxt);
        return result;
    }
    result.size = QSizeF(symbol->vector->width, symbol->vector->height);
    result.path.setFillRule(Qt::WindingFill);
    // Only rectangles with colour zero or below become dark modules; all other rectangles are left
    // out of the path.
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour <= 0)
            result.path.addRect(QRectF(r->x, r->y, r->width, r->height));
    // A default symbol is returned here, so the caller sees an empty path, as on every other
    // failure.
    if (result.size.isEmpty() || result.path.isEmpty()) {
        *error = QStringLiteral("条码没有内容");
        return TBarcodeSymbol();
    }
    return result;
}

} // namespace ReportBarcode
