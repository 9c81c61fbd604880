/*
 * Walks a translation file block by block and answers whether the lengths and offsets it follows
 * stay inside their block. Context tables are checked as they are met, while the message and hash
 * blocks are only noted, because a hash entry can be judged only once both are known and they may
 * come in either order. The first fault found ends the walk with a reason for the caller.
 */
#include "TranslationFileCheck.h"

#include <cstring>

namespace {
const unsigned char Magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
enum Block : unsigned char { Contexts = 0x2f, Hashes = 0x42, Messages = 0x69, NumerusRules = 0x88,
                             Dependencies = 0x96, Language = 0xa7 };
enum Tag : unsigned char { End = 1, SourceText16 = 2, Translation = 3, Context16 = 4, Obsolete1 = 5,
                           SourceText = 6, Context = 7, Comment = 8 };

// Big-endian, whatever the host's byte order; the caller makes sure that four bytes are left.
quint32 read32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 read16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

// One message from `at`: tagged fields up to its end tag, all inside the block.
bool messageWhole(const uchar *block, quint32 size, quint32 at)
{
    // An offset at or past the end of the block never enters the loop and so counts as damage.
    while (at < size) {
        const uchar tag = block[at++];
        if (tag == End)
            return true;
        if (tag != Translation && tag != Obsolete1 && tag != SourceText && tag != Context && tag != Comment)
            return false;
        if (size - at < 4)
            return false;
        const quint32 len = read32(block + at);
        at += 4;
        // This tag is followed by four bytes and no length, so the step above has already passed
        // all of it.
        if (tag == Obsolete1)
            continue;
        // Comparing with what is left cannot wrap, as at + len could in 32 bits. A translation is
        // UTF-16, so an odd length is damage.
        if (len > size - at || (tag == Translation && (len & 1)))
            return false;
        at += len;
    }
    return false;
}

// The context table: its size, its offsets and the names they lead to.
bool contextsWhole(const uchar *block, quint32 size)
{
    if (size < 2)
        return false;
    // Qt takes a context's hash modulo the table's size.
    const quint32 buckets = read16(block);
    if (buckets == 0)
        return false;
    const quint64 table = 2 + 2 * quint64(buckets);
    if (table > size)
        return false;
    for (quint32 i = 0; i < buckets; ++i) {
        const quint16 off = read16(block + 2 + 2 * i);
        if (off == 0)
            continue;
        // Offsets count two-byte units from the end of the table, and 0 marks an empty bucket.
        // With 3 buckets the table takes 8 bytes, so offset 2 leads to byte 12. Names follow
        // there, each behind its length byte, until a length of 0.
        quint64 c = table + 2 * quint64(off);
        for (;;) {
            if (c >= size)
                return false;
            const uchar len = block[c++];
            if (len == 0)
                break;
            if (len > size - c)
                return false;
            c += len;
        }
    }
    return true;
}
} // namespace

bool TranslationFileCheck::isWhole(const QByteArray &qm, QString *why)
{
    const auto refuse = [why](const char *reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    const auto *data = reinterpret_cast<const uchar *>(qm.constData());
    const quint64 size = quint64(qm.size());
    if (size < sizeof(Magic) || memcmp(data, Magic, sizeof(Magic)) != 0)
        return refuse("it is no translation file");
    const uchar *messages = nullptr;
    const uchar *hashes = nullptr;
    quint32 messagesSize = 0, hashesSize = 0;
    quint64 at = sizeof(Magic);
    while (at < size) {
        if (size - at < 5)
            return refuse("it is cut inside a block header");
        const uchar block = data[at];
        const quint32 len = read32(data + at + 1);
        at += 5;
        if (len > size - at)
            return refuse("a block is longer than the file");
        const uchar *start = data + at;
        switch (block) {
        case Messages:
            messages = start;
            messagesSize = len;
            break;
        case Hashes:
            hashes = start;
            hashesSize = len;
            break;
        case Contexts:
            if (!contextsWhole(start, len))
                return refuse("its context table leads outside the file");
            break;
        case Dependencies:
            // Refused even when empty: a scene's translations depend on nothing.
            return refuse("it names other translation files to load");
        case NumerusRules:
        case Language:
            break;
        default:
            return refuse("it holds a block of no known kind");
        }
        at += len;
    }
    // Every hash leads to a whole message.
    if (hashesSize % 8 != 0 || (hashesSize > 0 && !messages))
        return refuse("its hash table does not match its messages");
    // An entry is eight bytes, the hash and then the message's offset: 24 bytes hold three, with
    // offsets at 4, 12 and 20. Without entries nothing is looked up, so the magic alone passes.
    for (quint32 h = 0; h < hashesSize; h += 8) {
        const quint32 off = read32(hashes + h + 4);
        if (!messageWhole(messages, messagesSize, off))
            return refuse("a message is cut short or leads outside the file");
    }
    return true;
}
