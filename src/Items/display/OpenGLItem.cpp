/*
 * Collects a 3D path point by point and draws it as flat projected lines through QPainter. The add
 * methods append to m_path, while viewOperation, the mouse and the wheel change only the rotation,
 * zoom, pan and model offset; paintStage combines all of these anew at each paint. Pan and zoom
 * centre are fractions of the item's size, so they hold when it is resized. The path is drawn only
 * on an OpenGL paint engine.
 */
#include "OpenGLItem.h"

#include "ItemUtils.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QMatrix4x4>
#include <QPaintEngine>
#include <QPainter>
#include <QtMath>

namespace {
// Indexed by m_zoomStep. Entry 4 is factor 1, which resetPath relies on when it sets step and
// factor separately.
const float ZoomTable[11] = {0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f};

// qFuzzyCompare is relative and fails when one side is zero, so both sides are shifted by 1.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(a.x() + 1, b.x() + 1) && qFuzzyCompare(a.y() + 1, b.y() + 1)
        && qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

QColor colourOf(const QVector4D &c)
{
    // fromRgbF needs components from 0 to 1, so stray values are clamped first.
    return QColor::fromRgbF(qBound(0.0f, c.x(), 1.0f), qBound(0.0f, c.y(), 1.0f), qBound(0.0f, c.z(), 1.0f),
                            qBound(0.0f, c.w(), 1.0f));
}
} // namespace

// The position in the list is the view number and must match the rows of the rotation table in
// viewOperation.
const QStringList &OpenGLItem::viewNames()
{
    static const QStringList names{QStringLiteral("Front"),        QStringLiteral("Top"),
                                   QStringLiteral("Left"),         QStringLiteral("SW Isometric"),
                                   QStringLiteral("Back"),         QStringLiteral("Bottom"),
                                   QStringLiteral("Right"),        QStringLiteral("NW Isometric"),
                                   QStringLiteral("SE Isometric"), QStringLiteral("NE Isometric")};
    return names;
}

OpenGLItem::OpenGLItem(QGraphicsItem *parent)
    : QObject(nullptr), QGraphicsRectItem(parent)
{
    setItemClassName(this, QStringLiteral("OpenGLItem"));
    // Position changes must reach itemChange to keep the view on the screen.
    setFlags(ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Creates the first path and sets the starting view.
    resetPath();
}

OpenGLItem::~OpenGLItem() = default;

// Code 100 gives yellow and code 1 the path colour; any other code carries on the last vertex's
// colour. No repaint is requested here, so a run of points can be added before one update.
void OpenGLItem::addMotionPathPoint(int code, float x, float y, float z, double scale)
{
    if (!m_path)
        return;
    QVector4D colour = m_path->lastColor();
    if (code == 100)
        colour = QVector4D(1, 1, 0, 1);
    else if (code == 1)
        colour = m_pathColor;
    m_path->appendVertex(QVector3D(x, y, z), colour, scale);
}

void OpenGLItem::addPathPoint(float x, float y, float z, bool keepColour, double scale)
{
    if (!m_path)
        return;
    m_path->appendVertex(QVector3D(x, y, z), keepColour ? m_path->lastColor() : m_pathColor, scale);
}

void OpenGLItem::addColoredPathPoint(double x, double y, double z, double r, double g, double b)
{
    if (!m_path)
        return;
    m_path->appendVertex(QVector3D(float(x), float(y), float(z)), QVector4D(float(r), float(g), float(b), 1),
                         m_pathScale);
    update();
}

QVector3D OpenGLItem::lastPathPoint() const
{
    return m_path ? m_path->lastVertex() : QVector3D();
}

void OpenGLItem::resetPath()
{
    // The old path is freed with all its points.
    m_path.reset(new GLPathData);
    viewOperation(8);
    // Zoom is set directly because applyZoom would shift the pan by the ratio to the old factor.
    m_zoomFactor = 1.0f;
    m_zoomStep = 4;
    m_auxiliaryView = false;
    m_pan = QPointF();
    m_zoomCentre = QPointF();
    m_modelOffset = QVector3D();
    update();
}

// Angles are in sixteenths of a degree, so 5760 is a full turn. -1440 becomes 4320, that is 270
// degrees; 5760 itself stays as it is.
void OpenGLItem::setRotation(int x, int y, int z)
{
    int angles[3] = {x, y, z};
    for (int &a : angles) {
        while (a < 0)
            a += 5760;
        while (a > 5760)
            a -= 5760;
    }
    for (int i = 0; i < 3; ++i)
        m_rotation[i] = angles[i];
}

void OpenGLItem::viewOperation(int op)
{
    // Rows hold x, y and z turns in sixteenths of a degree: 1440 is 90 degrees, 720 is 45 and 568
    // is 35.5, close to the true isometric tilt.
    static const int rotations[10][3] = {{0, 0, 0},      {1440, 0, 0},   {0, 0, 1440},     {568, 0, 720},
                                         {0, 0, 2880},   {-1440, 0, 0},  {0, 0, -1440},    {-568, 0, 720},
                                         {568, 0, -720}, {-568, 0, -720}};
    if (op >= 0 && op <= 9) {
        setRotation(rotations[op][0], rotations[op][1], rotations[op][2]);
        m_viewNumber = op;
        m_viewName = viewNames().at(op);
        return;
    }
    // Operations 13 and 14 turn the axis cross off and on and repaint only on a real change.
    // Numbers without a case are ignored.
    switch (op) {
    case 10:
        zoomIn();
        break;
    case 11:
        zoomOut();
        break;
    case 13:
        if (m_auxiliaryView) {
            m_auxiliaryView = false;
            update();
        }
        break;
    case 14:
        if (!m_auxiliaryView) {
            m_auxiliaryView = true;
            update();
        }
        break;
    case 15:
        centerOnFirstPoint();
        break;
    default:
        break;
    }
}

// The step must be 0 to 10, which zoomIn and zoomOut ensure.
void OpenGLItem::applyZoom(int step)
{
    const float old = m_zoomFactor;
    m_zoomStep = step;
    m_zoomFactor = ZoomTable[step];
    const qreal r = m_zoomFactor / old;
    // Keeps the point at the zoom centre where it is on screen. With centre 0.25, pan 0 and a zoom
    // from 1 to 2, the pan becomes -0.25: the point moves out to 0.5 and back to 0.25.
    m_pan = QPointF(m_zoomCentre.x() - r * (m_zoomCentre.x() - m_pan.x()),
                    m_zoomCentre.y() - r * (m_zoomCentre.y() - m_pan.y()));
    update();
}

void OpenGLItem::zoomIn()
{
    if (m_zoomStep > 9)
        return;
    applyZoom(m_zoomStep + 1);
}

void OpenGLItem::zoomOut()
{
    if (m_zoomStep <= 0)
        return;
    applyZoom(m_zoomStep - 1);
}

// Moves the first vertex to the model origin, which is drawn in the middle of the item once the
// pan is zero. Zoom and rotation stay.
void OpenGLItem::centerOnFirstPoint()
{
    m_pan = QPointF();
    m_modelOffset = m_path ? -m_path->firstVertex() : QVector3D();
    update();
}

void OpenGLItem::setZoomCentreFrom(const QPointF &pos)
{
    const QRectF b = boundingRect();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // Stored as an offset from the middle, so the edges are at -0.5 and 0.5. An item without size
    // keeps the previous centre.
    m_zoomCentre = QPointF((pos.x() - (b.x() + b.width() / 2)) / b.width(),
                           (pos.y() - (b.y() + b.height() / 2)) / b.height());
}

void OpenGLItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Recorded for every button, but a drag starts only with the left one inside the item.
    m_lastPos = event->pos();
    if (event->button() == Qt::LeftButton && boundingRect().contains(event->pos())) {
        m_dragging = true;
        QGraphicsRectItem::mousePressEvent(event);
    }
}

void OpenGLItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_dragging)
        return;
    if (event->buttons() & Qt::LeftButton) {
        const QRectF b = boundingRect();
        const QPointF d = event->pos() - m_lastPos;
        // Dividing by the size turns the movement into a fraction: 30 units on an item 300 wide
        // add 0.1.
        if (b.width() > 0 && b.height() > 0)
            m_pan += QPointF(int(d.x()) / b.width(), int(d.y()) / b.height());
        m_lastPos = event->pos();
        update();
        QGraphicsRectItem::mouseMoveEvent(event);
    }
}

void OpenGLItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // The point of release becomes the centre for later zooming through viewOperation.
    if (boundingRect().contains(event->pos()))
        setZoomCentreFrom(event->pos());
    QGraphicsRectItem::mouseReleaseEvent(event);
}

void OpenGLItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    if (event->delta() == 0)
        return;
    // Set before zooming so that the point under the cursor stays put. Each event zooms one step,
    // however large its delta.
    if (boundingRect().contains(event->pos()))
        setZoomCentreFrom(event->pos());
    if (event->delta() > 0)
        zoomIn();
    else
        zoomOut();
}

void OpenGLItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsRectItem::hoverMoveEvent(event);
}

void OpenGLItem::keyPressEvent(QKeyEvent *event)
{
    // Accepting the Up key here keeps it from travelling on to the parent item or the view.
    if (event->key() == Qt::Key_Up) {
        event->accept();
        return;
    }
    QGraphicsRectItem::keyPressEvent(event);
}

QVariant OpenGLItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The returned position replaces the proposed one. Without a scene there is nothing to keep
    // the item inside.
    if (change == ItemPositionChange && scene())
        return keepInsideScene(this, value.toPointF());
    return QGraphicsRectItem::itemChange(change, value);
}

void OpenGLItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setBrush(brush());
    painter->setPen(pen());
    // The frame is drawn on every engine, so the item stays visible where the path cannot be
    // drawn.
    painter->drawRect(rect());
    // Qt 5's OpenGL paint devices report OpenGL2; the old engine is gone.
    const QPaintEngine *engine = painter->paintEngine();
    const bool gl = engine && (engine->type() == QPaintEngine::OpenGL || engine->type() == QPaintEngine::OpenGL2);
    if (!gl) {
        qWarning("OpenGLItem: 3D paint needs a QGLWidget to be set as viewport on the graphics view");
        return;
    }
    const QRectF device = boundingRect().translated(pos());
    if (!sameRect(device, m_deviceRect))
        m_deviceRect = device;
    paintStage(painter);
}

void OpenGLItem::paintStage(QPainter *painter)
{
    const QRectF b = rect();
    if (b.width() <= 0 || b.height() <= 0 || !m_path)
        return;
    // Orthographic camera: model offset, then the view rotation, the path
    // fitted into the shorter side at zoom 1, then zoom and pan.
    QMatrix4x4 view;
    // Each call multiplies from the right, so a vertex meets them in reverse: first the offset,
    // then the turns about z, y and x.
    view.rotate(m_rotation[0] / 16.0f, 1, 0, 0);
    view.rotate(m_rotation[1] / 16.0f, 0, 1, 0);
    view.rotate(m_rotation[2] / 16.0f, 0, 0, 1);
    view.translate(m_modelOffset);
    // Starting at 1 avoids dividing by zero for an empty path or one lying wholly at the origin.
    // Distance from the rotation centre does not depend on the view, so turning the path never
    // changes its size.
    float radius = 1.0f;
    for (const QVector3D &v : m_path->vertices)
        radius = qMax(radius, (v + m_modelOffset).length());
    // 2.4 leaves a margin around the diameter of 2 radii: a shorter side of 240 and a radius of 10
    // give 10 units per model unit, so the path covers at most 200 at zoom 1.
    const qreal fit = qMin(b.width(), b.height()) / (2.4 * radius) * m_zoomFactor;
    const QPointF centre(b.center().x() + m_pan.x() * b.width(), b.center().y() + m_pan.y() * b.height());
    const auto project = [&](const QVector3D &v) {
        const QVector3D p = view.map(v);
        // Depth is dropped, so later segments cover earlier ones whatever their z. y is subtracted
        // because it grows downwards on screen.
        return QPointF(centre.x() + p.x() * fit, centre.y() - p.y() * fit);
    };
    painter->save();
    // A zoomed or panned path would otherwise run over neighbouring items.
    painter->setClipRect(b);
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_auxiliaryView) {
        // Axis cross of the model origin: x red, y green, z blue.
        const QVector3D axes[3] = {{radius, 0, 0}, {0, radius, 0}, {0, 0, radius}};
        const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            painter->setPen(QPen(colours[i], 1));
            // An axis is 0.3 of the radius, so at zoom 1 it measures at most an eighth of the
            // shorter side whatever the path's size.
            painter->drawLine(project(QVector3D()), project(axes[i] * 0.3f));
        }
    }
    const QList<QVector3D> &v = m_path->vertices;
    const QList<QVector4D> &c = m_path->colours;
    const QList<int> &idx = m_path->indices;
    // Indices are taken in pairs, start and end of a segment. An odd one at the end is ignored,
    // and pairs pointing outside the vertices are skipped.
    for (int i = 0; i + 1 < idx.size(); i += 2) {
        const int a = idx.at(i);
        const int e = idx.at(i + 1);
        if (a < 0 || e < 0 || a >= v.size() || e >= v.size())
            continue;
        // A segment takes the colour of its end vertex. Only the vertex count is checked, so
        // colours must hold one entry per vertex.
        painter->setPen(QPen(colourOf(c.at(e)), 2));
        painter->drawLine(project(v.at(a)), project(v.at(e)));
    }
    painter->setPen(pen());
    // Drawn last so that the view's name lies over the path.
    painter->drawText(b.adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, m_viewName);
    painter->restore();
}
