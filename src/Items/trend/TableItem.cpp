/*
 * Draws a scrolling table from two cached pixmaps, one for the header and one for the grid, with
 * the highlight and cell texts painted live on top. Anything that changes size, fonts or row
 * counts ends in layoutTable, which recomputes the rectangles and column widths, replaces both
 * pixmaps and marks them stale; the next paint renders them again. Keys, arrow buttons and clicks
 * move a highlight that counts screen rows, and firstRow turns a screen row into a table row.
 * Texts sit in one flat row-by-row vector.
 */
#include "TableItem.h"

#include "AlarmButton.h"
#include "ItemPicture.h"
#include "WindowsStyle.h"

#include <QCoreApplication>
#include <QWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>

#include <cmath>

namespace {
QIcon arrowIcon(bool pointsUp)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    QPolygonF tri;
    if (pointsUp)
        tri << QPointF(16, 11) << QPointF(21, 21) << QPointF(11, 21);
    else
        tri << QPointF(11, 11) << QPointF(21, 11) << QPointF(16, 21);
    p.drawPolygon(tri);
    // The painter has to let go of the pixmap before the icon takes its copy.
    p.end();
    return QIcon(pm);
}
} // namespace

TableItem::TableItem(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    // QFontInfo gives the family that was really matched, so a fallback is stored by its own name.
    const QString family = QFontInfo(QFont(QStringLiteral("simsun"))).family();
    GraphicsWidget::setFont(QFont(family, 10));
    const int textHeight = QFontMetrics(font()).height();
    // With a text height of 13 the header is 33 pixels high and a row 18.
    headerH = textHeight + 20;
    rowH = textHeight + 5;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);

    up = new AlarmButton(this);
    down = new AlarmButton(this);
    up->setIcon(arrowIcon(true));
    down->setIcon(arrowIcon(false));
    up->setIconSize(QSizeF(32, 24));
    down->setIconSize(QSizeF(32, 24));
    up->hide();
    down->hide();
    // Both buttons must exist by now: raising the minimum height can resize the item, and
    // resizeEvent runs layoutTable, which uses them.
    setMinimumHeight(90);

    // The tick only schedules a repaint; it leaves the caches valid, since cell texts are not part
    // of them.
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TableItem::slot_update);
    timer->start(1000);
    connect(up, &AlarmButton::clicked, this, &TableItem::slot_moveUp);
    connect(down, &AlarmButton::clicked, this, &TableItem::slot_moveDown);

    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resizeCells();
}

TableItem::~TableItem()
{
    // The pixmaps have no parent to free them, unlike the timer.
    delete headerCache;
    delete bodyCache;
}

void TableItem::resizeCells()
{
    // Only the first rows take texts: a row count from the file sizes no more.
    cells.resize(qBound(0, rows, int(FilledRows)) * qMax(0, columns));
}

void TableItem::setHeaderLabels(const QStringList &labels)
{
    titles = labels;
    columns = labels.size();
    resizeCells();
    // Only the header cache goes stale here; column widths keep their values until layoutTable
    // next runs.
    headerStale = true;
    update();
}

void TableItem::setRowCount(int count)
{
    rows = qMax(0, count);
    // Whether the arrow buttons show, and so how wide the body is, depends on the row count.
    layoutTable();
    resizeCells();
}

// Positions outside the table or past the stored rows are ignored without notice. No repaint is
// requested, so a new text appears with the next timer tick or other update.
void TableItem::setCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= FilledRows || row >= rows || column < 0 || column >= columns)
        return;
    const int i = row * columns + column;
    if (i < cells.size())
        cells[i] = text;
}

// The column check matters because the storage is flat: in a four-column table, column 4 of row 0
// would read row 1, column 0. Rows that exist but are not stored give an empty string, for example
// row 9, whose index 36 lies past the 32 stored cells.
QString TableItem::cellText(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return QString();
    return cells.value(row * columns + column);
}

void TableItem::applyHeights(int textHeight, int headerExtra, int floor)
{
    // Both heights are set first because layoutTable places the body below headerH and heightFor
    // multiplies by rowH.
    rowH = textHeight + 5;
    headerH = textHeight + headerExtra;
    layoutTable();
    setMinimumHeight(qMax(heightFor(visibleRows), floor));
}

// Eight rows of 18 under a header of 33 need 144 + 33 + 8 = 185 pixels.
int TableItem::heightFor(int rowCount) const
{
    // A damaged row count must not overflow; no widget is taller than this.
    const qint64 h = qint64(rowCount) * rowH + headerH + 8;
    return int(qBound<qint64>(0, h, QWIDGETSIZE_MAX));
}

void TableItem::setTableFont(const QFont &f)
{
    GraphicsWidget::setFont(f);
    applyHeights(QFontMetrics(f).height(), 20, 90);
}

// Unlike setTableFont, this keeps the current font and uses a tighter header and a lower floor: a
// text height of 13 gives a header of 18 instead of 33.
void TableItem::refreshFont()
{
    applyHeights(QFontMetrics(font()).height(), 5, 70);
    update();
}

void TableItem::setVisibleRowCount(int count)
{
    visibleRows = qMax(0, count);
    const int h = heightFor(visibleRows);
    if (h >= 90) {
        setMinimumHeight(h);
    } else {
        bodyStale = true;
        update();
        setMinimumHeight(90);
    }
    // A change of height sends a resize event, and that is how the new row window reaches
    // layoutTable.
    resize(int(size().width()), minimumHeight());
}

void TableItem::setShowGrid(bool on)
{
    gridShown = on;
    bodyStale = true;
    update();
}

void TableItem::refreshBody()
{
    bodyStale = true;
    update();
}

// Adds up the first upTo widths, stopping at the end of the list. Called with i + 1 it gives the
// right edge of column i relative to the body.
int TableItem::sumOfWidths(int upTo) const
{
    int s = 0;
    for (int i = 0; i < upTo && i < widths.size(); ++i)
        s += widths[i];
    return s;
}

// Every call rebuilds the widths from the item's size, so columns dragged by the user go back to
// equal shares.
void TableItem::layoutTable()
{
    const int w = int(std::lround(size().width()));
    const int h = int(std::lround(size().height()));
    // Corner points of a QRect are inclusive, hence the extra 1: a width of 200 with no margin
    // ends at x = 199.
    frame = QRect(QPoint(margin, margin), QPoint(w - 1 - margin, h - 1 - margin));
    up->setPos(int(frame.right() - up->width() / 2.0), int(frame.top() + up->height() / 2.0 + 1));
    down->setPos(int(frame.right() - up->width() / 2.0), int(frame.bottom() - down->height() / 2.0));
    int bodyWidth = frame.width();
    // The buttons appear only when rows are left over and the item itself is visible; the body
    // then gives up a 32 pixel strip for them.
    if (visibleRows < rows && isVisible()) {
        up->show();
        down->show();
        bodyWidth -= 32;
    } else {
        up->hide();
        down->hide();
    }
    body = QRect(frame.left(), frame.top() + headerH, qMax(0, bodyWidth), 0);
    body.setBottom(frame.bottom());
    delete headerCache;
    delete bodyCache;
    headerCache = new QPixmap(ItemPicture::bounded(bodyWidth, headerH));
    bodyCache = new QPixmap(ItemPicture::bounded(body.size()));
    widths.clear();
    const int n = titles.size();
    // No titles is treated as four columns, matching the default of columns. Shares are cut to
    // whole pixels: a width of 403 gives four columns of 100 and leaves 3 over.
    if (n == 4 || n == 0) {
        for (int i = 0; i < 4; ++i)
            widths << int(0.25 * w);
    } else {
        for (int i = 0; i < n; ++i)
            widths << w / n;
    }
    headerStale = bodyStale = true;
    update();
}

void TableItem::drawHeaderSection(QPainter *painter, const QRect &rect, const QString &title)
{
    QStyleOptionHeader opt;
    opt.rect = rect;
    opt.state = QStyle::State_Raised | QStyle::State_Horizontal;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    opt.section = 0;
    opt.text = title;
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.orientation = Qt::Horizontal;
    opt.palette = palette();
    getWindowsStyle()->drawControl(QStyle::CE_Header, &opt, painter);
}

void TableItem::renderHeader()
{
    // QPainter cannot paint on a null pixmap, which is what an empty size produces.
    if (!headerCache || headerCache->isNull())
        return;
    headerCache->fill(Qt::transparent);
    QPainter p(headerCache);
    p.setFont(font());
    int x = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (i < titles.size())
            drawHeaderSection(&p, QRect(x, 0, widths[i], headerH), titles[i]);
        x += widths[i];
    }
}

void TableItem::renderGrid()
{
    if (!bodyCache || bodyCache->isNull())
        return;
    // The fill comes before the gridShown test, so switching the grid off also wipes the old
    // lines.
    bodyCache->fill(palette().color(QPalette::Window));
    QPainter p(bodyCache);
    p.setPen(QColor(192, 192, 192));
    p.setFont(font());
    if (!gridShown)
        return;
    const int n = shownRows();
    const int s = sumOfWidths(widths.size());
    int x = 0;
    for (int w : qAsConst(widths)) {
        x += w;
        // The line takes the last pixel of its column: a first column 100 wide has it at x = 99.
        p.drawLine(x - 1, 0, x - 1, n * rowH);
    }
    for (int j = 1; j <= n; ++j)
        p.drawLine(0, j * rowH, s - 1, j * rowH);
}

void TableItem::drawCached(QPainter *painter)
{
    if (!headerCache || !bodyCache)
        return;
    // Each pixmap is rendered at most once per change; code that alters what it shows must set its
    // flag, or the old picture stays.
    if (headerStale) {
        renderHeader();
        headerStale = false;
    }
    painter->drawPixmap(QRect(frame.topLeft(), QSize(body.width(), headerH)), *headerCache);
    if (bodyStale) {
        renderGrid();
        bodyStale = false;
    }
    painter->drawPixmap(body, *bodyCache);
}

void TableItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(frame, Qt::white);
    painter->setFont(font());
    drawCached(painter);
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    // From here on painting is limited to the body, so highlight and texts cannot run over the
    // header or border.
    painter->setClipRect(body, Qt::ReplaceClip);
    const int s = sumOfWidths(widths.size());
    const QColor bar(0, 0, 255);
    // Inset by one pixel left and right. With rowH 18 and highlighted 2 it covers 36 to 53 below
    // the top of the body.
    const QRect highlight(QPoint(body.left() + 1, body.top() + highlighted * rowH),
                          QPoint(body.left() + s - 2, body.top() + highlighted * rowH + rowH - 1));
    painter->fillRect(highlight, bar);
    if (hasFocus()) {
        QPen pen(Qt::white, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->drawRect(highlight.adjusted(0, 0, 0, -1));
    }
    // Each channel flips to the far end, so the blue bar gets yellow text (255, 255, 0).
    const QColor onBar(bar.red() < 128 ? 255 : 0, bar.green() < 128 ? 255 : 0, bar.blue() < 128 ? 255 : 0);
    const int n = shownRows();
    for (int j = 0; j < n; ++j) {
        painter->setPen(j == highlighted ? onBar : palette().color(QPalette::WindowText));
        int x = body.left();
        for (int i = 0; i < columns && i < widths.size(); ++i) {
            const QRect cell(x, body.top() + j * rowH, widths[i], rowH);
            x += widths[i];
            if (widths[i] <= 0)
                continue;
            // Cells past the stored rows are painted empty.
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              QLatin1Char(' ') + cellText(firstRow + j, i));
        }
    }
}

void TableItem::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    layoutTable();
}

bool TableItem::event(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange && isVisible()) {
        // The texts are saved once, at the first language change. Later changes translate from
        // these source strings, because an already translated text would not be found as a key.
        if (untranslated.isEmpty())
            untranslated = cells;
        for (int r = 0; r < rows && r < FilledRows; ++r) {
            for (int c = 0; c < 2 && c < columns; ++c) {
                const int i = r * columns + c;
                if (i >= untranslated.size() || i >= cells.size())
                    continue;
                cells[i] = QCoreApplication::translate("TableItem", untranslated[i].toUtf8().constData());
            }
        }
    }
    return GraphicsWidget::event(e);
}

// Moves the highlight up first and scrolls only once it is on the top row. False means nothing
// could move.
bool TableItem::slot_moveUp()
{
    if (highlighted > 0)
        --highlighted;
    else if (firstRow > 0)
        --firstRow;
    else
        return false;
    bodyStale = true;
    update();
    return true;
}

bool TableItem::slot_moveDown()
{
    const int last = shownRows() - 1;
    if (highlighted != last) {
        if (highlighted < last)
            ++highlighted;
    } else {
        // With 20 rows and 8 visible, the highlight stops at screen row 7 and firstRow then climbs
        // to 12, which shows rows 12 to 19.
        const int end = rows - visibleRows;
        if (firstRow == end)
            return false;
        if (firstRow < end)
            ++firstRow;
    }
    bodyStale = true;
    update();
    return true;
}

void TableItem::slot_update()
{
    update();
}

void TableItem::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    if (event->key() == Qt::Key_Up)
        handled = slot_moveUp();
    else if (event->key() == Qt::Key_Down)
        handled = slot_moveDown();
    // At either end of the table the key stays unaccepted, so it can travel on to a parent item.
    event->setAccepted(handled);
}

void TableItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The buttons get the first say; a press on one must not also select a row.
    for (AlarmButton *b : {up, down}) {
        if (b->boundingRect().contains(b->mapFromItem(this, event->pos()))) {
            b->buttonPress();
            return;
        }
    }
    const int y = int(event->pos().y());
    if (y > body.top() && y < body.bottom()) {
        // With a header of 33 and rows of 18, y = 80 gives 47 / 18 = row 2. The limits below keep
        // the highlight on a row that is shown, and at 0 when there is none.
        int row = (y - headerH) / qMax(1, rowH);
        row = qMin(row, visibleRows - 1);
        row = qMin(row, rows - 1);
        highlighted = qMax(0, row);
        bodyStale = true;
        update();
        return;
    }
    const QPoint p = event->pos().toPoint();
    for (int i = 0; i < widths.size(); ++i) {
        const int b = body.left() + sumOfWidths(i + 1);
        // The grip is 20 pixels wide around a column's right edge: 90 to 109 for an edge at 100.
        // Where grips overlap, the leftmost column wins.
        const QRect zone(QPoint(b - 10, frame.top()), QPoint(b + 9, frame.top() + headerH - 1));
        if (zone.contains(p)) {
            resizing = true;
            resizeColumn = i;
            resizeStartX = int(event->pos().x());
            setCursor(Qt::SplitHCursor);
            break;
        }
    }
}

void TableItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    for (AlarmButton *b : {up, down}) {
        if (b->boundingRect().contains(b->mapFromItem(this, event->pos()))) {
            b->buttonRelease();
            return;
        }
    }
    if (!resizing)
        return;
    resizing = false;
    if (resizeColumn >= 0 && resizeColumn < widths.size()) {
        // The width changes only now, by the distance since the press, and never falls below 20: a
        // column of 100 pulled 85 to the left becomes 20, not 15.
        int w = widths[resizeColumn] + int(event->pos().x() - resizeStartX);
        if (w <= 19)
            w = 20;
        widths[resizeColumn] = w;
    }
    // Column edges are drawn in both pixmaps.
    headerStale = bodyStale = true;
    setCursor(Qt::ArrowCursor);
    update();
}

void TableItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Toggles the table row, not the screen row, in a list that painting ignores; hiddenRows hands
    // it to the owner.
    const int r = firstRow + highlighted;
    if (hidden.contains(r))
        hidden.removeAll(r);
    else
        hidden.append(r);
    event->accept();
}

void TableItem::focusInEvent(QFocusEvent *event)
{
    GraphicsWidget::focusInEvent(event);
    // The dotted frame on the highlight depends on focus.
    update();
}

void TableItem::focusOutEvent(QFocusEvent *event)
{
    GraphicsWidget::focusOutEvent(event);
    update();
}
