#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Where the records of a scene file begin and end and where its counts and
// lengths lie, read from the bytes as the scene's editor writes them: the
// tag file (variable.dat), the project index (0.sr) and a screen file. The
// damage families cut the files at these places and set those fields.
class RecordLayout
{
public:
    // A big-endian 32-bit count or length at `at`.
    struct Field
    {
        int at;
        QString what;
    };
    // A streamed variant of a screen's objects: its property name, where
    // its type id is and where the value ends (file offsets).
    struct Value
    {
        QString name;
        int typeAt;
        int end;
        QVariant value;
    };

    // Offsets at which a record ends, in file order, the file's end included.
    QList<int> boundaries;
    QList<Field> fields;
    QList<Value> values;
    // A screen file: where its objects block (bytes inside the first variant)
    // starts and ends, and the offsets of the object records inside it.
    int objectsStart = -1;
    int objectsEnd = -1;
    QList<int> objectRecordEnds; // relative to objectsStart

    static RecordLayout ofVariables(const QByteArray &file);
    static RecordLayout ofProjectIndex(const QByteArray &file);
    static RecordLayout ofScreen(const QByteArray &file);
    // The layout of the packed file `name`: variable.dat, 0.sr or a screen.
    static RecordLayout of(const QString &name, const QByteArray &file);
    // `bytes` with the string whose length is at `at` replaced by `text`.
    static QByteArray withText(const QByteArray &bytes, int at, const QByteArray &text);
    // The screen file with its objects block made of `objects`, the rest kept.
    static QByteArray withObjects(const QByteArray &file, const RecordLayout &layout, const QByteArray &objects);
    // The screen file with the bytes from `from` to `to` (file offsets in the
    // objects block) replaced by `bytes`, the block's length mended.
    static QByteArray spliced(const QByteArray &file, const RecordLayout &layout, int from, int to, const QByteArray &bytes);
    // Of items named as `names` are, the first and the last of each name
    // (in order): a screen repeats the same properties object by object,
    // and the same reader takes them all.
    static QList<int> firstAndLastOfEach(const QStringList &names);
    // A property's value as the editor streams it.
    static QByteArray streamed(const QString &name, const QVariant &value);
    // A property, name and value, as the editor streams it.
    static QByteArray property(const QString &name, const QVariant &value);
};
