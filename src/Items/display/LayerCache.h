#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>

class QPainter;
class QRectF;

// Antialiased shapes drawn once into a transparent layer and blitted after:
// on the raster engine a shape of one colour composited from its layer
// gives the very pixels that drawing it directly gives, at a fraction of
// the cost of rasterising it again. Each layer is kept per caller's key and
// per painter transform (its whole-pixel translation apart). Bounded: full
// means cleared.
class LayerCache
{
public:
    explicit LayerCache(int capacity = DefaultCapacity)
        : m_capacity(capacity)
    {
    }

    using Render = std::function<void(QPainter *)>;
    using Bounds = std::function<QRectF()>;

    // Paints what `render` paints with the painter as it stands, from the
    // layer of (`kind`, `key`) when the painter allows a blit (raster
    // engine, world transform without perspective, opacity 1, source-over,
    // device pixel ratio 1, the default resolution); else `render` paints
    // directly. `bounds` gives, in the painter's current coordinates, a
    // rectangle holding everything `render` touches.
    void draw(QPainter *painter, int kind, quint64 key, const Bounds &bounds, const Render &render)
    {
        draw(painter, kind, key, QString(), bounds, render);
    }
    // The same with a text in the key.
    void draw(QPainter *painter, int kind, quint64 key, const QString &text, const Bounds &bounds,
              const Render &render);
    void clear();

    // Whether `draw` blits from layers with the painter as it stands.
    static bool blits(QPainter *painter);
    // Gives an offscreen painter the state of the one it stands in for:
    // hints, font, pen, brush, background and direction (not the transform).
    static void takeState(QPainter *to, const QPainter *from);
    // The smallest rectangle holding every pixel of `image` that is not clear.
    static QRect inkBounds(const QImage &image);

    static constexpr int DefaultCapacity = 64;
    static constexpr qint64 PixelBudget = 1 << 20;

    struct Key
    {
        int kind;
        quint64 id;
        QString text;
        double m11, m12, m21, m22, dx, dy;
        bool operator==(const Key &o) const
        {
            return kind == o.kind && id == o.id && text == o.text && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx
                && dy == o.dy;
        }
    };

private:
    struct Layer
    {
        QImage image;
        QPoint offset; // of the image's top left, beside the whole-pixel translation
    };
    QHash<Key, Layer> m_layers;
    qint64 m_pixels = 0;
    int m_capacity;
};

uint qHash(const LayerCache::Key &key, uint seed = 0);
