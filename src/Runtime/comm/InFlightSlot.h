#pragma once

#include <QtGlobal>

// One request the tunnel keeps until it is answered or given up.
struct InFlightSlot
{
    static constexpr int PacketCapacity = 1024;

    int state = 0; // 1 in flight, 0 free
    int sentLength = 0;
    int ticksLeft = 0;
    int resendsLeft = 0;
    char packet[PacketCapacity] = {};
    quint16 seq = 0;
};
