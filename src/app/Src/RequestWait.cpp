#include "RequestWait.h"

#include "ClientSession.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
const int kStepMs = 10;
}

void waitForReply(int steps, quint8* done, quint8 expectedState)
{
    if (steps <= 0 || !done)
        return;
    // A step is a tick of a 10 ms timer, so a loaded machine stretches the
    // wait as the old sleep-then-poll loop did; between ticks the loop wakes
    // for the event that ends it (the reply, a quit, a lost sign-in).
    const bool canBlock = QAbstractEventDispatcher::instance() != nullptr;
    int ticks = 0;
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&step, &QTimer::timeout, [&ticks] { ++ticks; });
    if (canBlock)
        step.start(kStepMs);
    for (;;) {
        if (isQuitting()) {
            *done = 1;
            return;
        }
        if (connectionStateByte() != expectedState) {
            if (!*done)
                *done = 1;
            return;
        }
        if (*done || ticks >= steps)
            return;
        if (!canBlock) {
            QThread::msleep(kStepMs);
            ++ticks;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QString resultCodeText(quint8 code)
{
    switch (code) {
    case 0: return QObject::tr("The operation is processing, wait please.");
    case 1: return QObject::tr("Operation succeeded.");
    case 2: return QObject::tr("Registered failure, account or e-mail has been used.");
    case 3: return QObject::tr("Verify code error, please re-enter.");
    case 4: return QObject::tr("Operation failed. The account does not exist.");
    case 5: return QObject::tr("Login failed, account or password error.");
    case 6: return QObject::tr("Operation failed. Email error.");
    case 7: return QObject::tr("Operation failed. Email has been used.");
    case 8: return QObject::tr("Registration is frequently in the same IP, and registration is not allowed for one hour.");
    case 9: return QObject::tr("The account can not be logined within 1 hour when the password error reaches 10 times.");
    case 10: return QObject::tr("Operation failed. No device or no permissions.");
    case 11: return QObject::tr("Operation failed. No scene or no permissions");
    case 12: return QObject::tr("Operation failed. No scene or no user or no permissions");
    case 13: return QObject::tr("Failed to upload scene because the cloud space is not enough, please delete the old scene.");
    case 14: return QObject::tr("Failed to create the device group and the account has already existed.");
    case 15: return QObject::tr("Operation failed. No group or no permissions.");
    case 16: return QObject::tr("Failed to claim the device! The device is offline or no permissions.");
    case 17: return QObject::tr("Failed to claim the device! The password is wrong.");
    case 18: return QObject::tr("Operation failed. No group/device or no permissions.");
    case 19: return QObject::tr("Operation failed. No user/device or no permissions.");
    case 20: return QObject::tr("Operation failed. No group/user or no permissions.");
    case 21: return QObject::tr("Operation failed. No permissions.");
    case 22: return QObject::tr("The operation failed, please retry.");
    case 23: return QObject::tr("The validation code time out. Please re-get it.");
    case 24: return QObject::tr("The device is not respondin. The device may not support this function.");
    case 25: return QObject::tr("Insufficient server resources, retry it later.");
    case 26: return QObject::tr("The version of Orvo is too low, please upgrade.");
    case 27: return QObject::tr("Operation failed. The number of users in the group has reached a maximum limit of %1.").arg(500);
    case 28: return QObject::tr("Operation failed. The number of devices in the group has reached a maximum limit of %1.").arg(500);
    case 29: return QObject::tr("Operation failed. The number of groups of this user has reached a maximum limit of %1.").arg(500);
    case 30: return QObject::tr("Operation failed. The number of users of this scene has reached a maximum limit of %1.").arg(32);
    case 32: return QObject::tr("Can not delete the scene with alaerm.");
    case 33: return QObject::tr("Can not change devices of the scene with alaerm.");
    case 124: return QObject::tr("Can not delete the group when there is a device in the group.");
    case 125: return QObject::tr("Approval.");
    case 126: return QObject::tr("Approval refused to.");
    case 127: return QObject::tr("Communication format error!");
    case 128: return QObject::tr("The user is already in the device group, please do not apply to join again.");
    // UdpL2Processor::kNameNotFoundResult: the client's own, never the service's.
    case 254: return QObject::tr("The server's name was not found, please check the server address and the network.");
    case 255: return QObject::tr("Communication timeout, please check the network.");
    default:
        return QObject::tr("Operation failed. unknown error code: 0x%1").arg(QString::number(code, 16));
    }
}
