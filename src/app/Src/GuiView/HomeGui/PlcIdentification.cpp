#include "PlcIdentification.h"

#include <QHostAddress>
#include <QtEndian>

namespace {
PlcNamingTable& table()
{
    static PlcNamingTable t;
    return t;
}

// Inserting beyond the end pads with spaces up to the position.
void insertAt(QString& text, int position, const QString& part)
{
    if (text.size() < position)
        text += QString(position - text.size(), QLatin1Char(' '));
    text.insert(position, part);
}
}

const PlcNamingTable& plcNamingTable()
{
    return table();
}

void setPlcNamingTable(const PlcNamingTable& t)
{
    table() = t;
}

QString plcModelText(const QByteArray& identification)
{
    return plcModelText(identification, table());
}

QString plcModelText(const QByteArray& field, const PlcNamingTable& names)
{
    if (field.isEmpty())
        return QString();
    // All 20 bytes: a zero byte does not end the text.
    const QString text = QString::fromLocal8Bit(field.left(20));
    const int n = text.indexOf(QStringLiteral("    "));
    QString order = (n < 0 ? text : text.left(n)).simplified();

    for (const QString& prefix : names.knownLinePrefixes) {
        if (prefix.isEmpty() || !order.startsWith(prefix))
            continue;
        QString model = field.size() > 26 ? QString::fromLocal8Bit(field.mid(26)).simplified() : QString();
        if (order == names.specialOrderNumber && model == names.defaultModelA)
            model = names.defaultModelB;
        if (model.isEmpty())
            model = names.defaultModelA;
        return order + QStringLiteral(" MLFB ") + model.right(5);
    }

    const QString rest = (n < 0 ? text : text.mid(n)).simplified();
    QString release = rest.left(2) + QLatin1Char('.') + rest.mid(2, 2);
    const QChar code = field.size() > 23 ? QChar(QLatin1Char(field.at(23))) : QChar();
    for (const PlcTypeRule& rule : names.rules) {
        if (rule.code.isNull() || rule.code != code)
            continue;
        const bool family = !rule.familyLetters.isEmpty();
        if (rule.appendFamily)
            order += rule.familyLetters;
        else if (family)
            insertAt(order, 4, rule.familyLetters);
        if (!rule.fixedRelease.isEmpty()) {
            release = rule.fixedRelease;
        } else {
            const int subPosition = family ? 5 : 4;
            const int suffixPosition = family ? 8 : 7;
            for (const PlcTypeRule::SubCode& sub : rule.subCodes) {
                if (order.size() < subPosition + 3 || order.mid(subPosition, 3) != sub.code)
                    continue;
                if (!rule.replacementDigit.isNull() && order.size() > 7)
                    order[7] = rule.replacementDigit;
                insertAt(order, suffixPosition, sub.suffix);
                break;
            }
        }
        break;
    }
    return order + QStringLiteral(" REL ") + release;
}

bool PlcIdentification::fromReply(const QString& sender, const QByteArray& datagram, PlcIdentification* out)
{
    if (datagram.size() <= 112 || datagram.at(2) != 0 || !out)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(datagram.constData());
    PlcIdentification r;
    r.deviceNumber = qFromBigEndian<qint32>(bytes + 71);
    r.duplicateKey = qMakePair(sender, quint16(bytes[71] | (bytes[72] << 8)));
    QStringList mac;
    for (int i = 83; i < 89; ++i)
        mac << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    r.macText = mac.join(QLatin1Char('-'));
    r.identification = datagram.mid(89, 24);
    // The model name comes only with replies of exactly 133 bytes.
    if (datagram.size() == 133)
        r.identification += QByteArray(2, '\0') + datagram.mid(113, 20);
    const QString address = QHostAddress(QHostAddress(sender).toIPv4Address()).toString().toUpper();
    r.addressText = QStringLiteral("%1:%2").arg(address).arg(r.deviceNumber);
    r.modelText = plcModelText(r.identification);
    *out = r;
    return true;
}
