#pragma once

#include "AbstractItem.h"
#include "ItemTypes.h"

#include <QPixmap>

// One picture of the project (a bitmap or a metafile) in the item's
// rectangle; with screen actions attached it is also a button that zooms
// briefly when pressed and clicks after the release.
class GraphicsView : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QString pixmapName READ pixmapName WRITE setPixmapName)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated)
    Q_PROPERTY(bool isKeepProportions READ isKeepProportions WRITE setIsKeepProportions)

public:
    explicit GraphicsView(QGraphicsItem *parent = nullptr);
    ~GraphicsView() override;

    QString pixmapName() const { return m_pixmapName; }
    void setPixmapName(const QString &name);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; }
    bool animated() const { return m_animated; }
    void setAnimated(bool on) { m_animated = on; }
    bool isKeepProportions() const { return m_isKeepProportions; }
    void setIsKeepProportions(bool on);
    QPixmap pixmap() const { return m_pixmap; }
    int pressState() const { return m_pressState; }

    int type() const override { return ItemType::GraphicsView; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void clicked();
    void pressed();
    void released();
    void toggled(bool checked);
    void doubleClicked();
    void change();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool press();
    void release();
    void pressZoom();
    void releaseZoom();

    QString m_pixmapName;
    bool m_isTransparent = false;
    bool m_animated = true;
    bool m_isKeepProportions = false;
    QPixmap m_pixmap;
    int m_pressState = 0;
    int m_releaseTimer = 0;
};
