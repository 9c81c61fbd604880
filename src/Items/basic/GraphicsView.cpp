#include "GraphicsView.h"

#include "ItemPicture.h"
#include "KoWmfPaint.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QCoreApplication>
#include <QGraphicsItemAnimation>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QTimeLine>
#include <QTimerEvent>
#include <QtDebug>

namespace {
// One press and one release zoom for all pictures; their time lines belong
// to the application so forgotten pairs still go at exit.
QGraphicsItemAnimation *pressAnimation = nullptr;
QGraphicsItemAnimation *releaseAnimation = nullptr;
// Every zoom made, forgotten pairs included.
QList<QPointer<QGraphicsItemAnimation>> zooms;

QGraphicsItemAnimation *makeZoom(qreal from, qreal to)
{
    auto *line = new QTimeLine(200, QCoreApplication::instance());
    line->setFrameRange(0, 100);
    auto *a = new QGraphicsItemAnimation(line);
    a->setTimeLine(line);
    a->setScaleAt(0, from, from);
    a->setScaleAt(1, to, to);
    zooms << a;
    return a;
}

// Zooms attached to a picture that goes are dropped with it; the next
// press makes new ones.
void detach(QGraphicsItem *item)
{
    for (const QPointer<QGraphicsItemAnimation> &a : QList<QPointer<QGraphicsItemAnimation>>(zooms)) {
        if (a && a->item() == item) {
            if (a == pressAnimation)
                pressAnimation = nullptr;
            if (a == releaseAnimation)
                releaseAnimation = nullptr;
            delete a->timeLine();
        }
    }
    zooms.removeAll(nullptr);
}
} // namespace

GraphicsView::GraphicsView(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    pressAnimation = nullptr;
    releaseAnimation = nullptr;
    connect(this, &GraphicsView::pressed, this, &GraphicsView::change);
    connect(this, &GraphicsView::released, this, &GraphicsView::change);
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

GraphicsView::~GraphicsView()
{
    // A running zoom must not reach a picture that is gone.
    detach(this);
}

void GraphicsView::setPixmapName(const QString &name)
{
    if (name == QLatin1String("logo.png") || name == QLatin1String("476f1944-dfc7-44d1-bf21-92fddd4a69ce-logo.png"))
        return;
    m_pixmapName = name;
    if (name.isEmpty()) {
        m_pixmap = QPixmap();
        return;
    }
    const int w = m_geometryWidth;
    const int h = m_geometryHeight;
    const QString path = QStringLiteral(":/images/") + name;
    if (!name.endsWith(QLatin1String(".wmf"))) {
        const QImage image(path);
        if (image.isNull() || (m_isKeepProportions && (image.width() == 0 || image.height() == 0))) {
            m_pixmap = QPixmap();
            return;
        }
        int sw = w, sh = h;
        if (m_isKeepProportions) {
            sw = qMin(h * image.width() / image.height(), w);
            sh = sw * image.height() / image.width();
        }
        const QSize scaled = ItemPicture::bounded(sw, sh);
        m_pixmap = QPixmap::fromImage(image.scaled(scaled.width(), scaled.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return;
    }
    QPixmap pm(ItemPicture::bounded(w, h));
    pm.fill(Qt::transparent);
    KoWmfPaint wmf;
    if (!wmf.load(path)) {
        qDebug().noquote() << "Loading wmf fail: " + name;
        return;
    }
    wmf.play(&pm, false);
    m_pixmap = pm;
}

void GraphicsView::setIsKeepProportions(bool on)
{
    m_isKeepProportions = on;
    prepareGeometryChange();
    update();
}

void GraphicsView::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!m_isTransparent) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush());
        painter->drawRect(m_geometry);
    }
    if (!m_pixmap.isNull())
        getWindowsStyle()->drawItemPixmap(painter, boundingRect().toRect(), Qt::AlignCenter, m_pixmap);
    if (option && (option->state & QStyle::State_HasFocus)) {
        QPen dotted(pen().color(), 0, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
    }
}

bool GraphicsView::press()
{
    if (m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr))
        return false;
    m_pressState = 2;
    if (m_animated)
        pressZoom();
    emit pressed();
    update();
    return true;
}

void GraphicsView::release()
{
    if (m_pressState == 2) {
        if (m_animated) {
            if (m_releaseTimer)
                killTimer(m_releaseTimer);
            m_releaseTimer = startTimer(100);
            releaseZoom();
        } else {
            m_pressState = 3;
            emit clicked();
            emit released();
        }
    }
    update();
}

void GraphicsView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_releaseTimer) {
        AbstractItem::timerEvent(event);
        return;
    }
    killTimer(m_releaseTimer);
    m_releaseTimer = 0;
    if (m_pressState == 2) {
        m_pressState = 3;
        emit clicked();
        emit released();
    }
}

void GraphicsView::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!press()) {
        event->ignore();
        return;
    }
    event->accept();
}

void GraphicsView::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    release();
}

void GraphicsView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        press();
}

void GraphicsView::keyReleaseEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        release();
}

void GraphicsView::focusOutEvent(QFocusEvent *event)
{
    AbstractItem::focusOutEvent(event);
    if (m_pressState == 2) {
        emit clicked();
        emit released();
        m_pressState = 3;
        if (m_animated)
            releaseZoom();
    }
}

void GraphicsView::pressZoom()
{
    if (releaseAnimation) {
        releaseAnimation->timeLine()->stop();
        if (releaseAnimation->item())
            releaseAnimation->setStep(1.0);
    }
    if (!transform().isIdentity())
        return;
    if (!pressAnimation)
        pressAnimation = makeZoom(1.0, 1.1);
    if (pressAnimation->item() != this)
        pressAnimation->setItem(this);
    if (pressAnimation->timeLine()->state() != QTimeLine::Running)
        pressAnimation->timeLine()->start();
}

void GraphicsView::releaseZoom()
{
    if (pressAnimation) {
        pressAnimation->timeLine()->stop();
        if (pressAnimation->item())
            pressAnimation->setStep(0.0);
    }
    if (!transform().isIdentity())
        return;
    if (!releaseAnimation)
        releaseAnimation = makeZoom(1.1, 1.0);
    if (releaseAnimation->item() != this)
        releaseAnimation->setItem(this);
    if (releaseAnimation->timeLine()->state() != QTimeLine::Running)
        releaseAnimation->timeLine()->start();
}
