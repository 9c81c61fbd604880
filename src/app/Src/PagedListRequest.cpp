/*
 * Fetches a list page by page while run() blocks in waitForReply(). sendPage() connects the
 * receiver's slot and asks for the records from m_received on; the slot calls begin(), reads the
 * records and calls end(), which asks again or stops. The result and the caller's done flag are
 * set together in stop(), which ends the wait.
 */
#include "PagedListRequest.h"

#include "AssemblyData.h"
#include "InputPacket.h"
#include "RequestWait.h"
#include "TcpOperator.h"

#include <QObject>
#include <QtEndian>

namespace {
const quint8 kLoggedIn = 1;

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p));
}
}

PagedListRequest::PagedListRequest(TcpOperator* op, QObject* receiver, quint8* done)
    : m_operator(op), m_receiver(receiver), m_done(done)
{
}

void PagedListRequest::run(quint16 command, const char* slot, const QByteArray& prefix)
{
    *m_done = 0;
    m_received = 0;
    m_total = 0;
    m_pagesTaken = 0;
    // Remains 255 when the wait ends without stop() having run.
    m_result = 255;
    m_command = command;
    m_slot = slot;
    m_prefix = prefix;
    m_starts.clear();
    sendPage();
    waitForReply(kPagedSteps, m_done, kLoggedIn);
    // After a wait without a reply the slot is still connected, and a late page must not reach it.
    disconnectSlot();
}

void PagedListRequest::sendPage()
{
    AssemblyData start;
    start.appendUInt16(m_received);
    const QByteArray payload = m_prefix + QByteArray(start.data(), start.length());
    m_starts.append(m_received);
    QObject::connect(m_operator, SIGNAL(readyRead(InputPacket&)), m_receiver, m_slot);
    m_operator->send(m_command, payload.constData(), static_cast<quint16>(payload.size()));
}

void PagedListRequest::disconnectSlot()
{
    QObject::disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), m_receiver, m_slot);
}

bool PagedListRequest::begin(InputPacket& packet, int headerIds, QByteArray* body, int* offset, int* count)
{
    disconnectSlot();
    const quint8 result = packet.getResult();
    const int header = 4 + 8 * headerIds;
    *body = packet.body();
    if (result != 1) {
        stop(result);
        return false;
    }
    if (body->size() < header) {
        // No header: an empty list on the first page, a short list later.
        stop(m_pagesTaken == 0 ? 1 : kIncompleteList);
        return false;
    }
    // With one header id, the total is at byte 8, the page's count at 10 and the first record at
    // 12.
    m_total = le16(body->constData() + 8 * headerIds);
    *count = le16(body->constData() + 8 * headerIds + 2);
    *offset = header;
    ++m_pagesTaken;
    return true;
}

void PagedListRequest::end(int taken, bool repeated)
{
    // With a total of 50 and pages of 20, the starts are 0, 20 and 40; the last page brings 10 and
    // ends the list with result 1.
    m_received = static_cast<quint16>(m_received + taken);
    if (m_received >= m_total) {
        stop(1);
        return;
    }
    if (taken == 0 || repeated) {
        stop(kIncompleteList);
        return;
    }
    sendPage();
}

void PagedListRequest::stop(quint8 result)
{
    m_result = result;
    *m_done = 1;
}
