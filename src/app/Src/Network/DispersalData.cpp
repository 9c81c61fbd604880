#include "DispersalData.h"

#include <cstring>

DispersalData::DispersalData(QObject* parent) : QObject(parent) {}

int DispersalData::readString(QString& text, const char* field)
{
    return readString(text, field, MaxStringField);
}

int DispersalData::readString(QString& text, const char* field, int available)
{
    text.clear();
    if (!field || available <= 0)
        return 0;
    const int bound = qMin(available, int(MaxStringField));
    const void* nul = std::memchr(field, 0, std::size_t(bound));
    if (nul) {
        const int textLen = int(static_cast<const char*>(nul) - field);
        text = QString::fromUtf8(field, textLen);
        return textLen + 1;
    }
    // No terminator within reach: take what is there and consume it all.
    text = QString::fromUtf8(field, bound);
    return bound;
}

int DispersalData::stringLength(char* dest, const char* field)
{
    return stringLength(dest, field, MaxStringField);
}

int DispersalData::stringLength(char* dest, const char* field, int available)
{
    if (!dest || !field || available <= 0)
        return 0;
    const int bound = qMin(available, int(MaxStringField));
    const void* nul = std::memchr(field, 0, std::size_t(bound));
    const int n = nul ? int(static_cast<const char*>(nul) - field) + 1 : bound;
    std::memcpy(dest, field, std::size_t(n));
    if (!nul)
        dest[n - 1] = '\0';
    return n;
}

int DispersalData::readBytes(void* dest, const void* source, quint16 length)
{
    if (!dest || !source || length == 0)
        return 0;
    std::memmove(dest, source, length);
    return length;
}
