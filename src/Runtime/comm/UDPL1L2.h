#pragma once

#include "UdpL7Msg.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class L2Socket;

// The gateway link as the driver service sees it: one L2Socket per
// destination (address and port), assigned on first use, and the queue
// of answers and failure notices.
class UDPL1L2 : public QObject
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 255;

    explicit UDPL1L2(QObject *parent = nullptr);
    ~UDPL1L2() override;

    bool takeMessage(UdpL7Msg &out);
    L2Socket *slotAt(int i) const { return m_slots.value(i, nullptr); }
    // The slot index of a destination, -1 when none is assigned.
    int slotOf(const QString &address, quint16 port) const;

signals:
    void readyRead();

public slots:
    void slot_writeMsg(QString ipAddr, int Port, int connectID, const QByteArray &array);
    void slot_readData(const UdpL7Msg &msg);

private:
    void notifyFailure(const QString &address, int port, const QByteArray &request);

    QList<L2Socket *> m_slots;
    QHash<QPair<QString, quint16>, int> m_destinations;
    QList<UdpL7Msg> m_answers;
};
