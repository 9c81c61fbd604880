#include "MyDeviceInfoList.h"

#include "DGroupProcessor.h"
#include "MyDeviceInfo.h"

#include <QPointer>

MyDeviceInfoList::MyDeviceInfoList(QObject *parent) : QObject(parent) {}

MyDeviceInfoList::~MyDeviceInfoList()
{
    qDeleteAll(deviceHash);
}

void MyDeviceInfoList::updateList()
{
    if (!m_idle)
        return;
    m_idle = false;
    QPointer<MyDeviceInfoList> self(this);
    const QPair<quint8, QHash<quint64, MyDeviceInfo *>> reply = ::getMyDeviceList();
    if (!self) {
        qDeleteAll(reply.second);
        return;
    }
    m_idle = true;
    setDeviceHash(reply.first, reply.second);
}

void MyDeviceInfoList::setDeviceHash(quint8 result, const QHash<quint64, MyDeviceInfo *> &hash)
{
    m_lastResult = result;
    if (result != 1) {
        qDeleteAll(hash);
        return;
    }
    qDeleteAll(deviceHash);
    deviceHash = hash;
    onlineIds.clear();
    offlineIds.clear();
    for (auto it = deviceHash.constBegin(); it != deviceHash.constEnd(); ++it)
        (it.value()->online == 1 ? onlineIds : offlineIds).append(it.key());
    emit signal_updateList_finished();
}

void MyDeviceInfoList::getDeviceList(QList<MyDeviceInfo *> &list, int count) const
{
    if (count != onlineIds.size() + offlineIds.size())
        return;
    for (const QList<quint64> *ids : {&onlineIds, &offlineIds}) {
        for (int i = ids->size() - 1; i >= 0; --i) {
            const MyDeviceInfo *d = deviceHash.value(ids->at(i), nullptr);
            if (!d)
                continue;
            auto *copy = new MyDeviceInfo(0);
            copy->copy(d);
            list.append(copy);
        }
    }
}

void MyDeviceInfoList::setDeviceState(quint64 deviceId, quint8 state)
{
    MyDeviceInfo *d = deviceHash.value(deviceId, nullptr);
    if (!d)
        return;
    d->online = state;
    onlineIds.removeAll(deviceId);
    offlineIds.removeAll(deviceId);
    (state == 1 ? onlineIds : offlineIds).append(deviceId);
}

void MyDeviceInfoList::removeDevice(quint64 deviceId)
{
    MyDeviceInfo *d = deviceHash.take(deviceId);
    if (!d)
        return;
    if (!onlineIds.removeOne(deviceId))
        offlineIds.removeOne(deviceId);
    delete d;
}

void MyDeviceInfoList::clear()
{
    qDeleteAll(deviceHash);
    deviceHash.clear();
    onlineIds.clear();
    offlineIds.clear();
}
