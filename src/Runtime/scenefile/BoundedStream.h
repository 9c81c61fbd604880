#pragma once

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVector>

// Reads what a scene file streams with QDataStream without believing its
// counts: QDataStream's own list and vector readers reserve whatever count
// the file announces, so one damaged count aborts the process. Here a count
// holds only as far as the bytes left could carry that many elements, and
// elements are appended as they are read. On a failure the stream's status
// is ReadCorruptData or ReadPastEnd and the value read so far is dropped.
class BoundedStream
{
public:
    static qint64 bytesLeft(const QDataStream &in);
    // Reads a 32-bit count of elements that take at least `minSize` bytes.
    static bool readCount(QDataStream &in, quint32 &count, qint64 minSize);
    static bool fits(QDataStream &in, quint64 count, qint64 minSize);
    static bool ok(const QDataStream &in) { return in.status() == QDataStream::Ok; }

    // The kinds of value (QMetaType ids) a format carries in its variants.
    using Kinds = QVector<int>;
    // A variant of one of the kinds `kinds` names. Its bytes are first
    // followed through the layout Qt streams that kind in, every count and
    // length held to the bytes left; only then does Qt read the value, and
    // it must end where the layout does. The lists and maps among the kinds
    // hold values of those kinds again, nested no deeper than MaxDepth. A
    // variant of any other kind is damage and nothing of it is made.
    static bool read(QDataStream &in, QVariant &value, const Kinds &kinds);
    // A format names the kinds its variants may be.
    static bool read(QDataStream &in, QVariant &value) = delete;
    // The kinds whose layout is known here, and the stream versions it is
    // known for: those the scene's files are written in.
    static const Kinds &describedKinds();
    static const QVector<int> &describedVersions();

    // Qt grows these towards the length the file announces; here a length
    // beyond the bytes left fails first.
    static bool read(QDataStream &in, QString &value);
    static bool read(QDataStream &in, QByteArray &value);

    template <typename T> static bool read(QDataStream &in, T &value)
    {
        in >> value;
        return ok(in);
    }
    template <typename T> static bool read(QDataStream &in, QList<T> &value)
    {
        return readSequence(in, value);
    }
    template <typename T> static bool read(QDataStream &in, QVector<T> &value)
    {
        return readSequence(in, value);
    }
    template <typename K, typename V> static bool read(QDataStream &in, QHash<K, V> &value)
    {
        return readAssociative(in, value);
    }
    template <typename K, typename V> static bool read(QDataStream &in, QMap<K, V> &value)
    {
        return readAssociative(in, value);
    }

    static constexpr int MaxDepth = 32;

private:
    template <typename T> static qint64 minSize(const T *) { return 1; }
    static qint64 minSize(const qint32 *) { return 4; }
    static qint64 minSize(const quint32 *) { return 4; }
    static qint64 minSize(const QString *) { return 4; }
    static qint64 minSize(const QByteArray *) { return 4; }
    static qint64 minSize(const QPointF *) { return 8; }
    static qint64 minSize(const QPoint *) { return 4; }
    template <typename T> static qint64 minSize(const QList<T> *) { return 4; }
    template <typename T> static qint64 minSize(const QVector<T> *) { return 4; }

    template <typename C> static bool readSequence(QDataStream &in, C &value)
    {
        value.clear();
        quint32 count = 0;
        using Element = typename C::value_type;
        if (!readCount(in, count, minSize(static_cast<const Element *>(nullptr))))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            Element element;
            if (!read(in, element)) {
                value.clear();
                return false;
            }
            value.append(element);
        }
        return true;
    }
    template <typename C> static bool readAssociative(QDataStream &in, C &value)
    {
        value.clear();
        quint32 count = 0;
        using K = typename C::key_type;
        using V = typename C::mapped_type;
        if (!readCount(in, count,
                       minSize(static_cast<const K *>(nullptr)) + minSize(static_cast<const V *>(nullptr))))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            K key;
            V element;
            if (!read(in, key) || !read(in, element)) {
                value.clear();
                return false;
            }
            value.insert(key, element);
        }
        return true;
    }

    // Whether the length that comes next fits in the bytes left.
    static bool lengthFits(QDataStream &in);
    static bool readVariant(QDataStream &in, QVariant &value, const Kinds &kinds, int depth);
};
