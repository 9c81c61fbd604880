/*
 * Keeps the chart's window, zoom, ruler and layout state in one object, so that input slots and
 * drawing methods can share it. The inline getters return stored members without recalculating
 * anything, and TrendView, as a friend, can also reach the private part. The visible range is held
 * both as a time interval and as X values, with xMode telling which applies. Member initialisers
 * give a new chart default ranges and steps before anything is configured.
 */
#pragma once

#include "GraphicsWidget.h"
#include "ItemTypes.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QVector>

// Forward declarations are enough here because these types appear only as pointers; code that
// dereferences them needs the full headers.
class AlarmButton;
class QPixmap;
class QTimer;
class TableItem;
class Trend;
class TrendView;

// The plotting area of a trend view: curves against a time or X-value axis,
// two Y axes, a ruler feeding the value table and a row of eight buttons.
// The scales are cached in a pixmap; curves, ruler and table are drawn at
// every paint.
class Chart : public GraphicsWidget
{
    Q_OBJECT
    friend class TrendView;

public:
    explicit Chart(TrendView *parent = nullptr);
    ~Chart() override;

    // ButtonCount must stay last: it equals the number of real buttons, 8, and sizes the buttons
    // array. The enumerators before it serve as indexes into that array.
    enum Button { StartStop, GoCurrent, GoNext, GoPrevious, ZoomIn, ZoomOut, RulerLeft, RulerRight, ButtonCount };
    static const double ZoomTable[7];

    // Lets code that holds a plain QGraphicsItem pointer recognise a chart by number.
    int type() const override { return ItemType::Chart; }

    void invalidate();
    void layoutButtons();
    // Q_INVOKABLE makes this callable by name through the meta-object system, so renaming it can
    // break callers the compiler doesn't see.
    Q_INVOKABLE void addTrend(Trend *trend, int row);
    void setStopped(bool stopped);
    bool setTrendsControlBit(bool on);
    void moveRuler(bool left);
    // Stores the pointer only; table stays null until this has been called.
    void setTable(TableItem *t) { table = t; }

    // State read by the view, the runtime window's functions and tests.
    AlarmButton *button(int which) const { return buttons[which]; }
    QRect plotArea() const { return plotRect; }
    int rulerPosition() const { return rulerX; }
    int pages() const { return pageOffset; }
    double zoom() const { return zoomFactor; }
    // The unit depends on the mode: the time interval when xMode is 0, otherwise the number of
    // points. Both start at 100, so a new chart reports 100 either way.
    int span() const { return xMode != 0 ? pointAmount : timeInterval; }
    int shownTimeInterval() const { return timeInterval; }
    int shownPointAmount() const { return pointAmount; }
    double shownXMin() const { return xMin; }
    double shownXMax() const { return xMax; }
    QString windowEndTime() const { return windowEndText; }
    QString startText() const { return startLabel; }
    QString endText() const { return endLabel; }
    bool isStopped() const { return stopped; }
    bool isSweeping() const { return sweeping; }
    bool isPaged() const { return paged; }
    bool liveRequested() const { return backToLive; }
    bool cacheStale() const { return needsRedraw; }
    double marginLeft() const { return leftMargin; }
    double marginRight() const { return rightMargin; }
    double heightOfPlot() const { return plotHeight; }
    // This and rows() return references to the live containers, so a caller that needs a stable
    // list while the chart changes must take a copy.
    const QVector<Trend *> &trendList() const { return trends; }
    const QList<int> &rows() const { return tableRows; }

public slots:
    void slot_startTrend();
    void slot_goCurrent();
    void slot_goPrevious();
    void slot_goNext();
    void slot_zoomIn();
    void slot_zoomOut();
    void slot_moveRulerLeft();
    void slot_moveRulerRight();
    void slot_moveRuler();
    void slot_stopMovingRuler();

public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void renderBackground();
    void drawScales(QPainter *painter, bool background);
    void drawYAxes(QPainter *painter);
    void drawLeftYAxis(QPainter *painter);
    void drawRightYAxis(QPainter *painter);
    void drawXAxis(QPainter *painter);
    void drawTimeLabels(QPainter *painter);
    void drawTrends(QPainter *painter);
    void drawRuler(QPainter *painter, QString *text);
    void layoutTrends();
    void updateTimeWindow();
    void connectButtons(bool on);
    void shiftWindow(int seconds);
    QFont parentFont() const;
    QColor parentWindowColor() const;

    // Every slot is null until a button is assigned. button() indexes without a range check, so
    // its argument must lie between 0 and ButtonCount - 1.
    AlarmButton *buttons[ButtonCount] = {};
    QVector<Trend *> trends;
    QList<int> tableRows;
    QColor rulerColor = Qt::black;
    QColor scaleColor = Qt::black;
    QPixmap *backgroundCache = nullptr;
    QRect plotRect{0, 0, 0, 0};
    QRect areaRect{0, 0, 0, 0};
    TableItem *table = nullptr;
    QString windowEndText;
    QString endLabel;
    QDateTime windowEnd;
    QString startLabel;
    // In Qt's format letters MM is the month and mm the minute, so the case matters; hh counts 00
    // to 23 because there is no AM/PM marker.
    QString displayFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    double zoomFactor = 1.0;
    double xAxisHeight = 0;
    double plotHeight = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double xMin = 0;
    // Starts equal to xMin, just as the other Base members start equal to their counterparts; keep
    // the paired defaults in step.
    double xMinBase = 0;
    double xMax = 100;
    double xMaxBase = 100;
    double pixelsPerUnit = -1.0;
    double leftYMin = 0, leftYMax = 100;
    double rightYMin = 0, rightYMax = 100;
    double zoomEntry = 1.0;
    // These defaults match ChartScale::YAxis, where scale is the value between ticks and flag the
    // number of ticks per major step. With 5 and 4, a major step is 20, which divides the default
    // range of 0 to 100 evenly.
    quint32 leftYFlag = 4, leftYScale = 5;
    quint32 rightYFlag = 4, rightYScale = 5;
    quint32 xFlag = 4, xScale = 5;
    int xMinTagId = -1, xMaxTagId = -1, xTimeIntervalTagId = -1, xPointAmountTagId = -1;
    int leftYMinTagId = -1, leftYMaxTagId = -1, rightYMinTagId = -1, rightYMaxTagId = -1;
    int ascent = 0;
    // Zero selects the time axis; ChartScale::xAxis and span() treat any other value as an X-value
    // mode.
    int xMode = 0;
    int timeInterval = 100;
    int timeIntervalBase = 100;
    int pointAmount = 100;
    int pointAmountBase = 100;
    int sampleCount = 100;
    int rulerX = -1;
    int pageOffset = 0;
    int border = 0;
    int plotWidth = 0;
    // Starts true, so cacheStale() reports a stale cache on a new chart.
    bool needsRedraw = true;
    bool showButtons = false;
    bool fromLeft = true;
    bool stopped = false;
    bool paged = false;
    bool showRuler = true;
    bool tableShown = true;
    bool geometryDirty = true;
    bool displayOscillograph = false;
    bool sweeping = false;
    bool sweepPending = false;
    bool backToLive = false;
    bool showXAxis = true, showLeftYAxis = true, showRightYAxis = true;
    bool rulerMovesLeft = true;
    bool playIconShown = false;
    bool showMarkLabels = true;
    QDateTime liveTime;
    QDateTime sweepEnd;
    QTimer *rulerTimer = nullptr;
};
