// The update client's note of fetched files ("predownloadinfo") of any
// bytes. The names it hands on are whole names from the start of the list,
// no more than the count and the bytes hold: written again they give the
// bytes they were read from.
#include "UpdateStateFile.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const UpdateStateFile::State state = UpdateStateFile::read(bytes);
    if (!state.read) {
        if (size >= 8 || !state.names.isEmpty())
            std::abort();
        return 0;
    }
    qint32 count = 0;
    {
        QDataStream in(bytes);
        qint32 version = 0;
        in >> version >> count;
        if (quint32(version) != state.version)
            std::abort();
    }
    if (state.names.size() > qMax(0, count) || size_t(state.names.size()) * 4 > size - 8)
        std::abort();
    QByteArray again = UpdateStateFile::write(state.version, state.names);
    // The count as the file has it, then the names read.
    again.replace(4, 4, bytes.mid(4, 4));
    if (!bytes.startsWith(again))
        std::abort();
    return 0;
}
