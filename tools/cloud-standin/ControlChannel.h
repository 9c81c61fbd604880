#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class CloudStandin;
class QSocketNotifier;

// Line commands from stdin, one answer line each on stdout ("ok ..." or
// "err ..."). Tests script the server through it.
class ControlChannel : public QObject
{
    Q_OBJECT
public:
    explicit ControlChannel(CloudStandin *server, QObject *parent = nullptr);

    // Starts reading stdin.
    void listen();
    QString execute(const QString &line);

signals:
    // stdin reached its end: whoever drove the server is gone.
    void closed();

private:
    void onReadable();
    bool resolveAccount(const QString &text, quint64 *id) const;

    CloudStandin *m_server;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_buffer;
};
