#include "RecordLayout.h"

#include <QBuffer>
#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QVariant>
#include <QtEndian>

#include <functional>

namespace {

// A stream over `bytes` that tells where it is.
struct Reader
{
    explicit Reader(const QByteArray &bytes, QDataStream::Version version) : data(bytes), buffer(&data), in(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        in.setVersion(version);
        in.setByteOrder(QDataStream::BigEndian);
    }
    int pos() const { return int(buffer.pos()); }
    bool ok() const { return in.status() == QDataStream::Ok; }
    // A string's length field is where it starts.
    bool text(RecordLayout &l, const QString &what, int base = 0)
    {
        if (pos() + 4 > data.size())
            return false;
        l.fields << RecordLayout::Field{base + pos(), what};
        QString s;
        in >> s;
        return ok();
    }
    template <typename T> bool skip()
    {
        T v;
        in >> v;
        return ok();
    }
    QByteArray data;
    QBuffer buffer;
    QDataStream in;
};

// As the editor writes them: pens and fonts, and transforms, in older
// stream versions.
QDataStream::Version versionFor(const QString &name)
{
    if (name == QLatin1String("pen") || name == QLatin1String("font") || name.contains(QLatin1String("Fonts"))
        || name == QLatin1String("transform"))
        return QDataStream::Qt_4_5;
    return QDataStream::Qt_5_2;
}

} // namespace

RecordLayout RecordLayout::ofVariables(const QByteArray &file)
{
    RecordLayout l;
    Reader r(file, QDataStream::Qt_5_12);
    const auto count = [&](const QString &what, qint32 *n) {
        if (r.pos() + 4 > file.size())
            return false;
        l.fields << Field{r.pos(), what};
        r.in >> *n;
        l.boundaries << r.pos();
        return r.ok();
    };
    qint32 tags = 0;
    if (!count(QStringLiteral("tag count"), &tags))
        return l;
    for (qint32 i = 0; i < tags; ++i) {
        const QString tag = QStringLiteral("tag %1 ").arg(i + 1);
        qint32 id, connection, length, elements, logNumber;
        qint8 type, unused, logMode;
        qint64 cycle, logPeriod;
        r.in >> id;
        if (!r.text(l, tag + QStringLiteral("name")))
            return l;
        r.in >> connection >> type;
        l.fields << Field{r.pos(), tag + QStringLiteral("length")};
        r.in >> length;
        l.fields << Field{r.pos(), tag + QStringLiteral("element count")};
        r.in >> elements;
        if (!r.ok() || !r.text(l, tag + QStringLiteral("address")))
            return l;
        r.in >> cycle >> unused;
        if (!r.ok() || !r.text(l, tag + QStringLiteral("start value")))
            return l;
        r.in >> logNumber >> logMode >> logPeriod;
        if (!r.ok())
            return l;
        l.boundaries << r.pos();
    }
    for (const char *table : {"limit", "scaling"}) {
        qint32 n = 0;
        if (!count(QStringLiteral("%1 count").arg(QLatin1String(table)), &n))
            return l;
        const int size = QLatin1String(table) == QLatin1String("limit") ? 4 + 4 + 4 * 8 : 4 + 4 * 8;
        for (qint32 i = 0; i < n && r.pos() + size <= file.size(); ++i) {
            r.buffer.seek(r.pos() + size);
            l.boundaries << r.pos();
        }
    }
    return l;
}

RecordLayout RecordLayout::ofProjectIndex(const QByteArray &file)
{
    RecordLayout l;
    Reader r(file, QDataStream::Qt_4_5);
    const auto field = [&](const QString &what, const std::function<void()> &read) {
        if (r.pos() + 4 > file.size())
            return false;
        l.fields << Field{r.pos(), what};
        read();
        if (!r.ok())
            return false;
        l.boundaries << r.pos();
        return true;
    };
    QByteArray header;
    QList<qint32> list;
    QMap<QString, QFont> fonts;
    QHash<qint32, QList<qint32>> screenTags;
    QHash<qint32, QString> bits;
    QVariant block;
    const auto readList = [&] { r.in >> list; };
    if (!field(QStringLiteral("header length"), [&] { r.in >> header; }) || !field(QStringLiteral("screen count"), readList)
        || !field(QStringLiteral("popup count"), readList)
        || !field(QStringLiteral("language font count"), [&] { r.in >> fonts; }))
        return l;
    for (const char *what : {"job count", "tag count", "analog alarm count", "discrete alarm count", "always read count"})
        if (!field(QLatin1String(what), readList))
            return l;
    if (!field(QStringLiteral("screen tag count"), [&] { r.in >> screenTags; }))
        return l;
    for (const char *what : {"soft keys", "bindings", "alarm classes", "alarm views"}) {
        // A variant of bytes: its type id, a null flag, then the length.
        if (r.pos() + 9 > file.size())
            return l;
        l.fields << Field{r.pos() + 5, QStringLiteral("%1 length").arg(QLatin1String(what))};
        r.in >> block;
        if (!r.ok())
            return l;
        l.boundaries << r.pos();
    }
    field(QStringLiteral("screen bit count"), [&] { r.in >> bits; });
    return l;
}

RecordLayout RecordLayout::ofScreen(const QByteArray &file)
{
    RecordLayout l;
    if (file.size() < 9)
        return l;
    // The objects, then the connections: two variants of bytes.
    l.fields << Field{5, QStringLiteral("objects length")};
    const quint32 length = qFromBigEndian<quint32>(file.constData() + 5);
    if (length > quint32(file.size() - 9))
        return l;
    l.objectsStart = 9;
    l.objectsEnd = 9 + int(length);
    const QByteArray objects = file.mid(9, int(length));
    Reader r(objects, QDataStream::Qt_5_2);
    while (!r.in.atEnd()) {
        QString name;
        if (r.pos() + 4 > objects.size())
            break;
        l.fields << Field{l.objectsStart + r.pos(), QStringLiteral("property name length")};
        r.in >> name;
        if (!r.ok())
            break;
        r.in.setVersion(versionFor(name));
        const int typeAt = r.pos();
        QVariant value;
        r.in >> value;
        r.in.setVersion(QDataStream::Qt_5_2);
        if (!r.ok() || typeAt + 5 > objects.size())
            break;
        l.values << Value{name, l.objectsStart + typeAt, l.objectsStart + r.pos(), value};
        // Lengths and counts the value starts with.
        switch (int(qFromBigEndian<quint32>(objects.constData() + typeAt))) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap:
        case QMetaType::QPolygon:
        case QMetaType::QPolygonF:
        case QMetaType::QFont:
        case QMetaType::QBitArray:
            if (typeAt + 9 <= objects.size())
                l.fields << Field{l.objectsStart + typeAt + 5, name + QStringLiteral(" length")};
            break;
        default:
            break;
        }
        l.objectRecordEnds << r.pos();
        l.boundaries << l.objectsStart + r.pos();
    }
    l.boundaries << l.objectsEnd;
    if (l.objectsEnd + 9 <= file.size()) {
        l.fields << Field{l.objectsEnd + 5, QStringLiteral("connections length")};
        const quint32 n = qFromBigEndian<quint32>(file.constData() + l.objectsEnd + 5);
        const int start = l.objectsEnd + 9;
        if (n <= quint32(file.size() - start)) {
            Reader c(file.mid(start, int(n)), QDataStream::Qt_5_12);
            while (!c.in.atEnd()) {
                qint32 sender;
                c.in >> sender;
                if (!c.text(l, QStringLiteral("signal length"), start) || !c.text(l, QStringLiteral("slot length"), start)
                    || !c.text(l, QStringLiteral("argument length"), start))
                    break;
                l.boundaries << start + c.pos();
            }
        }
    }
    if (l.boundaries.isEmpty() || l.boundaries.last() != file.size())
        l.boundaries << file.size();
    return l;
}

RecordLayout RecordLayout::of(const QString &name, const QByteArray &file)
{
    if (name == QLatin1String("variable.dat"))
        return ofVariables(file);
    return name == QLatin1String("0.sr") ? ofProjectIndex(file) : ofScreen(file);
}

QByteArray RecordLayout::withText(const QByteArray &bytes, int at, const QByteArray &text)
{
    // A null string is its length alone.
    const quint32 n = qFromBigEndian<quint32>(bytes.constData() + at);
    QByteArray b = bytes;
    b.replace(at, n == 0xFFFFFFFFu ? 4 : 4 + int(n), text);
    return b;
}

QByteArray RecordLayout::withObjects(const QByteArray &file, const RecordLayout &layout, const QByteArray &objects)
{
    QByteArray out = file.left(layout.objectsStart - 4);
    QDataStream s(&out, QIODevice::Append);
    s.setByteOrder(QDataStream::BigEndian);
    s << quint32(objects.size());
    out += objects;
    out += file.mid(layout.objectsEnd);
    return out;
}

QByteArray RecordLayout::spliced(const QByteArray &file, const RecordLayout &layout, int from, int to,
                                 const QByteArray &bytes)
{
    QByteArray objects = file.mid(layout.objectsStart, layout.objectsEnd - layout.objectsStart);
    objects.replace(from - layout.objectsStart, to - from, bytes);
    return withObjects(file, layout, objects);
}

QByteArray RecordLayout::streamed(const QString &name, const QVariant &value)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(versionFor(name));
    s << value;
    return out;
}

QByteArray RecordLayout::property(const QString &name, const QVariant &value)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_2);
    s << name;
    return out + streamed(name, value);
}

QList<int> RecordLayout::firstAndLastOfEach(const QStringList &names)
{
    QList<int> out;
    for (int i = 0; i < names.size(); ++i) {
        if (names.indexOf(names.at(i)) == i || names.lastIndexOf(names.at(i)) == i)
            out << i;
    }
    return out;
}
