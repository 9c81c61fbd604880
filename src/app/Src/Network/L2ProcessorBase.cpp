#include "L2ProcessorBase.h"

#include "InputPacket.h"
#include "OutputPacket.h"

#include <QHostInfo>
#include <QTimer>

L2ProcessorBase::L2ProcessorBase(QObject* parent) : QObject(parent) {}

L2ProcessorBase::~L2ProcessorBase()
{
    abortLookup();
    qDeleteAll(m_pending);
    qDeleteAll(m_timers);
}

quint16 L2ProcessorBase::enter(OutputPacket* packet)
{
    quint16 seq = packet->getSeq();
    // The counter wraps and hands out 0 twice; 0 also means "not sent" to
    // the request operators. Skip 0 and numbers still in use.
    for (int tries = 0; (seq == 0 || m_pending.contains(seq)) && tries < 0x10000; ++tries) {
        seq = nextSequenceNumber();
        packet->renumber(seq);
    }
    if (m_pending.contains(seq)) {
        // All 65536 numbers pending: cannot happen in practice; drop the
        // oldest holder rather than leak it.
        removeEntry(seq);
    }
    m_pending.insert(seq, packet);
    return seq;
}

QTimer* L2ProcessorBase::armTimer(quint16 seq, int ms)
{
    if (QTimer* old = m_timers.take(seq)) {
        m_seqOfTimer.remove(old);
        delete old;
    }
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    // Coarse timers may fire 5% early; a time-out should not.
    t->setTimerType(Qt::PreciseTimer);
    connect(t, SIGNAL(timeout()), this, SLOT(on_timeout()));
    m_timers.insert(seq, t);
    m_seqOfTimer.insert(t, seq);
    t->start(ms);
    return t;
}

int L2ProcessorBase::seqOfTimer(QObject* timer) const
{
    const auto it = m_seqOfTimer.constFind(timer);
    return it == m_seqOfTimer.constEnd() ? -1 : int(it.value());
}

void L2ProcessorBase::removeEntry(quint16 seq)
{
    delete m_pending.take(seq);
    if (QTimer* t = m_timers.take(seq)) {
        m_seqOfTimer.remove(t);
        t->stop();
        t->deleteLater();
    }
}

bool L2ProcessorBase::takeResponse(quint16 seq)
{
    if (!m_pending.contains(seq))
        return false;
    removeEntry(seq);
    return true;
}

bool L2ProcessorBase::wantsTimeoutReply(quint16) const { return true; }

void L2ProcessorBase::emitTimeoutReply(quint16 command, quint16 seq, quint64 id)
{
    if (!wantsTimeoutReply(command))
        return;
    InputPacket reply(nullptr, 0, false);
    reply.setCmd(command);
    reply.setSeq(seq);
    reply.setDestID(id);
    reply.setResult(255);
    emit readyRead(reply);
}

void L2ProcessorBase::lookUp(const QString& name, std::function<void(const QHostInfo&)> done)
{
    abortLookup();
    m_lookupId = QHostInfo::lookupHost(name, this, [this, done](const QHostInfo& info) {
        if (info.lookupId() != m_lookupId)
            return;
        m_lookupId = -1;
        done(info);
    });
}

void L2ProcessorBase::abortLookup()
{
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    m_lookupId = -1;
}
