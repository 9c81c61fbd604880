/*
 * Runs socat as a child process that links two pseudo-terminals under names in a temporary
 * directory. The pair lasts as long as the object, whose destructor asks socat to end and kills it
 * after 2 seconds.
 */
#include "SerialPtyPair.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

SerialPtyPair::SerialPtyPair() = default;

SerialPtyPair::~SerialPtyPair()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(2000)) {
            m_socat.kill();
            m_socat.waitForFinished(2000);
        }
    }
}

bool SerialPtyPair::available()
{
    return !QStandardPaths::findExecutable("socat").isEmpty();
}

bool SerialPtyPair::start()
{
    if (!m_dir.isValid())
        return false;
    m_socat.start("socat", {QString("pty,raw,echo=0,link=%1").arg(boxSide()),
                            QString("pty,raw,echo=0,link=%1").arg(plcSide())});
    if (!m_socat.waitForStarted(3000))
        return false;
    QElapsedTimer t;
    t.start();
    // A started process has not necessarily made its links yet, so both are polled for up to 5
    // seconds.
    while (t.elapsed() < 5000) {
        if (QFileInfo::exists(boxSide()) && QFileInfo::exists(plcSide()))
            return true;
        QThread::msleep(10);
    }
    return false;
}
