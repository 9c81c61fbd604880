/*
 * Shows alarms or an alarm log as a scrolling table with buttons, or as one line of running text,
 * and prints the rows to picture files. setModelId binds the model, whose signals lead to
 * repaints; buttons, keys and the mouse move m_currentRow and m_topRow or send signals to the
 * model. updateLayout places everything and makes the three pixmap layers, and paint draws the
 * rows over them. A layer is redrawn only when its dirty flag is set, so code that changes the
 * selection, the columns or the title must set that flag before update().
 */
#include "AlarmView.h"

#include "AlarmAdmin.h"
#include "AlarmButton.h"
#include "AlarmEvaluation.h"
#include "AlarmLogModel.h"
#include "AlarmModel.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "HelpSeam.h"
#include "ItemPicture.h"
#include "MonoPngWriter.h"
#include "ReadLogConnection.h"
#include "RuntimeGlobals.h"
#include "TagApi.h"
#include "UserTables.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneResizeEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleOptionHeader>
#include <QTextOption>
#include <QTimer>
#include <QtMath>

namespace {
// The position is the model's column number: column lists, widths and status bits all use it, so
// the order must not change. The macro only marks the texts for translation; tr translates them at
// run time.
const char *const HeaderKeys[] = {QT_TRANSLATE_NOOP("AlarmView", "Text"),   QT_TRANSLATE_NOOP("AlarmView", "Name"),
                                  QT_TRANSLATE_NOOP("AlarmView", "Number"), QT_TRANSLATE_NOOP("AlarmView", "Time"),
                                  QT_TRANSLATE_NOOP("AlarmView", "Date"),   QT_TRANSLATE_NOOP("AlarmView", "Status"),
                                  QT_TRANSLATE_NOOP("AlarmView", "GR"),     QT_TRANSLATE_NOOP("AlarmView", "PLC")};

QString tr(const char *text)
{
    return QCoreApplication::translate("AlarmView", text);
}

QString trText(const QString &text)
{
    return QCoreApplication::translate("AlarmView", text.toUtf8().constData());
}

// Reads the layout in which QDataStream writes a QList<int>: a big-endian count, then that many
// 32-bit numbers. Short or damaged input gives an empty list, never part of one.
QList<int> readIntList(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    quint32 n = 0;
    in >> n;
    // The bytes bound the count before the loop runs: two numbers take 12 bytes, which allow up to
    // 3, so a count of 2 passes and one of 1000 fails.
    if (in.status() != QDataStream::Ok || n > quint32(bytes.size() / 4))
        return {};
    QList<int> out;
    for (quint32 i = 0; i < n; ++i) {
        qint32 v = 0;
        in >> v;
        if (in.status() != QDataStream::Ok)
            return {};
        out << v;
    }
    return out;
}

// Space between a row's text and its cell's edges.
constexpr int CellMargin = 3;

// One header widget serves all views and is made at the first call. It lends its style sheet and
// style to renderHeaderLayer; the table's header is painted, not shown as a widget.
QHeaderView *sharedHeader()
{
    static QHeaderView *header = [] {
        auto *h = new QHeaderView(Qt::Horizontal);
        h->setObjectName(QStringLiteral("hHeader"));
        h->setStyleSheet(QStringLiteral(
            "QHeaderView#hHeader{background: transparent;}                       "
            "QHeaderView#hHeader:horizontal{qproperty-defaultSectionSize: 40;background: #E2E8F2;"
            "border-top-left-radius: 4px;border-top-right-radius: 4px;}                       "
            "QHeaderView#hHeader::section:horizontal{border: 1px solid #C6CDDC;background-color: #E2E8F2;"
            "color: #0C1A34;}                       QHeaderView#hHeader:horizontal:disabled{background:#f0f0f0}"));
        // Applies the style sheet now, since a widget that is not shown is not polished by itself.
        h->ensurePolished();
        return h;
    }();
    return header;
}

enum class Picture { Up, Down, PageUp, PageDown, Check, DoubleCheck, Help, Left, Right, First, Last, Refresh, Close };

// Small button pictures drawn once in code.
QIcon picture(Picture kind, int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(12, 26, 52), 2));
    p.setBrush(QColor(12, 26, 52));
    const qreal cx = w / 2.0, cy = h / 2.0;
    // Points along dx or dy, one of which is 0: the base lies 3 pixels behind the point given and
    // the tip 4 ahead. With dy -1 the base is at y + 3 and the tip at y - 4.
    auto triangle = [&](qreal x, qreal y, int dx, int dy) {
        QPolygonF t;
        if (dy != 0)
            t << QPointF(x - 6, y - 3 * dy) << QPointF(x + 6, y - 3 * dy) << QPointF(x, y + 4 * dy);
        else
            t << QPointF(x - 3 * dx, y - 6) << QPointF(x - 3 * dx, y + 6) << QPointF(x + 4 * dx, y);
        p.drawPolygon(t);
    };
    switch (kind) {
    case Picture::Up:
        triangle(cx, cy, 0, -1);
        break;
    case Picture::Down:
        triangle(cx, cy, 0, 1);
        break;
    case Picture::PageUp:
        triangle(cx, cy - 4, 0, -1);
        triangle(cx, cy + 4, 0, -1);
        break;
    case Picture::PageDown:
        triangle(cx, cy - 4, 0, 1);
        triangle(cx, cy + 4, 0, 1);
        break;
    case Picture::Left:
        triangle(cx, cy, -1, 0);
        break;
    case Picture::Right:
        triangle(cx, cy, 1, 0);
        break;
    case Picture::First:
        triangle(cx - 5, cy, -1, 0);
        triangle(cx + 5, cy, -1, 0);
        break;
    case Picture::Last:
        triangle(cx - 5, cy, 1, 0);
        triangle(cx + 5, cy, 1, 0);
        break;
    case Picture::Check:
    case Picture::DoubleCheck: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 128, 0), 3));
        const int n = kind == Picture::Check ? 1 : 2;
        for (int i = 0; i < n; ++i) {
            const qreal x = cx - 8 * (n - 1) + 14 * i;
            p.drawPolyline(QPolygonF() << QPointF(x - 7, cy) << QPointF(x - 2, cy + 6) << QPointF(x + 7, cy - 7));
        }
        break;
    }
    case Picture::Help: {
        QFont f = p.font();
        f.setPixelSize(h - 8);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Picture::Refresh:
        p.setBrush(Qt::NoBrush);
        // Angles count in sixteenths of a degree: from 30 degrees round to 330, leaving a gap at
        // the right for the arrow head.
        p.drawArc(QRectF(cx - 8, cy - 8, 16, 16), 30 * 16, 300 * 16);
        p.setBrush(QColor(12, 26, 52));
        p.drawPolygon(QPolygonF() << QPointF(cx + 8, cy - 8) << QPointF(cx + 9, cy - 1) << QPointF(cx + 2, cy - 3));
        break;
    case Picture::Close:
        p.setPen(QPen(QColor(12, 26, 52), 3));
        p.drawLine(QPointF(cx - 7, cy - 7), QPointF(cx + 7, cy + 7));
        p.drawLine(QPointF(cx + 7, cy - 7), QPointF(cx - 7, cy + 7));
        break;
    }
    return QIcon(pm);
}

AlarmView::NoticeHandler &noticeHandler()
{
    static AlarmView::NoticeHandler h;
    return h;
}
} // namespace

AlarmView::AlarmView(QGraphicsItem *parent) : GraphicsWidget(parent)
{
    if (getReleaseVersion() != 401)
        m_visibleColumns = {0, 1, 2, 3, 4, 5};
    for (const char *key : HeaderKeys) {
        m_headerKeys << QString::fromLatin1(key);
        m_headerTexts << tr(key);
    }
    setAcceptedMouseButtons(Qt::LeftButton);
    setFocusPolicy(Qt::StrongFocus);
    setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    m_rowHeight = computeRowHeight();

    // Each entry holds the address of a button member, which the loop below fills. A null slot is
    // connected elsewhere: the log buttons in setModelId, since they need a log model, and the
    // close button after the loop.
    struct Spec
    {
        AlarmButton **member;
        int width;
        Picture picture;
        void (AlarmView::*slot)();
    };
    const Spec specs[] = {
        {&moveUpButton, 32, Picture::Up, &AlarmView::slot_moveUp},
        {&moveDownButton, 32, Picture::Down, &AlarmView::slot_moveDown},
        {&pageUpButton, 32, Picture::PageUp, &AlarmView::slot_movwPageUp},
        {&pageDownButton, 32, Picture::PageDown, &AlarmView::slot_movwPageDown},
        {&ackButton, 64, Picture::Check, &AlarmView::slot_emitAckSgnl},
        {&ackAllButton, 64, Picture::DoubleCheck, &AlarmView::slot_emitAckAllSgnl},
        {&helpButton, 64, Picture::Help, &AlarmView::slot_disHelpInfo},
        {&scrollLeftButton, 32, Picture::Left, &AlarmView::slot_scrollLeft},
        {&scrollRightButton, 32, Picture::Right, &AlarmView::slot_scrollRight},
        {&previousButton, 64, Picture::First, nullptr},
        {&nextButton, 64, Picture::Last, nullptr},
        {&updateButton, 64, Picture::Refresh, nullptr},
        {&closeButton, 32, Picture::Close, nullptr},
    };
    for (const Spec &s : specs) {
        auto *b = new AlarmButton(s.width, 32, this);
        b->setIcon(picture(s.picture, s.width, 32));
        b->setIconSize(QSizeF(s.width, 32));
        *s.member = b;
        if (s.slot)
            connect(b, &AlarmButton::clicked, this, s.slot);
    }
    // Maps the bits of the button status to buttons; bits 1 and 2 belong to live alarms, 3 to 5 to
    // the log.
    m_optionalButtons = {{0, helpButton}, {1, ackButton},  {2, ackAllButton},
                         {3, updateButton}, {4, nextButton}, {5, previousButton}};
    previousButton->hide();
    nextButton->hide();
    updateButton->hide();
    closeButton->hide();
    closeButton->setFlag(QGraphicsItem::ItemIsFocusable, false);
    connect(closeButton, &AlarmButton::clicked, this, &AlarmView::close);

    QBitArray status(8, true);
    status.clearBit(6);
    status.clearBit(7);
    setColumnStatus(status);
    if (getReleaseVersion() != 401) {
        QByteArray widths;
        QDataStream out(&widths, QIODevice::WriteOnly);
        out << QList<int>{260, 75, 105, 110, 110, 80, 55, 50};
        setColumnWidths(widths);
    }
    QFont f = font();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Keeps the text about the same size in pixels whatever the resolution: 96 dpi gives 10
    // points, 120 dpi gives 8, both near 13 pixels.
    f.setPointSize(qMax(1, int(960 / dpi)));
    GraphicsWidget::setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    pal.setColor(QPalette::Window, QColor(230, 230, 230));
    setPalette(pal);
    sharedHeader();
    m_buttonStatus = QBitArray(6, true);
    m_tickerTimer = new QTimer(this);
    // m_durationTime counts tenths of a second: 5 becomes 500 ms.
    m_tickerTimer->setInterval(m_durationTime * 100);
    connect(m_tickerTimer, &QTimer::timeout, this, &AlarmView::slot_displayNextItem);
}

AlarmView::~AlarmView() = default;

AlarmButton *AlarmView::button(const QString &name) const
{
    const QHash<QString, AlarmButton *> all = {
        {QStringLiteral("moveUpButton"), moveUpButton},         {QStringLiteral("moveDownButton"), moveDownButton},
        {QStringLiteral("pageUpButton"), pageUpButton},         {QStringLiteral("pageDownButton"), pageDownButton},
        {QStringLiteral("ackButton"), ackButton},               {QStringLiteral("ackAllButton"), ackAllButton},
        {QStringLiteral("helpButton"), helpButton},             {QStringLiteral("scrollLeftButton"), scrollLeftButton},
        {QStringLiteral("scrollRightButton"), scrollRightButton}, {QStringLiteral("previousButton"), previousButton},
        {QStringLiteral("nextButton"), nextButton},             {QStringLiteral("updateButton"), updateButton},
        {QStringLiteral("closeButton"), closeButton}};
    return all.value(name, nullptr);
}

int AlarmView::computeRowHeight() const
{
    return int(QFontMetrics(font()).height() * 1.2 + 2);
}

void AlarmView::setNoticeHandler(const NoticeHandler &handler)
{
    noticeHandler() = handler;
}

void AlarmView::notice(const QString &text)
{
    const QString title = tr("Notice");
    if (noticeHandler()) {
        noticeHandler()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.exec();
}

// ---- Model binding and columns

void AlarmView::setModelId(int id)
{
    m_modelId = id;
    if (AlarmModel *m = AlarmAdmin::getAlarmModel(id)) {
        m_model = m;
        updateButton->hide();
        previousButton->hide();
        nextButton->hide();
        connect(m, &QAbstractItemModel::dataChanged, this, &AlarmView::slot_dataChanged);
        connect(m, &QAbstractItemModel::rowsInserted, this, &AlarmView::slot_rowsInserted);
        connect(m, &QAbstractItemModel::rowsRemoved, this, &AlarmView::slot_rowsRemoved);
        connect(this, &AlarmView::ackClicked, m, &AlarmModel::slot_ackClicked);
        connect(m, &AlarmModel::languageChange, this, &AlarmView::slot_languageChange);
        connect(m, &AlarmModel::completeUpdateAllData, this, &AlarmView::slot_updateAllData);
        return;
    }
    AlarmLogModel *log = AlarmAdmin::getAlarmLogModel(id);
    if (!log)
        return;
    ackButton->hide();
    ackAllButton->hide();
    // Without a database m_model stays as it was, while the buttons and signals are still
    // connected, so the log can report its state later.
    if (log->openLogDatabase() && ReadLogConnection::database().isValid())
        m_model = log;
    connect(updateButton, &AlarmButton::clicked, this, &AlarmView::slot_emitUpdateLogModelSgnl);
    connect(previousButton, &AlarmButton::clicked, this, &AlarmView::slot_emitPreviousSgnl);
    connect(nextButton, &AlarmButton::clicked, this, &AlarmView::slot_emitNextSgnl);
    connect(this, &AlarmView::updateLogModel, log, &AlarmLogModel::slot_updateModel);
    connect(this, &AlarmView::viewPrevious, log, &AlarmLogModel::slot_viewPrevios);
    connect(this, &AlarmView::viewNext, log, &AlarmLogModel::slot_viewNext);
    connect(log, &AlarmLogModel::enabledPreviousButton, this, &AlarmView::slot_enablePreviousButton);
    connect(log, &AlarmLogModel::enabledNextButton, this, &AlarmView::slot_enableNextButton);
    connect(log, &AlarmLogModel::enableUpdate, this, &AlarmView::slot_alarmlogUpdate);
    connect(log, &AlarmLogModel::completeUpdateAllData, this, &AlarmView::slot_updateAllData);
    connect(log, &AlarmLogModel::unreadableChanged, this, &AlarmView::slot_logUnreadable);
    // Fetches the state at binding time, because a signal sent before the connect above was
    // missed.
    m_logUnreadable = log->unreadable();
}

QString AlarmView::listNotice() const
{
    return m_logUnreadable ? tr("No historical data!") : QString();
}

void AlarmView::slot_logUnreadable(bool unreadable)
{
    m_logUnreadable = unreadable;
    update();
}

bool AlarmView::historyBound() const
{
    return m_model && m_model->property("alarmMode").toInt() == 5;
}

// m_visibleWidths runs parallel to m_visibleColumns, so its index is a place on the screen and not
// a column number: columns {0, 3} with widths {260, 75, 105, 110} give {260, 110}. Widths dragged
// with the mouse are lost here, as they live only in this list.
void AlarmView::rebuildVisibleWidths()
{
    m_visibleWidths.clear();
    // A column without a configured width is not drawn.
    for (int c : qAsConst(m_visibleColumns))
        m_visibleWidths << m_allWidths.value(c, 0);
}

// Widths and sequence may arrive in either order, as both setters rebuild the visible widths.
// Equal bytes return early, which keeps widths the user has dragged.
void AlarmView::setColumnWidths(const QByteArray &bytes)
{
    if (bytes == m_columnWidths)
        return;
    m_columnWidths = bytes;
    m_allWidths = readIntList(bytes);
    rebuildVisibleWidths();
    m_headerDirty = true;
}

void AlarmView::setColumnSequence(const QByteArray &bytes)
{
    if (bytes == m_columnSequence)
        return;
    m_columnSequence = bytes;
    m_visibleColumns = readIntList(bytes);
    rebuildVisibleWidths();
    m_headerDirty = true;
}

void AlarmView::setColumnStatus(const QBitArray &bits)
{
    // In this release widths follow from the header texts and font, so they are worked out again
    // even for the same bits.
    if (getReleaseVersion() == 401) {
        m_columnStatus = bits;
        computeWidthsFromTexts();
        return;
    }
    if (bits.size() != 8) {
        QBitArray b(8);
        for (int i = 0; i < 8 && i < bits.size(); ++i)
            b.setBit(i, bits.testBit(i));
        m_columnStatus = b;
        return;
    }
    // Passing the current bits, as setInitialized does, must not rebuild the list: that would undo
    // an order given by setColumnSequence.
    if (bits == m_columnStatus)
        return;
    m_columnStatus = bits;
    m_visibleColumns.clear();
    for (int i = 0; i < 8; ++i)
        if (bits.testBit(i))
            m_visibleColumns << i;
    rebuildVisibleWidths();
    m_headerDirty = true;
}

// Gives each column a multiple of the letter x or its header text plus 9 pixels, whichever is
// wider, and then lets the first column take the room left over. With x 7 pixels wide the first
// column starts at 210.
void AlarmView::computeWidthsFromTexts()
{
    const QFontMetrics fm(font());
    const int x = fm.horizontalAdvance(QLatin1Char('x'));
    static const int factors[] = {30, 3, 7, 9, 11, 3, 3, 4};
    m_allWidths.clear();
    for (int i = 0; i < 8; ++i)
        m_allWidths << qMax(factors[i] * x, fm.horizontalAdvance(m_headerTexts.value(i)) + 9);
    m_visibleColumns.clear();
    for (int i = 0; i < 8 && i < m_columnStatus.size(); ++i)
        if (m_columnStatus.testBit(i))
            m_visibleColumns << i;
    // right() - left() is one less than the width. With 600 there, a 32 pixel button and 250 for
    // the other visible columns, 317 stay; that replaces 210. With less room the table runs past
    // the edge and the scroll buttons reach the rest.
    int room = (m_frameRect.right() - m_frameRect.left()) - moveDownButton->width() - 1;
    for (int c : qAsConst(m_visibleColumns))
        if (c > 0)
            room -= m_allWidths.at(c);
    if (room > m_allWidths.at(0))
        m_allWidths[0] = room;
    rebuildVisibleWidths();
    m_headerDirty = true;
}

QString AlarmView::columnText(int i) const
{
    return m_headerTexts.size() == 8 ? m_headerTexts.at(i) : QString();
}

void AlarmView::setColumnText(int i, const QString &text)
{
    if (getReleaseVersion() != 401 || m_headerTexts.size() != 8)
        return;
    m_headerTexts[i] = text;
    m_headerDirty = true;
}

void AlarmView::setDurationTime(double tenths)
{
    m_durationTime = int(tenths);
    m_tickerTimer->setInterval(m_durationTime * 100);
}

void AlarmView::setFocusTxtColor(const QColor &c)
{
    // The text colour is read while the rows are painted, so a repaint is enough; the focus
    // background sits in the selection layer and needs its flag.
    m_focusTxtColor = c;
    update();
}

void AlarmView::setFocusBkgColor(const QColor &c)
{
    m_focusBkgColor = c;
    m_selectionDirty = true;
    update();
}

void AlarmView::setFocusTransparent(bool on)
{
    m_focusTransparent = on;
    m_selectionDirty = true;
    update();
}

// ---- Buttons and layout

void AlarmView::setShowButtons(bool on)
{
    // Sets only which group belongs to the model, log or live alarms. updateLayout ends in
    // setButtonStatus, which then hides the single buttons switched off there.
    m_showButtons = on;
    if (on) {
        helpButton->show();
        scrollLeftButton->show();
        scrollRightButton->show();
        const bool history = historyBound();
        updateButton->setVisible(history);
        previousButton->setVisible(history);
        nextButton->setVisible(history);
        ackButton->setVisible(!history);
        ackAllButton->setVisible(!history);
    } else {
        for (AlarmButton *b : {helpButton, updateButton, previousButton, nextButton, ackButton, ackAllButton,
                               scrollLeftButton, scrollRightButton})
            b->hide();
    }
    updateLayout();
    update();
}

void AlarmView::setButtonStatus(const QBitArray &bits)
{
    if (!m_showButtons)
        return;
    m_buttonStatus = bits;
    // Without a model the acknowledge group is the one that applies.
    const bool history = historyBound();
    // Bits of the group that does not apply are skipped, so they cannot bring its buttons back.
    // Six set bits show help, acknowledge and acknowledge all on a live view, and help, update,
    // next and previous on a log.
    for (int b = 0; b < bits.size(); ++b) {
        if (history && (b == 1 || b == 2))
            continue;
        if (!history && (b == 3 || b == 4 || b == 5))
            continue;
        if (AlarmButton *button = m_optionalButtons.value(b, nullptr))
            button->setVisible(bits.testBit(b));
    }
    packButtons();
}

// Switches between the table (on) and the one-line running text (off). Off hides the header and
// the buttons, but leaves the close button alone.
void AlarmView::setScrollHidden(bool on)
{
    m_scrollHidden = on;
    for (AlarmButton *b : {moveUpButton, moveDownButton, pageUpButton, pageDownButton})
        b->setVisible(on);
    m_headerHidden = !on;
    m_headerHeight = on ? 32 : 0;
    setShowButtons(on);
    updateLayout();
    update();
}

void AlarmView::setHeaderHidden(bool on)
{
    m_headerHidden = on;
    m_headerHeight = on ? 0 : 32;
}

void AlarmView::setInitialized(bool on)
{
    // Columns come first, then the layout, then the buttons. A titled window with automatic
    // display ends up hidden until autoDisplayCheck finds rows.
    m_initialized = on;
    setColumnStatus(m_columnStatus);
    updateLayout();
    setShowButtons(m_showButtons);
    if (m_titleHeight != 0 && m_autoDisplay)
        hide();
}

// Places everything from the contents rectangle. The buttons' positions are computed as centres,
// hence the halves of width and height. The order matters: the rectangles need the button sizes,
// the layers need the rectangles, and setButtonStatus comes last because packButtons moves buttons
// from the places set here.
void AlarmView::updateLayout()
{
    const QRectF cr = contentsRect();
    const QRect contents(QPoint(qRound(cr.left()), qRound(cr.top())),
                         QPoint(qRound(cr.left() + cr.width()) - 1, qRound(cr.top() + cr.height()) - 1));
    const QRect inset = contents.adjusted(m_frameMargin, m_frameMargin, -m_frameMargin, -m_frameMargin);
    // The running text needs one line and no layers, so it leaves before they are made.
    if (!m_scrollHidden) {
        setMinimumHeight(QFontMetrics(font()).lineSpacing() + m_frameMargin);
        m_tickerRect = inset;
        closeButton->setPos(m_tickerRect.right() - closeButton->width() / 2,
                            m_tickerRect.top() + 1 + closeButton->height() / 2);
        return;
    }
    m_frameRect = inset;
    const int left = m_frameRect.left(), top = m_frameRect.top();
    const int right = m_frameRect.right(), bottom = m_frameRect.bottom();
    const int w = pageUpButton->width(), h = pageUpButton->height();

    const int x = right - w / 2;
    const int yUp = top + m_titleHeight + m_headerHeight + 1 + h / 2;
    moveUpButton->setPos(x, yUp);
    pageUpButton->setPos(x, yUp + h);
    // With the bottom row of buttons shown, the lower pair moves up one button height: for 32
    // pixels the centre is 48 above the bottom, not 16.
    const int yb = m_showButtons ? bottom - 3 * h / 2 : bottom - h / 2;
    moveDownButton->setPos(x, yb);
    pageDownButton->setPos(x, yb - h);

    const int y = bottom - h / 2;
    // The right edge for the bottom group, clear of the scroll and arrow buttons. For right 600
    // and width 32 it is 534: acknowledge and next share centre 502, acknowledge all and previous
    // 438, update has 374. They can share places because a view shows one group or the other.
    const int slot = right - 2 * w - 2;
    scrollLeftButton->setPos(left + 1 + w / 2, y);
    scrollRightButton->setPos(right - 3 * w / 2, y);
    helpButton->setPos(left + w + 2 + helpButton->width() / 2, y);
    ackButton->setPos(slot - ackButton->width() / 2, y);
    ackAllButton->setPos(int(slot - 1.5 * ackAllButton->width()), y);
    const int nextX = slot - nextButton->width() / 2;
    const int previousX = int(slot - 1.5 * nextButton->width());
    const int updateX = slot - 2 * nextButton->width() - updateButton->width() / 2;
    nextButton->setPos(nextX, y);
    previousButton->setPos(previousX, y);
    updateButton->setPos(updateX, y);
    m_slotX = {nextX, previousX, updateX};
    closeButton->setPos(right - closeButton->width() / 2, top + 1 + closeButton->height() / 2);

    // In a low view the two page buttons would cover each other; both go and the single steps
    // stay.
    const bool overlap = pageUpButton->mapRectToParent(pageUpButton->boundingRect()).bottom()
        > pageDownButton->mapRectToParent(pageDownButton->boundingRect()).top();
    pageUpButton->setVisible(!overlap);
    pageDownButton->setVisible(!overlap);

    m_rowHeight = computeRowHeight();
    // The list ends left of the arrow buttons and above the bottom ones. Only whole rows count for
    // a page: 200 pixels at 21 each make 9.
    m_listRect = QRect(QPoint(left + 1, top + m_titleHeight + m_headerHeight + 1),
                       QPoint(right - w - 1, m_showButtons ? bottom - h - 1 : bottom - 1));
    m_rowsPerPage = m_rowHeight > 0 ? m_listRect.height() / m_rowHeight : 0;

    // New pixmaps hold undefined pixels, so all three must be flagged for drawing. A pixmap
    // without area is null, and the render methods skip it.
    m_titleLayer = QPixmap(ItemPicture::bounded(m_frameRect.width(), m_titleHeight));
    m_selectionLayer = QPixmap(ItemPicture::bounded(m_listRect.size()));
    m_headerLayer = QPixmap(ItemPicture::bounded(m_listRect.width(), m_headerHeight));
    m_titleDirty = m_selectionDirty = m_headerDirty = true;
    setButtonStatus(m_buttonStatus);
}

void AlarmView::packButtons()
{
    if (m_slotX.size() < 3)
        return;
    ackAllButton->setX(ackButton->isVisible() ? m_slotX.at(1) : m_slotX.at(0));
    // Visible buttons fill the places from the right: with next hidden, previous moves to the
    // first place and update to the second.
    int slot = 0;
    for (AlarmButton *b : {nextButton, previousButton, updateButton})
        if (b->isVisible())
            b->setX(m_slotX.at(slot++));
}

void AlarmView::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    GraphicsWidget::resizeEvent(event);
    updateLayout();
    m_titleDirty = m_selectionDirty = m_headerDirty = true;
    update();
}

// ---- Painting

void AlarmView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Computed again here since the font can change without a new layout.
    m_rowHeight = computeRowHeight();
    m_rowsPerPage = m_rowHeight > 0 ? (m_listRect.bottom() - m_listRect.top() + 1) / m_rowHeight : 0;
    painter->setFont(font());
    const QPalette pal = palette();
    if (!m_scrollHidden) {
        painter->save();
        painter->fillRect(m_tickerRect, pal.color(QPalette::Window));
        painter->drawRect(m_tickerRect);
        painter->setPen(pal.color(QPalette::WindowText));
        // drawRect puts its right and bottom lines one pixel outside the rectangle; the clip
        // includes them.
        painter->setClipRect(m_tickerRect.adjusted(0, 0, 1, 1));
        for (int i = 0; i < m_tickerTexts.size() && i < m_tickerRects.size(); ++i)
            painter->drawText(m_tickerRects.at(i), Qt::AlignLeft | Qt::AlignVCenter, m_tickerTexts.at(i));
        if (m_logUnreadable)
            painter->drawText(m_tickerRect, Qt::AlignCenter, listNotice());
        painter->restore();
        return;
    }
    painter->fillRect(m_frameRect, pal.color(QPalette::Button));
    painter->drawRect(m_frameRect);
    drawLayers(painter, m_currentRow - m_topRow);
    if (m_logUnreadable) {
        painter->save();
        painter->setPen(pal.color(QPalette::ButtonText));
        painter->drawText(m_listRect, Qt::AlignCenter, listNotice());
        painter->restore();
        return;
    }
    if (!m_model)
        return;
    QModelIndex idx = m_model->index(m_topRow, 0);
    int y = m_listRect.top();
    painter->save();
    painter->setClipRect(m_listRect);
    // Log texts are translated while drawing; live rows get theirs written into the model when the
    // language changes.
    const bool history = qobject_cast<AlarmLogModel *>(m_model) != nullptr;
    const QFontMetrics fm = painter->fontMetrics();
    while (idx.isValid()) {
        const int row = idx.row();
        const QColor rowColour = m_model->data(idx, Qt::BackgroundRole).value<QColor>();
        if (row == m_currentRow)
            painter->setPen(m_focusTransparent ? pal.color(QPalette::WindowText) : m_focusTxtColor);
        else
            painter->setPen(rowColour);
        int x = m_listRect.left();
        // Starts at the same column as renderHeaderLayer, so headings and cells scroll sideways
        // together.
        for (int c = m_firstColumn; c < m_visibleWidths.size() && c < m_visibleColumns.size(); ++c) {
            const int width = m_visibleWidths.at(c);
            // Off the cell's edges as the header's texts are, and clear of
            // the current row's frame.
            const QRect cell = QRect(x, y, width, m_rowHeight).adjusted(CellMargin, 0, -CellMargin, 0);
            QString text = m_model->data(m_model->index(row, m_visibleColumns.at(c))).toString();
            if (history)
                text = trText(text);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(text, Qt::ElideRight, qMax(0, cell.width())));
            x += width;
        }
        y += m_rowHeight;
        const QModelIndex next = m_model->index(row + 1, 0);
        // Stops when the next row would not fit whole and marks further rows in the strip left
        // over. In a list of 200 pixels with rows of 21, nine rows end at 189; a tenth would reach
        // past 200, so the mark goes from 189 down.
        if (y + m_rowHeight - 1 > m_listRect.bottom()) {
            if (next.isValid())
                painter->drawText(QRect(QPoint(m_listRect.left(), y), QPoint(m_listRect.right(), m_listRect.bottom() - 1)),
                                  Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("~~~~~"));
            break;
        }
        idx = next;
    }
    painter->restore();
}

// Draws the kept layers under the row texts. The offset, the current row's place on the page, is
// used only when the selection layer is drawn anew, so a change of m_currentRow - m_topRow without
// the dirty flag would leave the band on the old row.
void AlarmView::drawLayers(QPainter *painter, int offset)
{
    if (m_selectionDirty) {
        renderSelectionLayer(offset);
        m_selectionDirty = false;
    }
    if (!m_selectionLayer.isNull())
        painter->drawPixmap(m_listRect.topLeft(), m_selectionLayer);
    if (m_headerDirty) {
        renderHeaderLayer();
        m_headerDirty = false;
    }
    if (!m_headerLayer.isNull())
        painter->drawPixmap(QRect(m_frameRect.left() + 1, m_frameRect.top() + m_titleHeight + 1,
                                  m_listRect.right() - m_listRect.left() + 1, m_headerHeight),
                            m_headerLayer);
    if (m_titleDirty) {
        renderTitleLayer();
        m_titleDirty = false;
    }
    if (!m_titleLayer.isNull())
        painter->drawPixmap(QRect(m_frameRect.left() + 1, m_frameRect.top() + 1,
                                  m_frameRect.right() - m_frameRect.left(), m_titleHeight),
                            m_titleLayer);
}

void AlarmView::renderSelectionLayer(int offset)
{
    if (m_selectionLayer.isNull())
        return;
    m_selectionLayer.fill(palette().color(QPalette::Window));
    if (!m_model)
        return;
    const QRect band(QPoint(0, offset * m_rowHeight),
                     QPoint(m_listRect.right() - m_listRect.left() - 1, offset * m_rowHeight + m_rowHeight - 1));
    // An empty second cell in the first row means there is no alarm to mark, so the layer stays
    // plain.
    if (m_model->data(m_model->index(0, 1)).toString().isEmpty())
        return;
    QPainter p(&m_selectionLayer);
    if (!m_focusTransparent)
        p.fillRect(band, m_focusBkgColor);
    // The frame's colour shows the focus, which is why both focus events flag this layer.
    QPen pen(hasFocus() ? Qt::white : Qt::black, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.drawRect(band.adjusted(0, 0, -1, -1));
}

void AlarmView::renderHeaderLayer()
{
    if (m_headerLayer.isNull())
        return;
    m_headerLayer.fill(Qt::transparent);
    if (m_headerTexts.size() != 8)
        return;
    QHeaderView *header = sharedHeader();
    QPainter p(&m_headerLayer);
    p.setFont(font());
    int x = 2;
    for (int c = m_firstColumn; c < m_visibleWidths.size() && c < m_visibleColumns.size(); ++c) {
        const int width = m_visibleWidths.at(c);
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.orientation = Qt::Horizontal;
        opt.state = QStyle::State_Raised | QStyle::State_Horizontal;
        if (isEnabled())
            opt.state |= QStyle::State_Enabled;
        opt.rect = QRect(QPoint(x, 2), QPoint(x + width - 1, m_headerHeight - 1));
        opt.text = m_headerTexts.value(m_visibleColumns.at(c));
        opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        opt.fontMetrics = p.fontMetrics();
        header->style()->drawControl(QStyle::CE_Header, &opt, &p, header);
        x += width;
    }
}

void AlarmView::renderTitleLayer()
{
    if (m_titleLayer.isNull())
        return;
    m_titleLayer.fill(Qt::transparent);
    m_titleLayer.fill(QColor(49, 106, 197));
    // The band names what the window lists, clear of the close button.
    QPainter p(&m_titleLayer);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    const QRect text(8, 0, qMax(0, m_titleLayer.width() - 8 - closeButton->width() - 4), m_titleLayer.height());
    const QString title = historyBound() ? tr("Alarm Logs") : tr("Alarm");
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
}

bool AlarmView::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Starts from the untranslated keys, since a text already translated is no key for the
        // next language.
        for (int i = 0; i < m_headerKeys.size() && i < m_headerTexts.size(); ++i)
            m_headerTexts[i] = trText(m_headerKeys.at(i));
        setColumnStatus(m_columnStatus);
        renderHeaderLayer();
        m_titleDirty = true;
        if (auto *m = qobject_cast<AlarmModel *>(m_model)) {
            for (int row = 0; row < m->rowCount(); ++row) {
                // Column 8 holds the alarm's key: odd for discrete alarms, even for analog ones, 0
                // for none. Key 7 is discrete alarm 3, key 6 analog alarm 3. An alarm that is not
                // found keeps its old text.
                const int key = m->cellText(row, 8).toInt();
                if (key == 0)
                    continue;
                QString text, plc;
                if (key & 1) {
                    const DiscreteAlarm *d = getDiscreteAlarm((key - 1) / 2);
                    if (!d)
                        continue;
                    text = AlarmModel::alarmText(1, d->text);
                    plc = d->connectionName;
                } else {
                    const AnalogAlarm *a = getAnalogAlarm(key / 2);
                    if (!a)
                        continue;
                    text = AlarmModel::alarmText(0, a->text);
                    plc = a->connectionName;
                }
                if (m->columnCount() > 7 && !plc.isEmpty()) {
                    m->setData(m->index(row, 7), trText(plc), Qt::EditRole);
                    m->setData(m->index(row, 0), text, Qt::EditRole);
                }
            }
        }
        update();
    }
    return GraphicsWidget::event(event);
}

void AlarmView::changeEvent(QEvent *event)
{
    GraphicsWidget::changeEvent(event);
}

void AlarmView::focusInEvent(QFocusEvent *event)
{
    GraphicsWidget::focusInEvent(event);
    m_selectionDirty = true;
    update();
}

void AlarmView::focusOutEvent(QFocusEvent *event)
{
    GraphicsWidget::focusOutEvent(event);
    m_selectionDirty = true;
    update();
}

void AlarmView::slot_languageChange(int row, int col, QString txt)
{
    if (m_model)
        m_model->setData(m_model->index(row, col), trText(txt), Qt::EditRole);
}

// ---- Scrolling line

void AlarmView::slot_updateAllData(int row)
{
    if (m_scrollHidden || !m_model)
        return;
    // Rebuilds the texts that wait to run, each made of the columns switched on, joined by commas.
    // prepend puts the last row first.
    m_tickerSource.clear();
    const int columns = m_model->columnCount();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList parts;
        for (int c = 0; c < columns && c < m_columnStatus.size(); ++c)
            if (m_columnStatus.testBit(c))
                parts << m_model->data(m_model->index(r, c)).toString();
        m_tickerSource.prepend(parts.join(QLatin1Char(',')));
    }
    // Texts gone from the model leave the line at once, except for row -2, where they run out on
    // their own. The loop goes backwards because each removal shifts what follows; both lists
    // shrink together, as an index must mean the same text in each.
    if (row != -2) {
        for (int i = m_tickerTexts.size() - 1; i >= 0; --i) {
            if (!m_tickerSource.contains(m_tickerTexts.at(i))) {
                m_tickerTexts.removeAt(i);
                m_tickerRects.removeAt(i);
            }
        }
    }
    if (!m_tickerTimer->isActive() && !m_tickerTimerStarted && !m_tickerSource.isEmpty()) {
        m_tickerTimer->start();
        m_tickerTimerStarted = true;
        slot_displayNextItem();
    }
}

// One tick of the running line: moves the placed texts left by one space, drops those past the
// left edge and places new ones at the right. m_tickerTexts and m_tickerRects keep equal length
// and run from left to right.
void AlarmView::slot_displayNextItem()
{
    const QFontMetrics fm(font());
    if (m_tickerSource.isEmpty()) {
        m_tickerTexts.clear();
        m_tickerRects.clear();
        m_tickerRestart = true;
        update();
        return;
    }
    const int gap = fm.horizontalAdvance(QString(m_intervalDistance, QLatin1Char(' ')));
    auto place = [&](const QString &text, int left) {
        m_tickerTexts << text;
        m_tickerRects << QRect(left, m_tickerRect.top(), fm.horizontalAdvance(text), m_tickerRect.height());
    };
    if (m_tickerRestart) {
        m_tickerTexts.clear();
        m_tickerRects.clear();
        place(m_tickerSource.first(), m_tickerRect.right() + 1);
        m_tickerRestart = false;
    } else {
        const int space = fm.horizontalAdvance(QLatin1Char(' '));
        for (QRect &r : m_tickerRects)
            r.translate(-space, 0);
        // Only the front can have left, as the texts stand in order.
        while (!m_tickerRects.isEmpty() && m_tickerRects.first().right() < m_tickerRect.left()) {
            m_tickerRects.removeFirst();
            m_tickerTexts.removeFirst();
        }
        if (m_tickerRects.isEmpty()) {
            place(m_tickerSource.first(), m_tickerRect.right() - 2);
        } else if (m_tickerRects.last().right() + gap < m_tickerRect.right()) {
            // Continues after the text placed last. If it has left the source, indexOf gives -1
            // and the search starts at 0.
            const int start = m_tickerSource.indexOf(m_tickerTexts.last()) + 1;
            const int n = m_tickerSource.size();
            for (int step = 0; step < 2 * n; ++step) {
                // Walks to the end of the source and then once round from its start. For n 4 and
                // start 3 the indexes are 3, 0, 1, 2, 3, and step 5 ends it. Texts still on the
                // line are skipped, so none runs twice at once.
                const int i = step < n - start ? start + step : (step - (n - start)) % n;
                if (step >= n - start + n)
                    break;
                const QString &text = m_tickerSource.at(i);
                if (m_tickerTexts.contains(text))
                    continue;
                place(text, qMax(m_tickerRect.right() - 2, m_tickerRects.last().right() + gap + 1));
                if (m_tickerRects.last().right() + gap >= m_tickerRect.right())
                    break;
            }
        }
    }
    update();
}

// ---- Operation

bool AlarmView::rightsGranted() const
{
    // An id of -1 lets everyone through; another id asks hasAuthorization.
    return m_authorizationId == -1 || hasAuthorization(m_authorizationId, nullptr);
}

void AlarmView::slot_moveUp()
{
    if (!m_model || m_currentRow <= 0)
        return;
    // The page follows only when the current row leaves it at the top.
    if (m_currentRow == m_topRow)
        m_topRow = m_currentRow - 1;
    --m_currentRow;
    markSelectionDirty();
    update();
}

void AlarmView::slot_moveDown()
{
    if (!m_model)
        return;
    const int n = m_model->rowCount();
    // With 9 rows a page, top row 0 and 20 rows the last visible row is 8; moving down from it
    // makes the top 1 and the current row 9.
    m_lastVisibleRow = qMin(m_topRow + m_rowsPerPage - 1, n - 1);
    if (m_currentRow < n - 1) {
        if (m_currentRow == m_lastVisibleRow)
            ++m_topRow;
        ++m_currentRow;
        markSelectionDirty();
        update();
    }
}

void AlarmView::slot_movwPageUp()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    // The first press goes to the top of the page, the next one page back. From top 12 and row 15
    // with 9 rows a page: row 12, then top 3, then top 0, as no full page is left.
    if (m_currentRow == m_topRow)
        m_topRow = m_rowsPerPage < m_topRow ? m_topRow - m_rowsPerPage : 0;
    m_currentRow = m_topRow;
    markSelectionDirty();
    update();
}

void AlarmView::slot_movwPageDown()
{
    if (!m_model)
        return;
    const int n = m_model->rowCount();
    if (n == 0)
        return;
    // Mirrors page up: first to the last row of the page, then a page on. With 20 rows and 9 a
    // page, from row 0: row 8, then top 9 and row 17, then top 18 and row 19. If the page ends on
    // the last row, it stays.
    int e = m_topRow + m_rowsPerPage - 1;
    if (e >= n) {
        m_lastVisibleRow = n - 1;
        e = n - 1;
    } else if (e == m_currentRow && n != m_topRow + m_rowsPerPage) {
        m_topRow += m_rowsPerPage;
        e = qMin(e + m_rowsPerPage, n - 1);
        m_lastVisibleRow = e;
    }
    m_currentRow = e;
    markSelectionDirty();
    update();
}

void AlarmView::slot_scrollLeft()
{
    if (m_firstColumn > 0) {
        --m_firstColumn;
        m_headerDirty = true;
        update();
    }
}

void AlarmView::slot_scrollRight()
{
    if (m_firstColumn < m_visibleColumns.size() - 1) {
        ++m_firstColumn;
        m_headerDirty = true;
        update();
    }
}

void AlarmView::slot_emitAckSgnl()
{
    if (!rightsGranted())
        return;
    emit ackClicked(m_currentRow);
}

void AlarmView::slot_emitAckAllSgnl()
{
    if (!m_model || !rightsGranted())
        return;
    auto *m = qobject_cast<AlarmModel *>(m_model);
    if (!m) {
        for (int row = 0; row < m_model->rowCount(); ++row)
            emit ackClicked(row);
        return;
    }
    // Acknowledging may remove rows: take the alarms first, then
    // acknowledge each one that is still shown.
    QList<int> keys;
    // Rows whose column 9 holds 9 are left out. In the second loop findRowById gives -1 for a key
    // whose row is gone.
    for (int row = 0; row < m->rowCount(); ++row)
        if (m->cellText(row, 9) != QLatin1String("9"))
            keys << m->cellText(row, 8).toInt();
    for (int key : qAsConst(keys)) {
        const int row = m->findRowById(key);
        if (row != -1)
            emit ackClicked(row);
    }
}

void AlarmView::slot_disHelpInfo()
{
    if (!m_model || !rightsGranted())
        return;
    QString info;
    if (auto *m = qobject_cast<AlarmModel *>(m_model))
        info = m->infoText(m_currentRow);
    else if (auto *log = qobject_cast<AlarmLogModel *>(m_model))
        info = log->infoText(m_currentRow);
    if (HelpSeam *help = HelpSeam::current())
        help->showHelp(scene(), trText(info));
}

void AlarmView::slot_emitUpdateLogModelSgnl()
{
    if (!rightsGranted())
        return;
    emit updateLogModel();
    update();
}

void AlarmView::slot_emitPreviousSgnl()
{
    if (!rightsGranted())
        return;
    emit viewPrevious();
    update();
}

void AlarmView::slot_emitNextSgnl()
{
    if (!rightsGranted())
        return;
    emit viewNext();
    update();
}

void AlarmView::slot_enablePreviousButton(bool on)
{
    previousButton->setEnabled(on);
}

void AlarmView::slot_enableNextButton(bool on)
{
    nextButton->setEnabled(on);
}

void AlarmView::slot_alarmlogUpdate()
{
    // The selection layer may have been drawn while there were no rows and then has no band; the
    // first data calls for a new one. slot_dataChanged does the same.
    if (m_firstLogUpdate) {
        m_firstLogUpdate = false;
        markSelectionDirty();
    }
    update();
}

void AlarmView::autoDisplayCheck()
{
    // Only a window with a title and automatic display shows itself. slot_rowsRemoved hides it
    // again when the last row goes.
    if (m_titleHeight != 0 && m_autoDisplay && m_model && m_model->rowCount() > 0 && !isVisible())
        show();
}

void AlarmView::slot_dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_firstDataChange) {
        m_firstDataChange = false;
        markSelectionDirty();
    }
    auto onPage = [&](int row) { return row >= m_topRow && row <= m_topRow + m_rowsPerPage; };
    if (onPage(topLeft.row()) || onPage(bottomRight.row()))
        update();
    autoDisplayCheck();
}

void AlarmView::slot_rowsInserted(const QModelIndex &, int start, int end)
{
    // slot_rowsRemoved sets 100 when the list runs empty, so the first insertion after that
    // reaches 101 and has the band drawn again; the next one falls back to 0.
    if (++m_wasEmpty == 101)
        markSelectionDirty();
    else
        m_wasEmpty = 0;
    // On a scrolled list the page and the current row move along: two new rows turn top 5 and row
    // 6 into 7 and 8. Their distance stays, so the band needs no redraw. At the top the page stays
    // and shows the new rows.
    if (m_topRow != 0) {
        m_topRow += end - start + 1;
        m_currentRow += end - start + 1;
    } else {
        update();
    }
    autoDisplayCheck();
}

void AlarmView::slot_rowsRemoved(const QModelIndex &, int start, int end)
{
    const int n = m_model ? m_model->rowCount() : 0;
    if (n == 0) {
        markSelectionDirty();
        m_wasEmpty = 100;
    }
    m_lastVisibleRow = m_topRow + m_rowsPerPage - 1;
    // When the current row is gone from the end, the page is set to end on the last row. With 9
    // rows a page, top 11 and row 19 of 20, removing the last gives top 10 and row 18. The qMax
    // calls catch lists shorter than a page and empty ones.
    if (m_lastVisibleRow >= n && m_currentRow >= n) {
        m_topRow = n - m_rowsPerPage;
        m_currentRow -= end - start + 1;
    }
    m_topRow = qMax(0, m_topRow);
    m_currentRow = qMax(0, m_currentRow);
    markSelectionDirty();
    update();
    if (m_titleHeight != 0 && m_autoDisplay && n == 0)
        hide();
}

void AlarmView::keyPressEvent(QKeyEvent *event)
{
    // Without rows the view uses no key: they travel on to the screen and
    // its window (Esc leaves full screen while the view has the focus).
    if (!m_model) {
        event->ignore();
        return;
    }
    const int n = m_model->rowCount();
    if (m_model->data(m_model->index(0, 0)).toString().isEmpty()) {
        event->ignore();
        return;
    }
    m_lastVisibleRow = qMin(m_topRow + m_rowsPerPage - 1, n - 1);
    const int type = getHMIDeviceType();
    // The acknowledge key depends on the device; -1 means it has none.
    const int ackKey = (type == 1 || type == 3) ? Qt::Key_NumLock : type == 2 ? Qt::Key_ScrollLock : -1;
    if (ackKey != -1 && event->key() == ackKey) {
        slot_emitAckSgnl();
    } else if (event->key() == Qt::Key_Up && m_currentRow > 0) {
        if (m_currentRow == m_topRow)
            m_topRow = m_currentRow - 1;
        --m_currentRow;
        markSelectionDirty();
    } else if (event->key() == Qt::Key_Down && m_currentRow < n - 1) {
        if (m_currentRow == m_lastVisibleRow) {
            ++m_lastVisibleRow;
            ++m_topRow;
        }
        ++m_currentRow;
        markSelectionDirty();
    } else {
        // Up on the first row and Down on the last end here too.
        event->ignore();
        return;
    }
    event->accept();
    update();
}

// Finds the visible button at a point in the view's coordinates. The press and release handlers
// use it to pass the mouse on to the buttons themselves.
AlarmButton *AlarmView::buttonUnder(const QPointF &pos) const
{
    for (QGraphicsItem *child : childItems()) {
        auto *b = dynamic_cast<AlarmButton *>(child);
        if (b && b->isVisible() && b->boundingRect().contains(b->mapFromParent(pos)))
            return b;
    }
    return nullptr;
}

void AlarmView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_model) {
        event->accept();
        return;
    }
    // The press must stay accepted: after an ignored one the scene does not send this item the
    // moves and the release, and a drag could not end here. Hence also the second accept after the
    // base class call.
    event->accept();
    if (AlarmButton *b = buttonUnder(event->pos())) {
        b->buttonPress();
        return;
    }
    const int y = int(event->pos().y());
    if (y < m_frameMargin + m_titleHeight) {
        m_draggingTitle = true;
        GraphicsWidget::mousePressEvent(event);
        event->accept();
        return;
    }
    if (y < m_frameMargin + m_titleHeight + m_headerHeight) {
        // s adds up to each column's right edge, with a grip of 20 pixels around it: widths 260
        // and 75 give 250 to 269 and 325 to 344.
        int s = 0;
        for (int c = m_firstColumn; c < m_visibleWidths.size(); ++c) {
            s += m_visibleWidths.at(c);
            const QRect handle(QPoint(s - 10, m_frameMargin + m_titleHeight),
                               QPoint(s + 9, m_frameMargin + m_titleHeight + m_headerHeight - 1));
            if (handle.contains(int(event->pos().x()), y)) {
                m_resizingColumn = true;
                m_resizeColumn = c;
                m_resizePressX = int(event->pos().x());
                setCursor(Qt::SplitHCursor);
                break;
            }
        }
        return;
    }
    if (m_rowHeight <= 0)
        return;
    // A press 48 pixels into the list with rows of 21 is row 2 of the page. The test below rejects
    // the strip under the last full row and places without a row.
    const int r = (y - m_frameMargin - m_titleHeight - m_headerHeight) / m_rowHeight;
    if (r < m_rowsPerPage && m_topRow + r < m_model->rowCount()) {
        m_currentRow = m_topRow + r;
        markSelectionDirty();
        update();
    }
}

void AlarmView::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_draggingTitle)
        GraphicsWidget::mouseMoveEvent(event);
}

void AlarmView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (AlarmButton *b = buttonUnder(event->pos())) {
        b->buttonRelease();
        return;
    }
    m_draggingTitle = false;
    if (m_resizingColumn) {
        m_resizingColumn = false;
        if (m_resizeColumn >= 0 && m_resizeColumn < m_visibleWidths.size()) {
            // The width changes on release, by the distance moved, and never goes below 20: a
            // column of 75 pressed at 330 and released at 300 gets 45, released at 260 it gets 20.
            int width = int(m_visibleWidths.at(m_resizeColumn) + (event->pos().x() - m_resizePressX));
            if (width <= 19)
                width = 20;
            m_visibleWidths[m_resizeColumn] = width;
        }
        m_headerDirty = true;
        setCursor(Qt::ArrowCursor);
        update();
        return;
    }
    GraphicsWidget::mouseReleaseEvent(event);
}

// ---- Printing

void AlarmView::print()
{
    // Looks the model up by id and not through m_model, which is not set to a log whose database
    // did not open.
    if (AlarmModel *m = AlarmAdmin::getAlarmModel(m_modelId))
        printAlarms(m);
    else if (AlarmLogModel *log = AlarmAdmin::getAlarmLogModel(m_modelId))
        printAlarmLog(log);
}

void AlarmView::printAlarms(AlarmModel *model)
{
    printRows(model, false);
}

void AlarmView::printAlarmLog(AlarmLogModel *model)
{
    printRows(model, true);
}

// Page 2 at 14:05:09 becomes alarm_2(14-05-09).png in the project directory; hyphens stand for the
// colons, which Windows does not allow in file names. The path of the last page is kept in
// m_printPath.
QString AlarmView::printFilePath(int page, bool history)
{
    const QString name = history ? QStringLiteral("/alarmLog_%1(%2).png") : QStringLiteral("/alarm_%1(%2).png");
    m_printPath = projectDirectory() + name.arg(page).arg(QTime::currentTime().toString(QStringLiteral("hh-mm-ss")));
    return m_printPath;
}

void AlarmView::printRows(QAbstractItemModel *model, bool history)
{
    const int rows = model->rowCount();
    if (rows == 0) {
        notice(history ? tr("There is no content to be printed!") : tr("There is no content to be printed"));
        return;
    }
    QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The margin is 2 cm, 0.787 inch: 75 pixels at 96 dpi.
    const int m = int(image.logicalDpiY() * 0.7874015748031495);
    const int right = image.width() - m - 1;
    const int top = int(1.5 * m);
    const int bottom = top + int(image.height() - 2.5 * m) - 1;
    // Seven columns share eight units, as the alarm text takes two.
    const int u = (right - m) / 8;
    // QFontInfo gives the family really found when this font is missing, so measuring and drawing
    // use the same one.
    const QString family = QFontInfo(QFont(QStringLiteral("simsun"))).family();
    const int L = QFontMetrics(QFont(family, 10)).height() + 2;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int points = qMax(1, int(960 / (screen ? screen->logicalDotsPerInchY() : 96.0)));
    QFont normal(family, points);
    normal.setWeight(50);
    QFont bold(family, points);
    bold.setWeight(75);
    static const int printed[] = {0, 1, 2, 3, 4, 5, 7};
    QTextOption wrap(Qt::AlignLeft | Qt::AlignBottom);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Printing starts at the current row, not at the top of the list.
    const int start = qBound(0, m_currentRow, rows);
    // Row heights first: they give the true page count.
    QList<int> heights;
    {
        const QFontMetrics fm(normal, &image);
        for (int r = start; r < rows; ++r) {
            const int textWidth = fm.horizontalAdvance(model->data(model->index(r, 0)).toString());
            // Divides by the text column's width and rounds up: 450 pixels in a column of 200 take
            // 3 lines.
            int n = textWidth / (2 * u) + (textWidth % (2 * u) ? 1 : 0);
            // An empty text still takes its line.
            n = qMax(1, n);
            heights << n * L;
        }
    }
    // Settles the page of every row before any drawing, since each footer needs the total. The
    // drawing loop takes its breaks from this list and does not measure again, so breaks and total
    // agree.
    QList<int> pageOfRow;
    {
        int page = 1;
        int y = top + L;
        for (int i = 0; i < heights.size(); ++i) {
            pageOfRow << page;
            y += heights.at(i);
            // The second condition keeps a break after the last row from adding an empty page.
            if (y + heights.at(i) > bottom && i + 1 < heights.size()) {
                ++page;
                y = top + L;
            }
        }
    }
    const int totalPages = pageOfRow.isEmpty() ? 1 : pageOfRow.last();

    QPainter p(&image);
    p.setPen(Qt::black);
    // Draws title, column heads, footer and lines of one page. It sets its fonts itself, because
    // begin() resets the painter for each page.
    auto decorate = [&](int page) {
        p.setFont(bold);
        int F = p.fontMetrics().height();
        const QString title = history ? tr("Alarm Logs") : tr("Alarm");
        p.drawText(QRect(QPoint(m, top - 2 * F), QPoint(m + p.fontMetrics().horizontalAdvance(title) - 1, top - F - 1)),
                   Qt::AlignLeft, title);
        p.setFont(normal);
        F = p.fontMetrics().height();
        p.drawLine(m, top - F, right, top - F);
        const QString sub = QStringLiteral("\\\\ ") + tr("Alarm");
        p.drawText(QRect(QPoint(m, top - F), QPoint(m + p.fontMetrics().horizontalAdvance(sub) - 1, top - 1)),
                   Qt::AlignLeft | (history ? Qt::AlignTop : Qt::AlignBottom), sub);
        int x = m;
        for (int c : printed) {
            const int w = c == 0 ? 2 * u : u;
            p.drawText(QRect(QPoint(x, top), QPoint(x + w - 1, top + L - 1)), Qt::AlignLeft | Qt::AlignBottom,
                       model->headerData(c, Qt::Horizontal).toString());
            x += w;
        }
        p.drawLine(m, top + L, right, top + L);
        const int fh = p.fontMetrics().height();
        p.drawText(QPoint(m, bottom + fh), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        const QString number = QStringLiteral("%1/%2").arg(page).arg(totalPages);
        p.drawText(QPoint(right - p.fontMetrics().horizontalAdvance(number) - 10, bottom + fh), number);
        p.drawLine(m, bottom, right, bottom);
    };
    // The painter must have ended on the image before this runs. A page that fails to save is
    // reported and the print goes on.
    auto save = [&](int page) {
        const QString path = printFilePath(page, history);
        if (!MonoPngWriter::save(image, path))
            notice(tr("The print could not be saved to %1").arg(path));
    };

    int page = 1;
    decorate(page);
    int y = top + L;
    int printedRows = 0;
    for (int i = 0; i < heights.size(); ++i) {
        if (pageOfRow.at(i) != page) {
            p.end();
            save(page);
            // Stops with the painter ended, so the save after the loop does not write this page a
            // second time.
            if (page == PrintedPages)
                break;
            image.fill(Qt::white);
            p.begin(&image);
            p.setPen(Qt::black);
            ++page;
            decorate(page);
            y = top + L;
        }
        const int r = start + i;
        const int h = heights.at(i);
        p.setFont(normal);
        p.drawText(QRectF(m, y, 2 * u, h), model->data(model->index(r, 0)).toString(), wrap);
        int x = m + 2 * u;
        for (int k = 1; k < 7; ++k) {
            p.drawText(QRect(QPoint(x, y), QPoint(x + u - 1, y + L - 1)), Qt::AlignLeft | Qt::AlignBottom,
                       model->data(model->index(r, printed[k])).toString());
            x += u;
        }
        y += h;
        ++printedRows;
        // No line is drawn where another row of this height would not fit above the footer line.
        if (y + h < bottom)
            p.drawLine(m, y, right, y);
    }
    if (p.isActive()) {
        p.end();
        save(page);
    }
    // heights covers the rows from the current one on, so rows before it do not count as left out:
    // of 60 rows with 45 printed, 15 are reported.
    const int leftOut = heights.size() - printedRows;
    if (leftOut > 0)
        notice(tr("%n alarm row(s) after page %1 were not printed.", nullptr, leftOut).arg(PrintedPages));
}
