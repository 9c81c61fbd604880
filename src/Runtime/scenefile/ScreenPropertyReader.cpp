#include "ScreenPropertyReader.h"

#include "BoundedStream.h"

#include <QTransform>

namespace {

// Both blocks of a screen file are bytes.
const BoundedStream::Kinds blockKinds{QMetaType::QByteArray};

} // namespace

const QVector<int> &ScreenPropertyReader::kinds()
{
    // Numbers, texts and bytes; lists of texts and of values, maps of
    // values and bits; places, sizes, lines, shapes and transforms; and
    // the colours, fonts, pens, brushes, palettes and icons items draw with.
    static const QVector<int> kinds{
        QMetaType::Bool,      QMetaType::Int,     QMetaType::Double,   QMetaType::QString,   QMetaType::QByteArray,
        QMetaType::QStringList, QMetaType::QVariantList, QMetaType::QVariantMap, QMetaType::QBitArray,
        QMetaType::QPoint,    QMetaType::QPointF, QMetaType::QSize,    QMetaType::QSizeF,    QMetaType::QRect,
        QMetaType::QRectF,    QMetaType::QLineF,  QMetaType::QPolygon, QMetaType::QPolygonF, QMetaType::QTransform,
        QMetaType::QColor,    QMetaType::QFont,   QMetaType::QPen,     QMetaType::QBrush,    QMetaType::QPalette,
        QMetaType::QIcon};
    return kinds;
}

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
    BoundedStream::read(in, value, kinds());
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
    if (!BoundedStream::read(in, objects, blockKinds))
        return false;
    return BoundedStream::read(in, connections, blockKinds);
}
