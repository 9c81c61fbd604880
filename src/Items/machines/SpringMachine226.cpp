#include "SpringMachine226.h"

#include "KeypadSeam.h"
#include "My_Dialog.h"
#include "UserTables.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace {

QStringList &scriptNames()
{
    static QStringList names;
    return names;
}

} // namespace

SpringMachine226::SpringMachine226(QGraphicsItem *parent, bool flag)
    : AbstractItem(parent)
    , m_data(new Sm226Data(this))
    , m_flag(flag)
{
    const int n = scriptNames().size();
    m_nameAtScript = n == 0 ? QStringLiteral("wirebend226") : QStringLiteral("wirebend226%1").arg(n);
    scriptNames() << m_nameAtScript;
    connect(m_data, &Sm226Data::indexChanged, this, &SpringMachine226::indexChanged);
    QTimer::singleShot(20, this, &SpringMachine226::delaySetCurIdx);
}

SpringMachine226::~SpringMachine226() = default;

void SpringMachine226::setIsTransparent(bool on)
{
    m_transparent = on;
    update();
}

void SpringMachine226::setNameAtScript(const QString &name)
{
    scriptNames().removeAll(m_nameAtScript);
    m_nameAtScript = name;
    scriptNames() << name;
}

void SpringMachine226::setCellSize(const QSize &size)
{
    m_cellSize = size;
    update();
}

void SpringMachine226::setHeaderTxtColor(const QColor &c)
{
    m_headerTxt = c;
    update();
}

void SpringMachine226::setHeaderBkgColor(const QColor &c)
{
    m_headerBkg = c;
    update();
}

void SpringMachine226::setTableTxtColor(const QColor &c)
{
    m_tableTxt = c;
    update();
}

void SpringMachine226::setTableBkgColor(const QColor &c)
{
    m_tableBkg = c;
    update();
}

void SpringMachine226::setColumnWidth(const QVariantMap &m)
{
    m_columnWidth = m;
    update();
}

void SpringMachine226::setHeaderVisible(bool on)
{
    m_headerVisible = on;
    update();
}

int SpringMachine226::rowHeight() const
{
    return qMax(m_cellSize.height(), 12);
}

int SpringMachine226::columnWidthOf(int col) const
{
    const auto it = m_columnWidth.constFind(Sm226Data::columnName(col));
    return it == m_columnWidth.constEnd() ? 60 : it->toInt();
}

int SpringMachine226::pageRowCount() const
{
    const int h = rowHeight();
    const double height = boundingRect().height() - (m_headerVisible ? h : 0);
    return qMax(1, int(height / h));
}

int SpringMachine226::getPageCount() const
{
    const int per = pageRowCount();
    return m_data->rowCount() == 0 ? 0 : (m_data->rowCount() + per - 1) / per;
}

QString SpringMachine226::valueText(qint32 v)
{
    return QString::number(v / 100.0, 'g', 6);
}

void SpringMachine226::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF g = m_geometry;
    const int h = rowHeight();
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_transparent ? QBrush(Qt::NoBrush) : brush());
    painter->drawRect(g);
    painter->setFont(font());
    const QColor outline = pen().color();
    const auto drawCell = [&](const QRectF &r, const QColor &fill, const QColor &textColor, const QString &text) {
        painter->setPen(QPen(outline));
        painter->setBrush(fill);
        painter->drawRect(r);
        if (!text.isEmpty()) {
            painter->setPen(textColor);
            painter->drawText(r, Qt::AlignCenter, text);
        }
    };
    if (m_headerVisible) {
        double s = 0;
        for (int c = 0; c < Sm226Data::ColumnCount; ++c) {
            if (m_data->isHidden(c))
                continue;
            const int w = columnWidthOf(c);
            if (s + w > g.width() || h > g.height())
                break;
            drawCell(QRectF(g.left() + s, g.top(), w, h), m_headerBkg, m_headerTxt, Sm226Data::columnName(c));
            s += w;
        }
    }
    const bool focused = hasFocus();
    const int per = pageRowCount();
    for (int k = 0; k < per; ++k) {
        const int r = m_firstVisibleRow + k;
        const double y = g.top() + (m_headerVisible ? h : 0) + k * h;
        if (y + h - g.top() > g.height())
            break;
        double s = 0;
        for (int c = 0; c < Sm226Data::ColumnCount; ++c) {
            if (m_data->isHidden(c))
                continue;
            const int w = columnWidthOf(c);
            if (s + w > g.width())
                break;
            QColor fill = m_tableBkg, textColor = m_tableTxt;
            if (r == m_data->currentRow() && c == m_data->currentColumn()) {
                fill = focused ? QColor(Qt::white) : QColor(Qt::lightGray);
                textColor = focused ? QColor(Qt::green) : QColor(Qt::black);
            }
            QString text;
            const qint32 v = m_data->cellValue(r, c);
            if (r < m_data->rowCount() && v != -1)
                text = c == 0 ? QString::number(v) : valueText(v);
            drawCell(QRectF(g.left() + s, y, w, h), fill, textColor, text);
            s += w;
        }
    }
    painter->restore();
}

QPoint SpringMachine226::cellAt(const QPointF &p) const
{
    const QRectF g = m_geometry;
    if (!g.contains(p))
        return QPoint(-1, -1);
    const int h = rowHeight();
    const double x = p.x() - g.left();
    int column = -1;
    double s = 0;
    for (int c = 0; c < Sm226Data::ColumnCount; ++c) {
        if (m_data->isHidden(c))
            continue;
        const int w = columnWidthOf(c);
        if (x >= s && x <= s + w) {
            column = c;
            break;
        }
        s += w;
    }
    if (column < 0)
        return QPoint(-1, -1);
    const double y = p.y() - g.top() - (m_headerVisible ? h : 0);
    int k = 0;
    while (y > (k + 1) * h)
        ++k;
    return QPoint(column, m_firstVisibleRow + k);
}

// ---- cursor and pages ------------------------------------------------------

bool SpringMachine226::moveIndexUp()
{
    const int row = m_data->currentRow();
    if (row <= 0)
        return false;
    if (row == m_firstVisibleRow)
        --m_firstVisibleRow;
    m_data->setCurrentIndex(row - 1, m_data->currentColumn());
    update();
    return true;
}

bool SpringMachine226::moveIndexDown()
{
    const int target = m_data->currentRow() + 1;
    if (target >= m_data->rowCount() && !m_data->insertRows(target, 1))
        return false;
    if (target == m_firstVisibleRow + pageRowCount())
        ++m_firstVisibleRow;
    m_data->setCurrentIndex(target, m_data->currentColumn());
    update();
    return true;
}

bool SpringMachine226::moveIndexLeft()
{
    int from = m_data->currentColumn() - 1;
    if (m_data->currentColumn() < 2) {
        if (!moveIndexUp())
            return false;
        from = Sm226Data::ColumnCount - 1;
    }
    for (int c = from; c >= 1; --c) {
        if (!m_data->isHidden(c)) {
            m_data->setCurrentIndex(m_data->currentRow(), c);
            update();
            return true;
        }
    }
    return false;
}

bool SpringMachine226::moveIndexRight()
{
    for (int c = m_data->currentColumn() + 1; c < Sm226Data::ColumnCount; ++c) {
        if (!m_data->isHidden(c)) {
            m_data->setCurrentIndex(m_data->currentRow(), c);
            update();
            return true;
        }
    }
    const int column = m_data->currentColumn();
    if (!moveIndexDown())
        return false;
    for (int c = 1; c < Sm226Data::ColumnCount; ++c) {
        if (!m_data->isHidden(c)) {
            m_data->setCurrentIndex(m_data->currentRow(), c);
            update();
            return true;
        }
    }
    Q_UNUSED(column)
    return false;
}

bool SpringMachine226::nextPage()
{
    const int per = pageRowCount();
    if (m_firstVisibleRow + per >= m_data->rowCount())
        return false;
    m_firstVisibleRow += per;
    m_data->setCurrentIndex(qMin(m_data->currentRow() + per, m_data->rowCount() - 1), m_data->currentColumn());
    update();
    return true;
}

bool SpringMachine226::prePage()
{
    const int per = pageRowCount();
    int step = per;
    if (m_firstVisibleRow - per < 0) {
        step = m_firstVisibleRow;
        m_firstVisibleRow = 0;
    } else {
        m_firstVisibleRow -= per;
    }
    m_data->setCurrentIndex(m_data->currentRow() - step, m_data->currentColumn());
    update();
    return true;
}

void SpringMachine226::hideColumns(const QStringList &names)
{
    m_data->showAllColumns();
    for (const QString &n : names)
        m_data->hideColumn(n);
    update();
}

bool SpringMachine226::switchpage1()
{
    hideColumns({"U", "V", "W", "Yf", "D", "J", "L", "T"});
    return true;
}

bool SpringMachine226::switchpage2()
{
    hideColumns({"Y", "Z", "A", "B", "C", "P", "Q", "F"});
    return true;
}

bool SpringMachine226::switchpage3()
{
    hideColumns({"A", "B", "C", "P", "Q"});
    return true;
}

bool SpringMachine226::moveIndexToColumnByName(const QString &colName)
{
    for (int c = 0; c < Sm226Data::ColumnCount; ++c) {
        if (Sm226Data::columnName(c) != colName || m_data->isHidden(c))
            continue;
        if (c == 0)
            return false;
        m_data->setCurrentIndex(m_data->currentRow(), c);
        update();
        return true;
    }
    return false;
}

bool SpringMachine226::hideCol(const QString &name)
{
    m_data->hideColumn(name);
    update();
    return true;
}

bool SpringMachine226::showCol(const QString &name)
{
    m_data->showColumn(name);
    update();
    return true;
}

bool SpringMachine226::showAllCol()
{
    m_data->showAllColumns();
    update();
    return true;
}

void SpringMachine226::setCursorPos(int row, int col)
{
    m_data->setCurrentIndex(row == -1 ? m_data->currentRow() : row, col == -1 ? m_data->currentColumn() : col);
    update();
}

void SpringMachine226::delaySetCurIdx()
{
    m_data->setCurrentIndex(0, 2);
}

// ---- values ----------------------------------------------------------------

bool SpringMachine226::setValue(const QString &text)
{
    qint32 value = 0;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        value = text.toInt() * 100;
    } else {
        QString t = text + QStringLiteral("0000000");
        t.remove(QLatin1Char('.'));
        t.insert(dot + 2, QLatin1Char('.'));
        value = qint32(t.toFloat());
    }
    const bool stored = m_data->setCell(m_data->currentRow(), m_data->currentColumn(), value);
    update();
    return stored;
}

bool SpringMachine226::setValue(int row, int col, int value)
{
    m_data->setCell(row, col, value * 100);
    update();
    return true;
}

bool SpringMachine226::setValue(int row, int col, float value)
{
    m_data->setCell(row, col, qint32(value * 100));
    update();
    return true;
}

QVariant SpringMachine226::getCurrentIndexValue() const
{
    if (m_data->currentRow() < 0 || m_data->currentColumn() < 0)
        return QVariant();
    return int(m_data->cellValue(m_data->currentRow(), m_data->currentColumn()));
}

bool SpringMachine226::setCurrentIndexValue(float value)
{
    m_data->setCell(m_data->currentRow(), m_data->currentColumn(), qint32(value * 100));
    update();
    return true;
}

void SpringMachine226::clearCurrentIndexValue()
{
    m_data->clearCell(m_data->currentRow(), m_data->currentColumn());
    update();
}

// ---- rows and files --------------------------------------------------------

bool SpringMachine226::insertRow()
{
    const bool done = m_data->insertRows(qMax(0, m_data->currentRow()), 1);
    update();
    return done;
}

bool SpringMachine226::insertAfter()
{
    const bool done = m_data->insertRows(m_data->currentRow() + 1, 1);
    update();
    return done;
}

bool SpringMachine226::copyRow(int from, int to)
{
    if (from < 0 || from >= m_data->rowCount() || to < 0 || from == to)
        return false;
    const bool done = m_data->copyRowCells(from, to);
    update();
    return done;
}

bool SpringMachine226::delRow()
{
    const int row = m_data->currentRow();
    if (row >= 0 && row < m_data->rowCount())
        m_data->removeRow(row);
    m_data->renumber();
    if (row >= m_data->rowCount()) {
        if (row == m_firstVisibleRow)
            m_firstVisibleRow = qMax(0, m_firstVisibleRow - pageRowCount());
        m_data->setCurrentIndex(row - 1, m_data->currentColumn());
    }
    update();
    return true;
}

bool SpringMachine226::hasFocus() const
{
    return AbstractItem::hasFocus();
}

void SpringMachine226::setFocus()
{
    AbstractItem::setFocus(Qt::OtherFocusReason);
}

int SpringMachine226::save(int id)
{
    return m_data->save(id);
}

int SpringMachine226::remove(int id)
{
    const int result = m_data->remove(id);
    if (result == 2)
        resetTable();
    m_data->removeFileName(id);
    return result;
}

void SpringMachine226::open(int id)
{
    open(QString::number(id));
}

void SpringMachine226::open(const QString &number)
{
    m_data->open(number);
    update();
}

void SpringMachine226::resetTable()
{
    m_data->setCurrentIndex(0, 2);
    m_data->clearRows();
    update();
}

bool SpringMachine226::download()
{
    return m_data->splitDownloadChunks();
}

// ---- events ----------------------------------------------------------------

void SpringMachine226::focusInEvent(QFocusEvent *event)
{
    AbstractItem::focusInEvent(event);
    if (m_data->rowCount() == 0) {
        insertRow();
        m_data->setCurrentIndex(0, Sm226Data::ColumnCount < 3 ? Sm226Data::ColumnCount - 1 : 2);
    }
    update();
}

void SpringMachine226::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    update();
}

void SpringMachine226::keyPressEvent(QKeyEvent *event)
{
    bool done = false;
    switch (event->key()) {
    case Qt::Key_Left:
        done = moveIndexLeft();
        break;
    case Qt::Key_Up:
        done = moveIndexUp();
        break;
    case Qt::Key_Right:
        done = moveIndexRight();
        break;
    case Qt::Key_Down:
        done = moveIndexDown();
        break;
    case Qt::Key_PageUp:
        done = prePage();
        break;
    case Qt::Key_PageDown:
        done = nextPage();
        break;
    default:
        break;
    }
    event->setAccepted(done);
}

void SpringMachine226::keyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
}

void SpringMachine226::mousePressEvent(QGraphicsSceneMouseEvent *event)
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
    if (cell.x() < 0)
        return;
    if (cell.y() == m_data->currentRow() && cell.x() == m_data->currentColumn()) {
        if (m_editMode != NotEditable)
            openKeypad();
    } else if (cell.x() != 0) {
        m_data->setCurrentIndex(cell.y(), cell.x());
        update();
    }
}

void SpringMachine226::openKeypad()
{
    KeypadSeam *seam = KeypadSeam::current();
    QObject *pad = seam ? seam->instance(KeypadSeam::Numeric) : nullptr;
    if (!pad)
        return;
    seam->attachInputField(KeypadSeam::Numeric, this);
    seam->setMaxLength(KeypadSeam::Numeric, 10);
    const int row = m_data->currentRow(), col = m_data->currentColumn();
    seam->setHintText(QStringLiteral("(%1,%2)").arg(m_data->cellValue(row, 0)).arg(Sm226Data::columnName(col)));
    const qint32 v = m_data->cellValue(row, col);
    seam->setText(KeypadSeam::Numeric, v == -1 ? QStringLiteral("0") : valueText(v));
    seam->setNumberBase(10);
    if (auto *dialog = qobject_cast<My_Dialog *>(pad)) {
        dialog->setEnabled(true);
        connect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &SpringMachine226::keypadCode, Qt::UniqueConnection);
    }
    seam->showKeypad(KeypadSeam::Numeric);
}

void SpringMachine226::keypadCode(QDialog::DialogCode dc)
{
    if (auto *dialog = qobject_cast<My_Dialog *>(sender()))
        disconnect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &SpringMachine226::keypadCode);
    dealKeyPadDiaCode(dc);
}

void SpringMachine226::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    if (dc == QDialog::Accepted && setValue(text()))
        moveIndexRight();
}
