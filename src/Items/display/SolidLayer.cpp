/*
 * Runs a drawing on an image once and, if its pixels all end up clear or opaque, copies that image
 * from then on instead of drawing again. draw() settles first whether the painter allows a copy
 * and builds only when nothing has been built since the last clear(). A refused drawing is
 * remembered as well and is then run directly on the painter.
 */
#include "SolidLayer.h"

#include "ItemPicture.h"
#include "LayerCache.h"

#include <QTransform>
#include <cmath>

namespace {
// Whether every pixel of `image` is clear or opaque.
bool solid(const QImage &image)
{
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0 && alpha != 255)
                return false;
        }
    }
    return true;
}

// Whether `parts` hold every pixel of `image` that is not clear.
bool covers(const QImage &image, const QVector<QRect> &parts)
{
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Premultiplied pixels that are clear are 0 in all four channels, so one comparison of
            // the whole word is enough.
            if (line[x] == 0)
                continue;
            bool in = false;
            for (const QRect &r : parts)
                if ((in = r.contains(x, y)))
                    break;
            if (!in)
                return false;
        }
    }
    return true;
}
} // namespace

void SolidLayer::build(QPainter *painter, const QRect &bounds, const Render &render, const QVector<QRect> &parts)
{
    // Set before the tests, so a refusal counts as built and the trial is not repeated on each
    // draw.
    m_built = true;
    m_hints = painter->renderHints();
    // Two spare pixels on each side: bounds of 10 x 10 at (0, 0) give a 14 x 14 image whose corner
    // stands for (-2, -2), which m_offset keeps.
    const QRect area = bounds.adjusted(-2, -2, 2, 2);
    // Larger than a picture may be: drawn in place.
    if (ItemPicture::bounded(area.size()) != area.size()) {
        m_solid = false;
        return;
    }
    const auto drawn = [&](const QColor &ground) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        if (!image.isNull()) {
            QPainter p(&image);
            LayerCache::takeState(&p, painter);
            p.translate(-area.topLeft());
            render(&p);
        }
        return image;
    };
    const QImage image = drawn(Qt::transparent);
    m_solid = !image.isNull() && solid(image);
    if (!m_solid)
        return;
    // Partly covered pixels may still add up to opaque ones; drawn on a
    // ground of its own, such drawing shows it.
    QImage composed(image.size(), QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::white);
    {
        QPainter p(&composed);
        p.drawImage(0, 0, image);
    }
    m_solid = composed == drawn(Qt::white);
    if (!m_solid)
        return;
    m_image = image;
    m_offset = area.topLeft();
    const QRect ink = LayerCache::inkBounds(image);
    m_parts.clear();
    for (const QRect &part : parts) {
        const QRect r = part.translated(-area.topLeft()) & ink;
        if (!r.isEmpty())
            m_parts << r;
    }
    // Parts that miss even one inked pixel are dropped for the whole ink rectangle. A drawing
    // without ink leaves the list empty, and draw() then paints nothing.
    if (parts.isEmpty() || !covers(image, m_parts)) {
        m_parts.clear();
        if (!ink.isEmpty())
            m_parts << ink;
    }
}

void SolidLayer::draw(QPainter *painter, const QPoint &at, const QRect &bounds, const Render &render,
                      const QVector<QRect> &parts)
{
    const QTransform t = painter->worldTransform();
    // Only whole-pixel moves put the kept pixels where drawing puts them.
    const bool blit = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx())
        && t.dy() == std::floor(t.dy()) && LayerCache::blits(painter);
    // Checked only when a copy is possible, so a draw under a scaled painter leaves the kept image
    // for later.
    if (blit && m_built && m_hints != painter->renderHints())
        clear();
    if (blit && !m_built)
        build(painter, bounds, render, parts);
    if (!blit || !m_solid) {
        painter->translate(at);
        render(painter);
        painter->setWorldTransform(t);
        return;
    }
    // With `at` (30, 5), offset (-2, -2) and a part at (2, 2), the copy lands on (30, 5).
    for (const QRect &r : qAsConst(m_parts))
        painter->drawImage(at + m_offset + r.topLeft(), m_image, r);
}

void SolidLayer::clear()
{
    m_built = false;
    m_solid = false;
    m_image = QImage();
    m_parts.clear();
}
