#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>

// Writes small Windows metafiles record by record, as drawing programs
// save them, with the placeable header in front.
class WmfWriter
{
public:
    explicit WmfWriter(const QRect &frame);

    void windowOrg(QPoint p);
    void windowExt(QSize s);
    void brush(quint32 colorRef, quint16 style = 0);
    void pen(quint32 colorRef, qint16 width, quint16 style = 0);
    void select(quint16 object);
    void remove(quint16 object);
    void rectangle(const QRect &r);
    void ellipse(const QRect &r);
    void polygon(const QList<QPoint> &points);
    void polyline(const QList<QPoint> &points);
    void line(QPoint from, QPoint to);
    QByteArray bytes() const;

    // The test picture: red square on the left, blue ellipse on the right,
    // a green triangle in the square; 200 x 100 units.
    static QByteArray shapes();

private:
    void record(quint16 function, const QList<qint16> &params);
    QRect frame;
    QByteArray body;
    int maxRecord = 3;
    int objects = 0;
};
