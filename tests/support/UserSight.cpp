#include "UserSight.h"

#include <QScrollArea>
#include <QWidget>

namespace {

// The part of `widget` not clipped away by its window or the widgets around
// it, in window coordinates; `clipper` is the first widget that cuts it.
QRect seenRect(const QWidget* widget, const QWidget** clipper = nullptr)
{
    QRect rect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        const QPoint origin = outer->isWindow() ? QPoint(0, 0) : outer->mapTo(outer->window(), QPoint(0, 0));
        const QRect before = rect;
        rect &= QRect(origin, outer->size());
        if (clipper && !*clipper && rect != before)
            *clipper = outer;
        if (outer->isWindow())
            break;
    }
    return rect;
}

// Widgets that show part of a larger content on purpose.
bool scrolls(const QWidget* w)
{
    return w && w->parentWidget() && w->parentWidget()->inherits("QAbstractScrollArea");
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
    const QWidget* clipper = nullptr;
    const QRect seen = seenRect(widget, &clipper);
    if (seen.isEmpty())
        return QStringLiteral("it lies outside its window or the frame around it");
    // Cut off by the row or frame it sits in (a scrolled list may show part
    // of a row; a control must show nearly whole: a frame's edge may trim
    // a pixel or two of a wide row).
    const bool trimmed = seen.width() * 20 < widget->width() * 19 || seen.height() * 20 < widget->height() * 19;
    if (clipper && trimmed && !scrolls(clipper))
        return QStringLiteral("cut off by %1: %2 of %3x%4 px shown")
            .arg(describe(clipper))
            .arg(QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height()))
            .arg(widget->width())
            .arg(widget->height());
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

void UserSight::scrollTo(QWidget* widget)
{
    if (!widget)
        return;
    for (QWidget* outer = widget->parentWidget(); outer; outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer))
            area->ensureWidgetVisible(widget, 0, 0);
}
