#include "KMForm.h"

#include "EFHexKeypad.h"
#include "ItemPicture.h"
#include "KmFiles.h"
#include "KMReadFileThread.h"
#include "RuntimeGlobals.h"

#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace {

struct CellColours
{
    QColor background;
    QColor text;
};

const CellColours &cellColours(int value)
{
    static const CellColours table[16] = {
        {{0, 0, 0}, Qt::white},       {{128, 0, 0}, Qt::white},     {{0, 128, 0}, Qt::white},
        {{128, 128, 0}, Qt::white},   {{0, 0, 128}, Qt::white},     {{128, 0, 128}, Qt::white},
        {{0, 128, 128}, Qt::white},   {{192, 192, 192}, Qt::black}, {{192, 220, 192}, Qt::black},
        {{166, 202, 240}, Qt::black}, {{223, 0, 0}, Qt::white},     {{223, 223, 0}, Qt::black},
        {{0, 223, 223}, Qt::black},   {{0, 223, 0}, Qt::black},     {{191, 191, 0}, Qt::white},
        {{0, 191, 191}, Qt::black},
    };
    return table[value & 0x0f];
}

QColor inverted(const QColor &c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

// A hexadecimal digit 0..15, or -1.
int hexValue(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    return ok && v >= 0 && v <= 15 ? v : -1;
}

QStringList &names()
{
    static QStringList list;
    return list;
}

} // namespace

KMForm::KMForm(QGraphicsItem *parent) : AbstractItem(parent)
{
    QTimer::singleShot(20, this, &KMForm::delaySetCurIdx);
    indexTimer.setSingleShot(true);
    connect(&indexTimer, &QTimer::timeout, this, &KMForm::slot_sendIndexChanged);
    flashTimer.setInterval(500);
    connect(&flashTimer, &QTimer::timeout, this, &KMForm::slot_curIndexFlash);
    setNameAtScript(names().isEmpty() ? QStringLiteral("KMForm") : QStringLiteral("KMForm%1").arg(names().size()));
}

KMForm::~KMForm()
{
    // The next grid makes a keypad of its own.
    EFHexKeypad::setShared(nullptr);
    if (readerThread)
        readerThread->stopReading();
}

QStringList KMForm::scriptNames()
{
    return names();
}

void KMForm::setNameAtScript(const QString &name)
{
    names().removeOne(scriptName);
    scriptName = name;
    names() << name;
}

void KMForm::setTransparent(bool on)
{
    transparent = on;
    requestRepaint();
}

void KMForm::setCellSize(const QSize &size)
{
    cells = size;
    cellImagesStale = true;
    paintedPage = -1;
    requestRepaint();
}

void KMForm::setFont(const QFont &f)
{
    AbstractItem::setFont(f);
    cellImagesStale = true;
    paintedPage = -1;
}

void KMForm::setPageSize(int rowsPerPage, int columnsPerPage)
{
    pageRows = qMax(1, rowsPerPage);
    pageCols = qMax(1, columnsPerPage);
}

void KMForm::ensurePageSize()
{
    if (pageRows > 0 && pageCols > 0)
        return;
    const QRectF r = boundingRect();
    pageRows = qMax(1, int(r.height() / cellHeight()));
    pageCols = qMax(1, int(r.width() / cellWidth()));
}

int KMForm::pageRowCount()
{
    ensurePageSize();
    return pageRows;
}

int KMForm::pageColCount()
{
    ensurePageSize();
    return pageCols;
}

void KMForm::calcStartViewIdx(const EFIndex &idx)
{
    if (!valid(idx.row, idx.column))
        return;
    ensurePageSize();
    viewStart = EFIndex{pageRows * (idx.row / pageRows), pageCols * (idx.column / pageCols)};
}

void KMForm::placeCursor(int row, int column, bool emitSignal)
{
    if (row == cursor.row && column == cursor.column) {
        if (cursor.row < 0)
            cursor = EFIndex{-1, -1};
    } else {
        cursor = EFIndex{row, column};
        if (emitSignal)
            emit indexChanged();
    }
    if (EFHexKeypad *pad = keypad(); pad->isVisible()) {
        setKeyPadResult(0);
        pad->reject();
    }
}

void KMForm::requestRepaint()
{
    flash = 0;
    if (flashTimer.isActive()) {
        flashTimer.start();
        flash = 1;
    }
    update();
}

bool KMForm::moveXIndex(int x_dir, bool emitIndexChanged)
{
    int column = cursor.column + x_dir;
    int row = cursor.row;
    if (column < 0) {
        column = cols - 1;
        row += 1;
    } else if (column >= cols) {
        column = 0;
        row -= 1;
    }
    if (row < 0 || row >= rows || !valid(row, column))
        return false;
    calcStartViewIdx(EFIndex{row, column});
    placeCursor(row, column, emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::moveYIndex(int y_dir, bool emitIndexChanged)
{
    const int row = cursor.row + y_dir;
    if (!valid(row, cursor.column))
        return false;
    calcStartViewIdx(EFIndex{row, cursor.column});
    placeCursor(row, cursor.column, emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::moveXPage(int x_dir, bool emitIndexChanged)
{
    ensurePageSize();
    if (pageCols >= cols)
        return false;
    const int column = viewStart.column + x_dir * pageCols;
    if (viewStart.row < 0 || viewStart.row >= rows || column < 0 || column >= cols)
        return false;
    viewStart.column = column;
    placeCursor(qBound(0, cursor.row, rows - 1), qBound(0, cursor.column + x_dir * pageCols, cols - 1),
                emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::moveYPage(int y_dir, bool emitIndexChanged)
{
    ensurePageSize();
    if (pageRows >= rows)
        return false;
    const int row = viewStart.row + y_dir * pageRows;
    if (row < 0 || row >= rows || viewStart.column < 0 || viewStart.column >= cols)
        return false;
    viewStart.row = row;
    placeCursor(qBound(0, cursor.row + y_dir * pageRows, rows - 1), qBound(0, cursor.column, cols - 1),
                emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::pageStart(bool emitIndexChanged)
{
    const EFIndex before = viewStart;
    calcStartViewIdx(EFIndex{0, 0});
    placeCursor(qBound(0, cursor.row + viewStart.row - before.row, qMax(0, rows - 1)),
                qBound(0, cursor.column + viewStart.column - before.column, qMax(0, cols - 1)), emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::pageEnd(bool emitIndexChanged)
{
    const EFIndex before = viewStart;
    calcStartViewIdx(EFIndex{rows - 1, cols - 1});
    placeCursor(qBound(0, cursor.row + viewStart.row - before.row, qMax(0, rows - 1)),
                qBound(0, cursor.column + viewStart.column - before.column, qMax(0, cols - 1)), emitIndexChanged);
    requestRepaint();
    return true;
}

bool KMForm::hasFocus() const
{
    return QGraphicsItem::hasFocus();
}

void KMForm::setFocus()
{
    QGraphicsItem::setFocus(Qt::OtherFocusReason);
    requestRepaint();
}

void KMForm::resetTable()
{
    viewStart = EFIndex{0, 0};
    placeCursor(0, 0, true);
    requestRepaint();
}

void KMForm::setCursorPos(int row, int col)
{
    if (!valid(row, col))
        return;
    calcStartViewIdx(EFIndex{row, col});
    placeCursor(row, col, true);
    requestRepaint();
}

void KMForm::delaySetCurIdx()
{
    viewStart = EFIndex{0, 0};
    placeCursor(0, 0, true);
}

void KMForm::slot_sendIndexChanged()
{
    emit indexChanged();
}

void KMForm::slot_curIndexFlash()
{
    flash = flash ? 0 : 1;
    update();
}

void KMForm::drawText(const QString &txt)
{
    overlay += txt + QLatin1Char('\n');
}

void KMForm::setPatInfo(int width, int height)
{
    cols = width;
    rows = height;
    bytesPerRow = width / 2;
}

int KMForm::setFileName(const QString &fileName)
{
    // Pattern files live in the knitting folders or on the storage card.
    if (!kmIsKnittingPath(fileName))
        return -1;
    patFile = fileName;
    return 0;
}

int KMForm::closePat()
{
    if (readerThread)
        readerThread->clearBlocks();
    pageImage.reset();
    rows = cols = bytesPerRow = 0;
    placeCursor(0, 0, true);
    return 0;
}

int KMForm::openPat(const QString &fileName)
{
    ensurePageSize();
    // Opened by the resolved name that was checked.
    const QString path = kmKnittingFilePath(fileName);
    if (path.isEmpty())
        return -1;
    // The reader goes on with this file, so it is opened only once.
    std::unique_ptr<QFile> file(new QFile(path));
    if (!file->open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file->read(4);
    if (head.size() < 4)
        return -2;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const int width = b[0] | b[1] << 8;
    const int height = b[2] | b[3] << 8;
    // A running read of the previous file ends before this one starts.
    if (readerThread)
        readerThread->stopReading();
    setPatInfo(width, height);
    pageImage.reset();
    paintedPage = -1;
    if (!readerThread)
        readerThread = new KMReadFileThread(this);
    const QRectF g = geometry();
    pixelSize = QSize(qRound(g.x() + g.width()) - qRound(g.x()), qRound(g.y() + g.height()) - qRound(g.y()));
    patFile = fileName;
    readerThread->startReading(std::move(file), pageRows);
    calcStartViewIdx(EFIndex{0, 0});
    viewStart = EFIndex{0, 0};
    placeCursor(0, 0, true);
    setFocus();
    return 0;
}

int KMForm::writePat(const EFIndex &idx, const QString &txt)
{
    if (!kmIsKnittingPath(patFile))
        return -1;
    QFile file(patFile);
    if (!file.open(QIODevice::ReadWrite))
        return -1;
    // A cell outside the pattern would land in another row or the header.
    if (!valid(idx.row, idx.column))
        return -2;
    const qint64 position = qint64(idx.row + 1) * bytesPerRow + idx.column / 2;
    char byte = 0;
    if (!file.seek(position) || !file.getChar(&byte))
        return -2;
    bool ok = false;
    const uint v = txt.toUInt(&ok, 16);
    if (!ok)
        return -3;
    uchar b = uchar(byte);
    if (idx.column % 2 == 0)
        b = uchar((b & 0x0f) | ((v << 4) & 0xff));
    else
        b = uchar((b & 0xf0) | (v & 0x0f));
    if (!file.seek(position) || !file.putChar(char(b)) || !file.flush())
        return -4;
    return 0;
}

EFHexKeypad *KMForm::keypad()
{
    EFHexKeypad *pad = EFHexKeypad::shared();
    if (!pad) {
        pad = new EFHexKeypad(getRuntimeView());
        EFHexKeypad::setShared(pad);
    }
    return pad;
}

int KMForm::showKeypad()
{
    if (!valid(cursor.row, cursor.column))
        return -1;
    EFHexKeypad *pad = keypad();
    pad->attach(this);
    typed.clear();
    editing = true;
    pad->show();
    return 0;
}

void KMForm::setCellText(const QString &text)
{
    typed = text;
    if (editing)
        requestRepaint();
}

void KMForm::setKeyPadResult(int result)
{
    padResult = result;
    if (result == 1) {
        const bool written = writePat(cursor, typed) == 0;
        editing = false;
        const int v = hexValue(typed);
        // The page shows what the file holds: a refused write changes nothing.
        if (written && v >= 0 && readerThread) {
            readerThread->setCell(cursor.row, cursor.column, QString::number(v, 16));
            if (pageImage) {
                buildCellImages();
                QPainter p(pageImage.get());
                p.drawImage((cursor.column - viewStart.column) * cellWidth(),
                            pageImage->height() - (cursor.row - viewStart.row + 1) * cellHeight(), cellImages.at(v));
            }
        }
        typed.clear();
        requestRepaint();
    } else if (result == 0) {
        cancelEdit();
    }
}

void KMForm::cancelEdit()
{
    typed.clear();
    editing = false;
    requestRepaint();
}

void KMForm::setDisplay(bool on)
{
    shown = on;
    EFHexKeypad *pad = EFHexKeypad::shared();
    if (!on && pad && pad->isVisible()) {
        setKeyPadResult(0);
        pad->reject();
    }
}

QRectF KMForm::cursorCellSceneRect() const
{
    const QRectF g = geometry();
    const qreal x = g.x() + (cursor.column - viewStart.column) * cellWidth();
    const qreal y = qRound(g.y() + g.height()) - (cursor.row - viewStart.row + 1) * cellHeight();
    return QRectF(scenePos() + QPointF(x, y), QSizeF(cellWidth(), cellHeight()));
}

void KMForm::buildCellImages()
{
    if (!cellImagesStale && cellImages.size() == 32)
        return;
    cellImages.clear();
    const QSize size = ItemPicture::bounded(cellWidth(), cellHeight());
    for (int pass = 0; pass < 2; ++pass) {
        for (int v = 0; v < 16; ++v) {
            const CellColours &c = cellColours(v);
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(pass ? inverted(c.background) : c.background);
            QPainter p(&image);
            p.setPen(pass ? inverted(c.text) : c.text);
            p.setFont(font());
            p.drawText(image.rect(), Qt::AlignCenter, QString::number(v, 16).toUpper());
            cellImages << image;
        }
    }
    cellImagesStale = false;
}

void KMForm::renderPage(const QByteArray &block)
{
    buildCellImages();
    if (!pageImage)
        pageImage.reset(new QImage(ItemPicture::bounded(pixelSize.expandedTo(QSize(1, 1))), QImage::Format_ARGB32_Premultiplied));
    pageImage->fill(Qt::transparent);
    ++renders;
    QPainter p(pageImage.get());
    const int n = qMin(pageRows, rows - viewStart.row);
    const int m = qMin(pageCols, cols - viewStart.column);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < m; ++c) {
            const qint64 index = qint64(r) * cols + viewStart.column + c;
            if (index >= block.size())
                return;
            const int v = hexValue(QString(QLatin1Char(block.at(int(index)))));
            if (v >= 0)
                p.drawImage(c * cellWidth(), pageImage->height() - (r + 1) * cellHeight(), cellImages.at(v));
        }
    }
}

void KMForm::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF g = geometry();
    if (!transparent) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRect(g);
    }
    const QRect pixels(QPoint(qRound(g.x()), qRound(g.y())),
                       QPoint(qRound(g.x() + g.width()) - 1, qRound(g.y() + g.height()) - 1));
    ensurePageSize();
    if (cols > 0 && rows > 0 && readerThread) {
        const int pagesAcross = (cols + pageCols - 1) / pageCols;
        const int page = pagesAcross * (viewStart.row / pageRows) + viewStart.column / pageCols;
        // A block still being read may complete later: until it renders,
        // every paint looks again.
        if (!pageImage || page != paintedPage) {
            const QByteArray block = readerThread->block(viewStart.row);
            if (block.isEmpty()) {
                pageImage.reset();
                paintedPage = -1;
            } else {
                paintedPage = page;
                renderPage(block);
            }
        }
    }
    if (pageImage)
        painter->drawImage(pixels, *pageImage);
    if (!overlay.isEmpty())
        painter->drawText(pixels, Qt::AlignLeft | Qt::AlignTop, overlay);
    if (valid(cursor.row, cursor.column) && cursor.row >= viewStart.row && cursor.row < viewStart.row + pageRows
        && cursor.column >= viewStart.column && cursor.column < viewStart.column + pageCols) {
        const QString text = editing && !typed.isEmpty()
                                 ? typed
                                 : (readerThread ? readerThread->cellText(cursor.row, cursor.column) : QString());
        const int v = hexValue(text);
        if (v >= 0) {
            buildCellImages();
            painter->drawImage(pixels.left() + (cursor.column - viewStart.column) * cellWidth(),
                               qRound(g.y() + g.height()) - (cursor.row - viewStart.row + 1) * cellHeight(),
                               cellImages.at(flash == 1 ? v + 16 : v));
        }
    }
    if (hasFocus() && !flashTimer.isActive()) {
        flash = 1;
        flashTimer.start();
    }
}

void KMForm::focusInEvent(QFocusEvent *) {}

void KMForm::focusOutEvent(QFocusEvent *) {}

void KMForm::keyPressEvent(QKeyEvent *event)
{
    // The scene hands keys to the focus item only.
    bool moved = false;
    switch (event->key()) {
    case Qt::Key_Left: moved = moveXIndex(-1, false); break;
    case Qt::Key_Right: moved = moveXIndex(1, false); break;
    case Qt::Key_Up: moved = moveYIndex(1, false); break;
    case Qt::Key_Down: moved = moveYIndex(-1, false); break;
    case Qt::Key_PageUp: moved = moveYPage(1, false); break;
    case Qt::Key_PageDown: moved = moveYPage(-1, false); break;
    default: break;
    }
    if (moved) {
        indexChangedPending = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void KMForm::keyReleaseEvent(QKeyEvent *event)
{
    if (indexChangedPending) {
        indexTimer.start(100);
        indexChangedPending = false;
    }
    event->accept();
}

void KMForm::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!hasFocus())
        return;
    if (!operatorAllowed()) {
        event->ignore();
        return;
    }
    ensurePageSize();
    const QRectF g = geometry();
    EFIndex cell{-1, -1};
    const QPointF at = event->pos();
    if (g.contains(at)) {
        const int rowOffset = int((g.bottom() - at.y()) / cellHeight());
        const int columnOffset = int((at.x() - g.left()) / cellWidth());
        if (rowOffset >= 0 && rowOffset < pageRows && columnOffset >= 0 && columnOffset < pageCols
            && valid(viewStart.row + rowOffset, viewStart.column + columnOffset))
            cell = EFIndex{viewStart.row + rowOffset, viewStart.column + columnOffset};
    }
    if (cell.row == cursor.row && cell.column == cursor.column && cell.row >= 0 && !firstPressAfterFocusIn) {
        if (mode == Editable)
            showKeypad();
        return;
    }
    firstPressAfterFocusIn = false;
    if (cell.row >= 0) {
        placeCursor(cell.row, cell.column, true);
        requestRepaint();
    }
}
