#pragma once

#include "SerialRecordLayout.h"

// What sets one serial driver's copy of the polling engine apart.
struct SerialTraits
{
    enum WriteRule {
        RefuseUnlessOnline, // writeValue answers 1 unless the station is online
        RefuseWhileSilent,  // writeValue answers 2 while the station does not answer
        AcceptAlways
    };

    int protocolId = 0;
    int tunnelType = 0;
    int sendLimit = 31;       // highest outstanding count at which a request may still go
    int firstPassMs = 10;
    int passMs = 20;
    int probeMs = 2000;       // between link probes while a station is not online
    bool superviseLink = false;       // tunnel waits two checks before a resend
    bool queuedDrain = false;         // readyRead reaches the drain through the event loop
    bool guardPass = false;           // pass and drain under passMutex
    bool checkReplyArea = false;      // a read reply must name the pending area
    bool dropOnSilence = false;       // a silent station loses its write queue and pending group
    bool stopDrainOnPortError = false; // a port error also clears the tunnel
    bool logRun = false;
    WriteRule writeRule = RefuseUnlessOnline;
    bool writeThroughInbox = true;    // writes go through writeInbox (once per variable)
    SerialRecordLayout record = SerialRecordLayout::of(SerialRecordLayout::Modbus);

    // The parameters of the serial driver with this protocol id; the
    // defaults for one that is not a serial driver.
    static SerialTraits of(int protocolId);
};
