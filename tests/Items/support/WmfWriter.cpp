/*
 * Builds a placeable Windows metafile in memory. Drawing calls append little-endian records to
 * body and keep the object count and largest record size up to date; bytes() then puts both
 * headers in front and an end record behind. Sizes are counted in 16-bit words, not bytes.
 */
#include "WmfWriter.h"

#include <QDataStream>

WmfWriter::WmfWriter(const QRect &frame) : frame(frame) {}

void WmfWriter::record(quint16 function, const QList<qint16> &params)
{
    QDataStream s(&body, QIODevice::Append);
    s.setByteOrder(QDataStream::LittleEndian);
    // The size takes two words and the function one: a rectangle with four parameters makes 3 + 4
    // = 7.
    const quint32 words = 3 + quint32(params.size());
    s << words << function;
    for (qint16 p : params)
        s << p;
    maxRecord = qMax(maxRecord, int(words));
}

// Parameters are stored last to first, so y precedes x; the point lists of polygon() and
// polyline() keep x first.
void WmfWriter::windowOrg(QPoint p) { record(0x020B, {qint16(p.y()), qint16(p.x())}); }
void WmfWriter::windowExt(QSize sz) { record(0x020C, {qint16(sz.height()), qint16(sz.width())}); }

void WmfWriter::brush(quint32 c, quint16 style)
{
    record(0x02FC, {qint16(style), qint16(c & 0xffff), qint16(c >> 16), 0});
    ++objects;
}

void WmfWriter::pen(quint32 c, qint16 width, quint16 style)
{
    record(0x02FA, {qint16(style), width, 0, qint16(c & 0xffff), qint16(c >> 16)});
    ++objects;
}

void WmfWriter::select(quint16 o) { record(0x012D, {qint16(o)}); }
void WmfWriter::remove(quint16 o) { record(0x01F0, {qint16(o)}); }

void WmfWriter::rectangle(const QRect &r)
{
    // QRect::right() is left + width - 1, so adding 1 gives the outer edge: 0 + 100 - 1 + 1 = 100.
    record(0x041B, {qint16(r.bottom() + 1), qint16(r.right() + 1), qint16(r.top()), qint16(r.left())});
}

void WmfWriter::ellipse(const QRect &r)
{
    record(0x0418, {qint16(r.bottom() + 1), qint16(r.right() + 1), qint16(r.top()), qint16(r.left())});
}

void WmfWriter::polygon(const QList<QPoint> &points)
{
    QList<qint16> p{qint16(points.size())};
    for (const QPoint &pt : points)
        p << qint16(pt.x()) << qint16(pt.y());
    record(0x0324, p);
}

void WmfWriter::polyline(const QList<QPoint> &points)
{
    QList<qint16> p{qint16(points.size())};
    for (const QPoint &pt : points)
        p << qint16(pt.x()) << qint16(pt.y());
    record(0x0325, p);
}

void WmfWriter::line(QPoint from, QPoint to)
{
    record(0x0214, {qint16(from.y()), qint16(from.x())});
    record(0x0213, {qint16(to.y()), qint16(to.x())});
}

QByteArray WmfWriter::bytes() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const QList<quint16> head{0xCDD7, 0x9AC6, 0, quint16(frame.left()), quint16(frame.top()),
                              quint16(frame.right() + 1), quint16(frame.bottom() + 1), 96, 0, 0};
    quint16 check = 0;
    // The checksum is the XOR of the ten words before it.
    for (quint16 w : head) {
        s << w;
        check ^= w;
    }
    s << check;
    const QByteArray eof = QByteArray::fromHex("030000000000");
    const quint32 words = 9 + quint32((body.size() + eof.size()) / 2);
    s << quint16(1) << quint16(9) << quint16(0x0300) << words << quint16(objects) << quint32(maxRecord)
      << quint16(0);
    // Written raw, because operator<< would put a length before each QByteArray.
    s.writeRawData(body.constData(), body.size());
    s.writeRawData(eof.constData(), eof.size());
    return out;
}

QByteArray WmfWriter::shapes()
{
    WmfWriter w(QRect(0, 0, 200, 100));
    w.windowOrg(QPoint(0, 0));
    w.windowExt(QSize(200, 100));
    w.brush(0x000000FF);
    w.pen(0, 0, 5);
    w.select(0);
    w.select(1);
    w.rectangle(QRect(0, 0, 100, 100));
    w.brush(0x00FF0000);
    w.select(2);
    w.ellipse(QRect(110, 10, 80, 80));
    // Removing frees slot 0, and a new object takes the lowest free slot, so the next brush is
    // selected as 0 again.
    w.remove(0);
    w.brush(0x0000FF00);
    w.select(0);
    w.polygon({QPoint(10, 90), QPoint(40, 90), QPoint(25, 60)});
    return w.bytes();
}
