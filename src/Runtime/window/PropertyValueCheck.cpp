/*
 * Judges a value before it reaches a property setter, in three steps: the numbers inside a place
 * or size, the sizes inside a font, then the enum that the named property declares. The first two
 * need the value alone and so run even without an object; the last asks the object's meta-object.
 * The first step that objects supplies the message. An empty string means that none did, which
 * also covers value types and property names these checks know nothing about.
 */
#include "PropertyValueCheck.h"

#include <QFont>
#include <QLineF>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cmath>
#include <initializer_list>

namespace {

bool plausible(double v)
{
    // The bound is on the magnitude: 16777216 and -16777216 both pass, 16777217 fails, and so do
    // NaN and the infinities.
    return std::isfinite(v) && std::fabs(v) <= PropertyValueCheck::Limit;
}

bool plausible(std::initializer_list<double> values)
{
    for (double v : values)
        if (!plausible(v))
            return false;
    return true;
}

bool plausiblePoints(const QPolygonF &points)
{
    for (const QPointF &p : points)
        if (!plausible({p.x(), p.y()}))
            return false;
    return true;
}

// Places, sizes and shapes; other types are left to their setters.
bool plausibleGeometry(const QVariant &value)
{
    switch (int(value.userType())) {
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return plausible({p.x(), p.y()});
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return plausible({s.width(), s.height()});
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        // Position and extent are bounded one by one, so a right edge can reach twice Limit,
        // 33554432, which still fits an int.
        return plausible({r.x(), r.y(), r.width(), r.height()});
    }
    case QMetaType::QLineF: {
        const QLineF l = value.toLineF();
        return plausible({l.x1(), l.y1(), l.x2(), l.y2()});
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return plausible({double(p.x()), double(p.y())});
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return plausible({double(s.width()), double(s.height())});
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return plausible({double(r.x()), double(r.y()), double(r.width()), double(r.height())});
    }
    case QMetaType::QPolygonF:
        return plausiblePoints(value.value<QPolygonF>());
    case QMetaType::QPolygon:
        return plausiblePoints(QPolygonF(value.value<QPolygon>()));
    case QMetaType::QTransform: {
        const QTransform t = value.value<QTransform>();
        return plausible({t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()});
    }
    default:
        return true;
    }
}

// -1 is a size the font leaves unset.
bool plausibleFont(const QFont &font)
{
    const int pixels = font.pixelSize();
    const double points = font.pointSizeF();
    // A QFont sized in pixels reports -1 for its points and the other way round, so each size is
    // judged alone: 20 pixels with -1 points passes, 0 pixels fails.
    const bool pixelsOk = pixels == -1 || (pixels >= 1 && pixels <= PropertyValueCheck::MaxFontPixels);
    const bool pointsOk = points == -1 || (std::isfinite(points) && points > 0 && points <= PropertyValueCheck::MaxFontPoints);
    return pixelsOk && pointsOk;
}

bool namesEnumValue(const QMetaEnum &e, int v)
{
    if (!e.isFlag())
        return e.valueToKey(v) != nullptr;
    int all = 0;
    for (int i = 0; i < e.keyCount(); ++i)
        all |= e.value(i);
    // A flag value may combine keys. With keys 1, 2 and 4 the mask is 7, so 5 passes and 8 leaves
    // a bit over and fails; 0 passes.
    return (v & ~all) == 0;
}

} // namespace

QString PropertyValueCheck::problem(const QObject *object, const char *name, const QVariant &value)
{
    if (!plausibleGeometry(value))
        return QStringLiteral("a place or size no screen holds");
    if (value.userType() == QMetaType::QFont && !plausibleFont(value.value<QFont>()))
        return QStringLiteral("a font size no screen shows");
    if (!object)
        return QString();
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    // Dynamic properties are not in the meta-object, so their names end here with no objection.
    if (index < 0)
        return QString();
    const QMetaProperty property = meta->property(index);
    // Names of keys are looked up by the setter; numbers are checked here.
    if (!property.isEnumType() || value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray)
        return QString();
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || namesEnumValue(property.enumerator(), v))
        return QString();
    return QStringLiteral("a value its kind does not name");
}
