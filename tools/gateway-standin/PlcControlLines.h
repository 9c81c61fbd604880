#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class S7PlcSimulator;

// Control lines on standard input for a stand-in with a simulated S7 PLC
// behind it: "vw OFFSET [VALUE]" reads (or sets) the V memory word at that
// byte offset, "received" what the stand-in took so far; each is answered
// with one "ok N" or "err …" line. The end of the input ends the program.
class PlcControlLines : public QObject
{
public:
    PlcControlLines(S7PlcSimulator &plc, std::function<int()> received, QObject *parent = nullptr);

    // The answer to one line, split into words.
    QString answer(const QStringList &words) const;
    // Reads standard input from now on.
    void listen();

private:
    void readInput();

    S7PlcSimulator &m_plc;
    std::function<int()> m_received;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_pending;
};
