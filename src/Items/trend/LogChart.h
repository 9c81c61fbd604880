#pragma once

#include "GraphicsWidget.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>

class QTimer;
class ScrollbarItem;
class TableItem;
class Trend;

// The plotting area of the history trend view: a page of logged history
// whose newest time is at the left edge. It pages back with its scroll bar,
// zooms through fixed factors, shows queried windows and fills the value
// table under the ruler. Axes and grid are kept in a picture drawn only
// when they change; an ordinary repaint blits it and draws the time labels,
// the curves and the ruler.
class LogChart : public GraphicsWidget
{
    Q_OBJECT
    friend class LogTrendView;

public:
    explicit LogChart(QGraphicsItem *parent = nullptr);
    ~LogChart() override;

    // The zoom factors of the span, from widest to narrowest.
    static const double ZoomTable[9];

    struct Label
    {
        QString text;
        int x;
        int baseline;
        bool operator==(const Label &o) const { return text == o.text && x == o.x && baseline == o.baseline; }
    };

    void setTable(TableItem *t) { table = t; }
    ScrollbarItem *scrollBar() const { return scrollbar; }
    Q_INVOKABLE void addTrend(Trend *trend, int row);
    Q_INVOKABLE void setMainGridVisible(bool on);
    Q_INVOKABLE void setMinGridVisible(bool on);
    Q_INVOKABLE void queryHistoryLog(const QDateTime &end, int seconds);
    void invalidate();
    void stepRuler(bool left);

    // Read access for the view, tests and benchmarks.
    int span() const { return m_span; }
    int baseSpan() const { return m_baseSpan; }
    double scale() const { return m_scale; }
    int pageOffset() const { return m_pageOffset; }
    bool historyMode() const { return m_historyMode; }
    bool queryMode() const { return m_queryMode; }
    QString endTime() const { return m_endTime; }
    QString endLabel() const { return m_endLabel; }
    int rulerX() const { return m_rulerX; }
    void setRulerX(int x);
    double plotLeft() const { return m_plotLeft; }
    double plotRight() const { return m_plotRight; }
    double plotBottom() const { return m_plotBottom; }
    const QList<Trend *> &trendList() const { return trends; }
    // The value labels and time labels the last frame drew.
    const QList<Label> &valueLabels() const { return m_valueLabels; }
    const QList<Label> &timeLabels() const { return m_timeLabels; }
    // Shapes of the cached frame: lines across the plot (solid and dashed
    // grid) and the ticks on the value axis, as y positions.
    const QList<int> &solidGridRows() const { return m_solidRows; }
    const QList<int> &dashedGridRows() const { return m_dashedRows; }
    const QList<int> &valueTicks() const { return m_ticks; }
    // The time under the ruler as "yyyy-MM-dd hh:mm:ss".
    QString rulerTime() const;

    // ceil and floor to multiples of s, with a millionth of s of tolerance.
    static double ceilToMultiple(double x, double s);
    static double floorToMultiple(double x, double s);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_goCurrent();
    void slot_goPrevious(int offset);
    void slot_goNext(int offset);
    void slot_moveRulerLeft();
    void slot_moveRulerRight();
    void slot_moveRuler();
    void slot_stopMovingRuler();
    void slot_zoomIn();
    void slot_zoomOut();

private slots:
    void slot_scrollValueChanged(int v);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drawCache(QPainter *painter);
    void renderCache();
    void drawFrame(QPainter *painter);
    void layoutPlot(QPainter *painter);
    void drawValueAxis(QPainter *painter);
    void drawTimeAxis(QPainter *painter);
    void drawTimeLabels(QPainter *painter, double y, int offset);
    void placeScrollbar();
    void mapTrends();
    void drawTrends(QPainter *painter);
    void drawRuler(QPainter *painter);
    void reloadTrends(bool on = true);
    void resetTrends(bool on = true);
    void shiftWindow(int seconds);
    void zoomTo(int index);
    QFont viewFont() const;
    // Steps and spans below their floor count as the floor, so that
    // drawing never divides by zero or loops.
    unsigned minorStepUsed() const { return m_minorStep ? m_minorStep : 1u; }
    unsigned majorEveryUsed() const { return m_majorEvery ? m_majorEvery : 1u; }
    int spanUsed() const { return m_span < 5 ? 5 : m_span; }
    void drawValueLabel(QPainter *painter, double v, int edge, int baseline);

    QList<Trend *> trends;
    QList<int> trendRows;
    ScrollbarItem *scrollbar = nullptr;
    TableItem *table = nullptr;
    QColor rulerColor = Qt::black;
    QColor scaleColor = Qt::black;
    QString m_endTime;
    QString m_endLabel;
    QString displayFormat = QStringLiteral("hh:mm:ss");
    int m_baseSpan = 100;
    int m_span = 100;
    double m_scale = 1.0;
    double valueMin = 0.0;
    double valueMax = 100.0;
    unsigned m_minorStep = 5;
    unsigned m_majorEvery = 4;
    unsigned xScale = 5;
    unsigned xFlag = 4;
    int minTagId = -1;
    int maxTagId = -1;
    int m_pageOffset = 0;
    int m_rulerX = -1;
    bool showRuler = true;
    bool showTable = true;
    bool showXAxis = true;
    bool showLeftYAxis = true;
    bool showMarkLabels = true;
    bool mainGrid = true;
    bool minorGrid = true;
    bool m_historyMode = false;
    bool m_queryMode = false;
    bool cacheDirty = true;
    bool geometryChanged = true;
    bool rulerLeft = true;
    QTimer *rulerTimer = nullptr;

    QRect widgetRect;
    QPixmap cache;
    double m_plotLeft = 13;
    double m_plotRight = 0;
    double m_plotBottom = 0;
    double timeLabelSpace = 0;
    int labelAscent = 0;
    QList<Label> m_valueLabels;
    QList<Label> m_timeLabels;
    QList<int> m_solidRows;
    QList<int> m_dashedRows;
    QList<int> m_ticks;
};
