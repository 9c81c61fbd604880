#include "PlcControlLines.h"

#include "S7PlcSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtEndian>

#include <cstdio>
#include <unistd.h>

PlcControlLines::PlcControlLines(S7PlcSimulator &plc, std::function<int()> received, QObject *parent)
    : QObject(parent), m_plc(plc), m_received(std::move(received))
{
}

QString PlcControlLines::answer(const QStringList &a) const
{
    // V memory is area 0x84, block 1, on the wire.
    bool offsetOk = false, valueOk = false;
    const int offset = a.value(1).toInt(&offsetOk);
    if (a.value(0) == QLatin1String("vw") && offsetOk && offset >= 0 && offset < 65536 && a.size() <= 3) {
        if (a.size() == 3) {
            const uint v = a.at(2).toUInt(&valueOk, 0);
            if (!valueOk || v > 0xFFFF)
                return QStringLiteral("err bad value");
            uchar b[2];
            qToBigEndian<quint16>(quint16(v), b);
            m_plc.setMemory(0x84, 1, offset, QByteArray(reinterpret_cast<const char *>(b), 2));
        }
        const QByteArray m = m_plc.memory(0x84, 1).mid(offset, 2).leftJustified(2, '\0');
        return QStringLiteral("ok %1").arg(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(m.constData())));
    }
    if (a.size() == 1 && a.at(0) == QLatin1String("received"))
        return QStringLiteral("ok %1").arg(m_received());
    return QStringLiteral("err unknown control line");
}

void PlcControlLines::listen()
{
    if (m_input)
        return;
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &PlcControlLines::readInput);
}

void PlcControlLines::readInput()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_input->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_pending.append(buffer, int(n));
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end)).simplified();
        m_pending.remove(0, end + 1);
        std::printf("%s\n", qPrintable(answer(line.split(QLatin1Char(' '), Qt::SkipEmptyParts))));
    }
    std::fflush(stdout);
}
