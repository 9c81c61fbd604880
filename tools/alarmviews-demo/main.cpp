// An alarm view and an alarm window on one screen, fed with alarms of two
// classes through the alarm administration as a running project does.
#include "AlarmAdmin.h"
#include "AlarmEvent.h"
#include "AlarmView.h"
#include "AlarmWindow.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "SceneDamage.h"
#include "TagServiceState.h"

#include <QApplication>
#include <QDataStream>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

namespace {
// The fields are written back to back without names, so their order and widths are the format: the
// casts fix 1 or 4 bytes per number, and the stream version fixes how strings are encoded.
QByteArray classRecord(qint32 number, bool ack, const QString &name, const QString &came, const QString &went,
                       const QString &acked)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("f") << name << qint8(ack ? 1 : 0) << qint32(1) << came << qint8(0) << went
      << qint8(0) << acked << qint8(0) << QStringLiteral("#808080") << qint8(0) << QStringLiteral("C")
      << QStringLiteral("G") << QStringLiteral("Q") << qint32(0);
    return out;
}

// Takes a list of pairs and not a map, because keys such as className occur once per view and
// their order has to survive.
QByteArray viewBlock(const QList<QPair<QString, QVariant>> &list)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const auto &p : list)
        s << p.first << p.second;
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Static, because tagState() is given only pointers to these objects and they have to outlive
    // everything in main that may look them up.
    static AnalogAlarm analog[4];
    static DiscreteAlarm discrete[3];
    const char *const analogTexts[] = {"Boiler pressure high", "Tank 2 level high", "Oil temperature high",
                                       "Feed pump current high"};
    for (int i = 0; i < 4; ++i) {
        analog[i].id = i + 1;
        // Alarms 1 and 3 fall into class 1, alarms 2 and 4 into class 2.
        analog[i].classNumber = i % 2 ? 2 : 1;
        analog[i].text = QString::fromLatin1(analogTexts[i]);
        analog[i].connectionName = QStringLiteral("PLC_1");
        tagState().analogAlarms.insert(i + 1, &analog[i]);
    }
    const char *const discreteTexts[] = {"Door 3 open", "Emergency stop pressed", "Filter clogged"};
    for (int i = 0; i < 3; ++i) {
        discrete[i].id = i + 1;
        discrete[i].classNumber = i == 2 ? 2 : 1;
        discrete[i].text = QString::fromLatin1(discreteTexts[i]);
        discrete[i].connectionName = QStringLiteral("PLC_2");
        tagState().discreteAlarms.insert(i + 1, &discrete[i]);
    }
    // Declared before the scene, so the view and the window, which the scene owns and deletes, are
    // gone before the administration is.
    AlarmAdmin admin;
    SceneDamage damage;
    admin.loadAlarmClasses(
        classRecord(1, true, QStringLiteral("Errors"), QStringLiteral("#d00000"), QStringLiteral("#800000"),
                    QStringLiteral("#b05000"))
        + classRecord(2, false, QStringLiteral("Warnings"), QStringLiteral("#006000"), QStringLiteral("#408040"),
                      QStringLiteral("#406040")), damage);
    admin.createAlarmViewModels(viewBlock({{"className", "AlarmView"}, {"Id", 1}, {"alarmMode", 0},
                                           {"className", "AlarmWindow"}, {"Id", 2}, {"alarmMode", 0},
                                           {"alarmClasses", QStringList{"1", "2"}}}), damage);

    QGraphicsScene scene(0, 0, 800, 600);
    scene.setBackgroundBrush(QColor(200, 208, 220));
    auto *view = new AlarmView;
    scene.addItem(view);
    view->setGeometry(QRectF(10, 10, 780, 260));
    // Ties the item to the model created above with Id 1; the window below uses Id 2 in the same
    // way.
    view->setModelId(1);
    view->setInitialized(true);
    auto *window = new AlarmWindow;
    scene.addItem(window);
    window->setGeometry(QRectF(120, 300, 640, 280));
    window->setModelId(2);
    window->setInitialized(true);

    // sendEvent delivers before it returns, so the event may live on the stack and the alarms
    // arrive in exactly the order of the calls.
    auto send = [&admin](int key, int state) {
        AlarmEvent e(key, quint8(state));
        QCoreApplication::sendEvent(&admin, &e);
    };
    // Analog and discrete ids both start at 1, so the key keeps them apart: twice the id for
    // analog alarms, one more for discrete ones. Analog alarm 1 has key 2, and discrete alarm 2
    // has key 5, the one acknowledged below.
    for (int i = 1; i <= 4; ++i)
        send(2 * i, 0);
    for (int i = 1; i <= 3; ++i)
        send(2 * i + 1, 0);
    send(2 * 1, 1);         // boiler pressure went, waits for acknowledgement
    admin.slot_ackAlarm(5); // emergency stop acknowledged, still there

    QGraphicsView screen(&scene);
    screen.setFrameShape(QFrame::NoFrame);
    screen.setWindowTitle(QStringLiteral("Alarm views"));
    screen.setGeometry(0, 0, 800, 600);
    screen.show();
    view->setFocus();
    // An optional first argument closes the demo after that many milliseconds. Text that is not a
    // number converts to 0 and quits as soon as the event loop runs.
    if (argc > 1)
        QTimer::singleShot(QString::fromLocal8Bit(argv[1]).toInt(), &app, &QApplication::quit);
    return app.exec();
}
