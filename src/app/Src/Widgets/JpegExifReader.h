#pragma once

#include "JpegExifInfo.h"

#include <QSet>
#include <QtGlobal>
#include <cstdio>

// Reads the marker sections at the head of a JPEG file up to the image data
// and decodes the Exif orientation. Every offset taken from the file is
// checked against the data it points into.
class JpegExifReader
{
public:
    explicit JpegExifReader(JpegExifInfo* info = nullptr);
    ~JpegExifReader();
    JpegExifReader(const JpegExifReader&) = delete;
    JpegExifReader& operator=(const JpegExifReader&) = delete;

    // True when the start of the image data was reached.
    bool readSections(FILE* file);

    const JpegExifInfo* info() const { return m_info; }
    const char* lastError() const { return m_error; }
    int sectionCount() const { return m_sectionCount; }
    int sectionMarker(int i) const { return m_sections[i].marker; }

    static const int MaxSections = 20;

private:
    struct Section {
        unsigned char* data = nullptr;
        int marker = 0;
        int length = 0;
    };

    void setError(const char* text);
    void processExif(const unsigned char* block, int blockLength);
    bool walkDirectory(const unsigned char* tiff, quint64 tiffLength, quint64 dirOffset, int depth,
                       QSet<quint64>& visited);
    quint16 get16(const unsigned char* p) const;
    quint32 get32(const unsigned char* p) const;
    double valueOf(const unsigned char* p, int format) const;
    void dropLast();

    char m_error[256];
    bool m_motorola = false;
    Section m_sections[MaxSections];
    int m_sectionCount = 0;
    JpegExifInfo* m_info = nullptr;
    bool m_ownsInfo = false;
};
