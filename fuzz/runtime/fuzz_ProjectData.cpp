// The project's tag and alarm definitions (":/variable.dat", ":/alarm.dat")
// as the tag service loads them when a scene opens, then released as when
// it closes. The input is served as a resource file made in memory; the
// first byte picks which file it is.
#include "AlarmEvaluation.h"
#include "CommRegistry.h"
#include "ProjectLoader.h"
#include "TagServiceState.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QResource>
#include <QString>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

uint resourceHash(const QString& name)
{
    uint h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

void put16(QByteArray& b, quint16 v)
{
    char d[2];
    qToBigEndian(v, d);
    b.append(d, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char d[4];
    qToBigEndian(v, d);
    b.append(d, 4);
}

// A version 1 resource image holding one uncompressed file at the root.
QByteArray resourceImage(const QString& name, const QByteArray& content)
{
    QByteArray names;
    put16(names, quint16(name.size()));
    put32(names, resourceHash(name));
    for (const QChar c : name)
        put16(names, c.unicode());

    QByteArray tree;
    // Root: a directory with one child, node 1.
    put32(tree, 0);
    put16(tree, 2);
    put32(tree, 1);
    put32(tree, 1);
    // The file: name at 0, country any, language C, data at 0.
    put32(tree, 0);
    put16(tree, 0);
    put16(tree, 0);
    put16(tree, 1);
    put32(tree, 0);

    QByteArray data;
    put32(data, quint32(content.size()));
    data.append(content);

    QByteArray image("qres", 4);
    const quint32 header = 20;
    put32(image, 1);
    put32(image, header);
    put32(image, header + quint32(tree.size()));
    put32(image, header + quint32(tree.size() + data.size()));
    image.append(tree).append(data).append(names);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each element of an array is a record of its own: a few tags of the
    // largest count already make a million of them.
    if (size < 1 || size > 1024)
        return 0;
    const bool alarms = data[0] & 1;
    const QByteArray content(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QByteArray image =
        resourceImage(alarms ? QStringLiteral("alarm.dat") : QStringLiteral("variable.dat"), content);
    const uchar* raw = reinterpret_cast<const uchar*>(image.constData());
    if (!QResource::registerResource(raw))
        return 0;
    if (alarms)
        loadAlarms();
    else
        loadTags();
    QResource::unregisterResource(raw);
    // Closing the scene frees what was loaded.
    shutdownCommServices();
    tagState().releaseProjectRecords();
    return 0;
}
