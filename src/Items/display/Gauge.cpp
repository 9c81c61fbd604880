/*
 * Draws a round dial in two stages: a face pixmap with bands, ticks, labels, unit and title, then
 * the value text and needle on top of it. paint() rebuilds the face only when its size differs or
 * the dirty flag is set, and computeScale() must run before renderBackground() because it fills
 * the fractions, colours and labels that are drawn. Setters that alter the face go through
 * dirty(), while a new value only asks for a repaint. Tag updates enter at slot_tagValueChanged(),
 * pass to setValue() and are clamped to the range in paint().
 */
#include "Gauge.h"
#include "FontMap.h"

#include "ItemPicture.h"
#include "ItemRange.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "RuntimeGlobals.h"

#include <QApplication>
#include <QDataStream>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QtMath>
#include <cstring>

namespace {
// Release 401 keeps the application font with a point size. Other releases resolve the family
// through QFontInfo, which names the font really matched on the system, and size it in pixels so
// that the screen resolution does not change it.
QFont defaultFont(int legacyPoints, int pixels)
{
    if (getReleaseVersion() == 401) {
        QFont f = QApplication::font();
        f.setPointSize(legacyPoints);
        return f;
    }
    QFont f;
    f.setFamily(QFontInfo(QFont(QStringLiteral("Droid Sans Fallback"))).family());
    f.setPixelSize(pixels);
    return f;
}
} // namespace

Gauge::Gauge(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    // With no accepted buttons, mouse presses go on to the items beneath the dial.
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
    m_digitFont = defaultFont(24, 32);
    m_valueFont = defaultFont(25, 33);
    const QRectF &g = m_geometry;
    m_background = new QPixmap(ItemPicture::bounded(qRound(g.x() + g.width()) - qRound(g.x()), qRound(g.y() + g.height()) - qRound(g.y())));
}

Gauge::~Gauge()
{
    delete m_background;
}

int Gauge::type() const
{
    return ItemType::Gauge;
}

void Gauge::setPen(const QPen &pen)
{
    AbstractItem::setPen(pen);
    dirty();
}

void Gauge::setBrush(const QBrush &brush)
{
    AbstractItem::setBrush(brush);
    dirty();
}

// The layers are keyed by value or angle alone, so a changed font, pen or style would leave old
// images behind if they were not cleared together with the face.
void Gauge::dirty()
{
    m_dirty = true;
    m_textLayers.clear();
    m_needleLayers.clear();
    m_hubLayer.clear();
    update();
}

void Gauge::setIsTransparent(bool b)
{
    m_isTransparent = b;
    update();
}

void Gauge::setMinValue(double v)
{
    // The next paint() moves the value to the minimum once, even when v equals the present
    // minimum.
    m_minimumJustSet = true;
    setRange(v, m_maxValue);
}

void Gauge::setLowError(double v)
{
    m_lowError = v;
    dirty();
}

void Gauge::setLowWarning(double v)
{
    m_lowWarning = v;
    dirty();
}

void Gauge::setHighWarning(double v)
{
    m_highWarning = v;
    dirty();
}

void Gauge::setHighError(double v)
{
    m_highError = v;
    dirty();
}

void Gauge::setShowMarks(int v)
{
    // Only 0 (no labels) and 2 (labels) are accepted; another number leaves the setting and the
    // cached face as they are.
    if (v != 0 && v != 2)
        return;
    m_showMarks = v;
    dirty();
}

void Gauge::setNormalColor(const QColor &c)
{
    m_normalColor = c;
    dirty();
}

void Gauge::setWarningColor(const QColor &c)
{
    m_warningColor = c;
    dirty();
}

void Gauge::setErrorColor(const QColor &c)
{
    m_errorColor = c;
    dirty();
}

void Gauge::setLabel(const QString &s)
{
    m_label = s;
    dirty();
}

void Gauge::setUnitLabel(const QString &s)
{
    m_unitLabel = s;
    dirty();
}

// The font set for the current language wins over the single font, except in release 401, so this
// may differ from what setDigitFont() stored.
QFont Gauge::digitFont() const
{
    if (getReleaseVersion() != 401 && m_digitFonts.contains(getLanguageFontFamily()))
        return m_digitFonts.value(getLanguageFontFamily());
    return m_digitFont;
}

void Gauge::setDigitFont(const QFont &f)
{
    m_digitFont = f;
    dirty();
}

QFont Gauge::valueFont() const
{
    if (getReleaseVersion() != 401 && m_valueFonts.contains(getLanguageFontFamily()))
        return m_valueFonts.value(getLanguageFontFamily());
    return m_valueFont;
}

void Gauge::setValueFont(const QFont &f)
{
    m_valueFont = f;
    dirty();
}

QMap<QString, QFont> Gauge::decodeFonts(const QByteArray &data)
{
    return FontMap::decode(data);
}

QByteArray Gauge::encodeFonts(const QMap<QString, QFont> &fonts)
{
    return FontMap::encode(fonts);
}

void Gauge::setDigitI8nFonts(const QByteArray &data)
{
    // The raw bytes are kept so that the getter returns what was written; lookups use the decoded
    // map.
    m_digitI8nFonts = data;
    m_digitFonts = decodeFonts(data);
    dirty();
}

void Gauge::setValueI8nFonts(const QByteArray &data)
{
    m_valueI8nFonts = data;
    m_valueFonts = decodeFonts(data);
    dirty();
}

void Gauge::setStyleType(int t)
{
    m_styleType = t;
    dirty();
}

// Folds a style outside 1 to 3 into 0, which keeps the result a valid index for the four-entry
// tables in computeScale().
int Gauge::styleKind() const
{
    return m_styleType >= 1 && m_styleType <= 3 ? m_styleType : 0;
}

void Gauge::setRange(double newMin, double newMax)
{
    // With a range of 0 to 320, a new minimum of 400 gives 400 to 401, and a new maximum of -5
    // gives -6 to -5.
    ItemRange::apply(m_minValue, m_maxValue, newMin, newMax);
    dirty();
}

void Gauge::setValue(double v)
{
    if (v == m_value)
        return;
    // The value is stored unclamped here; paint() brings it into the range.
    m_value = v;
    if (!m_quiet)
        emit change();
    update();
}

void Gauge::slot_tagValueChanged(const QVariant &v, int state)
{
    if (inInactiveScene())
        return;
    // State 3 stores and repaints the value without emitting change().
    m_quiet = state == 3;
    double d = 0;
    // The invalid-value text keeps the needle where it is.
    if (!ItemRange::number(v, &d))
        return;
    setValue(d);
}

// Angles are degrees counterclockwise from three o'clock, and the scale runs clockwise from the
// start. In each style the labels lie 30 degrees apart, for example 240 / (9 - 1), which is what
// lets the tick loops use a fixed 6 degrees for five ticks per label.
void Gauge::computeScale()
{
    static const double starts[4] = {210, 240, 270, 270};
    static const double spans[4] = {240, 300, 360, 360};
    static const int counts[4] = {9, 11, 13, 13};
    const int k = styleKind();
    m_start = starts[k];
    m_span = spans[k];
    m_labelCount = counts[k];
    const double range = m_maxValue - m_minValue;
    // Places the limits as fractions of the range, which needs the two ends to differ. The default
    // limits 0, 10, 20, 300, 310 and 320 give 0, 0.03125, 0.0625, 0.9375, 0.96875 and 1.
    const double values[6] = {m_minValue, m_lowError, m_lowWarning, m_highWarning, m_highError, m_maxValue};
    for (int i = 0; i < 6; ++i)
        m_fractions[i] = (values[i] - m_minValue) / range;
    // Entry i colours the band that ends at limit i, so the normal colour at 3 fills low warning
    // to high warning. Entry 0 has no band.
    const QColor colours[6] = {m_errorColor, m_errorColor, m_warningColor, m_normalColor, m_warningColor, m_errorColor};
    for (int i = 0; i < 6; ++i)
        m_colours[i] = colours[i];
    m_labels.clear();
    const int n = m_labelCount;
    // n labels leave n - 1 gaps: 320 / 8 gives 0, 40, 80 and so on. The first and last texts come
    // straight from the stored ends, so the step's rounding cannot alter them.
    double step = range / (n - 1);
    if (std::fabs(step) < 1e-6)
        step = 0;
    m_labels << QString::number(m_minValue, 'g', 6);
    for (int i = 1; i <= n - 2; ++i)
        m_labels << QString::number(m_minValue + i * step, 'g', 6);
    m_labels << QString::number(m_maxValue, 'g', 6);
}

void Gauge::renderBackground()
{
    QPixmap &pm = *m_background;
    pm.fill(QColor(0, 0, 0, 0));
    if (pm.isNull())
        return;
    QPainter p(&pm);
    // Puts the origin at the centre and makes the shorter side 410 units long, so the outer circle
    // of radius 200 fits with its pen. A 205 pixel face is drawn at scale 0.5.
    p.translate(pm.width() / 2.0, pm.height() / 2.0);
    const double scale = qMin(pm.width(), pm.height()) / 410.0;
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int k = styleKind();
    const int n = m_labelCount;
    const bool framed = k == 0 || k == 2;
    // Qt counts pie angles in sixteenths of a degree counterclockwise, so each band starts at its
    // far end and sweeps back. With the default limits in style 0, band 1 covers 7.5 degrees: it
    // starts at 202.5 * 16 = 3240 and is 120 long. The disc drawn last covers the middle and
    // leaves the bands as a ring.
    const auto pies = [&](const QRectF &box) {
        p.setPen(Qt::NoPen);
        for (int i = 1; i <= 5; ++i) {
            p.setBrush(m_colours[i]);
            p.drawPie(box, int((m_start - m_fractions[i] * m_span) * 16),
                      int((m_fractions[i] - m_fractions[i - 1]) * m_span * 16));
        }
        p.setBrush(brush());
        p.drawEllipse(QPointF(0, 0), 160, 160);
    };
    // The discs go from large to small, each covering the middle of the one before, so their order
    // makes the frame.
    if (framed) {
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(QColor(10, 10, 10));
        p.drawEllipse(QPointF(0, 0), 200, 200);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QPointF(0, 0), 190, 190);
        p.setPen(QPen(Qt::black, 4));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 180, 180);
        pies(QRectF(-180, -180, 360, 360));
        p.save();
        // Marks are drawn at six o'clock, which is 270 degrees, and 60 degrees clockwise brings
        // the first to the start at 210 for style 0. Style 2 is a closed circle with a large mark
        // every 30 degrees, so the same turn lands on the same pattern.
        p.rotate(60);
        for (int t = 0; t <= 5 * (n - 1); ++t) {
            if (t % 5 == 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawPolygon(QPolygonF({QPointF(-5, 181), QPointF(5, 181), QPointF(0, 160)}));
            } else {
                p.setPen(QPen(Qt::black, 4));
                p.drawLine(QPointF(0, 180), QPointF(0, 175));
            }
            p.rotate(6);
        }
        p.restore();
    } else {
        pies(QRectF(-200, -200, 400, 400));
        p.setPen(QPen(Qt::black));
        p.setBrush(Qt::NoBrush);
        // A negative length makes the arc run clockwise. Below, the sines are negated because the
        // painter's y axis points down.
        p.drawArc(QRectF(-200, -200, 400, 400), int(m_start * 16), int(-m_span * 16));
        for (int t = 0; t <= 5 * (n - 1); ++t) {
            const double a = qDegreesToRadians(m_start - 6 * t);
            const double inner = t % 5 == 0 ? 168 : 184;
            p.drawLine(QPointF(200 * std::cos(a), -200 * std::sin(a)), QPointF(inner * std::cos(a), -inner * std::sin(a)));
        }
    }

    p.setPen(pen());
    if (m_showMarks == 2) {
        p.setFont(digitFont());
        const QFontMetrics fm = p.fontMetrics();
        const int h = fm.height();
        for (int i = 0; i < n && i < m_labels.size(); ++i) {
            // In style 0, label 4 lands at 210 - 4 * 30 = 90 degrees, the top. Taking the font
            // height off the radius of 160 keeps the texts inside the ring of bands.
            const double a = qDegreesToRadians(m_start - i * m_span / (n - 1));
            const QPointF P((160 - h) * std::cos(a), -(160 - h) * std::sin(a));
            const QString &text = m_labels.at(i);
            const int w = fm.size(Qt::TextSingleLine, text).width();
            QRectF r(P.x() - w / 2, P.y() - h / 2.0, w, h);
            Qt::Alignment align = Qt::AlignCenter;
            // On the full circle the first and last labels share an angle.
            if (k >= 2 && i == 0) {
                // The first box ends half its width left of the shared point and the last one
                // begins at that point, so the two texts do not overlap.
                r.moveLeft(P.x() - w / 2 - w);
                align = Qt::AlignRight | Qt::AlignVCenter;
            } else if (k >= 2 && i == n - 1) {
                r.moveLeft(P.x());
                align = Qt::AlignLeft | Qt::AlignVCenter;
            }
            p.drawText(r, align, text);
        }
    }
    p.setFont(valueFont());
    const QFontMetrics vm = p.fontMetrics();
    p.drawText(QPointF(-vm.size(Qt::TextSingleLine, m_unitLabel).width() / 2.0, -60), m_unitLabel);
    const int titleWidth = vm.size(Qt::TextSingleLine, m_label).width();
    m_titleDrawn = false;
    // Style 1 leaves a 60-degree gap at the bottom, where the title has a box 140 units wide. A
    // title that wide or wider is left out, and titleDrawn() tells the caller so.
    if (k == 1) {
        if (titleWidth < 140) {
            p.drawText(QRectF(-70, 125, 140, 60), Qt::AlignCenter, m_label);
            m_titleDrawn = true;
        }
    } else {
        p.drawText(QPointF(-titleWidth / 2.0, 120), m_label);
        m_titleDrawn = true;
    }
}

void Gauge::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF &g = m_geometry;
    // Both edges are rounded and the size is taken between them: x 0.4 with width 10.4 spans 0 to
    // 11, where rounding the width alone would give 10.
    const int left = qRound(g.x()), top = qRound(g.y());
    const int width = qRound(g.x() + g.width()) - left, height = qRound(g.y() + g.height()) - top;
    if (width <= 0 || height <= 0)
        return;
    const int side = qMin(width, height);
    // The comparison uses the bounded size because that is the size the pixmap gets; drawPixmap()
    // then stretches it to the full rectangle.
    if (m_background->size() != ItemPicture::bounded(width, height) || m_dirty) {
        delete m_background;
        m_background = new QPixmap(ItemPicture::bounded(width, height));
        computeScale();
        renderBackground();
        m_dirty = false;
    }
    painter->drawPixmap(QRect(left, top, width, height), *m_background);
    painter->save();
    painter->translate(left + width / 2, top + height / 2);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->scale(side / 410.0, side / 410.0);
    // The clamped number is written back, so value() returns it after a paint, and change() is not
    // emitted for it.
    m_value = qBound(m_minValue, m_value, m_maxValue);
    if (m_minimumJustSet) {
        m_value = m_minValue;
        m_minimumJustSet = false;
    }
    const int k = styleKind();
    const QString text = QString::number(m_value, 'g', 6);
    painter->setFont(m_valueFont);
    painter->setPen(pen());
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const auto textOrigin = [&text, k](const QFontMetrics &fm) {
        // Single-line size of a plain number, measured without a layout pass.
        const QSize ts(fm.horizontalAdvance(text), fm.height());
        // Styles 1 and 3 fix the top of the number at 35, the others its bottom at 80. With height
        // 40 and ascent 32, style 0 has its top at 40 and its baseline at 72.
        const int textTop = (k == 1 || k == 3) ? 35 : 80 - ts.height();
        // Centred in a box of its own size: its baseline start, without a
        // second layout pass.
        return QPointF(-ts.width() / 2.0, textTop + fm.ascent());
    };
    // The number is a function of the value alone; a new font or pen drops
    // the layers.
    quint64 valueBits;
    // The exact bit pattern serves as the key, so two values that differ in the last digit are not
    // taken for the same one.
    std::memcpy(&valueBits, &m_value, sizeof valueBits);
    m_textLayers.draw(
        painter, 0, valueBits,
        [&] {
            const QFontMetrics fm = painter->fontMetrics();
            // The text box is moved to its drawing position and widened by 2 units to leave room
            // for smoothed edges.
            return QRectF(fm.boundingRect(text)).translated(textOrigin(fm)).adjusted(-2, -2, 2, 2);
        },
        [&](QPainter *p) { p->drawText(textOrigin(p->fontMetrics()), text); });
    const double f = (m_value - m_minValue) / (m_maxValue - m_minValue);
    if (k == 0 || k == 2) {
        // The outline points down and is built once, then shared by all gauges.
        static const QPainterPath path = [] {
            QPainterPath p;
            p.moveTo(-5, 0);
            p.lineTo(-1, 160);
            p.lineTo(1, 160);
            p.lineTo(5, 0);
            p.lineTo(8, -50);
            p.cubicTo(6.6, -51, 5, -48, 0, -48);
            p.cubicTo(-5, -48, -6.6, -51, -8, -50);
            p.closeSubpath();
            return p;
        }();
        // One colour each, so their layers blit to the pixels they fill.
        const double rotation = (k == 0 ? 60 : 0) + f * m_span;
        painter->save();
        painter->rotate(rotation);
        painter->setPen(Qt::NoPen);
        quint64 rotationBits;
        std::memcpy(&rotationBits, &rotation, sizeof rotationBits);
        m_needleLayers.draw(painter, 0, rotationBits, [] { return path.boundingRect(); },
                      [](QPainter *p) { p->fillPath(path, Qt::black); });
        painter->restore();
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        // The hub looks the same at each value, so its key is constant. It comes after the needle
        // to cover the pivot.
        m_hubLayer.draw(painter, 0, 0, [] { return QRectF(-10, -10, 20, 20); },
                      [](QPainter *p) { p->drawEllipse(QPointF(0, 0), 10, 10); });
    } else {
        // Styles 1 and 3 compute a four-cornered needle directly: tail 15 units behind the centre,
        // tip at 200 and sides about 10 out. Half of the range in style 1 gives 240 - 150 = 90
        // degrees, with the tip at the top.
        const double t = qDegreesToRadians(m_start - f * m_span);
        // An item outside a scene falls back to the default palette.
        const QColor mid = scene() ? scene()->palette().color(QPalette::Mid) : QPalette().color(QPalette::Mid);
        const QPointF side1(int(-10 * std::sin(t)), int(-10 * std::cos(t)));
        QPolygonF needle({QPointF(-15 * std::cos(t), 15 * std::sin(t)), side1,
                          QPointF(200 * std::cos(t), -200 * std::sin(t)), -side1,
                          QPointF(-15 * std::cos(t), 15 * std::sin(t))});
        painter->setBrush(mid);
        painter->drawPolygon(needle, Qt::OddEvenFill);
        painter->drawEllipse(QRectF(-3, -3, 6, 6));
    }
    painter->restore();
}
