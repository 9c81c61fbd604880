/*
 * Sets a serial service from the given factory against a SerialBoxModel and collects what it
 * reports. The box listens and the default remote address is set before the service is created.
 * Variables are added next, then start or startOnThread is called, and waitFor keeps events and
 * updates moving. Updates taken while waiting stay in m_history, where seen() finds them.
 */
#include "SerialTestRig.h"

#include "RWSocket.h"
#include "SceneRelayDirectory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

SerialTestRig::SerialTestRig(const QString &host, Factory factory, quint8 station)
{
    SceneRelayDirectory::instance().clearScene();
    const QHostAddress addr(host);
    RWSocket::setDefaultRemoteAddress(addr);
    m_listening = m_model.listen(addr);
    CommConnection c;
    c.id = 0;
    c.port = 1;
    c.baud = 9600;
    c.serialBytes[CommConnection::Station] = station;
    c.serialBytes[CommConnection::DataBits] = 8;
    c.serialBytes[CommConnection::StopBits] = 1;
    m_service.reset(factory(c));
}

SerialTestRig::~SerialTestRig()
{
    if (m_thread) {
        // Its timers and socket belong to that thread: it deletes the
        // service before it finishes.
        m_service.release()->deleteLater();
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    // The service holds pointers to the variables, so it goes before they do.
    m_service.reset();
    for (CommVariable *v : m_vars) {
        qDeleteAll(v->chunks);
        delete v;
    }
}

CommVariable *SerialTestRig::add(int area, int start, int length, int dataType, int bitOffset, int cycle)
{
    auto *v = new CommVariable;
    v->id = m_nextId++;
    v->connectId = 0;
    v->cycle = cycle;
    v->area = area;
    v->byte_offset = start;
    v->bit_offset = bitOffset;
    v->length = length;
    v->dataType = quint8(dataType);
    m_vars.append(v);
    m_service->addVariable(v);
    m_service->registerVariable(v);
    return v;
}

void SerialTestRig::start()
{
    m_service->slot_run();
}

void SerialTestRig::startOnThread()
{
    m_thread = new QThread;
    // Connected before the thread starts, so started cannot be missed; slot_run then runs in the
    // new thread.
    QObject::connect(m_thread, &QThread::started, m_service.get(), &SerialService::slot_run);
    m_service->moveToThread(m_thread);
    m_thread->start();
}

QHash<qint32, ValueUpdate> SerialTestRig::takeUpdates()
{
    QList<ValueUpdate> list;
    m_service->takeUpdates(list);
    QHash<qint32, ValueUpdate> out;
    for (const ValueUpdate &u : list) {
        // A later update replaces an earlier one for the same variable here and in m_updates; only
        // m_history keeps both.
        out.insert(u.variableId, u);
        m_updates.insert(u.variableId, u);
        m_history.append(u);
    }
    return out;
}

bool SerialTestRig::waitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is tried before the time, so one that already holds succeeds even with ms = 0.
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        takeUpdates();
    }
    return true;
}

bool SerialTestRig::waitOnline(int ms)
{
    return waitFor([this] { return m_service->connectionState(0) == 2; }, ms);
}

QByteArray SerialTestRig::read(CommVariable *v, int len, int *result)
{
    QByteArray buf(len, '\0');
    const int r = m_service->readValue(v, buf.data(), len);
    if (result)
        *result = r;
    // The buffer comes back whatever the outcome, so result is the way to tell a failed read from
    // zeros.
    return buf;
}

bool SerialTestRig::seen(qint32 id, quint8 kind, int status) const
{
    for (const ValueUpdate &u : m_history) {
        // A negative status matches any status.
        if (u.variableId == id && u.kind == kind && (status < 0 || u.status == status))
            return true;
    }
    return false;
}
