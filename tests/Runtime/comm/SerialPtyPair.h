#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Two connected pseudo-terminals made by socat: the box's end and the
// PLC's end of a serial line.
class SerialPtyPair
{
public:
    SerialPtyPair();
    ~SerialPtyPair();

    static bool available();
    bool start();
    QString boxSide() const { return m_dir.path() + "/box"; }
    QString plcSide() const { return m_dir.path() + "/plc"; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
};
