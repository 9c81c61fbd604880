#pragma once

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

// Copies a directory tree; true when every file and folder was copied.
bool copyDirectoryFiles(const QDir& fromDir, const QDir& toDir, bool replaceExisting);

// Writes font and screen details to "orvoInfos.txt" in the current directory.
void writeSystemInfo();

// CRC-16/MODBUS with its two bytes swapped (first byte on the wire is the
// high byte of the result).
quint16 crc16Modbus(const QByteArray& data);
