#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How order numbers of the identification reply become model texts. The
// product list itself is data: the program starts with an empty table and
// whoever knows the PLC lines fills it in with setPlcNamingTable.
struct PlcTypeRule {
    struct SubCode {
        QString code;
        QString suffix;
    };
    // The type code character (byte 23 of the identification field).
    QChar code;
    // Inserted after the fourth character, or appended when appendFamily.
    QString familyLetters;
    bool appendFamily = false;
    // Tried in order; the first match inserts its suffix.
    QList<SubCode> subCodes;
    // Put at position 7 before the suffix when a sub-code matches; null for none.
    QChar replacementDigit;
    // Replaces the release for the appending rule (no sub-code test then).
    QString fixedRelease;
};

struct PlcNamingTable {
    QStringList knownLinePrefixes;
    QString specialOrderNumber;
    QString defaultModelA;
    QString defaultModelB;
    QList<PlcTypeRule> rules;
};

const PlcNamingTable& plcNamingTable();
void setPlcNamingTable(const PlcNamingTable& table);

// The display text of a PLC from its identification field (24 bytes, or 46
// with the model name in bytes 26 to 45).
QString plcModelText(const QByteArray& identification);
QString plcModelText(const QByteArray& identification, const PlcNamingTable& table);

// One PLC identification reply as the local device search reads it.
class PlcIdentification
{
public:
    // False for replies that are not identification replies (112 bytes or
    // fewer, or byte 2 not 0).
    static bool fromReply(const QString& sender, const QByteArray& datagram, PlcIdentification* out);

    QString macText;
    QString addressText;
    QString modelText;
    qint32 deviceNumber = 0;
    QByteArray identification;
    // Sender text as received and bytes 71 and 72 (71 the low byte).
    QPair<QString, quint16> duplicateKey;
};
