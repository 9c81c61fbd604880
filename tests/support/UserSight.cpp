#include "UserSight.h"

#include <QWidget>

namespace {

// The part of `widget` not clipped away by its window or the widgets around
// it, in window coordinates.
QRect seenRect(const QWidget* widget)
{
    QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        const QPoint origin = outer->isWindow() ? QPoint(0, 0) : outer->mapTo(outer->window(), QPoint(0, 0));
        rect &= QRect(origin, outer->size());
        if (outer->isWindow())
            break;
    }
    return rect;
}

QString describe(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(w->objectName());
    return QString::fromLatin1(w->metaObject()->className()) + name;
}

} // namespace

QString UserSight::obstacle(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("there is no widget");
    const QWidget* window = widget->window();
    if (!window->isVisible())
        return QStringLiteral("its window is not shown");
    if (!widget->isVisible()) {
        for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
            if (w->isHidden())
                return QStringLiteral("hidden (%1 is hidden)").arg(describe(w));
        return QStringLiteral("hidden");
    }
    if (widget->width() <= 0 || widget->height() <= 0)
        return QStringLiteral("it has no size");
    const QRect seen = seenRect(widget);
    if (seen.isEmpty())
        return QStringLiteral("it lies outside its window or the frame around it");
    const QWidget* top = window->childAt(seen.center());
    if (widget == window)
        return QString();
    if (!top)
        return QStringLiteral("nothing is drawn at its middle");
    if (top != widget && !widget->isAncestorOf(top))
        return QStringLiteral("covered by %1").arg(describe(top));
    return QString();
}

QPoint UserSight::seenMiddle(const QWidget* widget)
{
    return widget->mapFrom(widget->window(), seenRect(widget).center());
}
