#pragma once

#include <QObject>
#include <QString>

// Readers for the variable-length fields of reply bodies. Prefer the
// variants that take the bytes available: they never read past them.
class DispersalData : public QObject
{
    Q_OBJECT
public:
    // Longest text field, terminating NUL included.
    static constexpr int MaxStringField = 1024;

    explicit DispersalData(QObject* parent = nullptr);

    // Fills text and returns the bytes the field occupies (NUL included).
    // Reads at most MaxStringField bytes; a field without a NUL in them gives
    // the text of those bytes and their count, so the caller moves past
    // them. 0 and an empty text for an absent pointer.
    static int readString(QString& text, const char* field);
    // Same, reading at most available bytes (and at most MaxStringField).
    // 0 and an empty text when nothing is available.
    static int readString(QString& text, const char* field, int available);

    // Copies the field with its NUL into dest (at least MaxStringField
    // bytes) and returns the bytes copied; 0 for absent pointers. Without a
    // NUL in reach, dest still ends with a NUL at its last copied byte.
    static int stringLength(char* dest, const char* field);
    static int stringLength(char* dest, const char* field, int available);

    // Copies length bytes; 0 and nothing copied for absent pointers or 0.
    static int readBytes(void* dest, const void* source, quint16 length);
};
