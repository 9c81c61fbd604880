/*
 * Keeps the range, value, look and caches of one slider item. The two range setters both go
 * through setRange(), which takes both ends at once. The value is a double while the handle's
 * place is an int in a field of its own, so code that moves one has to keep the other in step.
 * Scale, value texts and handle are cached separately, and each cache goes stale by its own rules.
 */
#pragma once

#include "AbstractItem.h"
#include "LayerCache.h"
#include "SolidLayer.h"
#include "ValueTextCache.h"

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QStyle;
class QStyleOptionSlider;

// Operable slider with a labelled scale: shows a tag value and writes
// the operator's drags, groove clicks and keys to the tag at once. Groove
// and handle come from the "windows" style; the scale is cached in a
// picture. Colours follow the limit state like the bar's.
class Slider : public AbstractItem
{
    Q_OBJECT
public:
    // The values are bits: both sides is 1 | 2 = 3, so test a side with & rather than ==. Left
    // shares 1 with above and right shares 2 with below, and only the orientation tells which is
    // meant.
    enum TickPosition { NoTicks = 0, TicksAbove = 1, TicksLeft = TicksAbove, TicksBelow = 2, TicksRight = TicksBelow,
                        TicksBothSides = 3 };
    Q_ENUM(TickPosition)

private:
    Q_PROPERTY(TickPosition tickPosition READ tickPosition WRITE setTickPosition)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(QColor upperLimitColor READ upperLimitColor WRITE setUpperLimitColor)
    Q_PROPERTY(QColor lowerLimitColor READ lowerLimitColor WRITE setLowerLimitColor)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)

public:
    explicit Slider(QGraphicsItem *parent = nullptr);
    ~Slider() override;

    TickPosition tickPosition() const { return m_tickPosition; }
    void setTickPosition(TickPosition p);
    double maxValue() const { return m_maxValue; }
    // Passes the present minimum along, so the ends change as a pair. Moving from 0..100 to
    // 200..300 takes two calls: maximum first goes through 0..300, minimum first through the
    // reversed pair 200, 100.
    void setMaxValue(double v) { setRange(m_minValue, v); }
    double minValue() const { return m_minValue; }
    void setMinValue(double v) { setRange(v, m_maxValue); }
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation o);
    QColor upperLimitColor() const { return m_upperLimitColor; }
    void setUpperLimitColor(const QColor &c);
    QColor lowerLimitColor() const { return m_lowerLimitColor; }
    void setLowerLimitColor(const QColor &c);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool b);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool b);

    double value() const { return m_value; }
    int position() const { return m_position; }
    bool outOfLimits() const { return m_outOfLimits; }
    int labelWidth() const { return m_lw; }
    int fontHeight() const { return m_fh; }
    // The label counts the last scale rendering used (0 for none).
    int labelCount() const { return m_labelCount; }

    // Fills the slider option for the rectangle with corners (x1, y1)-(x2, y2).
    void initStyleOption(QStyleOptionSlider *option, int x1, int y1, int x2, int y2) const;
    int pixelToPosition(int pixel) const;
    // The style every slider is drawn with.
    static QStyle *sliderStyle();

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void measureLabels(QPainter *painter);
    void renderScale(QWidget *widget);
    void drawScale(QPainter *painter, QWidget *widget);

signals:
    void change();
    void limitFlash(bool on);

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    // The item animation's flashing step.
    void toggleFlashColor();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRange(double newMin, double newMax);
    void changed();
    void updatePosition(bool force);
    void applyPosition(int p, bool force);
    bool commitPosition();
    void stepValue(bool up);
    QRect roundedGeometry() const;
    void fillOption(QStyleOptionSlider *option) const;
    int along(const QPointF &p) const;
    void paintHandle(QPainter *painter, const QStyleOptionSlider &o, QWidget *widget);

    TickPosition m_tickPosition = NoTicks;
    double m_maxValue = 100;
    double m_minValue = 0;
    Qt::Orientation m_orientation = Qt::Vertical;
    QColor m_upperLimitColor = Qt::red;
    QColor m_lowerLimitColor = Qt::yellow;
    bool m_isTransparent = true;
    bool m_initialized = false;

    double m_value = 0;
    // Starts at 100 while the value starts at 0, so the two numbers are not interchangeable even
    // with the default range of 0 to 100.
    int m_position = 100;
    bool m_outOfLimits = false;
    double m_highLimit = 0;
    double m_lowLimit = 0;
    int m_clickOffset = 0;
    int m_snapBackPosition = 100;
    QColor m_normalColor;
    QColor m_currentColor;
    bool m_lastLimit = false;
    // Null at first, so a reader must allow for having no picture yet.
    QPixmap *m_scale = nullptr;
    bool m_dirty = true;
    int m_fh = 0;
    int m_lw = 0;
    int m_offL = 0;
    int m_offR = 0;
    int m_labelCount = 0;
    // Looks after itself on a font change: a lookup with another painter font empties it first.
    ValueTextCache m_valueTexts;
    LayerCache m_textLayers;
    QPen m_textPen;
    QFont m_textFont;
    QRect m_textBox;
    // What the handle's look follows besides its place.
    struct HandleLook
    {
        QSize size;
        int orientation = 0;
        int ticks = 0;
        int state = 0;
        int active = 0;
        int direction = 0;
        qint64 palette = 0;
        QWidget *widget = nullptr;
        // A new member must be compared here as well, or a change in it would pass for the same
        // look. The widget is compared by address.
        bool operator==(const HandleLook &o) const
        {
            return size == o.size && orientation == o.orientation && ticks == o.ticks && state == o.state
                && active == o.active && direction == o.direction && palette == o.palette && widget == o.widget;
        }
    };
    HandleLook m_handleLook;
    // Notices changed render hints by itself but no other change of look, so it needs a clear()
    // whenever the look differs. The handle's place is no reason to clear, since draw() takes it
    // as an argument.
    SolidLayer m_handle;
};
