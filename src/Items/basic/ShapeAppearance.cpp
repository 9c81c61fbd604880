#include "ShapeAppearance.h"

#include <QDataStream>

namespace {

// Qt keeps a colour's spec byte as the stream has it: a byte that names
// none of the specs a scene's colours have gives a colour no painter may
// use, so it is damage. (Extended colours, whose components are half
// floats that may be no number, are none a scene writes.)
bool readColour(QDataStream &in, QColor &colour)
{
    const QByteArray spec = in.device() ? in.device()->peek(1) : QByteArray();
    if (spec.isEmpty()) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    if (qint8(spec.at(0)) < QColor::Invalid || qint8(spec.at(0)) > QColor::Hsl) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    in >> colour;
    return in.status() == QDataStream::Ok;
}

} // namespace

QList<ShapeAppearance::Entry> ShapeAppearance::read(const QByteArray &data)
{
    QList<Entry> entries;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd()) {
        Entry e;
        in >> e.lower >> e.upper;
        if (in.status() != QDataStream::Ok || !readColour(in, e.foreground) || !readColour(in, e.background))
            break;
        in >> e.flash;
        if (in.status() != QDataStream::Ok)
            break;
        entries << e;
    }
    return entries;
}
