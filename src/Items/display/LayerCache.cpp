/*
 * Paints a shape once into an off-screen image and blits that image whenever the same key comes
 * back. draw first asks blits whether the painter qualifies and otherwise renders directly; on a
 * miss it renders the shape under the painter's transform, crops it to its ink and stores it. Pen,
 * brush, font and render hints are not part of Key, so callers must put whatever changes the look
 * into the kind, key or text.
 */
#include "LayerCache.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <cmath>

// Chains the same fields that operator== compares, so equal keys hash alike; a field added to Key
// has to go into both.
uint qHash(const LayerCache::Key &key, uint seed)
{
    seed = ::qHash(key.kind, seed);
    seed = ::qHash(key.id, seed);
    seed = ::qHash(key.text, seed);
    for (double v : {key.m11, key.m12, key.m21, key.m22, key.dx, key.dy})
        seed = ::qHash(v, seed);
    return seed;
}

namespace {
// Text in a layer is laid out at the layer's resolution.
bool defaultResolution(const QPaintDevice *device)
{
    // Measured once from an image of the layers' own format. Point-sized text would come out at
    // another size on a device whose DPI differs.
    static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    static const int dpiX = probe.logicalDpiX(), dpiY = probe.logicalDpiY();
    return device->logicalDpiX() == dpiX && device->logicalDpiY() == dpiY;
}

} // namespace

QRect LayerCache::inkBounds(const QImage &image)
{
    const int width = image.width(), height = image.height();
    // The limits start inverted, so an image without ink leaves right at -1 and gives a null
    // rectangle. Pixels are read as QRgb, so the image must have 32 bits per pixel.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool LayerCache::blits(QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    // The brush origin has to be at zero because takeState does not carry it over, and a patterned
    // brush would shift.
    return painter->worldTransform().type() <= QTransform::TxShear && painter->opacity() == 1.0
        && painter->brushOrigin() == QPointF() && painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && device && device->devicePixelRatioF() == 1.0 && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Raster && defaultResolution(device);
}

void LayerCache::draw(QPainter *painter, int kind, quint64 key, const QString &text, const Bounds &bounds,
                      const Render &render)
{
    if (!blits(painter)) {
        render(painter);
        return;
    }
    const QTransform t = painter->worldTransform();
    // The layer keeps the translation's fraction, so the shape sits on the
    // pixel grid as it would when drawn in place.
    const double ix = std::floor(t.dx()), iy = std::floor(t.dy());
    // Flooring keeps the fraction in 0 to 1 for negative positions too: a dx of 10.25 gives 10 and
    // 0.25, a dx of -0.25 gives -1 and 0.75.
    const Key k{kind, key, text, t.m11(), t.m12(), t.m21(), t.m22(), t.dx() - ix, t.dy() - iy};
    auto it = m_layers.find(k);
    if (it == m_layers.end()) {
        const QTransform local(t.m11(), t.m12(), t.m21(), t.m22(), k.dx, k.dy);
        const QRect area = local.mapRect(bounds()).toAlignedRect().adjusted(-2, -2, 2, 2);
        if (area.isEmpty())
            return;
        const qint64 pixels = qint64(area.width()) * area.height();
        if (m_layers.size() >= m_capacity || m_pixels + pixels > PixelBudget)
            clear();
        if (pixels > PixelBudget) {
            render(painter);
            return;
        }
        Layer layer;
        layer.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        layer.image.fill(Qt::transparent);
        layer.offset = area.topLeft();
        {
            QPainter p(&layer.image);
            takeState(&p, painter);
            // The local transform applies first, then the shift that brings the area's top left to
            // pixel 0,0 of the image.
            p.setTransform(local * QTransform::fromTranslate(-area.x(), -area.y()));
            render(&p);
        }
        // Only the inked part is kept: blending a transparent pixel leaves
        // the one under it as it was, and a small blit is a cheap one.
        const QRect ink = inkBounds(layer.image);
        // A shape without ink is stored as a null image, so later calls find it and skip
        // rendering.
        if (ink.isEmpty()) {
            layer.image = QImage();
        } else if (ink.size() != layer.image.size()) {
            layer.image = layer.image.copy(ink);
            layer.offset += ink.topLeft();
        }
        // Counts the area before cropping, so the total is an upper limit on the pixels kept.
        m_pixels += pixels;
        it = m_layers.insert(k, layer);
    }
    // A whole-pixel translation already places the layer as it is.
    if (t.type() <= QTransform::TxTranslate && k.dx == 0 && k.dy == 0) {
        painter->drawImage(it->offset, it->image);
        return;
    }
    // The layer already holds scale, rotation and fraction, so only the whole-pixel shift may
    // apply during the blit.
    painter->setWorldTransform(QTransform::fromTranslate(ix, iy));
    painter->drawImage(it->offset, it->image);
    painter->setWorldTransform(t);
}

void LayerCache::clear()
{
    m_layers.clear();
    m_pixels = 0;
}

void LayerCache::takeState(QPainter *to, const QPainter *from)
{
    to->setRenderHints(from->renderHints());
    to->setFont(from->font());
    to->setPen(from->pen());
    to->setBrush(from->brush());
    to->setBackground(from->background());
    to->setBackgroundMode(from->backgroundMode());
    to->setLayoutDirection(from->layoutDirection());
}
