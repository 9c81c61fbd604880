#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A scene's pictures are decoded by Qt's image readers at the size their
// own header gives, which Qt refuses only past 2 GiB: a few bytes of a
// header would make the runtime take gigabytes. Before a scene's resource
// file is registered, every file of it that an image reader takes is
// sized from its headers (every image it holds: an icon keeps each one),
// and one past the bound is emptied, so items show the empty picture they
// show for a missing one.
class ScenePictureCheck
{
public:
    // Eight full 3840 x 2160 screens at four bytes a pixel: the largest
    // panel shows one, so no picture, nor the frames of an animation or the
    // images of an icon together, needs more. A 16-bit PNG at the bound
    // decodes to twice as much and still stays far below what one run of
    // the runtime may take.
    static constexpr qint64 MaxPictureBytes = qint64(8) * 3840 * 2160 * 4;
    // A gzipped SVG unpacks to no more text than this: icons and drawings
    // of a panel take kilobytes, a large drawing a few megabytes.
    static constexpr qint64 MaxSvgBytes = qint64(32) * 1024 * 1024;

    // The bytes the images of `bytes` take decoded (width * height * 4 for
    // each image), by what their headers tell the reader that takes them,
    // the largest where several would: 0 when no reader takes them, -1
    // when one does and cannot tell the size from its headers. `what` says
    // which reader and what it was told.
    static qint64 decodedBytes(const QByteArray &bytes, QString *what = nullptr);
    // Whether `bytes` may reach the image readers.
    static bool fits(const QByteArray &bytes, QString *why = nullptr);
    struct Emptied
    {
        QString path; // in the resource, without ":/"
        QString why;
    };
    // Empties each file of `rcc` (a resource file that passed
    // ResourceFileCheck::check) that does not fit, or that unpacks past
    // what any scene file may hold; answers each with why.
    static QVector<Emptied> emptyOversized(QByteArray *rcc);
};
