#include "ProgressBarItem.h"

#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <climits>
#include <cmath>

ProgressBarItem::ProgressBarItem(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

int ProgressBarItem::type() const
{
    return ItemType::ProgressBarItem;
}

QStyle *ProgressBarItem::progressBarStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}

void ProgressBarItem::setFormat(const QString &f)
{
    if (f == m_format)
        return;
    m_format = f;
    update();
}

void ProgressBarItem::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

void ProgressBarItem::setOrientation(Qt::Orientation o)
{
    m_orientation = o;
    update();
}

void ProgressBarItem::setInvertedAppearance(bool b)
{
    if (m_invertedAppearance && b)
        return;
    m_invertedAppearance = b;
    update();
}

void ProgressBarItem::setValue(int v)
{
    m_value = v;
    if (m_value > m_maximum)
        m_value = m_maximum;
    if (m_value < m_minimum)
        m_value = m_minimum;
    emit valueChanged(v);
    update();
}

void ProgressBarItem::setRange(int min, int max)
{
    if (ItemRange::apply(m_minimum, m_maximum, min, max) && m_tagId == -1)
        m_value = qRound((m_maximum + m_minimum) * 0.5);
    update();
}

void ProgressBarItem::slot_tagValueChanged(const QVariant &v, int)
{
    double d = 0;
    // The invalid-value text leaves the bar as it was.
    if (inInactiveScene() || !ItemRange::number(v, &d))
        return;
    setValue(int(std::trunc(d)));
}

QString ProgressBarItem::text() const
{
    const qint64 steps = qint64(m_maximum) - qint64(m_minimum);
    // One pass over the format, repainted on every value change: a number
    // put in holds no "%", so no field can come out of another.
    QString t;
    t.reserve(m_format.size() + 16);
    const QChar *f = m_format.constData();
    const int n = m_format.size();
    int i = 0;
    while (i < n) {
        if (f[i] == QLatin1Char('%') && i + 1 < n) {
            const QChar c = f[i + 1];
            if (c == QLatin1Char('m')) {
                t += QString::number(steps);
                i += 2;
                continue;
            }
            if (c == QLatin1Char('v')) {
                t += QString::number(m_value);
                i += 2;
                continue;
            }
            if (c == QLatin1Char('p')) {
                t += QString::number(steps == 0 ? 100 : qint64((m_value - m_minimum) * 100.0 / steps));
                i += 2;
                continue;
            }
        }
        t += f[i++];
    }
    return t;
}

namespace {
quint64 rectKey(const QRect &r)
{
    return quint64(quint16(r.x())) | quint64(quint16(r.y())) << 16 | quint64(quint16(r.width())) << 32
        | quint64(quint16(r.height())) << 48;
}

// The part of the contents rectangle the style's chunks cover at the
// option's progress: whole chunks from the start side, or all of it once
// the last, partial chunk is drawn.
QRect filledPart(const QStyleOptionProgressBar &o, int unit)
{
    const QRect &rect = o.rect;
    const int w = rect.width();
    if (unit <= 0 || w <= 0)
        return QRect();
    bool reverse = o.direction == Qt::RightToLeft;
    if (o.invertedAppearance)
        reverse = !reverse;
    const int u = unit > 1 ? (w + unit) / unit : w / unit;
    qint64 done = qint64(o.progress) - qint64(o.minimum);
    qint64 steps = qint64(o.maximum) - qint64(o.minimum);
    if (steps == 0)
        steps = 1;
    if (u > 0 && done >= INT_MAX / u && steps >= u) {
        done /= u;
        steps /= u;
    }
    const int total = int(done * u / steps);
    int whole = total;
    if (whole * unit > w)
        --whole;
    // The partial chunk may reach past the rectangle: nothing is cut.
    if (whole < total)
        return rect.adjusted(-unit, -unit, unit, unit);
    const int extent = whole * unit;
    return reverse ? QRect(rect.right() + 1 - extent, rect.y(), extent, rect.height())
                   : QRect(rect.x(), rect.y(), extent, rect.height());
}
} // namespace

bool ProgressBarItem::halfFull(const QStyleOptionProgressBar &o)
{
    return (qint64(o.progress) - qint64(o.minimum)) * 2 >= qint64(o.maximum) - qint64(o.minimum);
}

bool ProgressBarItem::PaintState::operator==(const PaintState &o) const
{
    return pen == o.pen && brush == o.brush && font == o.font && metrics == o.metrics && state == o.state
        && direction == o.direction && alignment == o.alignment && inverted == o.inverted && textVisible == o.textVisible && minimum == o.minimum
        && maximum == o.maximum && widget == o.widget && rect == o.rect;
}

void ProgressBarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    QStyleOptionProgressBar o;
    if (widget)
        o.initFrom(widget);
    o.minimum = m_minimum;
    o.maximum = m_maximum;
    o.progress = m_value;
    o.textAlignment = m_alignment;
    o.textVisible = m_textVisible;
    o.text = text();
    o.invertedAppearance = m_invertedAppearance;
    o.orientation = m_orientation;
    o.state |= m_orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
    const QRectF &g = m_geometry;
    o.rect = QRect(QPoint(qRound(g.x()), qRound(g.y())),
                   QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
    // The palette with the item's colours, made again only when they or
    // the base palette change.
    const QPen itemPen = pen();
    const QBrush itemBrush = brush();
    const QRgb textColour = itemPen.color().rgba(), windowColour = itemBrush.color().rgba();
    if (o.palette.cacheKey() != m_basePaletteKey || textColour != m_textColour || windowColour != m_windowColour) {
        m_basePaletteKey = o.palette.cacheKey();
        m_textColour = textColour;
        m_windowColour = windowColour;
        m_palette = o.palette;
        m_palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(itemPen.color(), Qt::SolidPattern));
        m_palette.setBrush(QPalette::All, QPalette::Window, QBrush(itemBrush.color(), Qt::SolidPattern));
    }
    o.palette = m_palette;
    painter->setPen(itemPen);
    QStyle *style = progressBarStyle();
    // Busy bars animate and vertical ones turn their chunks: those the
    // style draws whole.
    if (m_orientation != Qt::Horizontal || (m_minimum == 0 && m_maximum == 0)) {
        style->drawControl(QStyle::CE_ProgressBar, &o, painter, widget);
        return;
    }
    // The style's three steps, each from a kept layer: the groove, the
    // chunks of a full bar cut at the value's chunk, the label by its text;
    // the first two as one image where that changes no pixel.
    const PaintState paintState{itemPen, itemBrush, painter->font(), o.fontMetrics,
                                int(o.state), o.direction, m_alignment, m_invertedAppearance, m_textVisible, m_minimum,
                                m_maximum, widget, o.rect};
    if (!(paintState == m_paintState)) {
        m_paintState = paintState;
        m_layers.clear();
        m_textLayers.clear();
        m_rects.clear();
        m_composed.clear();
        m_composedPixels = 0;
        m_disabledText = -1;
    }
    auto rects = m_rects.find(o.text);
    if (rects == m_rects.end()) {
        if (m_rects.size() >= LayerCache::DefaultCapacity)
            m_rects.clear();
        const QRect parts[3] = {style->subElementRect(QStyle::SE_ProgressBarGroove, &o, widget),
                                style->subElementRect(QStyle::SE_ProgressBarContents, &o, widget),
                                style->subElementRect(QStyle::SE_ProgressBarLabel, &o, widget)};
        rects = m_rects.insert(o.text, {parts[0], parts[1], parts[2]});
    }
    // Asked about the contents rectangle, as the style draws the chunks.
    const QRect whole = o.rect;
    o.rect = rects->at(1);
    const int unit = style->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &o, widget);
    const QRect filled = filledPart(o, unit);
    o.rect = whole;
    const Composed *composed = this->composed(painter, o, *rects, filled, unit, widget);
    if (composed) {
        painter->drawImage(rects->at(0).topLeft(), composed->image);
    } else {
        paintGroove(painter, o, rects->at(0), widget);
        paintChunks(painter, o, rects->at(1), filled, unit, widget);
    }
    if (m_textVisible && !(composed && composed->withLabel))
        paintLabel(painter, o, rects->at(2), widget);
}

void ProgressBarItem::paintGroove(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect,
                                  QWidget *widget)
{
    QStyleOptionProgressBar sub = o;
    sub.rect = rect;
    m_layers.draw(painter, 0, rectKey(sub.rect), [&] { return QRectF(sub.rect); },
                  [&](QPainter *p) { progressBarStyle()->drawControl(QStyle::CE_ProgressBarGroove, &sub, p, widget); });
}

void ProgressBarItem::paintChunks(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect,
                                  const QRect &filled, int unit, QWidget *widget)
{
    if (filled.isEmpty())
        return;
    QStyleOptionProgressBar full = o;
    full.rect = rect;
    full.progress = full.maximum;
    const bool clipped = painter->hasClipping();
    if (clipped)
        painter->save();
    painter->setClipRect(filled, Qt::IntersectClip);
    m_layers.draw(painter, 1, rectKey(full.rect), [&] { return QRectF(full.rect).adjusted(-unit, -unit, unit, unit); },
                  [&](QPainter *p) { progressBarStyle()->drawControl(QStyle::CE_ProgressBarContents, &full, p, widget); });
    if (clipped)
        painter->restore();
    else
        painter->setClipping(false);
}

namespace {
// Devices whose pixels hold 8 bits per channel, as the composed image does:
// blending there rounds as it does in the image.
bool eightBitChannels(const QPaintDevice *device)
{
    switch (device->devType()) {
    case QInternal::Image:
        switch (static_cast<const QImage *>(device)->format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            return true;
        default:
            return false;
        }
    case QInternal::Pixmap:
        return device->depth() == 32;
    case QInternal::Widget:
        return device->depth() == 24 || device->depth() == 32;
    default:
        return false;
    }
}
} // namespace

uint qHash(const ProgressBarItem::ComposedKey &key, uint seed)
{
    seed = ::qHash(key.text, seed);
    seed = ::qHash(rectKey(key.filled), seed);
    return ::qHash(key.half, seed);
}

const ProgressBarItem::Composed *ProgressBarItem::composed(QPainter *painter, const QStyleOptionProgressBar &o,
                                                           const QVector<QRect> &rects, const QRect &filled, int unit,
                                                           QWidget *widget)
{
    // The composed bar stands for the steps drawn one after the other only
    // where each of them would blend its layer whole, onto 8-bit channels,
    // on the same whole-pixel grid, with no clip edge to blend twice.
    const QTransform t = painter->worldTransform();
    if (painter->hasClipping() || t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx())
        || t.dy() != std::floor(t.dy()) || !LayerCache::blits(painter) || !eightBitChannels(painter->device()))
        return nullptr;
    const ComposedKey key{o.text, filled, halfFull(o)};
    auto it = m_composed.find(key);
    if (it == m_composed.end()) {
        // Bounded as the layers are: full means cleared.
        const qint64 pixels = qint64(rects.at(0).width()) * rects.at(0).height();
        if (m_composed.size() >= 2 * LayerCache::DefaultCapacity || m_composedPixels + pixels > LayerCache::PixelBudget) {
            m_composed.clear();
            m_composedPixels = 0;
        }
        if (pixels > LayerCache::PixelBudget)
            return nullptr;
        m_composedPixels += pixels;
        it = m_composed.insert(key, compose(painter, o, rects, filled, unit, widget));
    }
    return it->image.isNull() ? nullptr : &*it;
}

ProgressBarItem::Composed ProgressBarItem::compose(QPainter *painter, const QStyleOptionProgressBar &o,
                                                   const QVector<QRect> &rects, const QRect &filled, int unit,
                                                   QWidget *widget)
{
    const QRect groove = rects.at(0);
    if (groove.isEmpty())
        return {};
    // Room for all that the layers may touch.
    const QRect area = (groove | rects.at(1).adjusted(-unit, -unit, unit, unit) | rects.at(2).adjusted(-6, -6, 6, 6))
                           .adjusted(-3, -3, 3, 3);
    const QRect inside = groove.translated(-area.topLeft());
    const auto alphaIs = [&](const QImage &image, bool within, int alpha) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (inside.contains(x, y) == within && qAlpha(line[x]) != alpha)
                    return false;
            }
        }
        return true;
    };
    const auto begin = [&](QPainter &p, QImage *image) {
        p.begin(image);
        LayerCache::takeState(&p, painter);
        p.setTransform(QTransform::fromTranslate(-area.x(), -area.y()));
    };
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p;
        begin(p, &image);
        paintGroove(&p, o, groove, widget);
    }
    // An opaque groove hides whatever lies under the bar, so what is drawn
    // over it comes out the same on any background.
    if (!alphaIs(image, true, 255))
        return {};
    {
        QPainter p;
        begin(p, &image);
        paintChunks(&p, o, rects.at(1), filled, unit, widget);
    }
    // Nothing may reach past the groove: there it would blend with the
    // background step by step.
    if (!alphaIs(image, false, 0))
        return {};
    Composed c;
    // The label joins when all of it falls on the groove; text the style
    // dithers when disabled is drawn in place, not from a layer.
    const bool dithered = disabledText(o, widget) == DitheredText;
    if (m_textVisible && !dithered && groove.contains(rects.at(2))) {
        QImage withLabel = image;
        {
            QPainter p;
            begin(p, &withLabel);
            paintLabel(&p, o, rects.at(2), widget);
        }
        if (alphaIs(withLabel, false, 0)) {
            image = withLabel;
            c.withLabel = true;
        }
    }
    c.image = image.copy(inside).convertToFormat(QImage::Format_RGB32);
    return c;
}

int ProgressBarItem::disabledText(const QStyleOptionProgressBar &o, QWidget *widget)
{
    // Asked once for the kept state: the answer follows the option's state
    // and the widget, both part of it.
    if (m_disabledText == -1) {
        QStyle *style = progressBarStyle();
        m_disabledText = PlainText;
        if (!(o.state & QStyle::State_Enabled)) {
            if (style->styleHint(QStyle::SH_DitherDisabledText, &o, widget))
                m_disabledText = DitheredText;
            else if (style->styleHint(QStyle::SH_EtchDisabledText, &o, widget))
                m_disabledText = EtchedText;
        }
    }
    return m_disabledText;
}

void ProgressBarItem::paintLabel(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect,
                                 QWidget *widget)
{
    if (o.text.isEmpty())
        return;
    QStyle *style = progressBarStyle();
    const int disabled = disabledText(o, widget);
    if (disabled == DitheredText) {
        QStyleOptionProgressBar sub = o;
        sub.rect = rect;
        style->drawControl(QStyle::CE_ProgressBarLabel, &sub, painter, widget);
        return;
    }
    // The style's label, one layer per text drawing: a half-full centred
    // bar's text is in the highlighted colour over a shadow, a disabled
    // one's etched.
    const QPen saved = painter->pen();
    bool penChanged = false;
    // The pen goes on where the text is drawn: a blit needs none.
    const auto text = [&](const QRect &r, const QPen &pen) {
        m_textLayers.draw(painter, int(pen.color().rgba()), rectKey(r), o.text, [&] { return QRectF(r).adjusted(-4, -4, 4, 4); },
                      [&](QPainter *p) {
                          p->setPen(pen);
                          penChanged |= p == painter;
                          p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, o.text);
                      });
    };
    const bool etch = disabled == EtchedText;
    const auto item = [&](const QRect &r, const QPalette &pal, bool highlighted) {
        const QPen pen = highlighted ? QPen(pal.brush(QPalette::HighlightedText), saved.widthF()) : saved;
        if (etch)
            text(r.adjusted(1, 1, 1, 1), QPen(pal.light().color()));
        text(r, pen);
    };
    if ((o.textAlignment & Qt::AlignCenter) && halfFull(o)) {
        QPalette shadowPalette = o.palette;
        shadowPalette.setColor(QPalette::HighlightedText, o.palette.color(QPalette::HighlightedText).value() <= 128
                                                              ? QColor(255, 255, 255, 160)
                                                              : QColor(0, 0, 0, 160));
        item(rect.translated(1, 1), shadowPalette, true);
        item(rect, o.palette, true);
    } else {
        item(rect, o.palette, false);
    }
    if (penChanged)
        painter->setPen(saved);
}
