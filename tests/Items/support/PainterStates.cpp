/*
 * Paints one drawing under a named painter state in two ways, directly and through a recorded
 * QPicture, so that the images can be compared. Both ways start from a copy of the given ground
 * and set the state with apply().
 */
#include "PainterStates.h"

#include <QPainter>
#include <QPicture>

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
    // qRgba() keeps the low eight bits: pixel (100, 10) gets red 300 & 255 = 44, green 20 and blue
    // 1000 & 255 = 232.
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x)
            ground.setPixel(x, y, qRgba(x * 3, y * 2, (x * y) & 255, 255));
    return ground;
}

QImage paintedOn(const QImage &ground, const QString &name, const std::function<void(QPainter *)> &draw)
{
    QImage img = ground;
    QPainter p(&img);
    apply(p, name);
    draw(&p);
    return img;
}

QImage replayedOn(const QImage &ground, const QString &name, const std::function<void(QPainter *)> &draw)
{
    QPicture picture;
    {
        // The inner scope ends this painter before the picture is played. Moving and scaling are
        // left to the replay, or they would count twice.
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, name == QLatin1String("antialiased"));
        draw(&p);
    }
    QImage img = ground;
    QPainter p(&img);
    apply(p, name);
    picture.play(&p);
    return img;
}

} // namespace PainterStates
