#ifndef MACADDRESS_H
#define MACADDRESS_H

#include <QByteArray>
#include <QString>

// Six bytes as "00-0A-FF-10-2B-C3".
QString macBytesToText(const unsigned char *mac);
// Each "-"-separated part read as hexadecimal, its low 8 bits one byte; a
// part that is not hexadecimal gives 0.
QByteArray macTextToBytes(const QString &text);
// Four bytes as dotted decimal.
QString ipBytesToText(const unsigned char *ip);
// Little-endian bytes 01 00 followed by the six MAC bytes.
quint64 macToDeviceId(const unsigned char *mac);

// Little-endian readers over reply bodies; the caller checks the length.
quint16 readLE16(const char *p);
quint64 readLE64(const char *p);

#endif
