#pragma once

#include <QByteArray>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class GraphicsWidget;
class QGraphicsLinearLayout;
class QGraphicsWidget;
class QVariant;
class TableItem;

// What a trend view is made of besides its chart: the vertical layout that
// stacks the chart above the value table, the table with its settings, and
// the trend information text that names the table's rows. A view owns one
// and answers its table properties through it.
class ChartTableFrame
{
public:
    // Sets a vertical layout on the view; the table is made by assemble().
    explicit ChartTableFrame(GraphicsWidget *view);
    ChartTableFrame(const ChartTableFrame &) = delete;
    ChartTableFrame &operator=(const ChartTableFrame &) = delete;

    // Makes the table and stacks `chart` above it, white behind both.
    void assemble(QGraphicsWidget *chart);
    // The "windows" style on every widget below the view.
    void applyWindowsStyle();

    TableItem *table() const { return m_table; }
    QGraphicsLinearLayout *layout() const { return m_layout; }
    // Shown: the table at the foot of the layout; hidden: out of it.
    void setTableShown(bool on);

    int tableRowCount() const { return m_tableRowCount; }
    void setTableRowCount(int count);
    QFont tableFont() const;
    void setTableFont(const QFont &f);
    QByteArray tableI8nFonts() const;
    void setTableI8nFonts(const QByteArray &data);
    QPalette tablePalette() const;
    void setTablePalette(const QPalette &p);

    QString trendInfomation() const { return m_trendInfomation; }
    // Keeps the text and gives the table one row per ";"-separated part;
    // the parts, or none when the first part is empty.
    QStringList takeTrendInfomation(const QString &text);
    // Rows of "name,connection" parts: the name and the connection, no
    // value yet ("#####") and no time.
    void showNamedRows(const QStringList &parts);

    // A tag value as a number while the view is shown.
    bool tagNumber(const QVariant &v, double *out) const;
    // A property value as the charts keep it: 0 outside the unsigned range.
    static unsigned truncatedUnsigned(double v);

private:
    GraphicsWidget *m_view;
    QGraphicsLinearLayout *m_layout;
    TableItem *m_table = nullptr;
    QString m_trendInfomation;
    int m_tableRowCount = 1;
};
