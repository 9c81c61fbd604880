#pragma once

#include "GraphicsWidget.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>

class TableItem;
class Trend;

// The plotting area of the reflow profile view: one recording from its
// start time over a fixed span, two rulers that measure the curves, and the
// measurement table under it. The axes and grid are kept in a picture
// redrawn only when they change.
class ReflowChart : public GraphicsWidget
{
    Q_OBJECT
    friend class ReflowRealtimeTrendView;

public:
    explicit ReflowChart(QGraphicsItem *parent = nullptr);
    ~ReflowChart() override;

    struct Label
    {
        QString text;
        int x;
        int baseline;
    };

    void setTable(TableItem *t) { table = t; }
    Q_INVOKABLE void addTrend(Trend *trend, int row);
    Q_INVOKABLE void setMainGridVisible(bool on);
    Q_INVOKABLE void setMinGridVisible(bool on);
    Q_INVOKABLE void setFirstRulerVisible(bool on);
    Q_INVOKABLE void setSecondRulerVisible(bool on);
    Q_INVOKABLE void setBorderValue(double value);
    // Saves (load 0) or loads (any other) all curves to or from a ".slr" file:
    // 0 done, -1 the file cannot be opened or read, -2 another trend count.
    Q_INVOKABLE int readWriteCurveFile(const QString &path, int load);
    void refresh();

    // Read access for the view, tests and benchmarks.
    int spanSeconds() const { return m_span; }
    int restoreSpan() const { return m_restoreSpan; }
    bool isRecording() const { return recording; }
    QString startTimeText() const { return m_startTime; }
    double valueMin() const { return m_valueMin; }
    double valueMax() const { return m_valueMax; }
    double borderValue() const { return m_borderValue; }
    int ruler1X() const { return m_ruler1X; }
    int ruler2X() const { return m_ruler2X; }
    void setRulerX(int ruler, int x);
    double plotLeft() const { return m_plotLeft; }
    double plotRight() const { return m_plotRight; }
    double plotBottom() const { return m_plotBottom; }
    const QList<Trend *> &trendList() const { return trends; }
    const QList<Label> &valueLabels() const { return m_valueLabels; }
    const QList<Label> &timeLabels() const { return m_timeLabels; }
    // The date-time under a ruler at x.
    QDateTime timeAt(int x) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_zoomIn();
    void slot_zoomOut();
    void slot_restore();
    void slot_startTrend();
    void slot_stopTrend();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void renderCache();
    void background(QPainter *painter);
    void drawValueAxis(QPainter *painter);
    void drawTimeAxis(QPainter *painter);
    void drawTimeLabels(QPainter *painter);
    void layoutTrends();
    // Draws a ruler; the whole seconds after the start under it.
    qint64 drawRuler(QPainter *painter, int ruler);
    qint64 secondsAt(int x) const;
    bool startTimeValid();
    void drawTrendsAndTable(QPainter *painter);
    void drawLabel(QPainter *painter, double v, int edge, int baseline);
    QFont viewFont() const;
    QRect plotRect() const;
    static bool inGrab(int rulerX, const QPoint &p, int bottom);
    void zoomBy(int direction);
    // Steps and spans below their floor count as the floor, so that
    // drawing never divides by zero or loops.
    unsigned scaleUsed() const { return valueScale ? valueScale : 1u; }
    unsigned flagUsed() const { return valueFlag ? valueFlag : 1u; }
    int spanUsed() const { return m_span < 5 ? 5 : m_span; }

    QList<Trend *> trends;
    QList<int> trendRows;
    QColor ruler1Color = Qt::black;
    QColor ruler2Color = Qt::black;
    QColor scaleColor = Qt::black;
    QPixmap cache;
    QRect frameRect;
    TableItem *table = nullptr;
    QString m_startTime;
    QString displayFormat = QStringLiteral("hh:mm:ss");
    double m_plotBottom = 0;
    double m_plotLeft = 0;
    double m_plotRight = 0;
    double m_valueMin = 0;
    double m_valueMax = 100;
    double configuredMin = 0;
    double configuredMax = 100;
    double m_borderValue = 230.0;
    unsigned valueFlag = 4;
    unsigned valueScale = 5;
    unsigned xFlag = 4;
    unsigned xScale = 5;
    int minTagId = -1;
    int maxTagId = -1;
    int ascent = 0;
    int m_span = 100;
    int m_restoreSpan = 100;
    int configuredSpan = 100;
    int m_ruler1X = -1;
    int m_ruler2X = -1;
    bool stale = true;
    bool relayout = true;
    bool recording = false;
    bool showTable = true;
    bool showXAxis = true;
    bool showLeftYAxis = true;
    bool showMarkLabels = true;
    bool mainGrid = true;
    bool minorGrid = true;
    bool ruler1Visible = true;
    bool ruler2Visible = true;
    bool dragging1 = false;
    bool dragging2 = false;
    QList<Label> m_valueLabels;
    QList<Label> m_timeLabels;
    QString m_parsedStart;
    bool m_startValid = false;
};
