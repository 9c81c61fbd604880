#pragma once

#include "GraphicsWidget.h"

#include <QByteArray>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QGraphicsLinearLayout;
class TableItem;

// What the trend views share: their chart stacked above the value table,
// the table's settings and the trend information text that names the
// table's rows. It adds no properties, signals or slots of its own, so each
// view's meta-object is as it was on GraphicsWidget.
class TrendViewBase : public GraphicsWidget
{
public:
    TableItem *table() const { return m_table; }
    int tableRowCount() const { return m_tableRowCount; }
    void setTableRowCount(int count);
    QFont tableFont() const;
    void setTableFont(const QFont &f);
    QByteArray tableI8nFonts() const;
    void setTableI8nFonts(const QByteArray &data);
    QPalette tablePalette() const;
    void setTablePalette(const QPalette &p);
    QString trendInfomation() const { return m_trendInfomation; }

protected:
    explicit TrendViewBase(QGraphicsItem *parent);

    // Makes the table and stacks `chart` above it, white behind both.
    void assemble(QGraphicsWidget *chart);
    // The "windows" style on every widget below the view.
    void applyWindowsStyle();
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

    QGraphicsLinearLayout *m_layout = nullptr;
    TableItem *m_table = nullptr;

private:
    QString m_trendInfomation;
    int m_tableRowCount = 1;
};
