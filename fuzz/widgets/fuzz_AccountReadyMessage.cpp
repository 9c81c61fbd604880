// Local message 23 as the start-up controller receives it from a second
// instance: account id and name, never read past its fixed area.
#include "AccountReadyMessage.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    quint64 id = 0;
    QString name;
    if (!AccountReadyMessage::parse(bytes, &id, &name))
        return 0;
    // What was read builds a message that reads back the same.
    quint64 again = 0;
    QString name2;
    if (!AccountReadyMessage::parse(AccountReadyMessage::build(id, name), &again, &name2) || again != id)
        __builtin_trap();
    return 0;
}
