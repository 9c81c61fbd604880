#include "PainterStates.h"

#include <QPainter>

namespace PainterStates {

QStringList names()
{
    return {QStringLiteral("plain"), QStringLiteral("antialiased"), QStringLiteral("moved"),
            QStringLiteral("moved half a pixel"), QStringLiteral("scaled")};
}

void apply(QPainter &painter, const QString &name)
{
    painter.setRenderHint(QPainter::Antialiasing, name == QLatin1String("antialiased"));
    if (name == QLatin1String("moved"))
        painter.translate(7, 3);
    else if (name == QLatin1String("moved half a pixel"))
        painter.translate(3.5, 2.25);
    else if (name == QLatin1String("scaled"))
        painter.scale(1.5, 1.25);
}

QImage patternedGround(const QSize &size)
{
    QImage ground(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x)
            ground.setPixel(x, y, qRgba(x * 3, y * 2, (x * y) & 255, 255));
    return ground;
}

} // namespace PainterStates
