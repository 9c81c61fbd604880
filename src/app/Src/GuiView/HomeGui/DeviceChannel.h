#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QtGlobal>

// One device's hole-punching channel: where its frames go and the key they
// are enciphered with. Shared by the tunnel objects, the dispatcher and the
// channel keeper.
struct DeviceChannel {
    // Set to 5 whenever the device is heard; the keeper lowers it per tick.
    quint16 lifeCounter = 5;
    QHostAddress relayAddress;
    quint16 relayPort = 0;
    QByteArray channelKey;
    // Cleared by an open reply; set by the first frame heard after it. Until
    // then the device may still announce the endpoint it really uses.
    bool heardSinceOpen = false;
};
