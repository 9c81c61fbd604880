#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// A scene's alarm class records and view property blocks as the runtime
// reads them, for the suites that write such scenes.
namespace AlarmClassRecords {

// One class: every state in one colour, acknowledged or not.
inline QByteArray classRecord(qint32 number, bool ack, const QString &name, const QString &colour)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    s << number << QStringLiteral("f") << name << qint8(ack ? 1 : 0) << qint32(1) << colour << qint8(0) << colour
      << qint8(0) << colour << qint8(0) << colour << qint8(0) << QStringLiteral("C") << QStringLiteral("G")
      << QStringLiteral("Q") << qint32(0);
    return out;
}

// Named values in the order given.
inline QByteArray viewBlock(const QList<QPair<QString, QVariant>> &list)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_12);
    for (const auto &p : list)
        s << p.first << p.second;
    return out;
}

}
