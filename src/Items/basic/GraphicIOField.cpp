#include "GraphicIOField.h"

#include "ItemPicture.h"
#include "KoWmfPaint.h"
#include "TextGraphLists.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {
constexpr int BandWidth = 64;
}

GraphicIOField::GraphicIOField(QGraphicsItem *parent)
    : AbstractIOField(parent)
{
}

void GraphicIOField::setGraphListId(int id)
{
    m_graphListId = id;
    m_entries = getListEntryNames(id, false);
    m_listKind = getListKind(id, false);
    if (m_listKind == 1)
        m_entryValues = getListEntryValues(id, false);
}

void GraphicIOField::setIsHorizonal(bool on)
{
    m_isHorizonal = on;
    update();
}

int GraphicIOField::indexOfValue(int value)
{
    return getListEntryIndex(m_graphListId, value, false);
}

int GraphicIOField::valueAt(int index)
{
    return getListEntryValue(m_graphListId, index, false);
}

QRectF GraphicIOField::band() const
{
    const QRectF g = m_geometry;
    if (m_isHorizonal)
        return QRectF(int(g.x()), int(g.y() + g.height() - BandWidth), int(g.width()), BandWidth);
    return QRectF(int(g.x() + g.width() - BandWidth), int(g.y()), BandWidth, int(g.height()));
}

QRectF GraphicIOField::pictureArea() const
{
    const QRectF g = m_geometry;
    if (m_editMode == Output)
        return g;
    if (m_isHorizonal)
        return QRectF(g.x(), g.y(), g.width(), g.height() - BandWidth);
    return QRectF(g.x(), g.y(), g.width() - BandWidth, g.height());
}

void GraphicIOField::setCurrentIndex(int index)
{
    AbstractIOField::setCurrentIndex(index);
    const int w = int(m_geometry.width());
    const int h = int(m_geometry.height());
    const QSize size = ItemPicture::bounded(m_isHorizonal ? QSize(w, h - BandWidth) : QSize(w - BandWidth, h));
    QPixmap pm;
    const QString name = m_entries.value(m_currentIndex);
    if (name.isEmpty()) {
        pm = QPixmap(size);
        if (!pm.isNull())
            pm.fill(brush().color());
    } else if (name.endsWith(QLatin1String(".wmf"))) {
        pm = QPixmap(size);
        if (!pm.isNull()) {
            pm.fill(Qt::transparent);
            KoWmfPaint wmf;
            if (wmf.load(QStringLiteral(":/images/") + name))
                wmf.play(&pm, false);
        }
    } else {
        pm.load(QStringLiteral(":/images/") + name);
        if (!pm.isNull() && (pm.width() > w || pm.height() > h))
            pm = pm.scaled(ItemPicture::bounded(qRound(m_geometry.width()), qRound(m_geometry.height())),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_picture = pm;
    m_pictureIsNull = m_picture.isNull();
    if (scene() && scene()->isActive())
        scene()->update(mapRectToScene(m_geometry.adjusted(-10, -10, 10, 10)));
}

bool GraphicIOField::handlesArrowKey(bool forward) const
{
    if (m_entries.isEmpty())
        return false;
    if (forward)
        return m_currentIndex < 0 || m_currentIndex < count() - 1;
    return m_currentIndex > 0;
}

void GraphicIOField::pageForward()
{
    if (m_currentIndex < count() - 1)
        setCurrentIndex(m_currentIndex + 1);
}

void GraphicIOField::pageBack()
{
    if (m_currentIndex > 0)
        setCurrentIndex(m_currentIndex - 1);
}

void GraphicIOField::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    QStyle *style = getWindowsStyle();
    const QRectF g = m_geometry;
    if (!m_isTransparent)
        painter->fillRect(g, brush());
    const bool withBand = m_editMode != Output;
    QStyleOptionSlider opt;
    const QRectF area = pictureArea();
    if (withBand) {
        opt.state = QStyle::State_Enabled | QStyle::State_Sunken;
        if (m_isHorizonal)
            opt.state |= QStyle::State_Horizontal;
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        opt.orientation = m_isHorizonal ? Qt::Horizontal : Qt::Vertical;
        opt.rect = band().toRect();
        opt.minimum = 0;
        opt.maximum = count() - 1;
        opt.tickPosition = QSlider::NoTicks;
        opt.sliderPosition = m_currentIndex;
        opt.sliderValue = m_currentIndex;
    }
    if (!m_pictureIsNull)
        style->drawItemPixmap(painter, area.toRect(), Qt::AlignCenter, m_picture);
    if (hasFocus()) {
        painter->save();
        QRectF f = area;
        if (withBand) {
            if (m_isHorizonal)
                f.setBottom(f.bottom() - 1);
            else
                f.setRight(f.right() - 1);
        }
        const QColor bg = painter->background().color();
        QBrush dots(QColor(255 - bg.red(), 255 - bg.green(), 255 - bg.blue(), 255), Qt::Dense4Pattern);
        painter->setBrushOrigin(f.topLeft());
        painter->setPen(Qt::NoPen);
        painter->setBackgroundMode(Qt::TransparentMode);
        const int l = int(f.left()), t = int(f.top()), w = int(f.width()), h = int(f.height());
        painter->fillRect(QRect(l, t, w, 1), dots);
        painter->fillRect(QRect(l, t + h - 1, w, 1), dots);
        painter->fillRect(QRect(l, t, 1, h), dots);
        painter->fillRect(QRect(l + w - 1, t, 1, h), dots);
        painter->restore();
    }
    if (withBand) {
        painter->save();
        painter->translate(opt.rect.topLeft());
        opt.rect.moveTopLeft(QPoint(0, 0));
        style->drawComplexControl(QStyle::CC_ScrollBar, &opt, painter, widget);
        painter->restore();
    }
}

void GraphicIOField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool guarded = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Home || key == Qt::Key_End
                         || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (guarded && m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr)) {
        event->ignore();
        return;
    }
    QGraphicsItem::keyPressEvent(event);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_pictureIsNull)
            writeIndex(m_currentIndex);
        break;
    case Qt::Key_Home: setCurrentIndex(0); break;
    case Qt::Key_End: setCurrentIndex(count() - 1); break;
    case Qt::Key_Left:
    case Qt::Key_Up: pageBack(); break;
    case Qt::Key_Right:
    case Qt::Key_Down: pageForward(); break;
    default: break;
    }
}

void GraphicIOField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_authorizationId != -1
        && !hasAuthorization(m_authorizationId, nullptr)) {
        event->ignore();
        return;
    }
    setFocus();
    AbstractItem::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->pos();
    const QRectF g = m_geometry;
    const QRectF forward(g.right() - BandWidth, g.bottom() - BandWidth, BandWidth, BandWidth);
    const QRectF back = m_isHorizonal ? QRectF(g.left(), g.bottom() - BandWidth, BandWidth, BandWidth)
                                      : QRectF(g.right() - BandWidth, g.top(), BandWidth, BandWidth);
    if (forward.contains(p))
        pageForward();
    else if (back.contains(p))
        pageBack();
    if (pictureArea().contains(p) && !m_pictureIsNull)
        writeIndex(m_currentIndex);
}
