#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

#include <functional>

class QPainter;

// Painter states a kept (cached) drawing must match direct drawing under:
// plain, antialiased, moved by whole and by half pixels, scaled.
namespace PainterStates {
QStringList names();
void apply(QPainter &painter, const QString &name);
// An opaque ground with a different colour at every pixel, so a blit that
// leaves the drawing's own pixels shows.
QImage patternedGround(const QSize &size);
// What draw paints on a copy of ground under the named state.
QImage paintedOn(const QImage &ground, const QString &name, const std::function<void(QPainter *)> &draw);
// The same drawing recorded in a QPicture (with the state's render hints,
// which a picture keeps) and replayed there: no cached image can be blitted
// into a picture, so this is the drawing made directly.
QImage replayedOn(const QImage &ground, const QString &name, const std::function<void(QPainter *)> &draw);
} // namespace PainterStates
