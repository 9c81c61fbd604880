#pragma once

#include <QList>
#include <QObject>

class DeviceTransReqNotify;

// The account's pending device transfer requests, in the order they were
// added or loaded, mirrored in "DT_TransferDevNotify".
class DeviceTransReqNotifyList : public QObject
{
    Q_OBJECT
public:
    explicit DeviceTransReqNotifyList(QObject* parent = nullptr);
    ~DeviceTransReqNotifyList() override;

    DeviceTransReqNotify* findNotify(quint64 notifyId) const;
    // Takes ownership and stores the request's row.
    void addNotify(DeviceTransReqNotify* notify);
    // Takes ownership; memory only.
    void appendToList(DeviceTransReqNotify* notify);
    QList<DeviceTransReqNotify*> getNotifyList() const { return notifies; }
    // Removes (and deletes) the listed request with the same notify id, its
    // row and its device rows.
    void removeNotify(DeviceTransReqNotify* notify);
    void removeAllNotify(quint64 accountId);
    // Appends the account's stored requests that are not listed yet. Loading
    // another account than the last one first empties the memory list.
    void loadFromDB(quint64 accountId);

    // Sends the answer (125 agree, 126 refuse) to a listed request, with the
    // stored devices of the request, back to where it came from, and returns
    // the reply's result byte. A request not addressed to the signed-in
    // account gives NotAddressedToUs, an agreement without stored devices
    // NoDevices, an unknown request or decision InvalidAnswer; nothing is
    // sent for any of them.
    quint8 answerNotify(const DeviceTransReqNotify* notify, quint8 decision) const;

    static constexpr quint8 NoDevices = 10;
    static constexpr quint8 NotAddressedToUs = 21;
    static constexpr quint8 InvalidAnswer = 22;

    QList<DeviceTransReqNotify*> notifies;

private:
    quint64 m_loadedAccount = 0;
};
