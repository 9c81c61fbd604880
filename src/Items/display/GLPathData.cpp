/*
 * Builds a connected line path for drawing by index, keeping vertices, colours and index pairs in
 * step.
 */
#include "GLPathData.h"

void GLPathData::appendVertex(const QVector3D &point, const QVector4D &colour, double scale)
{
    const float s = float(scale);
    vertices.append(QVector3D(point.x() * s, point.y() * s, point.z() * s));
    colours.append(colour);
    const int n = vertices.size();
    // The first vertex has no partner yet; the third adds the pair 1, 2.
    if (n >= 2)
        indices << n - 2 << n - 1;
}

void GLPathData::clear()
{
    vertices.clear();
    colours.clear();
    indices.clear();
}

QVector3D GLPathData::lastVertex() const
{
    // Already scaled; an empty path gives the origin.
    return vertices.isEmpty() ? QVector3D() : vertices.last();
}

QVector3D GLPathData::firstVertex() const
{
    return vertices.isEmpty() ? QVector3D() : vertices.first();
}

QVector4D GLPathData::lastColor() const
{
    return colours.isEmpty() ? QVector4D(0, 0, 0, 1) : colours.last();
}
