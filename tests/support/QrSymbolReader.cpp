/*
 * Copies a picture into a tightly packed grey buffer, has a zbar scanner made for that one call
 * search it, and joins what it finds into one byte array. Without ORVO_HAVE_ZBAR the read gives an
 * empty array, just as a picture with no symbol does, so available() is what tells the two apart.
 */
#include "QrSymbolReader.h"

#include <QImage>

#ifdef ORVO_HAVE_ZBAR
#include <zbar.h>
#endif

bool QrSymbolReader::available()
{
#ifdef ORVO_HAVE_ZBAR
    return true;
#else
    return false;
#endif
}

QByteArray QrSymbolReader::read(const QImage& image, bool binary)
{
#ifdef ORVO_HAVE_ZBAR
    using namespace zbar; // its C interface, in C++
    // zbar reads 8-bit grey, rows without padding.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    pixels.reserve(grey.width() * grey.height());
    // QImage pads rows to four bytes: a picture 5 wide has 8-byte rows, of which 5 are copied.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    if (binary)
        zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_BINARY, 1);
    // Only QR symbols are looked for, on every line: modules may be as
    // narrow as two pixels.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    // Must follow the line that turns every kind off, which would undo it.
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_X_DENSITY, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, 1);
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, unsigned(grey.width()), unsigned(grey.height()));
    // With no cleanup handler the buffer stays ours, so it must outlive zimage.
    zbar_image_set_data(zimage, pixels.constData(), unsigned(pixels.size()), nullptr);
    QByteArray out;
    if (zbar_scan_image(scanner, zimage) < 0) {
        out = "(zbar failed)";
    } else {
        for (const zbar_symbol_t* s = zbar_image_first_symbol(zimage); s; s = zbar_symbol_next(s)) {
            if (s != zbar_image_first_symbol(zimage))
                out += '\n';
            // The length is passed because binary data may hold zero bytes.
            out.append(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
        }
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return out;
#else
    Q_UNUSED(image)
    Q_UNUSED(binary)
    return QByteArray();
#endif
}
