#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

class QPainter;

// Painter states a kept (cached) drawing must match direct drawing under:
// plain, antialiased, moved by whole and by half pixels, scaled.
namespace PainterStates {
QStringList names();
void apply(QPainter &painter, const QString &name);
// An opaque ground with a different colour at every pixel, so a blit that
// leaves the drawing's own pixels shows.
QImage patternedGround(const QSize &size);
} // namespace PainterStates
