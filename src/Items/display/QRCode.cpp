#include "QRCode.h"

#include "ItemPicture.h"
#include "ItemTypes.h"
#include "QRCodeEncoder.h"
#include "TagApi.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QPainter>
#include <memory>

QRCode::QRCode(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    m_string = QStringLiteral("Text");
    m_picture = QPixmap(ItemPicture::bounded(pixelRect().size()));
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIsFocusable, false);
}

int QRCode::type() const
{
    return ItemType::QRCode;
}

void QRCode::markStale()
{
    m_stale = true;
    update();
}

void QRCode::setQRCodeString(const QString &s)
{
    if (s == m_string)
        return;
    m_string = s;
    markStale();
}

void QRCode::setQRCodeVersion(int v)
{
    if (v == m_version)
        return;
    m_version = v;
    markStale();
}

void QRCode::setQRCodeLevel(int l)
{
    if (l == m_level)
        return;
    m_level = l;
    markStale();
}

void QRCode::setQRCodeBorderWidth(int b)
{
    if (b == m_border)
        return;
    m_border = b;
    markStale();
}

void QRCode::setQRCodeUseConstantText(bool on)
{
    if (on == m_useConstant)
        return;
    m_useConstant = on;
    markStale();
}

void QRCode::slot_tagValueChanged(const QVariant &value, int)
{
    if (inInactiveScene() || m_useConstant)
        return;
    const QString text = value.toString();
    if (text == m_lastText)
        return;
    m_lastText = text;
    markStale();
}

QVariant QRCode::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // A screen shown again repaints once, so a value that changed while it
    // was hidden shows; paint itself schedules nothing.
    if (change == ItemSceneChange && scene())
        scene()->removeEventFilter(this);
    else if (change == ItemSceneHasChanged && scene())
        scene()->installEventFilter(this);
    return AbstractItem::itemChange(change, value);
}

bool QRCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scene() && event->type() == QEvent::WindowActivate && !m_useConstant)
        update();
    return AbstractItem::eventFilter(watched, event);
}

QString QRCode::currentText() const
{
    if (m_useConstant)
        return m_string;
    if (tagId() == -1)
        return QString();
    return getTagValue(tagId()).toString();
}

QRect QRCode::pixelRect() const
{
    const QRectF g = geometry();
    const int left = qRound(g.x());
    const int top = qRound(g.y());
    return QRect(left, top, qRound(g.x() + g.width()) - left, qRound(g.y() + g.height()) - top);
}

QImage QRCode::symbolImage(const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRCodeEncoder> encoder(new QRCodeEncoder);
    encoder->setUtf8Input(true);
    if (!encoder->encodeData(m_level, m_version, true, -1, bytes, bytes.size()))
        return QImage();
    const int n = encoder->moduleCount();
    // The border widens the symbol's picture, which stays a square a picture may hold.
    const int b = qBound(0, m_border, (ItemPicture::MaxSquareSide - n) / 2);
    QImage symbol(n + 2 * b, n + 2 * b, QImage::Format_RGB32);
    symbol.fill(Qt::white);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (encoder->isDark(x, y))
                symbol.setPixel(b + x, b + y, qRgb(0, 0, 0));
    return symbol;
}

void QRCode::rebuild(const QSize &size)
{
    const QString text = currentText();
    m_lastText = text;
    const QImage symbol = symbolImage(text);
    QPixmap picture(ItemPicture::bounded(size));
    picture.fill(Qt::transparent);
    const int s = qMin(size.width(), size.height());
    if (s > 0) {
        QPainter p(&picture);
        p.translate((size.width() - s) / 2.0, (size.height() - s) / 2.0);
        if (symbol.isNull())
            p.fillRect(QRect(0, 0, s, s), Qt::white);
        else
            p.drawImage(QRect(0, 0, s, s), symbol);
    }
    m_picture = picture;
}

void QRCode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_useConstant && tagId() != -1 && getTagValue(tagId()).toString() != m_lastText)
        m_stale = true;
    const QRect r = pixelRect();
    if (m_picture.size() != ItemPicture::bounded(r.size()) || m_stale) {
        rebuild(r.size());
        m_stale = false;
    }
    painter->drawPixmap(r, m_picture);
}
