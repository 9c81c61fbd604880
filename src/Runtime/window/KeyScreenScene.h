#pragma once

#include <QEvent>
#include <QGraphicsScene>
#include <QRectF>

class QGraphicsView;
class ScreenScene;

// The device frame around the screen: paints the frame and turns clicks on
// its key items into key events and function keys of the current screen.
class KeyScreenScene : public QGraphicsScene
{
    Q_OBJECT
    Q_PROPERTY(QRectF screenRect READ screenRect WRITE setScreenRect)
    Q_PROPERTY(QRectF paintRect READ paintRect WRITE setPaintRect)
public:
    KeyScreenScene(QGraphicsView *screenView, QObject *parent);

    QRectF screenRect() const { return m_screenRect; }
    void setScreenRect(const QRectF &r) { m_screenRect = r; }
    QRectF paintRect() const { return m_paintRect; }
    void setPaintRect(const QRectF &r) { m_paintRect = r; }

signals:
    void helpTriggered();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The "keyText" of the key item under the pointer; empty beside keys.
    QString keyAt(const QPointF &scenePos) const;
    ScreenScene *target() const;
    // Posts a key; the function keys of `name` have been handled already.
    void post(QEvent::Type type, int key, const QString &name, QObject *receiver = nullptr) const;
    QObject *escapeReceiver() const;

    QGraphicsView *screenView;
    QRectF m_screenRect;
    QRectF m_paintRect;
    bool doubleClicked = false;
};
