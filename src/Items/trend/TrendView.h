/*
 * Declares a screen item that puts a chart and a value table behind one set of Qt properties.
 * Table properties are forwarded to the frame, and chart settings are kept in the fields of the
 * chart itself, so the item holds no second copy of them. Just the trend id, the rotation and the
 * display switch are stored here. A property setter and the tag slot for the same limit write the
 * same chart field, so whichever ran last decides.
 */
#pragma once

#include "ChartTableFrame.h"
#include "GraphicsWidget.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QString>

class Chart;
class TableItem;

// The general trend screen item: the chart above the value table, the
// properties that configure both and the tags that drive the axis limits.
class TrendView : public GraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showButtons READ showButtons WRITE setShowButtons)
    Q_PROPERTY(int tableRowCount READ tableRowCount WRITE setTableRowCount)
    Q_PROPERTY(bool showTable READ showTable WRITE setShowTable)
    Q_PROPERTY(bool showRuler READ showRuler WRITE setShowRuler)
    Q_PROPERTY(bool showTableGrid READ showTableGrid WRITE setShowTableGrid)
    Q_PROPERTY(QColor rulerColor READ rulerColor WRITE setRulerColor)
    Q_PROPERTY(QColor scaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(int xMode READ xMode WRITE setXMode)
    Q_PROPERTY(bool fromLeft READ fromLeft WRITE setFromLeft)
    Q_PROPERTY(bool showXAxis READ showXAxis WRITE setShowXAxis)
    Q_PROPERTY(double xMin READ xMin WRITE setXMin)
    Q_PROPERTY(double xMax READ xMax WRITE setXMax)
    Q_PROPERTY(int timeInterval READ timeInterval WRITE setTimeInterval)
    Q_PROPERTY(int pointAmount READ pointAmount WRITE setPointAmount)
    Q_PROPERTY(int xMinTagId READ xMinTagId WRITE setXMinTagId)
    Q_PROPERTY(int xMaxTagId READ xMaxTagId WRITE setXMaxTagId)
    Q_PROPERTY(int xTimeIntervalTagId READ xTimeIntervalTagId WRITE setXTimeIntervalTagId)
    Q_PROPERTY(int xPointAmountTagId READ xPointAmountTagId WRITE setXPointAmountTagId)
    Q_PROPERTY(bool showLeftYAxis READ showLeftYAxis WRITE setShowLeftYAxis)
    Q_PROPERTY(double leftYMin READ leftYMin WRITE setLeftYMin)
    Q_PROPERTY(double leftYMax READ leftYMax WRITE setLeftYMax)
    Q_PROPERTY(int leftYMinTagId READ leftYMinTagId WRITE setLeftYMinTagId)
    Q_PROPERTY(int leftYMaxTagId READ leftYMaxTagId WRITE setLeftYMaxTagId)
    Q_PROPERTY(bool showRightYAxis READ showRightYAxis WRITE setShowRightYAxis)
    Q_PROPERTY(double rightYMin READ rightYMin WRITE setRightYMin)
    Q_PROPERTY(double rightYMax READ rightYMax WRITE setRightYMax)
    Q_PROPERTY(int rightYMinTagId READ rightYMinTagId WRITE setRightYMinTagId)
    Q_PROPERTY(int rightYMaxTagId READ rightYMaxTagId WRITE setRightYMaxTagId)
    Q_PROPERTY(double xScale READ xScale WRITE setXScale)
    Q_PROPERTY(double xFlag READ xFlag WRITE setXFlag)
    Q_PROPERTY(double leftYScale READ leftYScale WRITE setLeftYScale)
    Q_PROPERTY(double leftYFlag READ leftYFlag WRITE setLeftYFlag)
    Q_PROPERTY(double rightYScale READ rightYScale WRITE setRightYScale)
    Q_PROPERTY(double rightYFlag READ rightYFlag WRITE setRightYFlag)
    Q_PROPERTY(QPoint trendId READ trendId WRITE setTrendId)
    Q_PROPERTY(QString trendInfomation READ trendInfomation WRITE setTrendInfomation)
    Q_PROPERTY(QFont tableFont READ tableFont WRITE setTableFont)
    Q_PROPERTY(QByteArray tableI8nFonts READ tableI8nFonts WRITE setTableI8nFonts)
    Q_PROPERTY(QPalette tablePalette READ tablePalette WRITE setTablePalette)
    Q_PROPERTY(int rotate READ rotate WRITE setRotate)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(bool displayOscillograph READ displayOscillograph WRITE setDisplayOscillograph)
    Q_PROPERTY(bool showMarkLabels READ showMarkLabels WRITE setShowMarkLabels)
    Q_PROPERTY(bool display READ display WRITE setDisplay)

public:
    // Builds the chart and hands it to the frame. The accessors use the chart without testing for
    // null, which holds because the constructor creates it first.
    explicit TrendView(QGraphicsItem *parent = nullptr);

    // The table properties, kept by the frame.
    TableItem *table() const { return m_frame.table(); }
    int tableRowCount() const { return m_frame.tableRowCount(); }
    // Like the other table setters, this passes straight to the frame and leaves the chart alone.
    void setTableRowCount(int count) { m_frame.setTableRowCount(count); }
    QFont tableFont() const { return m_frame.tableFont(); }
    void setTableFont(const QFont &f) { m_frame.setTableFont(f); }
    QByteArray tableI8nFonts() const { return m_frame.tableI8nFonts(); }
    void setTableI8nFonts(const QByteArray &data) { m_frame.setTableI8nFonts(data); }
    QPalette tablePalette() const { return m_frame.tablePalette(); }
    void setTablePalette(const QPalette &p) { m_frame.setTablePalette(p); }
    // Read from the frame, while the setter is a full method because it also fills the table rows.
    QString trendInfomation() const { return m_frame.trendInfomation(); }

    // The chart is created as a child of this item, which deletes it; callers only borrow the
    // pointer.
    Chart *chart() const { return m_chart; }

    bool showButtons() const;
    void setShowButtons(bool on);
    bool showTable() const;
    // Hiding the table also switches the ruler off, so showRuler() can change through this call.
    void setShowTable(bool on);
    bool showRuler() const;
    void setShowRuler(bool on);
    bool showTableGrid() const;
    void setShowTableGrid(bool on);
    QColor rulerColor() const;
    void setRulerColor(const QColor &c);
    QColor scaleColor() const;
    void setScaleColor(const QColor &c);
    int xMode() const;
    // Also rewrites the table header, so it is more than a chart setting.
    void setXMode(int mode);
    bool fromLeft() const;
    void setFromLeft(bool on);
    bool showXAxis() const;
    void setShowXAxis(bool on);
    // Returns the base value of the limit, which is the one last set by property or tag, and not
    // the working value of the chart.
    double xMin() const;
    void setXMin(double v);
    double xMax() const;
    void setXMax(double v);
    int timeInterval() const;
    void setTimeInterval(int v);
    int pointAmount() const;
    void setPointAmount(int v);
    int xMinTagId() const;
    // Takes the id of the tag that supplies the limit, not the limit itself; the value arrives
    // through slot_xMinTagValueChanged.
    void setXMinTagId(int id);
    int xMaxTagId() const;
    void setXMaxTagId(int id);
    int xTimeIntervalTagId() const;
    void setXTimeIntervalTagId(int id);
    int xPointAmountTagId() const;
    void setXPointAmountTagId(int id);
    bool showLeftYAxis() const;
    void setShowLeftYAxis(bool on);
    double leftYMin() const;
    // Setting the value already held does nothing, so this may be called repeatedly without
    // repaints.
    void setLeftYMin(double v);
    double leftYMax() const;
    void setLeftYMax(double v);
    int leftYMinTagId() const;
    void setLeftYMinTagId(int id);
    int leftYMaxTagId() const;
    void setLeftYMaxTagId(int id);
    bool showRightYAxis() const;
    void setShowRightYAxis(bool on);
    double rightYMin() const;
    void setRightYMin(double v);
    double rightYMax() const;
    void setRightYMax(double v);
    int rightYMinTagId() const;
    void setRightYMinTagId(int id);
    int rightYMaxTagId() const;
    void setRightYMaxTagId(int id);
    double xScale() const;
    // This and the five scale and flag setters after it take a double but store a converted
    // number; reading back may give a different value.
    void setXScale(double v);
    double xFlag() const;
    void setXFlag(double v);
    double leftYScale() const;
    void setLeftYScale(double v);
    double leftYFlag() const;
    void setLeftYFlag(double v);
    double rightYScale() const;
    void setRightYScale(double v);
    double rightYFlag() const;
    void setRightYFlag(double v);
    QPoint trendId() const { return QPoint(m_trendIdX, m_trendIdY); }
    // Has an effect beyond storing: the chart is registered with the trend manager on each call,
    // if there is one, and receives the curves with this id before the call returns.
    void setTrendId(const QPoint &id);
    void setTrendInfomation(const QString &text);
    int rotate() const { return m_rotate; }
    // Degrees about the centre of the chart, as bounded at the time of the call, so the size
    // should be settled first. The angle is absolute: 90 set twice is still 90.
    void setRotate(int degrees);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    bool displayOscillograph() const;
    void setDisplayOscillograph(bool on);
    bool showMarkLabels() const;
    void setShowMarkLabels(bool on);
    // Returns the requested state, which may not have reached the control tag yet.
    bool display() const { return m_display; }
    void setDisplay(bool on);

    void setI18nFonts(const QByteArray &data) override;

public slots:
    // The eight tag slots ignore the status argument and judge a change by its value alone.
    void slot_leftMinTagValueChanged(const QVariant &v, int status);
    void slot_leftMaxTagValueChanged(const QVariant &v, int status);
    void slot_rightMinTagValueChanged(const QVariant &v, int status);
    void slot_rightMaxTagValueChanged(const QVariant &v, int status);
    void slot_xMinTagValueChanged(const QVariant &v, int status);
    void slot_xMaxTagValueChanged(const QVariant &v, int status);
    // The number is cut to an int, as the chart counts both the interval and the point amount in
    // whole numbers.
    void slot_xTimeIntervalTagValueChanged(const QVariant &v, int status);
    void slot_xPointerAmountTagValueChanged(const QVariant &v, int status);
    // A slot that calls itself again through a timer until the state is written. It takes no
    // argument and works from m_display, so setDisplay stores the state before calling it.
    void slot_setDisplay();

protected:
    bool event(QEvent *event) override;

private:
    // Needs the chart, whose x mode decides the last heading, and the table.
    void setHeaderLabels();

    // Declared before m_chart, so it is constructed first, at a time when there is no chart; the
    // constructor body passes the chart in later through assemble.
    ChartTableFrame m_frame;
    // Owned through the QGraphicsItem parent, so it is not deleted explicitly.
    Chart *m_chart = nullptr;
    // The two halves of trendId: the manager puts y in the upper 16 bits of its key and x in the
    // lower ones.
    int m_trendIdX = 0;
    int m_trendIdY = 0;
    // The angle last asked for, which the chart does not show if the table was visible when it was
    // set.
    int m_rotate = 0;
    // The state wanted for the control bit, read afresh by each retry.
    bool m_display = false;
};
