#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class InputPacket;
class OutputPacket;
class QHostInfo;
class QTimer;

// Table of pending requests shared by the TCP and UDP frame layers: one
// packet and one timer per sequence number.
class L2ProcessorBase : public QObject
{
    Q_OBJECT
public:
    explicit L2ProcessorBase(QObject* parent = nullptr);
    ~L2ProcessorBase() override;

    // Removes the pending entry of a reply; false when there is none.
    bool takeResponse(quint16 seq);
    void emitTimeoutReply(quint16 command, quint16 seq, quint64 id);

    int pendingCount() const { return m_pending.size(); }
    bool isPending(quint16 seq) const { return m_pending.contains(seq); }

signals:
    void readyRead(InputPacket& packet);

protected:
    // Enters the packet; a sequence number that is still pending gets a
    // fresh one first, so a reply always finds its own request.
    quint16 enter(OutputPacket* packet);
    QTimer* armTimer(quint16 seq, int ms);
    // Sequence number of an expired timer, or -1.
    int seqOfTimer(QObject* timer) const;
    void removeEntry(quint16 seq);
    virtual bool wantsTimeoutReply(quint16 command) const;
    // Looks the server's name up in the background (a slow resolver must
    // not stop the window); a look-up still under way is dropped, so only
    // the latest one's answer reaches `done`.
    void lookUp(const QString& name, std::function<void(const QHostInfo&)> done);
    void abortLookup();
    bool isLookingUp() const { return m_lookupId >= 0; }

    QHash<quint16, OutputPacket*> m_pending;
    QHash<quint16, QTimer*> m_timers;
    // The same the other way round: a burst of pushes keeps thousands of
    // acknowledgements pending, each with its timer.
    QHash<QObject*, quint16> m_seqOfTimer;

private slots:
    virtual void on_timeout() = 0;

private:
    int m_lookupId = -1;
};
