#pragma once

#include <QByteArray>

class QImage;

// Reads QR symbols off a picture with the zbar library in process: a reader
// of its own, not our encoder's counterpart.
class QrSymbolReader
{
public:
    // False where the program was built without zbar.
    static bool available();
    // The bytes of each symbol found, one line each, as zbarimg --raw prints
    // them. Binary reading gives the symbol's bytes (UTF-8 for texts with an
    // ECI); kanji mode reads back only as converted text.
    static QByteArray read(const QImage& image, bool binary = true);
};
