#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

class ProjectPage;
class QTimer;

// Opens the device channels of a running cloud scene and keeps them alive:
// each tick ages every device's channel, sends heartbeats to devices silent
// for a while and asks the service to reopen the channels of devices silent
// for too long.
class PenetrateMethod : public QObject
{
    Q_OBJECT
public:
    explicit PenetrateMethod(QObject* parent = nullptr);
    ~PenetrateMethod() override;

    static constexpr int TickInterval = 3000;

    QTimer* timer() const { return m_timer; }
    void setPages(QMap<quint64, ProjectPage*>* pages) { m_pages = pages; }
    void sendChannelHeartbeat(quint64 deviceId);
    // Ids whose open request is still waiting for its reply.
    QList<quint64> requestsInFlight() const { return m_inFlight.values(); }

signals:
    void startConnecting();

public slots:
    void processBeatHeart(bool update = true);
    void on_timeOut();

private:
    QTimer* m_timer = nullptr;
    QMap<quint64, ProjectPage*>* m_pages = nullptr;
    QSet<quint64> m_inFlight;
};
