#pragma once

#include "DriverMessage.h"
#include "RemoteBoxServer.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>

#include <functional>

// A scripted remote box for the serial driver tests: it answers the
// 270-byte records from a memory image per area, the way a PLC behind a
// box would, and keeps every request it was sent.
class SerialBoxModel
{
public:
    SerialBoxModel();

    bool listen(const QHostAddress &host);
    RemoteBoxServer &box() { return m_box; }

    // Bytes per unit of an area's start and count; 0 for a bit area.
    void setUnit(int area, int bytes) { m_units.insert(area, bytes); }
    // Word areas: bytes as they travel, unit address × unit bytes in.
    // Bit areas: bits packed from the least significant bit.
    QByteArray &image(int area);
    void setImage(int area, const QByteArray &bytes) { image(area) = bytes; }

    QList<DriverMessage> requests;
    QList<DriverMessage> readsOf(int area = -1) const;
    QList<DriverMessage> writes() const;
    // Changes a reply before it goes back (status, area, data).
    std::function<void(const DriverMessage &request, DriverMessage &reply)> tamper;
    // Status written into every reply while non-zero.
    quint8 forcedStatus = 0;
    bool answering = true;

private:
    void handle(const QByteArray &record, const std::function<void(const QByteArray &)> &answer);

    RemoteBoxServer m_box;
    QHash<int, int> m_units;
    QHash<int, QByteArray> m_images;
};
