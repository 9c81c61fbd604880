/*
 * Declares the property face of the history trend item, through which its look, value range, time
 * span and trend id are set by name. The item itself stores little: table properties are forwarded
 * inline to the frame, and the chart properties are read from and written to the chart. The
 * constructor joins the two parts, after which properties may be set in any order the caller
 * likes, each setter asking for whatever redraw it needs.
 */
#pragma once

#include "ChartTableFrame.h"
#include "GraphicsWidget.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QString>

// The chart and table are named here through pointers alone, so their headers are needed just by
// the source file.
class LogChart;
class TableItem;

// The history trend screen item: logged values of tags against time, the
// history chart above the value table.
class LogTrendView : public GraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(int tableRowCount READ tableRowCount WRITE setTableRowCount)
    Q_PROPERTY(bool showTable READ showTable WRITE setShowTable)
    Q_PROPERTY(bool showRuler READ showRuler WRITE setShowRuler)
    Q_PROPERTY(bool showTableGrid READ showTableGrid WRITE setShowTableGrid)
    Q_PROPERTY(bool showMarkLabels READ showMarkLabels WRITE setShowMarkLabels)
    Q_PROPERTY(QColor rulerColor READ rulerColor WRITE setRulerColor)
    Q_PROPERTY(QColor scaleColor READ scaleColor WRITE setScaleColor)
    Q_PROPERTY(int timeInterval READ timeInterval WRITE setTimeInterval)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(double leftYMin READ leftYMin WRITE setLeftYMin)
    Q_PROPERTY(double leftYMax READ leftYMax WRITE setLeftYMax)
    Q_PROPERTY(int leftYMinTagId READ leftYMinTagId WRITE setLeftYMinTagId)
    Q_PROPERTY(int leftYMaxTagId READ leftYMaxTagId WRITE setLeftYMaxTagId)
    Q_PROPERTY(bool showXAxis READ showXAxis WRITE setShowXAxis)
    Q_PROPERTY(double xScale READ xScale WRITE setXScale)
    Q_PROPERTY(double xFlag READ xFlag WRITE setXFlag)
    Q_PROPERTY(bool showLeftYAxis READ showLeftYAxis WRITE setShowLeftYAxis)
    Q_PROPERTY(double leftYScale READ leftYScale WRITE setLeftYScale)
    Q_PROPERTY(double leftYFlag READ leftYFlag WRITE setLeftYFlag)
    Q_PROPERTY(QFont tableFont READ tableFont WRITE setTableFont)
    Q_PROPERTY(QByteArray tableI8nFonts READ tableI8nFonts WRITE setTableI8nFonts)
    Q_PROPERTY(QPalette tablePalette READ tablePalette WRITE setTablePalette)
    Q_PROPERTY(QPoint trendId READ trendId WRITE setTrendId)
    Q_PROPERTY(QString trendInfomation READ trendInfomation WRITE setTrendInfomation)

public:
    // Creates the chart and hands it to the frame, so m_chart is set before a property can be read
    // or written.
    explicit LogTrendView(QGraphicsItem *parent = nullptr);

    // The table properties, kept by the frame.
    TableItem *table() const { return m_frame.table(); }
    int tableRowCount() const { return m_frame.tableRowCount(); }
    // The frame holds the count; no second copy is kept here that could drift from it.
    void setTableRowCount(int count) { m_frame.setTableRowCount(count); }
    QFont tableFont() const { return m_frame.tableFont(); }
    void setTableFont(const QFont &f) { m_frame.setTableFont(f); }
    QByteArray tableI8nFonts() const { return m_frame.tableI8nFonts(); }
    // Qt looks properties up by their exact spelling, so this name has to stay in step with its
    // Q_PROPERTY line.
    void setTableI8nFonts(const QByteArray &data) { m_frame.setTableI8nFonts(data); }
    QPalette tablePalette() const { return m_frame.tablePalette(); }
    void setTablePalette(const QPalette &p) { m_frame.setTablePalette(p); }
    QString trendInfomation() const { return m_frame.trendInfomation(); }

    // Q_INVOKABLE lets code that knows the item just as a QObject call this by name.
    Q_INVOKABLE LogChart *chart() const { return m_chart; }

    bool showTable() const;
    void setShowTable(bool on);
    bool showRuler() const;
    void setShowRuler(bool on);
    bool showTableGrid() const;
    void setShowTableGrid(bool on);
    bool showMarkLabels() const;
    void setShowMarkLabels(bool on);
    QColor rulerColor() const;
    void setRulerColor(const QColor &c);
    QColor scaleColor() const;
    void setScaleColor(const QColor &c);
    int timeInterval() const;
    // The value read back can differ from the one written, since spans are rounded up to whole
    // fives: 12 reads back as 15.
    void setTimeInterval(int seconds);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    double leftYMin() const;
    // An unchanged value is ignored, so repeated writes cause no redraw; setLeftYMax() does the
    // same.
    void setLeftYMin(double v);
    double leftYMax() const;
    void setLeftYMax(double v);
    int leftYMinTagId() const;
    void setLeftYMinTagId(int id);
    int leftYMaxTagId() const;
    void setLeftYMaxTagId(int id);
    bool showXAxis() const;
    void setShowXAxis(bool on);
    double xScale() const;
    void setXScale(double v);
    double xFlag() const;
    void setXFlag(double v);
    bool showLeftYAxis() const;
    void setShowLeftYAxis(bool on);
    double leftYScale() const;
    // The property is a double, but the value is cut to an unsigned number before it becomes the
    // chart's minor step.
    void setLeftYScale(double v);
    double leftYFlag() const;
    // Becomes the chart's m_majorEvery, cut to an unsigned number in the same way.
    void setLeftYFlag(double v);
    QPoint trendId() const { return m_trendId; }
    // Also registers the chart under the id when a trend manager exists.
    void setTrendId(const QPoint &id);
    void setTrendInfomation(const QString &text);

    void setI18nFonts(const QByteArray &data) override;

public slots:
    // Both slots ignore state and drop a value that the frame cannot turn into a number.
    void slot_leftMinTagValueChanged(const QVariant &v, int state);
    void slot_leftMaxTagValueChanged(const QVariant &v, int state);

protected:
    // Catches language changes to translate the table header again.
    bool event(QEvent *event) override;

private:
    void setHeaderLabels();

    // Held by value and built with this item as its argument, so it lives exactly as long as the
    // item.
    ChartTableFrame m_frame;
    LogChart *m_chart = nullptr;
    // Starts as (0, 0), the QPoint default, until a trend id is written.
    QPoint m_trendId;
};
