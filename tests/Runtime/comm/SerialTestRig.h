#pragma once

#include "SerialBoxModel.h"
#include "SerialService.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class QThread;

// One serial service run in the test's thread against a scripted box on
// its own loopback address, with the variables the test owns.
class SerialTestRig
{
public:
    using Factory = std::function<SerialService *(const CommConnection &)>;

    SerialTestRig(const QString &host, Factory factory, quint8 station = 1);
    ~SerialTestRig();

    bool listening() const { return m_listening; }
    SerialBoxModel &model() { return m_model; }
    SerialService *service() { return m_service.get(); }

    CommVariable *add(int area, int start, int length, int dataType = 4, int bitOffset = -1, int cycle = 100);
    void start();
    // The service on a thread of its own, as the registry runs it.
    void startOnThread();
    // Takes the updates handed out so far and merges them by id.
    QHash<qint32, ValueUpdate> takeUpdates();
    QHash<qint32, ValueUpdate> &updates() { return m_updates; }
    // Every update taken, oldest first.
    QList<ValueUpdate> &history() { return m_history; }
    bool seen(qint32 id, quint8 kind, int status = -1) const;
    bool waitFor(const std::function<bool()> &cond, int ms = 5000);
    bool waitOnline(int ms = 5000);
    QByteArray read(CommVariable *v, int len, int *result = nullptr);

private:
    SerialBoxModel m_model;
    std::unique_ptr<SerialService> m_service;
    QList<CommVariable *> m_vars;
    QHash<qint32, ValueUpdate> m_updates;
    QList<ValueUpdate> m_history;
    QThread *m_thread = nullptr;
    bool m_listening = false;
    int m_nextId = 1;
};
