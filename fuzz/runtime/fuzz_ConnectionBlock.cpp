// A screen file's connection block of any bytes. The connections read are
// whole records from the start of the block: written again they give the
// block's own bytes, and the part left over holds no further record.
#include "ConnectionBlock.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray block(reinterpret_cast<const char*>(data), int(size));
    const QList<ConnectionBlock::Connection> read = ConnectionBlock::read(block);
    // An id and three text lengths each.
    if (size_t(read.size()) * 16 > size)
        std::abort();
    QByteArray again;
    {
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        for (const ConnectionBlock::Connection& c : read)
            out << c.senderId << c.signal << c.slot << c.argument;
    }
    if (!block.startsWith(again))
        std::abort();
    // What is left does not read as one more record.
    if (ConnectionBlock::read(block.mid(again.size())).size() != 0)
        std::abort();
    return 0;
}
