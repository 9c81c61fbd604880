#include "NestingDamages.h"

#include "RecordLayout.h"
#include "SceneFiles.h"

#include <QDataStream>
#include <QMetaType>
#include <QtEndian>

#include <algorithm>

namespace {

const int Depths[] = {31, 32, 33, 64, 1000, 100000};

void put(QByteArray &b, quint32 v)
{
    const int at = b.size();
    b.resize(at + 4);
    qToBigEndian<quint32>(v, b.data() + at);
}

} // namespace

QByteArray NestingDamages::nested(int depth, bool maps)
{
    QByteArray b;
    b.reserve(depth * 16 + 16);
    for (int i = 0; i < depth; ++i) {
        put(b, maps ? QMetaType::QVariantMap : QMetaType::QVariantList);
        b += char(0); // not null
        put(b, 1);    // one element
        if (maps) {
            put(b, 2); // the key "k", in UTF-16
            b += char(0);
            b += 'k';
        }
    }
    put(b, QMetaType::Int);
    b += char(0);
    put(b, 7);
    return b;
}

QList<DamageCase> NestingDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    QList<DamageCase> out;
    for (const QString &f : SceneFiles::packed(scene.dir)) {
        const QString file = QStringLiteral("data/") + f;
        const QByteArray bytes = SceneFiles::read(scene.dir + QLatin1Char('/') + file);
        if (f == QLatin1String("0.sr")) {
            // The soft keys block: pairs of a name and a value.
            for (const RecordLayout::Field &field : RecordLayout::ofProjectIndex(bytes).fields) {
                if (field.what != QLatin1String("soft keys length"))
                    continue;
                const int start = field.at - 5;
                QDataStream in(bytes.mid(start));
                in.setVersion(QDataStream::Qt_4_5);
                QVariant old;
                in >> old;
                const int end = start + int(in.device()->pos());
                for (const int depth : Depths) {
                    for (const bool maps : {false, true}) {
                        QByteArray keys;
                        QDataStream k(&keys, QIODevice::WriteOnly);
                        k.setVersion(QDataStream::Qt_5_12);
                        k << QStringLiteral("className");
                        keys += nested(depth, maps);
                        QByteArray block;
                        QDataStream s(&block, QIODevice::WriteOnly);
                        s.setVersion(QDataStream::Qt_4_5);
                        s << QVariant(keys);
                        QByteArray b = bytes;
                        b.replace(start, end - start, block);
                        out << bytesCase(scene, file, QStringLiteral("a soft key of %1 nested %2").arg(maps ? QStringLiteral("maps") : QStringLiteral("lists")).arg(depth), b);
                    }
                }
            }
            continue;
        }
        if (!f.endsWith(QLatin1String(".sr")))
            continue;
        const RecordLayout layout = RecordLayout::ofScreen(bytes);
        // The first value after the scene's class name.
        const auto first = std::find_if(layout.values.cbegin(), layout.values.cend(), [](const RecordLayout::Value &v) {
            return v.name != QLatin1String("className");
        });
        const RecordLayout::Value target = first != layout.values.cend()
            ? *first : RecordLayout::Value{QStringLiteral("text"), layout.objectsEnd, layout.objectsEnd, QVariant()};
        for (const int depth : Depths) {
            for (const bool maps : {false, true}) {
                QByteArray value = nested(depth, maps);
                if (target.typeAt == layout.objectsEnd) {
                    // No property yet: a "text" of the last object.
                    QByteArray name;
                    QDataStream s(&name, QIODevice::WriteOnly);
                    s << target.name;
                    value.prepend(name);
                }
                out << bytesCase(scene, file, QStringLiteral("%1 (at %2) %3 nested %4").arg(target.name).arg(target.typeAt).arg(maps ? QStringLiteral("maps") : QStringLiteral("lists")).arg(depth),
                                 RecordLayout::spliced(bytes, layout, target.typeAt, target.end, value));
            }
        }
    }
    return out;
}
