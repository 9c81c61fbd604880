/*
 * Walks the node tree of a binary resource file with every offset bounded, and keeps a table of
 * the files registered with Qt. Registering reads the file, checks it, empties oversized pictures
 * and only then hands the bytes to Qt, in that order, because the picture pass follows offsets
 * without checking them again. The table, shared under one mutex, owns the bytes Qt reads in place
 * and counts registrations, so the last unregistering lets them go.
 */
#include "ResourceFileCheck.h"

#include "SceneFileCheck.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QResource>

#include <vector>

namespace {

constexpr quint16 CompressedFlag = 0x01;
constexpr quint16 DirectoryFlag = 0x02;
constexpr quint16 ZstdFlag = 0x04;
// deflate cannot unpack more than about 1032 bytes from one byte.
constexpr qint64 MaxDeflateRatio = 1032;

// A big-endian view of the bytes without a copy, so they must outlive it. u16() and u32() check
// nothing: has() or an equal bound must come first.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : data(reinterpret_cast<const uchar *>(bytes.constData())), size(bytes.size())
    {
    }
    bool has(qint64 offset, qint64 length) const
    {
        // Subtracts instead of adding, so a huge length cannot overflow. With size 100, offset 90
        // and length 20 it compares 20 with 10 and fails; offset 100 with length 0 passes.
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }
    quint16 u16(qint64 at) const { return quint16((data[at] << 8) | data[at + 1]); }
    quint32 u32(qint64 at) const
    {
        return (quint32(data[at]) << 24) | (quint32(data[at + 1]) << 16) | (quint32(data[at + 2]) << 8)
               | quint32(data[at + 3]);
    }
    const uchar *data;
    qint64 size;
};

// A zstd frame's content size, where its header gives one, against what
// its blocks could unpack to: at most 128 KiB for each four bytes.
bool zstdSizeFits(const Reader &r, qint64 at, qint64 length)
{
    if (length < 6 || r.u32(at) != 0x28B52FFDu)
        return false;
    const uchar descriptor = r.data[at + 4];
    const int sizeFlag = descriptor >> 6;
    const bool singleSegment = descriptor & 0x20;
    const int dictionaryBytes[] = {0, 1, 2, 4};
    // The flag picks the width of the size field. Flag 0 means one byte in a single-segment frame
    // and no field otherwise, in which case there is no claimed size to compare.
    const int sizeBytes[] = {singleSegment ? 1 : 0, 2, 4, 8};
    // The field follows the magic, the descriptor, a window byte that single-segment frames leave
    // out, and the dictionary id.
    const qint64 field = at + 5 + (singleSegment ? 0 : 1) + dictionaryBytes[descriptor & 3];
    const int n = sizeBytes[sizeFlag];
    if (n == 0)
        return true;
    if (field + n > at + length)
        return false;
    // Stored low byte first, unlike the numbers of the resource file around it, so it is built
    // from the last byte down.
    quint64 size = 0;
    for (int i = n - 1; i >= 0; --i)
        size = (size << 8) | r.data[field + i];
    // A two-byte size is stored less 256: the bytes 2C 01 read as 300 and mean 556.
    if (n == 2)
        size += 256;
    return size <= quint64(length) * 32768 + 64;
}

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool ResourceFileCheck::check(const QByteArray &bytes, QString *why)
{
    const Reader r(bytes);
    if (!r.has(0, 20) || bytes.left(4) != "qres")
        return fail(why, QStringLiteral("no resource file header"));
    const quint32 version = r.u32(4);
    if (version < 1 || version > 3)
        return fail(why, QStringLiteral("unknown format version %1").arg(version));
    // Version 3 adds four bytes of flags to the header's 20.
    if (version >= 3 && !r.has(0, 24))
        return fail(why, QStringLiteral("header cut short"));
    const qint64 tree = r.u32(8);
    const qint64 dataBase = r.u32(12);
    const qint64 names = r.u32(16);
    if (!r.has(tree, 0) || !r.has(dataBase, 0) || !r.has(names, 0))
        return fail(why, QStringLiteral("a section starts past the end"));
    // Name offset, flags, then four bytes each of count and first child (a
    // folder) or locale and data offset (a file); later versions add a time.
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    // The tree has no stored node count, so this is the most that fit before the end. 100 bytes
    // left at 22 each give 4 nodes, the rest being dropped. Any index below it can be read without
    // has().
    const qint64 nodes = (r.size - tree) / nodeSize;
    if (nodes < 1)
        return fail(why, QStringLiteral("no root node"));
    const auto nodeAt = [&](qint64 index) { return tree + index * nodeSize; };
    if (!(r.u16(nodeAt(0) + 4) & DirectoryFlag))
        return fail(why, QStringLiteral("the root is no folder"));

    // Marked when a node is queued, not when it is visited, so no node is queued twice and the
    // walk ends after at most `nodes` rounds, even when folders point at each other.
    std::vector<bool> seen(size_t(nodes), false);
    std::vector<qint64> pending{0};
    seen[0] = true;
    while (!pending.empty()) {
        const qint64 index = pending.back();
        pending.pop_back();
        const qint64 at = nodeAt(index);
        const quint16 flags = r.u16(at + 4);
        if (flags & ~quint16(CompressedFlag | DirectoryFlag | ZstdFlag))
            return fail(why, QStringLiteral("node %1 has unknown flags").arg(index));
        // The root's name is not looked at. Other names are a two-byte length, a four-byte hash
        // and then two bytes per UTF-16 unit, so a name of 3 units takes 12 bytes.
        if (index != 0) {
            const qint64 name = names + r.u32(at);
            if (!r.has(name, 6) || !r.has(name + 6, qint64(r.u16(name)) * 2))
                return fail(why, QStringLiteral("node %1 names bytes outside the file").arg(index));
            // A name is one path part: "..", "." or a slash would lead a
            // walk through the tree back up or round in circles.
            const int units = r.u16(name);
            bool dotsOnly = true;
            for (int i = 0; i < units; ++i) {
                const quint16 c = r.u16(name + 6 + 2 * i);
                if (c == '/' || c == '\\' || c == 0)
                    return fail(why, QStringLiteral("node %1 has a path for a name").arg(index));
                dotsOnly = dotsOnly && c == '.';
            }
            // Only "." and ".." are refused among names of dots; "..." passes as an ordinary name.
            if (units == 0 || (dotsOnly && units <= 2))
                return fail(why, QStringLiteral("node %1 has no name of its own").arg(index));
        }
        if (flags & DirectoryFlag) {
            if (flags != DirectoryFlag)
                return fail(why, QStringLiteral("folder %1 is marked compressed").arg(index));
            const qint64 count = r.u32(at + 6);
            const qint64 first = r.u32(at + 10);
            // The first-child field of an empty folder is not looked at, so its value does not
            // matter.
            if (count == 0)
                continue;
            // Index 0 is the root and can be nobody's child. With 4 nodes and first child 2, a
            // count of 2 passes and 3 fails.
            if (first < 1 || first > nodes || count > nodes - first)
                return fail(why, QStringLiteral("folder %1 has children outside the tree").arg(index));
            for (qint64 child = first; child < first + count; ++child) {
                if (seen[size_t(child)])
                    return fail(why, QStringLiteral("node %1 is reached twice").arg(child));
                seen[size_t(child)] = true;
                pending.push_back(child);
            }
            continue;
        }
        // Both parts are 32-bit values added as 64-bit, so the sum cannot wrap round to an offset
        // inside the file.
        const qint64 block = dataBase + r.u32(at + 10);
        if (!r.has(block, 4))
            return fail(why, QStringLiteral("file %1 has its data outside the file").arg(index));
        const qint64 length = r.u32(block);
        if (!r.has(block + 4, length))
            return fail(why, QStringLiteral("file %1 is longer than the file").arg(index));
        if ((flags & CompressedFlag) && (flags & ZstdFlag))
            return fail(why, QStringLiteral("file %1 has two compressions").arg(index));
        if (flags & ZstdFlag) {
            if (version < 3)
                return fail(why, QStringLiteral("file %1 uses a later compression").arg(index));
            if (!zstdSizeFits(r, block + 4, length))
                return fail(why, QStringLiteral("file %1 claims more than its data can unpack to").arg(index));
        } else if (flags & CompressedFlag) {
            // The unpacked size comes first, then the deflate stream.
            if (length < 4 || qint64(r.u32(block + 4)) > (length - 4) * MaxDeflateRatio + 64)
                return fail(why, QStringLiteral("file %1 claims more than its data can unpack to").arg(index));
        }
    }
    return true;
}

bool ResourceFileCheck::checkFile(const QString &fileName, QString *why)
{
    QByteArray bytes;
    return readChecked(fileName, &bytes, why);
}

// `bytes` is filled before the check runs and keeps the content when the check fails, so callers
// must go by the result.
bool ResourceFileCheck::readChecked(const QString &fileName, QByteArray *bytes, QString *why)
{
    // Only a regular file of the scene, and never more than a scene file may be:
    // a device in its place would be read for ever.
    return SceneFileCheck::read(fileName, SceneFileCheck::MaxFileBytes, bytes, why) && check(*bytes, why);
}

namespace {

// The checked bytes of each registered file: Qt reads them in place for
// as long as they are registered.
struct Registered
{
    QByteArray bytes;
    // Registrations not yet undone; at least 1 for an entry in the table.
    int times = 0;
    QVector<ScenePictureCheck::Emptied> emptied;
};
// Guards the table below; take it before calling registered() and keep it while using an iterator
// or reference into the table.
QMutex registeredMutex;
QHash<QString, Registered> &registered()
{
    static QHash<QString, Registered> files;
    return files;
}

} // namespace

bool ResourceFileCheck::registerChecked(const QString &fileName)
{
    // The absolute path makes a relative and a full spelling of one file share an entry.
    const QString key = QFileInfo(fileName).absoluteFilePath();
    // Held through reading and registering as well, so two threads cannot both find the file
    // absent and register it twice.
    QMutexLocker lock(&registeredMutex);
    auto it = registered().find(key);
    if (it != registered().end()) {
        // The file is not read again: the bytes of the first registration stay in use even if it
        // has changed on disk.
        ++it->times;
        return true;
    }
    QString why;
    QByteArray bytes;
    if (!readChecked(fileName, &bytes, &why)) {
        qWarning().noquote() << fileName << "refused:" << why;
        return false;
    }
    // No item decodes a picture past the bound: each such file reads empty.
    const QVector<ScenePictureCheck::Emptied> emptied = ScenePictureCheck::emptyOversized(&bytes);
    for (const ScenePictureCheck::Emptied &picture : emptied)
        qWarning().noquote() << fileName << "picture not shown:" << picture.path << picture.why;
    // What was checked is what Qt reads: a file replaced since is not seen.
    if (!QResource::registerResource(reinterpret_cast<const uchar *>(bytes.constData())))
        return false;
    // The copy shares the buffer of `bytes`, so the address Qt was given stays valid after this
    // function returns. Changing the stored bytes would detach or alter them under Qt.
    registered().insert(key, Registered{bytes, 1, emptied});
    return true;
}

bool ResourceFileCheck::unregisterChecked(const QString &fileName)
{
    const QString key = QFileInfo(fileName).absoluteFilePath();
    QMutexLocker lock(&registeredMutex);
    auto it = registered().find(key);
    if (it == registered().end())
        return false;
    // After two registrations the first call takes the count from 2 to 1 and leaves the resource
    // with Qt; the second goes on to remove it.
    if (--it->times > 0)
        return true;
    // Qt finds the resource by the same address it was registered with, so this comes before
    // erase() drops the buffer.
    QResource::unregisterResource(reinterpret_cast<const uchar *>(it->bytes.constData()));
    registered().erase(it);
    return true;
}

bool ResourceFileCheck::isRegistered(const QString &fileName)
{
    QMutexLocker lock(&registeredMutex);
    return registered().contains(QFileInfo(fileName).absoluteFilePath());
}

QVector<ScenePictureCheck::Emptied> ResourceFileCheck::emptiedPictures(const QString &fileName)
{
    QMutexLocker lock(&registeredMutex);
    // For a file that is not registered, value() gives a default entry and so an empty list.
    return registered().value(QFileInfo(fileName).absoluteFilePath()).emptied;
}
