// A symbolic field's own entry list (value, text pairs) of any bytes. The
// entries read are the bytes' own: written again they give the bytes they
// came from, and what is left over holds no further pair.
#include "SymbolEntryList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QList<int> values;
    QStringList texts;
    SymbolEntryList::read(bytes, &values, &texts);
    // A value and a text length each.
    if (values.size() != texts.size() || size_t(values.size()) * 8 > size)
        std::abort();
    const QByteArray again = SymbolEntryList::write(values, texts);
    if (!bytes.startsWith(again))
        std::abort();
    QList<int> moreValues;
    QStringList moreTexts;
    SymbolEntryList::read(bytes.mid(again.size()), &moreValues, &moreTexts);
    if (!moreValues.isEmpty())
        std::abort();
    return 0;
}
