/*
 * Builds the bytes of a .qm file in memory and keeps no state, so a caller joins magic() with the
 * blocks it wants. block() frames a payload that the other builders make. translations() fills its
 * two blocks in one pass, because the hash table stores byte offsets into the messages.
 */
#include "TranslationFileWriter.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The lookup hash of a message: the ELF hash over its source text and
// comment bytes, never 0.
quint32 elfHash(const QByteArray &bytes)
{
    quint32 h = 0;
    for (const char c : bytes) {
        h = (h << 4) + quint8(c);
        // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below 2^28
        // and the next shift drops nothing. "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
        const quint32 g = h & 0xf0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return h ? h : 1;
}

// One field of a message: its tag, a 32-bit length, the bytes.
void field(QByteArray &out, quint8 tag, const QByteArray &bytes)
{
    out.append(char(tag));
    put32(out, quint32(bytes.size()));
    out.append(bytes);
}

} // namespace

QByteArray TranslationFileWriter::magic()
{
    static const unsigned char m[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                        0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    return QByteArray(reinterpret_cast<const char *>(m), 16);
}

QByteArray TranslationFileWriter::block(quint8 tag, const QByteArray &payload)
{
    QByteArray out(1, char(tag));
    put32(out, quint32(payload.size()));
    return out + payload;
}

QByteArray TranslationFileWriter::dependencies(const QStringList &files)
{
    QByteArray out;
    // Each string becomes a 32-bit byte count and big-endian UTF-16: "Selfname" takes 4 + 16 = 20
    // bytes.
    QDataStream s(&out, QIODevice::WriteOnly);
    for (const QString &f : files)
        s << f;
    return out;
}

QByteArray TranslationFileWriter::translations(const QString &context, const QMap<QString, QString> &texts)
{
    // Message fields: 3 translation (UTF-16, big-endian), 6 source text,
    // 7 context, 1 end.
    QByteArray messages;
    std::vector<std::pair<quint32, quint32>> hashes;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Taken before the fields are appended, so the offset points at the message's first tag.
        hashes.emplace_back(elfHash(it.key().toUtf8()), quint32(messages.size()));
        QByteArray utf16;
        for (const QChar c : it.value()) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xff));
        }
        field(messages, 3, utf16);
        field(messages, 6, it.key().toUtf8());
        field(messages, 7, context.toUtf8());
        messages.append(char(1));
    }
    // Qt looks a hash up by binary search, so the table must be ascending.
    std::sort(hashes.begin(), hashes.end());
    QByteArray table;
    for (const auto &h : hashes) {
        put32(table, h.first);
        put32(table, h.second);
    }
    return block(Hashes, table) + block(Messages, messages);
}
