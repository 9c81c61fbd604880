// Shows one screen of display items as a running project would, for the
// README picture: a bar above its range, a slider with ticks on both
// sides, a progress bar, gauges of styles 0 and 1, a meter and a knob.
// Prints "shown" once the window has been painted.
#include "Bar.h"
#include "Gauge.h"
#include "Knob.h"
#include "Meter.h"
#include "ProgressBarItem.h"
#include "Slider.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    // Chosen before the application object exists, so the application starts with this style
    // instead of the platform's default.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 780, 420);
    scene.setBackgroundBrush(QColor(236, 233, 216));

    auto *bar = new Bar;
    bar->setGeometry(QRectF(20, 20, 90, 240));
    bar->setProperty("barBgColor", QColor(Qt::white));
    bar->setProperty("initialized", true);
    bar->slot_tagValueChanged(150, 0);
    // addItem hands the item over to the scene, which deletes it when main returns. That is why
    // the items are made with new and have no delete here.
    scene.addItem(bar);

    auto *slider = new Slider;
    slider->setGeometry(QRectF(130, 20, 120, 280));
    slider->setProperty("tickPosition", int(Slider::TicksBothSides));
    slider->setProperty("initialized", true);
    slider->slot_tagValueChanged(30, 0);
    scene.addItem(slider);

    auto *progress = new ProgressBarItem;
    progress->setGeometry(QRectF(20, 320, 230, 28));
    progress->setBrush(QBrush(Qt::white));
    progress->setTagId(0);
    progress->slot_tagValueChanged(42, 0);
    scene.addItem(progress);

    auto *gauge0 = new Gauge;
    gauge0->setGeometry(QRectF(270, 10, 240, 240));
    gauge0->setProperty("unitLabel", QStringLiteral("bar"));
    gauge0->setProperty("label", QStringLiteral("Pressure"));
    gauge0->slot_tagValueChanged(128, 0);
    scene.addItem(gauge0);

    auto *gauge1 = new Gauge;
    gauge1->setGeometry(QRectF(520, 10, 240, 240));
    gauge1->setProperty("styleType", 1);
    gauge1->setProperty("unitLabel", QStringLiteral("rpm"));
    gauge1->setProperty("label", QStringLiteral("Speed"));
    gauge1->slot_tagValueChanged(250, 0);
    scene.addItem(gauge1);

    auto *meter = new Meter;
    meter->setGeometry(QRectF(270, 270, 250, 130));
    meter->setBrush(QBrush(Qt::white));
    meter->setProperty("hasFrame", true);
    meter->setText(QStringLiteral("Flow"));
    meter->slot_tagValueChanged(65, 0);
    scene.addItem(meter);

    auto *knob = new Knob;
    knob->setGeometry(QRectF(580, 260, 150, 150));
    knob->slot_tagValueChanged(30, 0);
    scene.addItem(knob);

    // Declared after the scene, so it is destroyed before the scene it shows.
    QGraphicsView view(&scene);
    // Without a frame or scroll bars the viewport is the full 780 by 420 window, the same size as
    // the scene, so one scene unit falls on one pixel.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, 780, 420);
    view.show();
    // Runs from the event loop half a second after show. repaint paints at once instead of
    // queueing an update, so the line is printed after the painting is done, and the flush pushes
    // it out even when stdout is a pipe.
    QTimer::singleShot(500, [&view] {
        view.viewport()->repaint();
        std::printf("shown\n");
        std::fflush(stdout);
    });
    // The timer does not end the loop, so the window stays up after the line has been printed.
    return app.exec();
}
