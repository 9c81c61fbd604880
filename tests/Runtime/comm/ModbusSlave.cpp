/*
 * Serves Modbus TCP clients from one select loop on a thread of its own, and can spoil its answers
 * on purpose. Each request is recorded, then libmodbus writes the reply into a local socket pair,
 * from which it is read back and sent on as m_mode says. The test's thread shares the tables, the
 * recorded requests and the exception list with the loop under m_mutex. The tables exist only
 * between start and stop, so the accessors may be used only then.
 */
#include "ModbusSlave.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

modbus_t *ctxOf(void *p) { return static_cast<modbus_t *>(p); }
modbus_mapping_t *mapOf(void *p) { return static_cast<modbus_mapping_t *>(p); }

// send may take fewer bytes than offered, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns the SIGPIPE for a vanished client into an error, on which the rest is dropped.
void sendAll(int fd, const quint8 *p, int n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return;
        p += w;
        n -= int(w);
    }
}

} // namespace

ModbusSlave::ModbusSlave() = default;

ModbusSlave::~ModbusSlave()
{
    stop();
}

bool ModbusSlave::start(const QString &ip, int port)
{
    // Ends an earlier run, so a restart begins with zeroed tables.
    stop();
    m_ctx = modbus_new_tcp(ip.toLatin1().constData(), port);
    if (!m_ctx)
        return false;
    // Coils and discrete inputs end at address 9999; both kinds of registers cover all 16-bit
    // addresses.
    m_map = modbus_mapping_new(10000, 10000, 65536, 65536);
    m_server = modbus_tcp_listen(ctxOf(m_ctx), 8);
    if (m_server < 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair) != 0) {
        stop();
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void ModbusSlave::stop()
{
    // The thread goes first, as it uses all that is freed below. Each handle is then put back to
    // -1 or null, so start can call this on a half-made server and the destructor can call it
    // again.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_server >= 0)
        ::close(m_server);
    m_server = -1;
    for (int &fd : m_pair) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (m_map)
        modbus_mapping_free(mapOf(m_map));
    m_map = nullptr;
    if (m_ctx)
        modbus_free(ctxOf(m_ctx));
    m_ctx = nullptr;
}

void ModbusSlave::setExceptionAt(int function, int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.append(qMakePair(function, address));
}

void ModbusSlave::clearExceptions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exceptions.clear();
}

void ModbusSlave::setHolding(int address, quint16 v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mapOf(m_map)->tab_registers[address] = v;
}

quint16 ModbusSlave::holding(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return mapOf(m_map)->tab_registers[address];
}

void ModbusSlave::setInput(int address, quint16 v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mapOf(m_map)->tab_input_registers[address] = v;
}

void ModbusSlave::setCoil(int address, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mapOf(m_map)->tab_bits[address] = on ? 1 : 0;
}

bool ModbusSlave::coil(int address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return mapOf(m_map)->tab_bits[address] != 0;
}

void ModbusSlave::setDiscrete(int address, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    mapOf(m_map)->tab_input_bits[address] = on ? 1 : 0;
}

QList<ModbusSlave::Request> ModbusSlave::requests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handed out by value, so the caller can walk through it while the server records more.
    return m_requests;
}

void ModbusSlave::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

// Reads m_exceptions, so the caller must hold m_mutex. Functions 5 and 6 write one item and carry
// its value where others carry a count, hence a span of 1. With an exception for function 3 at
// address 12, a read of 5 from 10 is refused (12 < 15), a read of 5 from 7 is not (12 < 12 fails).
bool ModbusSlave::refuses(const Request &r)
{
    const int span = (r.function == 5 || r.function == 6) ? 1 : r.quantity;
    for (const auto &e : qAsConst(m_exceptions)) {
        if (e.first == r.function && e.second >= r.address && e.second < r.address + span)
            return true;
    }
    return false;
}

void ModbusSlave::serve()
{
    std::vector<int> clients;
    quint8 query[MODBUS_TCP_MAX_ADU_LENGTH];
    quint8 reply[MODBUS_TCP_MAX_ADU_LENGTH + 16];
    modbus_t *ctx = ctxOf(m_ctx);
    while (!m_stop) {
        // select overwrites the set and may change the timeout, so both are made anew in each
        // round.
        fd_set rd;
        FD_ZERO(&rd);
        FD_SET(m_server, &rd);
        int maxFd = m_server;
        for (int c : clients) {
            FD_SET(c, &rd);
            maxFd = std::max(maxFd, c);
        }
        // 20 ms, the longest an idle server takes to notice m_stop.
        timeval tv {0, 20000};
        if (::select(maxFd + 1, &rd, nullptr, nullptr, &tv) <= 0)
            continue;
        if (FD_ISSET(m_server, &rd)) {
            const int c = ::accept(m_server, nullptr, nullptr);
            if (c >= 0) {
                clients.push_back(c);
                ++m_accepted;
            }
        }
        // A client accepted just above is not in rd yet and waits for the next round. The iterator
        // moves on either by ++it or by erase, never by both.
        for (auto it = clients.begin(); it != clients.end();) {
            const int fd = *it;
            if (!FD_ISSET(fd, &rd)) {
                ++it;
                continue;
            }
            // One context serves all clients, so its socket is switched before each receive, and
            // again to the pair before each reply.
            modbus_set_socket(ctx, fd);
            const int rc = modbus_receive(ctx, query);
            if (rc < 0) {
                ::close(fd);
                it = clients.erase(it);
                continue;
            }
            if (rc == 0) {
                ++it;
                continue;
            }
            Request r;
            // Fields are big-endian: address bytes 0x01 0x2C give 300. The function code follows
            // the 7-byte header.
            r.transactionId = (query[0] << 8) | query[1];
            r.unit = query[6];
            r.function = query[7];
            r.address = (query[8] << 8) | query[9];
            r.quantity = (query[10] << 8) | query[11];
            r.received = std::chrono::steady_clock::now();
            // Read once, so that a change by the test cannot mix two modes within one request.
            const int mode = m_mode;
            int n = 0;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the mode is looked at, so requests left unanswered are listed
                // too.
                m_requests.append(r);
                if (mode == Silent) {
                    ++it;
                    continue;
                }
                if (mode == CloseOnRequest) {
                    ::close(fd);
                    it = clients.erase(it);
                    continue;
                }
                // The reply is made by libmodbus into a socket pair, then
                // passed on as it is, in pieces or with one field spoiled.
                modbus_set_socket(ctx, m_pair[0]);
                if (refuses(r))
                    modbus_reply_exception(ctx, query, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
                else
                    modbus_reply(ctx, query, rc, mapOf(m_map));
                // The reply is already in the pair by now. If none was written, MSG_DONTWAIT
                // returns at once and n is 0, instead of blocking the thread with the lock held.
                const ssize_t got = ::recv(m_pair[1], reply, sizeof(reply), MSG_DONTWAIT);
                n = got > 0 ? int(got) : 0;
            }
            if (n >= 8 && mode == Corrupt) {
                switch (m_corruption.load()) {
                case TransactionId: reply[1] ^= 1; break;
                case ProtocolId: reply[3] = 1; break;
                case Unit: reply[6] ^= 1; break;
                // Always a different code: 3 becomes 4, any other becomes 3.
                case Function: reply[7] = reply[7] == 3 ? 4 : 3; break;
                case ByteCount:
                    // Takes one register off a read reply and keeps the frame consistent: for two
                    // registers the byte count goes from 4 to 2, the length from 7 to 5 and n from
                    // 13 to 11. A reply with one register has 11 bytes and is left alone.
                    if (n > 11) {
                        reply[8] = quint8(reply[8] - 2);
                        n -= 2;
                        reply[5] = quint8(reply[5] - 2);
                    }
                    break;
                // In the answer to a write this is the low byte of the echoed value or count: 4
                // comes back as 5.
                case Echo: reply[11] ^= 1; break;
                // Announces 0x01FE = 510 bytes, far more than are sent.
                case LengthField: reply[5] = 0xFE; reply[4] = 0x01; break;
                }
            }
            // The first cut falls between the two length bytes, the second behind the function
            // code, so the client has to join three pieces. The lock is already released, so the
            // pauses do not hold up the accessors.
            if (mode == SplitReply && n > 5) {
                sendAll(fd, reply, 5);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                sendAll(fd, reply + 5, 3);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                sendAll(fd, reply + 8, n - 8);
            } else if (n > 0) {
                sendAll(fd, reply, n);
            }
            ++it;
        }
    }
    // The client sockets are known only to this function, so stop cannot close them.
    for (int c : clients)
        ::close(c);
}
