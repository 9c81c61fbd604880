/*
 * Collects tool path points into one path object owned by the item, and keeps beside it the view
 * they are seen through: rotation, zoom step and factor, pan, zoom centre and model offset. The
 * path methods feed the first, while the view methods and the overridden mouse, wheel and key
 * handlers are the entry points for the second. paint() is the override through which the scene
 * has both drawn. The getters hand back stored members and calculate nothing.
 */
#pragma once

#include "GLPathData.h"

#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <memory>

// A 3-D preview of a tool path: coloured segments seen through a camera of
// standard views, rotation, zoom and pan. The 3-D stage draws only on an
// OpenGL paint engine; elsewhere the item shows its frame.
class OpenGLItem : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)

public:
    explicit OpenGLItem(QGraphicsItem *parent = nullptr);
    ~OpenGLItem() override;

    int tagId() const { return m_tagId; }
    void setTagId(int id) { m_tagId = id; }

    static const QStringList &viewNames();

    QVector4D pathColor() const { return m_pathColor; }
    // Only stores the colour and asks for no repaint; a caller that wants one must call update()
    // itself. setPathScale works the same way.
    void setPathColor(const QVector4D &c) { m_pathColor = c; }
    void setPathScale(double scale) { m_pathScale = scale; }
    double pathScale() const { return m_pathScale; }
    void addMotionPathPoint(int code, float x, float y, float z, double scale);
    void addPathPoint(float x, float y, float z, bool keepColour, double scale);
    Q_INVOKABLE void addColoredPathPoint(double x, double y, double z, double r, double g, double b);
    QVector3D lastPathPoint() const;
    Q_INVOKABLE void resetPath();
    // Lends the pointer: the item keeps ownership through m_path, so callers must not delete it or
    // hold it beyond the item's life.
    const GLPathData *path() const { return m_path.get(); }

    Q_INVOKABLE void viewOperation(int op);
    void setRotation(int x, int y, int z);
    void zoomIn();
    void zoomOut();
    void centerOnFirstPoint();

    int xRotation() const { return m_rotation[0]; }
    int yRotation() const { return m_rotation[1]; }
    int zRotation() const { return m_rotation[2]; }
    int viewNumber() const { return m_viewNumber; }
    QString viewName() const { return m_viewName; }
    int zoomStep() const { return m_zoomStep; }
    float zoomFactor() const { return m_zoomFactor; }
    QPointF pan() const { return m_pan; }
    QPointF zoomCentre() const { return m_zoomCentre; }
    QVector3D modelOffset() const { return m_modelOffset; }
    bool auxiliaryView() const { return m_auxiliaryView; }
    QRectF deviceRect() const { return m_deviceRect; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    // Qt delivers hover moves only while the item accepts hover events, and mouse moves only after
    // it has accepted a press.
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;

private:
    void applyZoom(int step);
    void setZoomCentreFrom(const QPointF &pos);
    void paintStage(QPainter *painter);

    // Stays -1 until setTagId is called.
    int m_tagId = -1;
    std::unique_ptr<GLPathData> m_path;
    QVector4D m_pathColor{1, 0, 1, 1};
    double m_pathScale = 1.0;
    int m_rotation[3] = {0, 0, 0};
    int m_viewNumber = 0;
    QString m_viewName;
    int m_zoomStep = 4;
    float m_zoomFactor = 1.0f;
    QPointF m_pan;
    QPointF m_zoomCentre;
    QVector3D m_modelOffset;
    bool m_auxiliaryView = false;
    bool m_dragging = false;
    QPointF m_lastPos;
    // The negative size makes this an invalid rectangle, so isValid() on deviceRect() is false
    // until a real one is stored.
    QRectF m_deviceRect{0, 0, -1, -1};
};
