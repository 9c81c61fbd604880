#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

// A data-transfer tag of a machine download: an array tag that takes a
// piece of the program's byte stream, `width` bytes per element.
struct TransferTag
{
    int tagId = -1;
    int width = 4;
    int count = 1;

    // Width and element count as the tag service knows the tag now.
    static TransferTag of(int tagId);
    // Bytes per element for a data-type code: 1, 2 or 4.
    static int widthOf(int dataType);
    // The `count` elements a chunk gives: groups of `width` bytes, most
    // significant first, a short last group padded in front with zeros,
    // missing elements 0.
    static QList<QVariant> elements(const QByteArray &chunk, int width, int count);
    int capacity() const { return width * count; }
    // Writes the chunk's elements through the tag service.
    bool write(const QByteArray &chunk) const;
};
