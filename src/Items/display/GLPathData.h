#pragma once

#include <QList>
#include <QVector3D>
#include <QVector4D>

// A 3-D tool path as coloured line segments: one colour per vertex and an
// index pair per segment joining each vertex to the one before.
class GLPathData
{
public:
    void appendVertex(const QVector3D &point, const QVector4D &colour, double scale);
    void clear();
    QVector3D lastVertex() const;
    QVector3D firstVertex() const;
    QVector4D lastColor() const;

    QList<QVector3D> vertices;
    QList<QVector4D> colours;
    QList<int> indices;
};
