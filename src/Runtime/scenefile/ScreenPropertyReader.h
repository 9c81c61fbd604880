#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QVariant>
#include <QVector>

// Reads a screen file's object block: name and value pairs, each value a
// variant in the stream version its name calls for. Counts inside values
// are read bounded by the bytes left; after a value that cannot be read
// the block cannot be followed any further.
class ScreenPropertyReader
{
public:
    ScreenPropertyReader(const QByteArray &block, bool older);
    // False at the end of the block or after a damaged value (failed()).
    bool next(QString &name, QVariant &value);
    bool failed() const { return broken; }

    // A screen file: the object block and the connection block.
    static bool splitFile(const QByteArray &file, QVariant &objects, QVariant &connections);
    // The kinds of value a screen item's properties have, and so the kinds
    // a screen file's values may be; a value of another kind is damage.
    static const QVector<int> &kinds();

private:
    QByteArray bytes;
    QDataStream in;
    bool older;
    bool broken = false;
};
