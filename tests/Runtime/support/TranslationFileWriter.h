#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Qt's translation files (".qm") written from the format's public layout,
// for fixtures that need what lrelease never writes: the 16-byte magic,
// then blocks of a tag byte, a big-endian 32-bit length and the payload.
class TranslationFileWriter
{
public:
    enum Tag : quint8 { Contexts = 0x2f, Hashes = 0x42, Messages = 0x69, NumerusRules = 0x88, Dependencies = 0x96 };

    static QByteArray magic();
    static QByteArray block(quint8 tag, const QByteArray &payload);
    // The payload of a Dependencies block: the file names as a data stream
    // of strings.
    static QByteArray dependencies(const QStringList &files);
    // A Hashes and a Messages block translating each source of `texts`
    // (source -> translation) in `context`.
    static QByteArray translations(const QString &context, const QMap<QString, QString> &texts);
};
