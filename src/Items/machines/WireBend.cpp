#include "WireBend.h"

#include "CncFolder.h"
#include "KeypadSeam.h"
#include "My_Dialog.h"
#include "SettingsWriter.h"
#include "TagApi.h"
#include "TransferTag.h"
#include "UserTables.h"

#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegExpValidator>
#include <QSettings>

#include <cmath>

namespace {

QStringList &scriptNames()
{
    static QStringList names;
    return names;
}

QStringList &fileIdList()
{
    static QStringList list;
    return list;
}

QString nextDefaultName()
{
    const int n = scriptNames().size();
    return n == 0 ? QStringLiteral("wirebend11Aix") : QStringLiteral("wirebend11Aix%1").arg(n);
}

} // namespace

WireBend::WireBend(QGraphicsItem *parent)
    : AbstractItem(parent)
    , m_data(new WbData(this))
{
    connect(m_data, &WbData::indexChanged, this, &WireBend::slot_sendIndexChanged);
    connect(m_data, &WbData::valueChanged, this, qOverload<int, int>(&WireBend::valueChanged));
    QTimer::singleShot(20, this, &WireBend::delaySetCurIdx);
    m_nameAtScript = nextDefaultName();
    scriptNames() << m_nameAtScript;
    m_indexTimer.setSingleShot(true);
    m_indexTimer.setInterval(100);
    connect(&m_indexTimer, &QTimer::timeout, this, &WireBend::slot_sendIndexChanged);
    if (fileIdList().isEmpty())
        initFileIdList(false);
}

WireBend::~WireBend() = default;

// ---- properties -----------------------------------------------------------

void WireBend::setIsTransparent(bool on)
{
    m_transparent = on;
    update();
}

void WireBend::setNameAtScript(const QString &name)
{
    scriptNames().removeAll(m_nameAtScript);
    m_nameAtScript = name;
    scriptNames() << name;
}

void WireBend::setCellSize(const QSize &size)
{
    m_cellSize = size;
    update();
}

void WireBend::setHeaderTxtColor(const QColor &c)
{
    m_headerTxt = c;
    update();
}

void WireBend::setHeaderBkgColor(const QColor &c)
{
    m_headerBkg = c;
    update();
}

void WireBend::setTableTxtColor(const QColor &c)
{
    m_tableTxt = c;
    update();
}

void WireBend::setTableBkgColor(const QColor &c)
{
    m_tableBkg = c;
    update();
}

void WireBend::setColumnWidth(const QVariantMap &m)
{
    m_columnWidth = m;
    update();
}

void WireBend::setColumns(const QString &text)
{
    m_data->setColumns(text);
    update();
}

void WireBend::setHeaderVisible(bool on)
{
    m_headerVisible = on;
    update();
}

void WireBend::setHighlightCurrentLine(bool on)
{
    m_highlight = on;
    update();
}

void WireBend::setCurrentLineColor(const QColor &c)
{
    m_lineColor = c;
    update();
}

QVariantList WireBend::dataTransferTag() const
{
    QVariantList list;
    for (int id : m_transferIds)
        list << id;
    return list;
}

void WireBend::setDataTransferTag(const QVariantList &ids)
{
    m_transferIds.clear();
    for (const QVariant &v : ids) {
        const int id = v.toInt();
        if (id >= -1)
            m_transferIds << id;
    }
}

bool WireBend::currentColumnRange(double *min, double *max) const
{
    const WbColumn *c = m_data->currentColumnDef();
    if (!c)
        return false;
    if (min)
        *min = c->min;
    if (max)
        *max = c->max;
    return true;
}

int WireBend::currentColumnMaxLength() const
{
    const WbColumn *c = m_data->currentColumnDef();
    return c ? c->maxLength : 10;
}

int WireBend::currentColumnDecimals() const
{
    const WbColumn *c = m_data->currentColumnDef();
    return c ? c->decimals : 3;
}

// ---- geometry and drawing -------------------------------------------------

int WireBend::rowHeight() const
{
    return qMax(m_cellSize.height(), 12);
}

int WireBend::columnWidthOf(int col) const
{
    const QString name = m_data->columnName(col);
    const auto it = m_columnWidth.constFind(name);
    return it == m_columnWidth.constEnd() ? 60 : it->toInt();
}

int WireBend::pageRowCount()
{
    const int h = rowHeight();
    const double height = m_geometry.height() - (m_headerVisible ? h : 0);
    m_pageRowCount = qMax(1, int(height / h));
    return m_pageRowCount;
}

int WireBend::getPageCount()
{
    const int per = pageRowCount();
    return (m_data->rowCount() + per - 1) / per;
}

void WireBend::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF g = m_geometry;
    const int h = rowHeight();
    painter->save();
    if (!m_transparent) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRect(g);
    }
    const QColor outline = pen().color();
    painter->setFont(font());
    const int columns = m_data->columnCount();
    const auto drawCell = [&](const QRectF &r, const QColor &fill, const QColor &textColor, const QString &text) {
        painter->setPen(QPen(outline));
        painter->setBrush(fill);
        painter->drawRect(r);
        if (!text.isEmpty()) {
            painter->setPen(textColor);
            painter->drawText(r, Qt::AlignCenter, text);
        }
    };
    double top = g.top();
    if (m_headerVisible) {
        if (h <= g.height()) {
            double s = 0;
            for (int c = 0; c < columns; ++c) {
                if (m_data->isHidden(c))
                    continue;
                const int w = columnWidthOf(c);
                if (s + w > g.width())
                    break;
                drawCell(QRectF(g.left() + s, top, w, h), m_headerBkg, m_headerTxt, m_data->columnName(c));
                s += w;
            }
        }
        top += h;
    }
    const int per = pageRowCount();
    const int cursorRow = m_data->currentRow();
    if (cursorRow >= 0 && (cursorRow < m_startViewRow || cursorRow > m_startViewRow + per - 1))
        m_startViewRow = cursorRow;
    const bool focused = AbstractItem::hasFocus();
    for (int k = 0; k < per; ++k) {
        const int row = m_startViewRow + k;
        const double y = top + k * h;
        if (y + h - g.top() > g.height())
            break;
        double s = 0;
        for (int c = 0; c < columns; ++c) {
            if (m_data->isHidden(c))
                continue;
            const int w = columnWidthOf(c);
            if (s + w > g.width())
                break;
            QColor fill = (m_highlight && row == cursorRow) ? m_lineColor : m_tableBkg;
            QString text = m_data->cellText(row, c);
            if (row == cursorRow && c == m_data->currentColumn()) {
                fill = focused ? QColor(Qt::white) : QColor(192, 192, 192);
                if (!m_entryText.isEmpty())
                    text = m_entryText;
            }
            drawCell(QRectF(g.left() + s, y, w, h), fill, m_tableTxt, text);
            s += w;
        }
    }
    painter->restore();
}

QPoint WireBend::cellAt(const QPointF &p) const
{
    const QRectF g = m_geometry;
    if (p.x() < g.left() || p.y() < g.top() || p.x() >= g.right() || p.y() >= g.bottom())
        return QPoint(-1, -1);
    const int h = rowHeight();
    const double x = p.x() - g.left();
    double y = p.y() - g.top();
    if (m_headerVisible)
        y -= h;
    int column = m_data->columnCount();
    double right = 0;
    for (int c = 0; c < m_data->columnCount(); ++c) {
        if (m_data->isHidden(c))
            continue;
        right += columnWidthOf(c);
        if (right >= x) {
            column = c;
            break;
        }
    }
    int k = 0;
    if (y > h)
        k = int(std::ceil(y / h)) - 1;
    return QPoint(column, m_startViewRow + k);
}

// ---- cursor, pages, groups and rows ---------------------------------------

bool WireBend::moveCursor(int row, int col, bool emitSignal)
{
    if (!m_data->setCurrentIndex(row, col, emitSignal))
        return false;
    m_entryText.clear();
    update();
    return true;
}

bool WireBend::hasFocus() const
{
    return AbstractItem::hasFocus();
}

void WireBend::setFocus()
{
    AbstractItem::setFocus(Qt::OtherFocusReason);
}

void WireBend::valueChanged(int row, int col)
{
    m_changedRow = row;
    m_changedColumn = col;
    emit valueChanged();
}

void WireBend::slot_sendIndexChanged()
{
    emit indexChanged();
}

bool WireBend::setValue(int row, int col, const QVariant &value)
{
    m_data->setValue(row, col, value);
    update();
    return true;
}

bool WireBend::moveIndexUp(bool emitIndexChanged)
{
    const int row = m_data->currentRow();
    if (row <= 0)
        return false;
    if (row == m_startViewRow)
        --m_startViewRow;
    moveCursor(row - 1, m_data->currentColumn(), emitIndexChanged);
    update();
    return true;
}

bool WireBend::moveIndexDown(bool emitIndexChanged)
{
    const int next = m_data->currentRow() + 1;
    if (next >= m_data->rowCount()) {
        if (m_data->rowCount() >= m_maxrow)
            return false;
        m_data->insertRows(next, 1);
    }
    if (m_startViewRow + m_pageRowCount == next)
        ++m_startViewRow;
    moveCursor(next, m_data->currentColumn(), emitIndexChanged);
    update();
    return true;
}

bool WireBend::moveIndexLeft(bool emitIndexChanged)
{
    int target = m_data->currentColumn() - 1;
    if (m_data->currentColumn() <= 1) {
        if (!moveIndexUp(emitIndexChanged))
            return false;
        target = m_data->columnCount() - 1;
        if (target <= 0)
            return false;
    }
    while (target > 0 && m_data->isHidden(target))
        --target;
    if (target <= 0)
        return false;
    moveCursor(m_data->currentRow(), target, emitIndexChanged);
    update();
    return true;
}

int WireBend::lastVisibleColumn() const
{
    for (int c = m_data->columnCount() - 1; c >= 0; --c)
        if (!m_data->isHidden(c))
            return c;
    return -1;
}

bool WireBend::moveIndexRight(bool emitIndexChanged)
{
    int target = m_data->currentColumn() + 1;
    const int last = lastVisibleColumn();
    if (last < 0 || target > last) {
        if (!moveIndexDown(emitIndexChanged))
            return false;
        target = 1;
    }
    while (target < m_data->columnCount() && m_data->isHidden(target))
        ++target;
    if (target >= m_data->columnCount())
        return false;
    moveCursor(m_data->currentRow(), target, emitIndexChanged);
    update();
    return true;
}

bool WireBend::nextPage(bool emitIndexChanged)
{
    const int start = m_startViewRow + m_pageRowCount;
    if (start < 0 || start >= m_data->rowCount())
        return false;
    m_startViewRow = start;
    const int row = qMin(m_data->currentRow() + m_pageRowCount, m_data->rowCount() - 1);
    moveCursor(row, m_data->currentColumn(), emitIndexChanged);
    update();
    return true;
}

bool WireBend::prePage(bool emitIndexChanged)
{
    int step = m_pageRowCount;
    if (m_startViewRow - m_pageRowCount < 0) {
        step = m_startViewRow;
        m_startViewRow = 0;
    } else {
        m_startViewRow -= m_pageRowCount;
    }
    moveCursor(m_data->currentRow() - step, m_data->currentColumn(), emitIndexChanged);
    update();
    return true;
}

bool WireBend::moveIndexToColumnByName(const QString &colName)
{
    for (int c = 0; c < m_data->columnCount(); ++c) {
        if (m_data->columnName(c).compare(colName, Qt::CaseInsensitive) != 0 || m_data->isHidden(c))
            continue;
        if (c == 0)
            return false;
        moveCursor(m_data->currentRow(), c, true);
        update();
        return true;
    }
    return false;
}

void WireBend::setCursorPos(int row, int col)
{
    if (row == -1)
        row = m_data->currentRow();
    if (col == -1)
        col = m_data->currentColumn();
    if (m_data->isValidIndex(row, col) && (row < m_startViewRow || row >= m_startViewRow + m_pageRowCount))
        m_startViewRow = row;
    moveCursor(row, col, true);
    update();
}

void WireBend::hideColumns(const QStringList &names)
{
    m_data->showAllColumns();
    for (const QString &n : names)
        m_data->hideColumn(n);
    update();
}

bool WireBend::switchpage1()
{
    hideColumns({"U", "V", "W", "Yf", "D", "J", "L", "T"});
    return true;
}

bool WireBend::switchpage2()
{
    hideColumns({"Y", "Z", "A", "B", "C", "P", "Q", "F", "Yf"});
    return true;
}

bool WireBend::switchpage3()
{
    hideColumns({"A", "B", "C", "P", "Q"});
    return true;
}

bool WireBend::hideCol(const QString &name)
{
    m_data->hideColumn(name);
    update();
    return true;
}

bool WireBend::showCol(const QString &name)
{
    m_data->showColumn(name);
    update();
    return true;
}

bool WireBend::showAllCol()
{
    m_data->showAllColumns();
    update();
    return true;
}

bool WireBend::insertRow()
{
    if (m_data->rowCount() >= m_maxrow)
        return false;
    m_data->insertRows(m_data->currentRow(), 1);
    update();
    return true;
}

bool WireBend::insertAfter()
{
    if (m_data->rowCount() >= m_maxrow)
        return false;
    m_data->insertRows(m_data->currentRow() + 1, 1);
    update();
    return true;
}

bool WireBend::copyRow(int from, int to)
{
    if (from < 0 || from >= m_data->rowCount() || to < 0 || to >= m_maxrow || from == to)
        return false;
    const bool done = m_data->copyRow(from, to);
    update();
    return done;
}

bool WireBend::delRow()
{
    const int old = m_data->currentRow();
    m_data->removeRow(old);
    if (old >= m_data->rowCount()) {
        if (old == m_startViewRow)
            m_startViewRow = qMax(0, old - m_pageRowCount);
        moveCursor(old - 1, m_data->currentColumn(), true);
    }
    update();
    return true;
}

void WireBend::resetTable()
{
    moveCursor(0, 1, true);
    m_entryText.clear();
    m_data->clearRows();
    update();
}

void WireBend::delaySetCurIdx()
{
    m_data->setCurrentIndex(0, 1, true);
}

// ---- value entry -----------------------------------------------------------

QVariant WireBend::getCurrentIndexValue() const
{
    if (m_data->currentRow() < 0 || m_data->currentColumn() < 0)
        return QVariant();
    return m_data->value(m_data->currentRow(), m_data->currentColumn());
}

bool WireBend::setCurrentIndexValue(const QVariant &value)
{
    const bool done = m_data->setValue(m_data->currentRow(), m_data->currentColumn(), value);
    if (done)
        update();
    return done;
}

void WireBend::clearCurrentIndexValue()
{
    m_data->clearCell(m_data->currentRow(), m_data->currentColumn());
    update();
}

void WireBend::clearInput()
{
    m_entryText.clear();
}

bool WireBend::setValue(const QString &value)
{
    const WbColumn *c = m_data->currentColumnDef();
    if (!c)
        return false;
    QVariant v;
    if (c->type == WbColumn::String)
        v = value;
    else if (!value.contains(QLatin1Char('.')))
        v = std::trunc(value.toDouble());
    else
        v = value.toDouble();
    const bool done = m_data->setValue(m_data->currentRow(), m_data->currentColumn(), v);
    if (done)
        update();
    return done;
}

bool WireBend::commitEntry()
{
    m_inputValid = false;
    if (m_entryText.isEmpty())
        return false;
    bool ok = false;
    const double number = m_entryText.contains(QLatin1Char('.')) ? m_entryText.toDouble(&ok)
                                                                    : double(m_entryText.toLongLong(&ok));
    if (!ok)
        return false;
    const QVariant old = getCurrentIndexValue();
    if (!setCurrentIndexValue(number))
        return false;
    m_entryText.clear();
    m_lastEditRow = m_data->currentRow();
    m_lastEditCol = m_data->currentColumn();
    m_lastEditOldValue = old;
    m_inputValid = true;
    emit returnPressed();
    return true;
}

void WireBend::typeKey(QChar ch)
{
    if (m_editMode == NotEditable)
        return;
    const WbColumn *c = m_data->currentColumnDef();
    const int len = m_entryText.size();
    const int maxLen = c ? c->maxLength : 10;
    const int d = c ? c->decimals : 3;
    QString t = m_entryText;
    if (ch == QLatin1Char('.')) {
        if (d > 0 && !t.contains(QLatin1Char('.')) && len < maxLen)
            t += ch;
    } else if (ch == QLatin1Char('-')) {
        if (t.startsWith(QLatin1Char('-')))
            t.remove(0, 1);
        else if (len < maxLen)
            t.prepend(ch);
    } else if (len < maxLen) {
        if (d > 0 && !t.contains(QLatin1Char('.')) && maxLen - d == len + 1)
            t += QLatin1Char('.');
        t += ch;
    }
    if (t == m_entryText)
        return;
    if (c) {
        const double v = t.toDouble();
        if ((!t.contains(QLatin1Char('-')) && v > c->max) || (t.contains(QLatin1Char('-')) && v < c->min))
            return;
    }
    m_entryText = t;
    update();
}

void WireBend::keyPressEvent(QKeyEvent *event)
{
    m_keyEnterPressed = false;
    const int key = event->key();
    const auto moved = [&](bool ok) {
        if (ok) {
            m_indexChangePending = true;
            event->accept();
        } else {
            event->ignore();
        }
    };
    switch (key) {
    case Qt::Key_Escape:
        m_entryText.clear();
        update();
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        event->setAccepted(commitEntry());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_keyEnterPressed = true;
        commitEntry();
        event->ignore();
        return;
    case Qt::Key_Backspace:
        if (m_entryText.isEmpty()) {
            event->ignore();
        } else {
            m_entryText.chop(1);
            update();
            event->accept();
        }
        return;
    case Qt::Key_Left:
        commitEntry();
        moved(moveIndexLeft(false));
        return;
    case Qt::Key_Up:
        commitEntry();
        moved(moveIndexUp(false));
        return;
    case Qt::Key_Right:
        commitEntry();
        moved(moveIndexRight(false));
        return;
    case Qt::Key_Down:
        commitEntry();
        moved(moveIndexDown(false));
        return;
    case Qt::Key_PageUp:
        commitEntry();
        moved(prePage(false));
        return;
    case Qt::Key_PageDown:
        commitEntry();
        moved(nextPage(false));
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String("-") || text == QLatin1String("."))) {
        typeKey(text.at(0));
        event->accept();
        return;
    }
    event->ignore();
}

void WireBend::keyReleaseEvent(QKeyEvent *event)
{
    if (m_indexChangePending) {
        m_indexTimer.start();
        m_indexChangePending = false;
    }
    event->accept();
}

void WireBend::focusInEvent(QFocusEvent *event)
{
    AbstractItem::focusInEvent(event);
    if (m_data->rowCount() == 0) {
        insertRow();
        moveCursor(0, m_data->columnCount() == 1 ? 0 : 1, true);
    }
    update();
}

void WireBend::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    update();
}

void WireBend::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!hasFocus())
        return;
    if (m_firstPressAfterFocusIn) {
        m_firstPressAfterFocusIn = false;
        return;
    }
    if (m_authorizationId != -1 && !hasAuthorization(m_authorizationId)) {
        event->ignore();
        return;
    }
    const QPoint cell = cellAt(event->pos());
    const int row = cell.y(), col = cell.x();
    if (row != m_data->currentRow() || col != m_data->currentColumn()) {
        if (col == 0)
            return;
        commitEntry();
        moveCursor(row, col, true);
        return;
    }
    if (m_editMode == Editable && m_data->isValidIndex(row, col))
        openKeypad();
}

void WireBend::openKeypad()
{
    KeypadSeam *seam = KeypadSeam::current();
    const WbColumn *c = m_data->currentColumnDef();
    if (!seam || !c)
        return;
    const bool text = c->type == WbColumn::String;
    const KeypadSeam::Keypad kind = text ? KeypadSeam::Character : KeypadSeam::Numeric;
    QObject *pad = seam->instance(kind);
    if (!pad)
        return;
    seam->attachInputField(kind, this);
    const int row = m_data->currentRow(), col = m_data->currentColumn();
    if (text) {
        seam->setMaxLength(kind, int(c->max));
        // The keypad's line still holds what was typed for the last field;
        // the cell's own text goes there, for the first key to replace.
        seam->setText(kind, m_data->isValidIndex(row, col) ? m_data->cellText(row, col) : QString());
    } else {
        static const QRegExpValidator integer(QRegExp(QStringLiteral("[+-]?[0-9]+")));
        static const QRegExpValidator decimal(QRegExp(QStringLiteral("[+-]?[0-9]*\\.?[0-9]*")));
        if (c->type == WbColumn::Float)
            seam->setValidator(kind, &decimal);
        else if (c->type != WbColumn::None)
            seam->setValidator(kind, &integer);
        seam->setMaxLength(kind, c->maxLength);
        QString hint = QStringLiteral("Row:%1 Col:%2 ")
                           .arg(m_data->cellText(row, 0),
                                m_headerVisible ? m_data->columnName(col) : QString::number(col + 1));
        hint += QStringLiteral("Min:%1 Max:%2 ").arg(WbColumn::numberText(c->min), WbColumn::numberText(c->max));
        seam->setHintText(hint);
        seam->setText(kind, m_data->isValidIndex(row, col) ? m_data->cellText(row, col) : QStringLiteral("0"));
        seam->setNumberBase(10);
        seam->setDecimalPointEnabled(c->decimals > 0);
        m_inputValid = false;
        m_keyEnterPressed = false;
    }
    if (auto *dialog = qobject_cast<My_Dialog *>(pad))
        connect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &WireBend::keypadCode, Qt::UniqueConnection);
    seam->showKeypad(kind);
}

void WireBend::keypadCode(QDialog::DialogCode dc)
{
    if (auto *dialog = qobject_cast<My_Dialog *>(sender()))
        disconnect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &WireBend::keypadCode);
    dealKeyPadDiaCode(dc);
}

void WireBend::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    if (dc != QDialog::Accepted)
        return;
    const QVariant old = getCurrentIndexValue();
    if (!setValue(text()))
        return;
    m_lastEditRow = m_data->currentRow();
    m_lastEditCol = m_data->currentColumn();
    m_lastEditOldValue = old;
    m_inputValid = true;
    emit returnPressed();
}

// ---- files and program numbers --------------------------------------------

int WireBend::save(int id)
{
    if (!isFileIdValid(id))
        return -1;
    QString path;
    if (id >= 0)
        path = CncFolder::programPath(QString::number(id));
    else if (!m_data->currentFile().isEmpty())
        path = m_data->currentFile();
    else
        path = CncFolder::programPath(QString::number(CncFolder::nextFreeNumber()));
    if (!m_data->saveFile(path))
        return -1;
    for (int r = 0; r < m_data->rowCount(); ++r)
        if (!m_data->isRowEmpty(r))
            return 1;
    return 0;
}

int WireBend::remove(int id)
{
    int result = -1;
    if (isFileIdValid(id)) {
        const QString path = CncFolder::programPath(QString::number(id));
        QFile file(path);
        if (!file.exists())
            result = 0;
        else if (file.remove())
            result = path == m_data->currentFile() ? 2 : 1;
    }
    if (result == 2)
        resetTable();
    CncFolder::removeFileName(id);
    putLastFileId(id);
    return result;
}

void WireBend::open(int id)
{
    if (isFileIdValid(id))
        open(QString::number(id));
}

void WireBend::open(const QString &number)
{
    if (!CncFolder::isProgramName(number))
        return;
    m_data->loadFile(CncFolder::programPath(number));
    update();
}

QString WireBend::getWBFileName(int idx) const
{
    return CncFolder::fileName(idx);
}

void WireBend::setFileName(int idx, const QString &fileName)
{
    CncFolder::setFileName(idx, fileName);
}

void WireBend::removeFileName(int idx)
{
    CncFolder::removeFileName(idx);
}

void WireBend::writeFileIdList()
{
    QSettings ini(CncFolder::iniPath(), QSettings::IniFormat);
    SettingsWriter::change(ini, {{QStringLiteral("fileIdList"), fileIdList()}});
}

void WireBend::initFileIdList(bool clear)
{
    QStringList list;
    {
        QSettings ini(CncFolder::iniPath(), QSettings::IniFormat);
        list = ini.value(QStringLiteral("fileIdList")).toStringList();
    }
    if (clear || list.isEmpty()) {
        list.clear();
        QStringList files = QDir(CncFolder::path()).entryList(QStringList{QStringLiteral("*.wb")}, QDir::Files,
                                                              QDir::Name);
        for (QString f : files) {
            f.remove(QStringLiteral(".wb"));
            bool ok = false;
            const int n = f.toInt(&ok);
            if (ok && isFileIdValid(n))
                list << f;
        }
    }
    fileIdList() = list;
    writeFileIdList();
}

void WireBend::putLastFileId(int id)
{
    const QString text = QString::number(id);
    if (id < 0 || !fileIdList().contains(text))
        return;
    fileIdList().removeAll(text);
    fileIdList() << text;
    writeFileIdList();
}

int WireBend::fileIdListSize() const
{
    return fileIdList().size();
}

int WireBend::getFileId(int idx)
{
    QStringList &list = fileIdList();
    const auto entry = [&](int i) {
        bool ok = false;
        const int n = list.at(i).toInt(&ok);
        return ok ? n : -1;
    };
    if (idx < 0)
        return -1;
    if (idx < list.size())
        return entry(idx);
    if (idx >= m_fileIdCount)
        return -1;
    bool appended = false;
    qint64 scan = m_fileIdMin;
    const qint64 end = qint64(m_fileIdMin) + m_fileIdCount;
    while (list.size() < idx + 1) {
        const QString own = QString::number(qint64(m_fileIdMin) + idx);
        if (!list.contains(own)) {
            list << own;
            appended = true;
            continue;
        }
        while (scan < end && list.contains(QString::number(scan)))
            ++scan;
        if (scan >= end)
            break;
        list << QString::number(scan);
        appended = true;
    }
    if (appended)
        writeFileIdList();
    return idx < list.size() ? entry(idx) : -1;
}

bool WireBend::isContentEmpty(int id) const
{
    if (!isFileIdValid(id))
        return true;
    return m_data->isContentEmpty(CncFolder::programPath(QString::number(id)));
}

void WireBend::setFileIdRange(int min, int max)
{
    m_fileIdMin = qMin(min, max);
    m_fileIdMax = qMax(min, max);
    m_fileIdCount = m_fileIdMax - m_fileIdMin + 1;
    QStringList &list = fileIdList();
    const int before = list.size();
    for (int i = list.size() - 1; i >= 0; --i) {
        const int n = list.at(i).toInt();
        if (!isFileIdValid(n))
            list.removeAt(i);
    }
    if (list.size() != before)
        writeFileIdList();
}

int WireBend::findFileId(int id) const
{
    // Follows positions until a number is free; a number met twice ends
    // the walk there, so a cycle cannot recurse without end.
    QList<int> seen;
    int current = id;
    while (true) {
        const int p = fileIdList().indexOf(QString::number(current));
        if (p < 0 || seen.contains(current))
            return current;
        seen << current;
        current = p + m_fileIdMin;
    }
}

// ---- download --------------------------------------------------------------

bool WireBend::download()
{
    bool completed = true;
    const QList<WbRow> rows = m_data->compileProgram(&completed);
    if (!completed)
        return false;
    const QByteArray stream = m_data->downloadStream(rows);
    if (m_lineCountTagId != -1)
        setTagValue(m_lineCountTagId, rows.size(), false);
    bool result = false;
    int offset = 0;
    for (int id : qAsConst(m_transferIds)) {
        if (id <= 0)
            continue;
        // Read now: the tag service may not have known the tag when the
        // property was set.
        const TransferTag tag = TransferTag::of(id);
        result = tag.write(stream.mid(offset, tag.capacity()));
        offset += tag.capacity();
    }
    return result;
}
