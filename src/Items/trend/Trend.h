#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>

class QDataStream;
class QMutex;
class QPainter;

// One curve of a trend view. The trend manager owns every trend; views
// borrow them, lay them out with setGeometry and let them draw themselves.
class Trend
{
public:
    Trend() = default;
    virtual ~Trend() = default;
    Trend(const Trend &) = delete;
    Trend &operator=(const Trend &) = delete;

    virtual bool sample(int tick, QList<int> *changedKeys);
    virtual int cycle();
    virtual void draw(QPainter *painter, const QString &windowEnd, int unused, double yMax, double yMin,
                      bool fillFromEnd) = 0;
    virtual void read(QDataStream &stream);
    virtual bool onTriggerWord(int tagId, int *word, QList<int> *changedKeys);
    virtual int triggerBit();
    virtual void setGeometry(bool leftToRight, double plotHeight, double xStep, int xStart, int xEnd, int yTop,
                             int maxPoints);
    virtual void valueText(double x, QString *text, bool addSkip, bool fromOldest) = 0;
    virtual bool isValid() = 0;
    virtual bool setControlBit(bool on);
    virtual void setRunning(bool on);
    virtual void clear();
    virtual void setHistoryMode(bool on);
    virtual double peakValue(double x1, double x2);
    virtual int crossBorderTime(double border);
    virtual void setCurve(const QList<double> &samples, int cycle);
    virtual void curve(QList<double> *samples, int *cycle);
    virtual void currentValueText(QString *text);

    int style() const { return m_style; }
    int key() const { return m_key; }
    int yAxis() const { return m_yAxis; }
    void setMergePending(bool on) { mergePending = on; }
    void setQueryPending(bool on) { queryPending = on; }
    void setClearPending(bool on) { clearPending = on; }

    // The clock sampling and time windows read; tests may replace it.
    static QDateTime now();
    static void setClock(QDateTime (*clock)());
    // The time a sample is taken at: the replaced clock's time, else the
    // system time in UTC, which is cheap to read on every tick (local time
    // reads the zone data each time). Only compared in seconds since epoch.
    static QDateTime sampleTime();
    // The same as milliseconds since the epoch, without making a QDateTime
    // on the system clock; false for an invalid time.
    static bool sampleMSecs(qint64 *msecs);
    // Held while a trigger word is handled.
    static QMutex *mutex();

    // A cycle below one second counts as one second.
    static int effectiveCycle(int cycle) { return cycle < 1 ? 1 : cycle; }
    // Position of x on a step: |x / step| rounded, halves up; -1 when x < 0.
    static int positionOf(double x, double step);
    static QString numberText(double v);

    // Read access for views, tests and drawing.
    QColor color() const { return m_color; }
    int pointCount() const { return m_pointCount; }
    int lineType() const { return m_lineType; }
    int lineWidth() const { return m_lineWidth; }
    int maxPoints() const { return m_maxPoints; }
    double xStep() const { return m_xStep; }
    double xFirst() const { return m_xFirst; }
    double xLast() const { return m_xLast; }
    double initialYMin() const { return m_yMin; }
    double initialYMax() const { return m_yMax; }
    bool isRunning() const { return running; }

protected:
    // Stores the range and sets the plain pen of the curve's colour.
    void beginDraw(QPainter *painter, double yMax, double yMin);
    // y of v for a plot starting at base, clamped one pixel outside it.
    int yOf(double v, int base) const;
    // The pen of a line: solid of lineWidth (capped) or dashed.
    void applyLinePen(QPainter *painter);
    // Draws values at the given x by style (0 bars, 1 steps, 2 points, 3 line).
    void drawStyled(QPainter *painter, const QVector<double> &xs, const QVector<double> &values, int base,
                    double step, int style);
    // Kinds 4 to 6: always a solid polyline of lineWidth.
    void drawSolidLine(QPainter *painter, const QVector<double> &xs, const QVector<double> &values, int base);
    // Adds the key unless it is the one added last: the pens of one view
    // follow each other, and a view told twice repaints once all the same.
    static void markKey(QList<int> *changedKeys, int key);
    static double readSample(int tagId);
    // Sets or clears bit triggerBit (mod 32) of the control tag's value.
    static bool writeControlBit(int controlTag, int triggerBit, bool on);
    // x of a value at index i counted from the oldest of n, the oldest at xFirst.
    double oldestFirstX(int i) const { return i * m_xStep + m_xFirst; }

    QColor m_color = Qt::white;
    int m_style = 3;
    int m_pointCount = 100;
    int m_lineType = 0;
    int m_lineWidth = 100;
    int m_key = 0;
    int m_maxPoints = 0;
    int m_yTop = 0;
    int m_yAxis = 0;
    double m_yMin = 0.0;
    double m_yMax = 100.0;
    double m_xStep = 8.0;
    double m_xFirst = 0.0;
    double m_xLast = 0.0;
    double m_yScale = 1.0;
    double m_plotHeight = 0.0;
    bool running = false;
    bool merged = true;
    bool mergePending = false;
    bool queryPending = false;
    bool clearPending = false;
    // Kind 0's line and point styles clamp to their own plot band.
    bool m_bufferEdges = false;
};
