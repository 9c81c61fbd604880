/*
 * Keeps the settings, the runtime values and the paint caches of the bar item. Settings arrive
 * through the Qt properties, the value and the two range bounds also through the tag slots, and
 * read-only getters expose the resulting bar rectangle, scale length, ticks and label places. The
 * fill colour is held apart from the configured normal colour, so that it can change while the
 * setting stays. Outline and Looks are snapshots of what a drawing depends on; comparing two of
 * them tells whether stored parts and images still fit the present state.
 */
#pragma once

#include "AbstractItem.h"
#include "LayerCache.h"
#include "SolidLayer.h"
#include "ValueTextCache.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPen>
#include <QPainter>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <QVector>

// Bar graph: a rectangle filled in proportion to a tag value, with an
// optional linear scale, out-of-range arrows and the tag's limit lines.
// The fill follows the limit state of each update; limitFlash announces
// entering and leaving a limit state to the item animation.
class Bar : public AbstractItem
{
    Q_OBJECT
public:
    enum ScalePos { NoScale = 0, LeftScale = 1, RightScale = 2, TopScale = 3, BottomScale = 4 };
    // Registers the enum with Qt's meta-object system, so that the scalePosition property can be
    // written from a key such as "TopScale" as well as from its number.
    Q_ENUM(ScalePos)

private:
    // Properties are found by these strings at run time. Code that reaches a renamed one through
    // setProperty() still compiles and then misses it, so the spelling here has to stay as it is.
    Q_PROPERTY(bool isHorizonal READ isHorizonal WRITE setIsHorizonal)
    Q_PROPERTY(ScalePos scalePosition READ scalePosition WRITE setScalePosition)
    Q_PROPERTY(QColor upperLimitColor READ upperLimitColor WRITE setUpperLimitColor)
    Q_PROPERTY(QColor lowerLimitColor READ lowerLimitColor WRITE setLowerLimitColor)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)
    Q_PROPERTY(QColor normalColor READ normalColor WRITE setNormalColor)
    Q_PROPERTY(QColor barBgColor READ barBgColor WRITE setBarBgColor)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int minValueTagId READ minValueTagId WRITE setMinValueTagId)
    Q_PROPERTY(int maxValueTagId READ maxValueTagId WRITE setMaxValueTagId)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
    Q_PROPERTY(bool limitLineEnable READ limitLineEnable WRITE setLimitLineEnable)
    Q_PROPERTY(bool limitMarkersEnable READ limitMarkersEnable WRITE setLimitMarkersEnable)
    Q_PROPERTY(bool showMarkLabels READ showMarkLabels WRITE setShowMarkLabels)
    Q_PROPERTY(bool isScaleLabelConfigEnable READ isScaleLabelConfigEnable WRITE setIsScaleLabelConfigEnable)
    Q_PROPERTY(int scaleLabelTotalLength READ scaleLabelTotalLength WRITE setScaleLabelTotalLength)
    Q_PROPERTY(int scaleLabelDecimalPlaces READ scaleLabelDecimalPlaces WRITE setScaleLabelDecimalPlaces)

public:
    explicit Bar(QGraphicsItem *parent = nullptr);

    bool isHorizonal() const { return m_isHorizonal; }
    void setIsHorizonal(bool b);
    ScalePos scalePosition() const { return m_scalePosition; }
    void setScalePosition(ScalePos p);
    QColor upperLimitColor() const { return m_upperLimitColor; }
    // Only stores the colour and schedules no repaint; it shows with the next paint that something
    // else causes. The lower limit's colour behaves the same way.
    void setUpperLimitColor(const QColor &c) { m_upperLimitColor = c; }
    QColor lowerLimitColor() const { return m_lowerLimitColor; }
    void setLowerLimitColor(const QColor &c) { m_lowerLimitColor = c; }
    bool initialized() const { return m_initialized; }
    void setInitialized(bool b);
    QColor normalColor() const { return m_normalColor; }
    void setNormalColor(const QColor &c);
    double maxValue() const { return m_maxValue; }
    // Passes the other bound along, so setRange receives a full pair each time. Moving from 0..100
    // to 200..300 by setting the minimum first therefore hands it 200 and 100 for a moment, while
    // setting the maximum first goes through 0 and 300.
    void setMaxValue(double v) { setRange(m_minValue, v); }
    double minValue() const { return m_minValue; }
    void setMinValue(double v) { setRange(v, m_maxValue); }
    int minValueTagId() const { return m_minValueTagId; }
    void setMinValueTagId(int id) { m_minValueTagId = id; }
    int maxValueTagId() const { return m_maxValueTagId; }
    void setMaxValueTagId(int id) { m_maxValueTagId = id; }
    bool invertedAppearance() const { return m_invertedAppearance; }
    void setInvertedAppearance(bool b);
    bool limitLineEnable() const { return m_limitLineEnable; }
    void setLimitLineEnable(bool b);
    bool limitMarkersEnable() const { return m_limitMarkersEnable; }
    void setLimitMarkersEnable(bool b);
    bool showMarkLabels() const { return m_showMarkLabels; }
    void setShowMarkLabels(bool b);
    bool isScaleLabelConfigEnable() const { return m_isScaleLabelConfigEnable; }
    void setIsScaleLabelConfigEnable(bool b);
    int scaleLabelTotalLength() const { return m_scaleLabelTotalLength; }
    void setScaleLabelTotalLength(int n);
    int scaleLabelDecimalPlaces() const { return m_scaleLabelDecimalPlaces; }
    void setScaleLabelDecimalPlaces(int n);

    // The colours the item animation exchanges while flashing.
    Q_INVOKABLE QColor barColor() const { return m_barColor; }
    // Changes the colour of the fill and leaves m_normalColor alone, so the configured colour can
    // be put back later. No repaint is requested here; the caller has to see to that.
    Q_INVOKABLE void setBarColor(const QColor &c) { m_barColor = c; }
    Q_INVOKABLE QColor barBgColor() const { return m_barBgColor; }
    Q_INVOKABLE void setBarBgColor(const QColor &c);

    double value() const { return m_value; }
    // Inclusive pixel corners of the bar; empty when the item is too small.
    QRect barRect() const { return m_barRect; }
    QPoint scaleOrigin() const { return m_origin; }
    int scaleLength() const { return m_scaleLength; }
    int pixelOf(double v) const;
    // The three tick getters return implicitly shared copies: cheap to take, and a caller's list
    // stays as it was when the ticks are rebuilt.
    QList<double> minorTicks() const { return m_ticks[0]; }
    QList<double> mediumTicks() const { return m_ticks[1]; }
    QList<double> majorTicks() const { return m_ticks[2]; }
    QString widestLabel() const { return m_widestLabel; }
    // The label text a value gets on the scale (fixed width applied).
    QString labelText(double value) const;
    // Where the label of a value goes, in item coordinates.
    QRect labelRect(const QFontMetrics &fm, double value) const;

    void setGeometry(const QRectF &r) override;
    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void rebuildTicks();
    void paintScale(QPainter *painter, const QPalette &palette);

    static double niceStepUp(double x);

signals:
    void limitFlash(bool on);

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    void slot_minTagValueChanged(const QVariant &v, int state);
    void slot_maxTagValueChanged(const QVariant &v, int state);

protected:
    // These three are virtual so that a subclass can change how a mark, the line or a label looks
    // without replacing the whole of paintScale.
    virtual void paintTickMark(QPainter *painter, double value, int length);
    virtual void paintScaleLine(QPainter *painter);
    virtual void paintScaleLabel(QPainter *painter, double value);
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void setRange(double newMin, double newMax);
    void layout(bool repaint);
    void paintBar(QPainter *painter);
    void paintOutline(QPainter *painter);
    void paintFrame(QPainter *painter);
    bool looks(QPainter *painter);
    static QPolygonF arrowShape();
    // Hands its results back through the three pointers and changes nothing in the item. The flag
    // `start` picks the end of the bar, as it does in arrowBounds and paintArrow.
    void arrowPlacement(bool start, QPointF *at, qreal *turn, QColor *colour) const;
    QRectF arrowBounds(bool start) const;
    // Whether the high (0) or low (1) limit's line and marker are drawn.
    bool limitShown(int i) const;
    bool limitsShown() const;
    void paintArrow(QPainter *painter, bool start);
    void paintLimit(QPainter *painter, double limit, const QColor &colour);
    void repaintBar();
    // Asks only on which edge the scale sits, not which way the bar fills. TopScale and
    // BottomScale give true; NoScale gives false just like the side positions, so false does not
    // prove that there is a vertical scale.
    bool horizontalScale() const { return m_scalePosition == TopScale || m_scalePosition == BottomScale; }

    bool m_isHorizonal = false;
    ScalePos m_scalePosition = LeftScale;
    QColor m_upperLimitColor = Qt::red;
    QColor m_lowerLimitColor = Qt::yellow;
    bool m_initialized = false;
    QColor m_normalColor = Qt::blue;
    QColor m_barBgColor = Qt::white;
    double m_maxValue = 100;
    double m_minValue = 0;
    int m_minValueTagId = -1;
    int m_maxValueTagId = -1;
    bool m_invertedAppearance = false;
    bool m_limitLineEnable = true;
    bool m_limitMarkersEnable = false;
    bool m_showMarkLabels = true;
    bool m_isScaleLabelConfigEnable = false;
    int m_scaleLabelTotalLength = 3;
    int m_scaleLabelDecimalPlaces = 0;

    double m_value = 20;
    double m_highLimit = 80;
    double m_lowLimit = 20;
    int m_limitFlags = 0;
    // The colour of the fill at this moment, as opposed to the setting in m_normalColor. Both
    // start out blue, so a bar that has had no update yet shows its normal colour.
    QColor m_barColor = Qt::blue;
    // Invalid until a colour is stored here, which isValid() can tell.
    QColor m_savedBgColor;
    bool m_lastLimit = false;
    QFont m_layoutFont;
    // Matches the other defaults: the maximum of 100 written without decimals takes the three
    // characters of m_scaleLabelTotalLength.
    QString m_widestLabel = QStringLiteral("100");
    // Index 0 holds the minor, 1 the medium and 2 the major ticks; the getters rely on this order.
    QList<double> m_ticks[3];
    // QRect counts both corners as inside, so its width is right - left + 1. Corners (0, 0) and
    // (-1, -1) give 0 by 0, which makes the bar empty from the start; (0, 0) twice would be one
    // pixel.
    QRect m_barRect{QPoint(0, 0), QPoint(-1, -1)};
    QPoint m_origin;
    int m_scaleLength = 0;
    double m_p1 = 0;
    double m_p2 = 0;
    int m_thickness = 0;
    QImage m_scaleCache;
    QRect m_scaleInk;
    QFont m_scaleCacheFont;
    // Starts true because m_scaleCache is still a null image with nothing to show.
    bool m_scaleDirty = true;
    ValueTextCache m_valueTexts;
    LayerCache m_textLayers;
    QPen m_textPen;
    QFont m_textFont;
    // What the limit lines, their markers and the outline follow.
    struct Outline
    {
        // The bar's current value is not among these fields, so an update that changes neither the
        // flags nor the geometry, range or limits leaves the snapshot equal.
        QRect bar;
        int limitFlags = 0;
        double high = 0, low = 0, min = 0, max = 0;
        int scale = 0;
        bool horizontal = false, inverted = false, lines = false, markers = false;
        // Default colours are invalid, so a fresh snapshot differs from one that carries valid
        // limit colours, even if all the numbers happen to agree.
        QColor upper, lower;
        // A field added to the struct needs its term here too, otherwise two different states pass
        // as equal and old parts stay in use. The doubles are compared exactly: a limit of 80 and
        // one of 80.0000001 count as different.
        bool operator==(const Outline &o) const
        {
            return bar == o.bar && limitFlags == o.limitFlags && high == o.high && low == o.low && min == o.min
                && max == o.max && scale == o.scale && horizontal == o.horizontal && inverted == o.inverted
                && lines == o.lines && markers == o.markers && upper == o.upper && lower == o.lower;
        }
    };
    Outline m_outlineState;
    QVector<QRect> m_outlineParts;
    QVector<QRect> m_limitParts;
    SolidLayer m_outline;
    SolidLayer m_limits;
    // The outline's box filled with the background [0] and the bar's colour
    // [1], the outline drawn over it.
    struct Looks
    {
        // Holds only what the two pictures are made from. The limits are absent, so moving a limit
        // does not by itself make the pictures differ.
        QRect bar;
        bool horizontal = false, inverted = false;
        QColor background, colour;
        // Part of the key because the same outline drawn with and without antialiasing gives
        // different pixels.
        QPainter::RenderHints hints;
        // Has to cover each field above, for the same reason as in Outline.
        bool operator==(const Looks &o) const
        {
            return bar == o.bar && horizontal == o.horizontal && inverted == o.inverted && background == o.background
                && colour == o.colour && hints == o.hints;
        }
    };
    Looks m_looksKey;
    QImage m_looks[2];
    QRect m_looksArea;
    bool m_looksOpaque = false;
};
