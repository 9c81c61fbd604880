#include "LargeFiles.h"

#include "ProjectWriter.h"
#include "RecordLayout.h"
#include "ResourcePacker.h"
#include "SceneFiles.h"

#include <QFile>
#include <QtEndian>

namespace {

const QByteArray FillerMark("orvo-filler-mark");

// variable.dat with `extra` tags after the scene's own.
QByteArray withTags(const QByteArray &bytes, const QList<ProjectWriter::Tag> &extra)
{
    const RecordLayout layout = RecordLayout::ofVariables(bytes);
    const int own = int(qFromBigEndian<quint32>(bytes.constData()));
    if (layout.boundaries.size() < own + 1)
        return bytes;
    const int tagsEnd = layout.boundaries.at(own);
    ProjectWriter w;
    w.tags = extra;
    const QByteArray added = w.variableDat();
    QByteArray out = bytes.left(tagsEnd);
    qToBigEndian<quint32>(quint32(own + extra.size()), out.data());
    out += added.mid(4, added.size() - 12); // without its three counts
    out += bytes.mid(tagsEnd);
    return out;
}

ProjectWriter::Tag tag(int id, int connection, qint8 type, int length, int count, const QString &address)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("t%1").arg(id);
    t.connection = connection;
    t.dataType = type;
    t.length = length;
    t.count = count;
    t.address = address;
    return t;
}

} // namespace

bool LargeFiles::sparseResource(const QString &scene, qint64 size, const QString &path, QString *why)
{
    ResourcePacker packer;
    for (const QString &f : SceneFiles::packed(scene)) {
        if (!packer.addFile(f, SceneFiles::read(scene + QStringLiteral("/data/") + f), why))
            return false;
    }
    if (!packer.addFile(QStringLiteral("images/filler.bin"), FillerMark, why))
        return false;
    QByteArray rcc = packer.pack();
    const qint64 grow = size - rcc.size();
    const int mark = rcc.indexOf(FillerMark);
    if (grow < 0 || mark < 0 || size > 0xFFFFFFF0LL)
        return SceneFiles::fail(why, QStringLiteral("no resource file of %1 bytes can be made").arg(size));
    // The header's offsets (tree, data, names); every file whose bytes lie
    // after the filler's moves by what the filler grows.
    const quint32 tree = qFromBigEndian<quint32>(rcc.constData() + 8), data = qFromBigEndian<quint32>(rcc.constData() + 12),
                  names = qFromBigEndian<quint32>(rcc.constData() + 16);
    const quint32 fillerAt = quint32(mark - 4) - data;
    for (qint64 node = tree; node + 22 <= rcc.size(); node += 22) {
        const quint16 flags = quint16((quint8(rcc[int(node + 4)]) << 8) | quint8(rcc[int(node + 5)]));
        if (flags & 0x02)
            continue;
        const quint32 at = qFromBigEndian<quint32>(rcc.constData() + node + 10);
        if (at > fillerAt)
            qToBigEndian<quint32>(at + quint32(grow), rcc.data() + node + 10);
    }
    qToBigEndian<quint32>(tree + quint32(grow), rcc.data() + 8);
    qToBigEndian<quint32>(names + quint32(grow), rcc.data() + 16);
    qToBigEndian<quint32>(quint32(FillerMark.size() + grow), rcc.data() + mark - 4);
    QFile out(path);
    const qint64 split = mark + FillerMark.size();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(rcc.left(int(split))) != split
        || !out.resize(split + grow) || !out.seek(split + grow) || out.write(rcc.mid(int(split))) != rcc.size() - split)
        return SceneFiles::fail(why, QStringLiteral("cannot write ") + path);
    return true;
}

QList<DamageCase> LargeFiles::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    const auto add = [&](const QString &file, const QString &damage, DamageCase::Prepare prepare) {
        DamageCase c = DamageCase::named(scene.name, name(), file, damage);
        c.prepare = std::move(prepare);
        c.timeFactor = 4;
        out << c;
    };
    add(QStringLiteral("runtime.db"), QStringLiteral("1 GB, sparse"), [](const DamageCase::Place &p, QString *why) {
        QFile db(p.scene + QStringLiteral("/runtime.db"));
        return (db.open(QIODevice::ReadWrite) && db.resize(qint64(1) << 30))
               || SceneFiles::fail(why, QStringLiteral("resize"));
    });
    const qint64 bound = resourceBound;
    for (const auto &size : QList<QPair<qint64, QString>>{{bound, QStringLiteral("at the bound")},
                                                          {bound + 1, QStringLiteral("one byte past the bound")},
                                                          {1900LL * 1000 * 1000, QStringLiteral("1.9 GB")}}) {
        const qint64 bytes = size.first;
        add(QStringLiteral("runtime.rcc"), QStringLiteral("%1 bytes (%2), sparse").arg(bytes).arg(size.second),
            [bytes](const DamageCase::Place &p, QString *why) {
                return sparseResource(p.scene, bytes, p.scene + QStringLiteral("/runtime.rcc"), why);
            });
    }
    const auto tags = [&](const QString &damage, const std::function<QList<ProjectWriter::Tag>()> &make) {
        add(QStringLiteral("data/variable.dat"), damage, [make](const DamageCase::Place &p, QString *why) {
            const QString file = QStringLiteral("data/variable.dat");
            return SceneFiles::replace(p.scene, file, withTags(SceneFiles::read(p.scene + QLatin1Char('/') + file), make()), why);
        });
    };
    tags(QStringLiteral("a million internal tags added"), [] {
        QList<ProjectWriter::Tag> list;
        list.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            list << tag(100000 + i, 0, 4, 2, 1, QString());
        return list;
    });
    // Bits (type 1) of the PLC connection, each of the most elements.
    tags(QStringLiteral("200 bit tags of 65,535 elements added"), [] {
        QList<ProjectWriter::Tag> list;
        for (int i = 0; i < 200; ++i)
            list << tag(100000 + i, 1, 1, 1, 65535, QStringLiteral("0x%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        return list;
    });
    tags(QStringLiteral("1,000 16-bit tags of 65,535 elements added"), [] {
        QList<ProjectWriter::Tag> list;
        for (int i = 0; i < 1000; ++i)
            list << tag(100000 + i, 1, 4, 2, 65535, QStringLiteral("4x%1").arg(40001 + i));
        return list;
    });
    tags(QStringLiteral("100 internal texts of 65,535 characters and 65,535 elements added"), [] {
        QList<ProjectWriter::Tag> list;
        for (int i = 0; i < 100; ++i)
            list << tag(100000 + i, 0, 10, 65535, 65535, QString());
        return list;
    });
    return out;
}
