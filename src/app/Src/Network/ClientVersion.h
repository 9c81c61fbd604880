#pragma once

#include <QString>

// "V3.12B(<build date>)".
QString clientVersionString();
// Sent in heartbeats, server discovery and update checks.
int getClientVersionCode();
// Base of the protocol version field of every cloud frame.
int getBaseProtocolVersion();
// Translated "Orvo %1" with the version string, for the About page.
QString getVersionTitle();
