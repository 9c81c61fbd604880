#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Data of local message 23: the 64-bit account id (little-endian) and the
// account name, UTF-8 with a terminating NUL. The receiver keeps it in a
// fixed area of 264 bytes and never reads past it.
class AccountReadyMessage
{
public:
    static constexpr int AreaSize = 264;

    static QByteArray build(quint64 accountId, const QString& name);
    // False for empty data (only the main window is to be shown). Data
    // shorter than the id gives false as well; a name running past the area
    // is cut at the area's end.
    static bool parse(const QByteArray& data, quint64* accountId, QString* name);
};
