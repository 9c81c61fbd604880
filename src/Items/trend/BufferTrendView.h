#pragma once

#include "AbstractItem.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVariant>

class CubicSpline;
class QTimer;
class Trend;

// The setting curve screen item: a row of point values (tenths, 0 to 1000)
// that a PLC keeps in an array tag, edited by the operator through a ruler,
// dividing lines that cut it into blocks, pinned values and fitting. It
// writes the ruler's index and value to two tags and loads and saves the
// whole curve through the array tag.
class BufferTrendView : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(int xMode READ xMode WRITE setXMode)
    Q_PROPERTY(int pointAmount READ pointAmount WRITE setPointAmount)
    Q_PROPERTY(QColor rulerColor READ rulerColor WRITE setRulerColor)
    Q_PROPERTY(QColor scaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(QPoint trendId READ trendId WRITE setTrendId)
    Q_PROPERTY(bool isModified READ isModified WRITE setModified)
    Q_PROPERTY(int xTagId READ xTagId WRITE setXTagId)
    Q_PROPERTY(int yTagId READ yTagId WRITE setYTagId)
    Q_PROPERTY(bool display READ display WRITE setDisplay)

public:
    explicit BufferTrendView(QGraphicsItem *parent = nullptr);
    ~BufferTrendView() override;

    static constexpr double Margin = 10.0;

    int xMode() const { return m_xMode; }
    void setXMode(int mode);
    int pointAmount() const { return m_pointAmount; }
    void setPointAmount(int amount);
    QColor rulerColor() const { return m_rulerColor; }
    void setRulerColor(const QColor &c);
    QColor scaleColor() const { return m_scaleColor; }
    void setScaleColor(const QColor &c);
    QPoint trendId() const { return m_trendId; }
    void setTrendId(const QPoint &id);
    bool isModified() const { return cacheDirty; }
    void setModified(bool on);
    int xTagId() const { return m_xTagId; }
    void setXTagId(int id) { m_xTagId = id; }
    int yTagId() const { return m_yTagId; }
    void setYTagId(int id) { m_yTagId = id; }
    bool display() const { return m_display; }
    void setDisplay(bool on);

    Q_INVOKABLE void addTrend(Trend *trend, int row);
    void writeRulerTags();

    // Read access for tests and the window.
    const QList<QVariant> &curve() const { return m_curve; }
    int pointValue(int i) const;
    const QList<int> &dividingLines() const { return m_dividingLines; }
    const QHash<int, int> &pinnedPoints() const { return m_pinned; }
    int rulerIndex() const { return m_rulerIndex; }
    double rulerX() const { return m_rulerX; }
    int currentBlock() const { return m_currentBlock; }
    bool rulerOnLine() const { return m_rulerOnLine; }
    const QList<Trend *> &trendList() const { return trends; }
    // x of point i and y of value v in item coordinates.
    double pointX(int i) const;
    double valueY(double v) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void slot_setDisplay();
    void slot_moveRuler();
    void slot_stopMovingRuler();
    void loadSettingCurve(int arrayTagId, int count = -1);
    void saveSettingCurve();
    void setCoordinatePos(int index);
    void moveCoordinateLine(bool back);
    void setCoordinatePosTagValue(QVariant value);
    void addDividingLine();
    void removeDividingLine();
    void convertBlockCurveToLine();
    void stretchBlockCurve();
    void shrinkBlockCurve();
    void resetBlockCurve();
    void linearFitting();
    void curveFitting();
    void setWholeCurveThickness(double perMille);
    void smoothWholeCurve(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void takeGeometry();
    void renderFrame();
    void findBlock();
    void placeRuler();
    int rulerPoint() const;
    void stretchBlock(int d);
    void applySpline(const QList<int> &knots);
    // Points can be read and written only while the curve has the length
    // the view expects.
    bool curveComplete() const { return m_curve.size() == amount() && !m_curve.isEmpty(); }
    // A point amount of 0 or below counts as 1.
    int amount() const { return m_pointAmount < 1 ? 1 : m_pointAmount; }
    double pxPerPoint() const;
    void setPoint(int i, const QVariant &v) { m_curve[i] = v; }

    QList<QVariant> m_curve;
    int m_pointAmount = 100;
    QList<int> m_dividingLines;
    QHash<int, int> m_pinned;
    bool m_pinnedInitialised = false;
    int m_rulerIndex = 0;
    double m_rulerX = -1.0;
    int m_currentBlock = 0;
    bool m_rulerOnLine = false;
    int m_arrayTagId = -1;
    int m_xTagId = -1;
    int m_yTagId = -1;
    QColor m_rulerColor = Qt::black;
    QColor m_scaleColor = Qt::black;
    bool m_display = false;
    int m_xMode = 1;
    QPoint m_trendId;
    QList<Trend *> trends;
    QList<int> trendRows;
    QRect rect;
    int width = 0;
    double plotHeight = 0;
    QPixmap cache;
    bool cacheDirty = true;
    bool rulerDirection = true;
    QTimer *rulerTimer = nullptr;
    CubicSpline *spline = nullptr;
};
