#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class InputPacket;
class QObject;
class TcpOperator;

// Fetches one paged cloud list: the reply slot of the list takes a page
// (begin, then its records, then end) and end asks for the next page until
// the announced total has arrived. A page that brings nothing new ends the
// list as incomplete: asking for the same start again would only bring the
// same page back.
class PagedListRequest
{
public:
    // Result of a list that ended short (a page with nothing new, fewer
    // records than announced).
    static constexpr quint8 kIncompleteList = 22;
    static constexpr int kPagedSteps = 6000;

    PagedListRequest(TcpOperator* op, QObject* receiver, quint8* done);

    // Sends the first page (start index 0 after prefix) and waits until the
    // list has ended, the wait ran out or the sign-in state changed.
    void run(quint16 command, const char* slot, const QByteArray& prefix);

    // Start of a reply slot: disconnects the slot, checks the result and the
    // header (headerIds u64 ids, then u16 total and u16 n). Returns false
    // when the list has ended; otherwise body, offset of the first record
    // and the page's record count.
    bool begin(InputPacket& packet, int headerIds, QByteArray* body, int* offset, int* count);
    // End of a reply slot: taken records were new, repeated when the first
    // record of the page was already held.
    void end(int taken, bool repeated);
    // Ends the list at once with the given result.
    void stop(quint8 result);

    quint16 command() const { return m_command; }
    // 1 when every announced record arrived; the service's code, 255 (no
    // reply) or kIncompleteList otherwise.
    quint8 result() const { return m_result; }
    // Start indexes of the pages asked for.
    const QList<quint16>& starts() const { return m_starts; }

private:
    void sendPage();
    void disconnectSlot();

    TcpOperator* m_operator;
    QObject* m_receiver;
    quint8* m_done;
    quint16 m_command = 0;
    const char* m_slot = nullptr;
    QByteArray m_prefix;
    quint16 m_total = 0;
    quint16 m_received = 0;
    int m_pagesTaken = 0;
    quint8 m_result = 255;
    QList<quint16> m_starts;
};
