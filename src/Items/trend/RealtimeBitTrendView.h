/*
 * Declares a trend view that holds a list of trends, the settings of its two value axes and its
 * point axis, and the geometry and labels its drawing code works out. Settings come in through
 * Q_PROPERTY setters, and the getters return the stored members directly. Ticks, labels and
 * distances are kept as members besides the drawn picture, so they can be read back after a paint.
 * The stale flag and the cached pixmap belong together: a change to what the picture shows has to
 * set the flag, or an old picture stays on screen.
 */
#pragma once

#include "GraphicsWidget.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

// Forward declarations are enough because the header uses just pointers to these classes. A source
// file that calls their methods needs the full headers.
class QTimer;
class Trend;

// The real-time bit trend screen item: curves sampled when a PLC trigger
// bit fires, over a fixed number of points, with a point axis, a value
// axis on each side and one ruler. The axes are kept in a picture drawn
// only when they change.
class RealtimeBitTrendView : public GraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showRuler READ showRuler WRITE setShowRuler)
    Q_PROPERTY(QColor rulerColor READ rulerColor WRITE setRulerColor)
    Q_PROPERTY(QColor scaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(bool showXAxis READ showXAxis WRITE setShowXAxis)
    Q_PROPERTY(int pointAmount READ pointAmount WRITE setPointAmount)
    Q_PROPERTY(bool showLeftYAxis READ showLeftYAxis WRITE setShowLeftYAxis)
    Q_PROPERTY(double leftYMin READ leftYMin WRITE setLeftYMin)
    Q_PROPERTY(double leftYMax READ leftYMax WRITE setLeftYMax)
    Q_PROPERTY(bool showRightYAxis READ showRightYAxis WRITE setShowRightYAxis)
    Q_PROPERTY(double rightYMin READ rightYMin WRITE setRightYMin)
    Q_PROPERTY(double rightYMax READ rightYMax WRITE setRightYMax)
    Q_PROPERTY(double xScale READ xScale WRITE setXScale)
    Q_PROPERTY(double xFlag READ xFlag WRITE setXFlag)
    Q_PROPERTY(double leftYScale READ leftYScale WRITE setLeftYScale)
    Q_PROPERTY(double leftYFlag READ leftYFlag WRITE setLeftYFlag)
    Q_PROPERTY(double rightYScale READ rightYScale WRITE setRightYScale)
    Q_PROPERTY(double rightYFlag READ rightYFlag WRITE setRightYFlag)
    Q_PROPERTY(QPoint trendId READ trendId WRITE setTrendId)
    Q_PROPERTY(bool showMarkLabels READ showMarkLabels WRITE setShowMarkLabels)

public:
    // A graphics item passed as parent owns this view and deletes it with itself. With the default
    // null parent the scene or the caller has to.
    explicit RealtimeBitTrendView(QGraphicsItem *parent = nullptr);
    ~RealtimeBitTrendView() override;

    // One piece of text with the place where it was drawn. The three members are filled in this
    // order by brace initialization, so changing the order breaks such code.
    struct Label
    {
        QString text;
        int x;
        int baseline;
    };

    // The properties have no NOTIFY signal, so code that shows a setting must read it again after
    // a change.
    bool showRuler() const { return m_showRuler; }
    void setShowRuler(bool on);
    QColor rulerColor() const { return m_rulerColor; }
    void setRulerColor(const QColor &c);
    QColor scaleColor() const { return m_scaleColor; }
    void setScaleColor(const QColor &c);
    bool showXAxis() const { return m_showXAxis; }
    void setShowXAxis(bool on);
    int pointAmount() const { return m_pointAmount; }
    void setPointAmount(int amount);
    bool showLeftYAxis() const { return m_showLeftYAxis; }
    void setShowLeftYAxis(bool on);
    double leftYMin() const { return m_leftYMin; }
    // Minimum and maximum are set one at a time. Going from 0..100 to 200..300 with the minimum
    // first asks for 200..100 in between, so setting the maximum first keeps the order.
    void setLeftYMin(double v);
    double leftYMax() const { return m_leftYMax; }
    void setLeftYMax(double v);
    bool showRightYAxis() const { return m_showRightYAxis; }
    void setShowRightYAxis(bool on);
    double rightYMin() const { return m_rightYMin; }
    void setRightYMin(double v);
    double rightYMax() const { return m_rightYMax; }
    void setRightYMax(double v);
    // The scale and flag properties are doubles outside but unsigned members inside, so a getter
    // returns a whole number of zero or more. A fraction such as 2.5 can't be read back.
    double xScale() const { return m_xScale; }
    void setXScale(double v);
    double xFlag() const { return m_xFlag; }
    void setXFlag(double v);
    double leftYScale() const { return m_leftYScale; }
    void setLeftYScale(double v);
    double leftYFlag() const { return m_leftYFlag; }
    void setLeftYFlag(double v);
    double rightYScale() const { return m_rightYScale; }
    void setRightYScale(double v);
    double rightYFlag() const { return m_rightYFlag; }
    void setRightYFlag(double v);
    QPoint trendId() const { return m_trendId; }
    void setTrendId(const QPoint &id);
    bool showMarkLabels() const { return m_showMarkLabels; }
    void setShowMarkLabels(bool on);

    // The manager passes every view a row; this one has none.
    Q_INVOKABLE void addTrend(Trend *trend, int row = 0);
    void setTrendsRunning(bool on);
    void refresh();
    void moveRuler(bool left);

    // Read access for tests and benchmarks.
    const QList<Trend *> &trendList() const { return trends; }
    int rulerX() const { return m_rulerX; }
    double leftAxisWidth() const { return m_leftAxisWidth; }
    double rightAxisWidth() const { return m_rightAxisWidth; }
    double plotHeight() const { return m_plotHeight; }
    double pointSpacing() const { return m_pointSpacing; }
    // What the last background drew: the point axis ticks (x, length),
    // its labels and the labels of each value axis.
    const QList<QPoint> &pointTicks() const { return m_pointTicks; }
    // The label lists are returned by reference and not copied. Take a copy before the next
    // repaint when two drawings are to be compared.
    const QList<Label> &pointLabels() const { return m_pointLabels; }
    const QList<Label> &leftLabels() const { return m_leftLabels; }
    const QList<Label> &rightLabels() const { return m_rightLabels; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void startTrends();
    void stopTrends();
    void clearTrends();
    void slot_moveRulerLeft();
    void slot_moveRulerRight();
    void slot_moveRuler();
    void slot_stopMovingRuler();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Gathers what one value axis needs, so that drawValueAxis can serve the left and the right
    // side alike. The plain members have no defaults, so fill in the whole struct before passing
    // it.
    struct Axis
    {
        bool left;
        bool shown;
        double min, max;
        unsigned scale, flag;
        // Points to a list owned elsewhere, which must outlive the Axis.
        QList<Label> *labels;
    };
    void background(QPainter *painter);
    double drawValueAxis(QPainter *painter, const Axis &axis);
    void drawPointAxis(QPainter *painter);
    void layoutTrends();
    // Scales, flags and the point amount below 1 count as 1, so that
    // drawing never divides by zero or loops.
    static unsigned atLeastOne(unsigned v) { return v ? v : 1u; }
    // The stored amount isn't changed: with m_pointAmount at 0 this gives 1 while pointAmount()
    // still returns 0. Drawing code that divides by the amount must go through here.
    int amount() const { return m_pointAmount < 1 ? 1 : m_pointAmount; }

    // Plain pointers: clearing or destroying this list does not delete the trends.
    QList<Trend *> trends;
    QColor m_rulerColor = Qt::black;
    QColor m_scaleColor = Qt::black;
    // A null pixmap until one is made for the item's size.
    QPixmap cache;
    QRect frameRect;
    double xAxisHeight = 0;
    double m_plotHeight = 0;
    double m_leftAxisWidth = 0;
    double m_rightAxisWidth = 0;
    // Starts negative, which can't be mistaken for a real distance between points.
    double m_pointSpacing = -1.0;
    double m_leftYMin = 0, m_leftYMax = 100;
    double m_rightYMin = 0, m_rightYMax = 100;
    // Unsigned, so zero is the one value too small to divide by, and atLeastOne turns it into 1. A
    // negative int handed to atLeastOne would wrap to a huge number instead.
    unsigned m_leftYFlag = 4, m_leftYScale = 5;
    unsigned m_rightYFlag = 4, m_rightYScale = 5;
    unsigned m_xFlag = 4, m_xScale = 5;
    int ascent = 0;
    int m_pointAmount = 100;
    // Starts left of the item's own area, whose x positions begin at 0.
    int m_rulerX = -1;
    int itemWidth = 0;
    // Starts true because cache holds no drawing yet.
    bool stale = true;
    bool m_showRuler = true;
    bool m_showXAxis = true;
    bool m_showLeftYAxis = true;
    bool m_showRightYAxis = true;
    // slot_moveRuler takes no argument, so a direction that must last from one call to the next
    // has to be kept in a member.
    bool rulerLeft = true;
    bool m_showMarkLabels = true;
    QTimer *rulerRepeat = nullptr;
    QPoint m_trendId;
    QList<QPoint> m_pointTicks;
    QList<Label> m_pointLabels;
    QList<Label> m_leftLabels;
    QList<Label> m_rightLabels;
};
