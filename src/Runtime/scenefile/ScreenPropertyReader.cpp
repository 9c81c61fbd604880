#include "ScreenPropertyReader.h"

#include "BoundedStream.h"

#include <QTransform>

ScreenPropertyReader::ScreenPropertyReader(const QByteArray &block, bool older)
    : bytes(block), in(bytes), older(older)
{
    in.setVersion(QDataStream::Qt_5_2);
}

bool ScreenPropertyReader::next(QString &name, QVariant &value)
{
    name.clear();
    value = QVariant();
    if (broken || in.atEnd())
        return false;
    in >> name;
    // Pens, fonts and transforms were written in older stream versions.
    if (name == QLatin1String("pen") || name == QLatin1String("font") || name.contains(QLatin1String("Fonts")))
        in.setVersion(older ? QDataStream::Qt_3_3 : QDataStream::Qt_4_5);
    else if (name == QLatin1String("transform"))
        in.setVersion(QDataStream::Qt_4_5);
    BoundedStream::read(in, value);
    in.setVersion(QDataStream::Qt_5_2);
    if (in.status() != QDataStream::Ok) {
        broken = true;
        return false;
    }
    if (name == QLatin1String("transform") && value.userType() != QMetaType::QTransform)
        value = value.canConvert<QTransform>() ? QVariant::fromValue(value.value<QTransform>())
                                               : QVariant::fromValue(QTransform());
    return true;
}

bool ScreenPropertyReader::splitFile(const QByteArray &file, QVariant &objects, QVariant &connections)
{
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_5_12);
    objects = QVariant();
    connections = QVariant();
    if (!BoundedStream::read(in, objects))
        return false;
    return BoundedStream::read(in, connections);
}
