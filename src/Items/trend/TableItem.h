/*
 * Declares the table and the state its painting and input handling share. Sizes and column widths
 * are derived by layoutTable, while row counts, texts and titles come from the owner. Row numbers
 * come in two kinds, table rows and rows on screen, and firstRow is the offset between them.
 */
#pragma once

#include "GraphicsWidget.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QVector>

class AlarmButton;
class QPixmap;
class QTimer;

// The value table under a trend chart: a header, a window of rows with a
// highlight bar, an optional grid and two arrow buttons when not all rows
// fit. Owners write cell texts; the table repaints itself once a second.
class TableItem : public GraphicsWidget
{
    Q_OBJECT
public:
    explicit TableItem(QGraphicsItem *parent = nullptr);
    ~TableItem() override;

    // Only rows 0 to 7 take texts.
    static constexpr int FilledRows = 8;

    void setHeaderLabels(const QStringList &labels);
    void setRowCount(int count);
    void setCellText(int row, int column, const QString &text);
    void setVisibleRowCount(int count);
    void setTableFont(const QFont &font);
    void refreshFont();
    void setShowGrid(bool on);
    bool showGrid() const { return gridShown; }
    void refreshBody();
    // Table row numbers in the order they were toggled on, not sorted.
    QList<int> hiddenRows() const { return hidden; }

    QString cellText(int row, int column) const;
    QStringList headerLabels() const { return titles; }
    QList<int> columnWidths() const { return widths; }
    int rowCount() const { return rows; }
    int visibleRowCount() const { return visibleRows; }
    int rowHeight() const { return rowH; }
    int headerHeight() const { return headerH; }
    int firstShownRow() const { return firstRow; }
    // Counted from the top of the window: add firstShownRow for the table row.
    int highlightedRow() const { return highlighted; }
    QRect bodyRect() const { return body; }
    AlarmButton *upButton() const { return up; }
    AlarmButton *downButton() const { return down; }

public slots:
    // Both moves return false when the end is reached, which keyPressEvent uses to pass the key
    // on.
    bool slot_moveUp();
    bool slot_moveDown();
    void slot_update();

public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layoutTable();
    void renderHeader();
    void renderGrid();
    void drawCached(QPainter *painter);
    void drawHeaderSection(QPainter *painter, const QRect &rect, const QString &title);
    void resizeCells();
    // The window may be larger than the table, so loops over screen rows use this smaller count.
    int shownRows() const { return qMin(visibleRows, rows); }
    int sumOfWidths(int upTo) const;
    void applyHeights(int textHeight, int headerExtra, int floor);
    int heightFor(int rowCount) const;

    AlarmButton *up = nullptr;
    AlarmButton *down = nullptr;
    // Owned here and replaced by each layoutTable; null until the first one.
    QPixmap *headerCache = nullptr;
    QPixmap *bodyCache = nullptr;
    QRect frame;
    QRect body;
    // Flat storage, indexed as row * columns + column.
    QVector<QString> cells;
    // Source texts for translation, empty until the first language change.
    QVector<QString> untranslated;
    QStringList titles;
    QList<int> widths;
    QList<int> hidden;
    int headerH = 0;
    int rowH = 32;
    int margin = 0;
    int visibleRows = 1;
    int rows = 1;
    int firstRow = 0;
    int highlighted = 0;
    // Column being dragged; it has meaning only while resizing is true.
    int resizeColumn = -1;
    int resizeStartX = 0;
    int columns = 4;
    // Set when the matching pixmap must be rendered again before it is drawn.
    bool headerStale = true;
    bool bodyStale = true;
    bool resizing = false;
    bool gridShown = true;
    QTimer *timer = nullptr;
};
