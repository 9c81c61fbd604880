#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <functional>

// Drawing of several colours kept as an image and blitted, for as long as
// the caller's inputs stay the same (the caller clears it when they
// change). Kept only where every pixel the drawing touches comes out
// wholly covered: copying such pixels gives what drawing them gives on any
// ground, at any whole-pixel position, and copying one twice changes
// nothing. Drawing that leaves pixels partly covered (antialiased edges) is
// done in place, and so is any painter a blit would not match.
class SolidLayer
{
public:
    using Render = std::function<void(QPainter *)>;

    // Paints what `render` paints with the painter moved by `at`. `bounds`,
    // in the moved coordinates, holds everything `render` touches; the
    // drawing must look the same at every whole-pixel `at`, and sets the
    // pens and brushes it uses. `parts`, when given, are where the drawing
    // lies (a hollow outline's sides, say): those alone are blitted when
    // they hold all its pixels, which spares the empty inside.
    void draw(QPainter *painter, const QPoint &at, const QRect &bounds, const Render &render,
              const QVector<QRect> &parts = {});
    void clear();

private:
    void build(QPainter *painter, const QRect &bounds, const Render &render, const QVector<QRect> &parts);

    bool m_built = false;
    bool m_solid = false;
    QPainter::RenderHints m_hints;
    QImage m_image;
    QPoint m_offset;
    QVector<QRect> m_parts; // in the image
};
