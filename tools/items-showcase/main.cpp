// The display items of a screen side by side: buttons and switches, two QR
// codes, water flows, a simple form, the clock and the 3-D path view.
#include "Button.h"
#include "Clock.h"
#include "GraphicSwitch.h"
#include "OpenGLItem.h"
#include "QRCode.h"
#include "SimpleForm.h"
#include "TextSwitch.h"
#include "WaterFlow.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QOpenGLWidget>
#include <QPainter>
#include <QtMath>

namespace {
QIcon lamp(const QColor &colour)
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 3));
    p.setBrush(colour);
    p.drawEllipse(QRect(6, 6, 52, 52));
    return QIcon(pm);
}

void label(QGraphicsScene &scene, const QString &text, qreal x, qreal y)
{
    QGraphicsSimpleTextItem *t = scene.addSimpleText(text);
    t->setPos(x, y);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGraphicsScene scene(0, 0, 800, 480);
    scene.setBackgroundBrush(QColor(236, 240, 245));

    auto *button = new Button;
    button->setGeometry(QRectF(20, 30, 120, 40));
    button->setText(QStringLiteral("Start"));
    button->setAnimated(false);
    scene.addItem(button);
    const char *types[] = {"Push", "Radio", "Check"};
    for (int i = 0; i < 3; ++i) {
        auto *s = new TextSwitch;
        s->setGeometry(QRectF(20, 90 + i * 50, 120, 36));
        s->setText(QStringLiteral("%1 off").arg(QLatin1String(types[i])));
        s->setOnText(QStringLiteral("%1 on").arg(QLatin1String(types[i])));
        s->setButtonType(TextSwitch::ButtonType(i));
        s->setCheckedState(i != 1);
        scene.addItem(s);
    }
    auto *lampSwitch = new GraphicSwitch;
    lampSwitch->setGeometry(QRectF(160, 30, 64, 64));
    lampSwitch->setIcon(lamp(Qt::gray));
    lampSwitch->setOnIcon(lamp(QColor(40, 200, 60)));
    lampSwitch->setIsTransparent(true);
    lampSwitch->setCheckedState(true);
    scene.addItem(lampSwitch);
    label(scene, QStringLiteral("Buttons and switches"), 20, 8);

    const QString texts[] = {QStringLiteral("Orvo display items"), QStringLiteral("Temp 温度 25.5")};
    for (int i = 0; i < 2; ++i) {
        auto *qr = new QRCode;
        qr->setGeometry(QRectF(260 + i * 170, 30, 150, 150));
        qr->setQRCodeString(texts[i]);
        qr->setQRCodeLevel(1);
        scene.addItem(qr);
        label(scene, texts[i], 260 + i * 170, 184);
    }

    auto *flow = new WaterFlow;
    flow->setGeometry(QRectF(20, 260, 300, 24));
    flow->setBlockNum(6);
    scene.addItem(flow);
    auto *down = new WaterFlow;
    down->setGeometry(QRectF(330, 230, 24, 130));
    down->setIsHorizonal(false);
    down->setBlockNum(4);
    down->setWaterBlkFgd(QColor(30, 140, 230));
    scene.addItem(down);
    label(scene, QStringLiteral("Water flows"), 20, 236);

    auto *form = new SimpleForm;
    form->setGeometry(QRectF(20, 320, 280, 120));
    QPen pen = form->pen();
    pen.setWidth(2);
    form->setPen(pen);
    scene.addItem(form);
    label(scene, QStringLiteral("Simple form"), 20, 444);

    auto *clock = new Clock;
    clock->setGeometry(QRectF(380, 230, 180, 180));
    scene.addItem(clock);

    auto *path = new OpenGLItem;
    path->setRect(0, 0, 210, 200);
    path->setPos(575, 230);
    path->setBrush(Qt::white);
    for (int i = 0; i <= 240; ++i) {
        const double a = i * M_PI / 20;
        path->addColoredPathPoint(40 * qCos(a), 40 * qSin(a), i * 0.5 - 60, i / 240.0, 0.2, 1 - i / 240.0);
    }
    scene.addItem(path);
    label(scene, QStringLiteral("3-D path view"), 575, 434);

    QGraphicsView view(&scene);
    // The 3-D stage draws on an OpenGL viewport only.
    if (!app.arguments().contains(QStringLiteral("--raster")))
        view.setViewport(new QOpenGLWidget);
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setGeometry(0, 0, 800, 480);
    view.setWindowTitle(QStringLiteral("Orvo display items"));
    view.show();
    scene.setActiveWindow(nullptr);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &activate);
    return app.exec();
}
