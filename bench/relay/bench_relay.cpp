// Round trips through a remote programming session: the programming
// software's socket -> session -> the stand-in relay, which deciphers the
// frame to check it and echoes it -> the client's cloud UDP socket -> the
// device's session -> back to the software. With 1 and 500 running
// sessions, idle and while a programming software searches for devices
// over and over. The floor in
// the same run: the same two hops through a plain C forwarder and a plain
// C echo on loopback, each in its own thread.
//
// BM_Ciphers: only the three cipher passes of one round trip (the client
// enciphers, the relay deciphers to check and sends the cipher text back,
// the client deciphers), which no forwarder pays for; the serial chained
// mode leaves them nothing to overlap.
//
// Counters: p50_us (median round trip), rate (round trips per second).
#include "ClientSession.h"
#include "CloudStandinProcess.h"
#include "InputPacket.h"
#include "LocalAddresses.h"
#include "MyDeviceInfo.h"
#include "MyDeviceListWidget.h"
#include "NetworkConfig.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "RemoteProgramPrcss.h"
#include "UdpToServer.h"
#include "UserLoginProcessor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace {
const char* const kBind = "127.0.0.204";

// --- the floor: plain C sockets -------------------------------------------------

int boundSocket(quint16* port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    *port = ntohs(a.sin_port);
    timeval tv{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A forwarder (software side <-> echo) and an echo, one thread each.
struct Floor {
    std::atomic<bool> stop{false};
    int forwardFd = -1, echoFd = -1;
    quint16 forwardPort = 0, echoPort = 0;
    std::thread forwarder, echo;

    Floor()
    {
        forwardFd = boundSocket(&forwardPort);
        echoFd = boundSocket(&echoPort);
        echo = std::thread([this]() {
            char buf[2048];
            while (!stop) {
                sockaddr_in from{};
                socklen_t n = sizeof from;
                const ssize_t got = recvfrom(echoFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
                if (got > 0)
                    sendto(echoFd, buf, size_t(got), 0, reinterpret_cast<sockaddr*>(&from), n);
            }
        });
        forwarder = std::thread([this]() {
            char buf[2048];
            sockaddr_in software{};
            const sockaddr_in toEcho = loopback(echoPort);
            while (!stop) {
                sockaddr_in from{};
                socklen_t n = sizeof from;
                const ssize_t got = recvfrom(forwardFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &n);
                if (got <= 0)
                    continue;
                if (from.sin_port == toEcho.sin_port) {
                    sendto(forwardFd, buf, size_t(got), 0, reinterpret_cast<sockaddr*>(&software), sizeof software);
                } else {
                    software = from;
                    sendto(forwardFd, buf, size_t(got), 0, reinterpret_cast<const sockaddr*>(&toEcho), sizeof toEcho);
                }
            }
        });
    }
    ~Floor()
    {
        stop = true;
        forwarder.join();
        echo.join();
        close(forwardFd);
        close(echoFd);
    }
};

struct Figure {
    double p50 = 0;
    double rate = 0;
};

Figure report(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty())
        return {};
    std::sort(us.begin(), us.end());
    double total = 0;
    for (double v : us)
        total += v;
    const Figure f{us[us.size() / 2], double(us.size()) / (total / 1e6)};
    state.counters["p50_us"] = f.p50;
    state.counters["rate"] = benchmark::Counter(f.rate);
    return f;
}

// Prints each row's figures against the floor of the same payload size,
// after all rows. A row's figure is what the library reports for it: the
// median of its repetitions when there are several, else its one run, never
// a sizing run or whichever repetition came last.
class RelayReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            if (!median && m_medians.count(name))
                continue;
            if (median)
                m_medians.insert(name);
            const auto p50 = r.counters.find("p50_us");
            const auto rate = r.counters.find("rate");
            if (p50 == r.counters.end() || rate == r.counters.end() || p50->second.value <= 0)
                continue;
            Row row{label(r.run_name.function_name, r.run_name.args), bytes(r.run_name.args),
                    {p50->second.value, rate->second.value}};
            if (r.run_name.function_name == "BM_Floor") {
                m_floor[row.bytes] = row.figure;
                continue;
            }
            auto same = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&](const Row& o) { return o.what == row.what && o.bytes == row.bytes; });
            if (same == m_rows.end())
                m_rows.push_back(row);
            else
                *same = row;
        }
    }

    void Finalize() override
    {
        for (const Row& r : m_rows) {
            const auto floor = m_floor.find(r.bytes);
            if (floor == m_floor.end() || floor->second.p50 <= 0 || floor->second.rate <= 0)
                continue;
            GetOutputStream() << line(r, floor->second) << "\n";
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Row {
        std::string what;
        int64_t bytes;
        Figure figure;
    };

    // The value after "key:" in "bytes:64/sessions:1/burst:0", or the
    // first argument when the row names none.
    static int64_t arg(const std::string& args, const std::string& key, int64_t otherwise)
    {
        const size_t at = args.find(key + ":");
        if (at == std::string::npos)
            return otherwise;
        return std::atoll(args.c_str() + at + key.size() + 1);
    }

    static int64_t bytes(const std::string& args) { return arg(args, "bytes", std::atoll(args.c_str())); }

    static std::string label(const std::string& function, const std::string& args)
    {
        if (function == "BM_Ciphers")
            return "cipher passes alone";
        const int64_t sessions = arg(args, "sessions", 1);
        return std::to_string(sessions) + (sessions == 1 ? " session" : " sessions")
               + (arg(args, "burst", 0) != 0 ? ", search burst" : "");
    }

    static std::string line(const Row& r, const Figure& floor)
    {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "relay %s, %lld B: p50 %.2fx the floor (%.1f us vs %.1f us); rate %.0f %% of the floor's "
                      "(%.0f/s vs %.0f/s)",
                      r.what.c_str(), static_cast<long long>(r.bytes), r.figure.p50 / floor.p50, r.figure.p50,
                      floor.p50, 100.0 * r.figure.rate / floor.rate, r.figure.rate, floor.rate);
        return buf;
    }

    std::set<std::string> m_medians;
    std::map<int64_t, Figure> m_floor;
    std::vector<Row> m_rows;
};

void BM_Floor(benchmark::State& state)
{
    static Floor floor;
    quint16 myPort = 0;
    const int fd = boundSocket(&myPort);
    const sockaddr_in to = loopback(floor.forwardPort);
    std::vector<char> payload(size_t(state.range(0)), 'p');
    std::vector<char> back(2048);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        const ssize_t got = recv(fd, back.data(), back.size(), 0);
        const auto t1 = std::chrono::steady_clock::now();
        if (got != ssize_t(payload.size())) {
            state.SkipWithError("floor: lost a datagram");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    close(fd);
    report(state, us);
}

void BM_Ciphers(benchmark::State& state)
{
    const QByteArray payload(int(state.range(0)), 'p');
    const quint8 bytes[KeyObject::Size] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    const KeyObject key(bytes);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        OutputPacket out(1, 0x1000, 2);
        out.pack(payload.constData(), payload.size(), &key);
        QByteArray p;
        for (int hop = 0; hop < 2; ++hop) {
            InputPacket in;
            if (in.parse(out.frame().constData(), out.frame().size(), &key) < 0) {
                state.SkipWithError("ciphers: undecipherable");
                return;
            }
            p = QByteArray(in.getRawData(), in.getRawDataSize());
        }
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(p.data());
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    report(state, us);
}

// --- the session path -------------------------------------------------------------

struct Client {
    CloudStandinProcess standin;
    QTemporaryDir work;
    QWidget page;
    std::unique_ptr<MyDeviceListWidget> list;
    QList<quint64> ids;
    // The programming software and a software that searches: plain
    // sockets like the floor's client, so that both sides of the
    // comparison pay the same outside the path under test.
    int software = -1;
    int searcher = -1;
    bool ok = false;
    // Wakes every wait below at least this often, so each can see its time
    // is up. One timer for all waits: a timer started for each round trip
    // is sorted in among the 500 sessions' heartbeat timers every time,
    // a cost of the harness, not of the path under test.
    QTimer tick;

    ~Client()
    {
        // The sessions send their stop and close requests on timers: let
        // them finish while the stand-in still listens, or they would try
        // at exit, with neither the stand-in nor the event loop there.
        QList<QPointer<RemoteProgramPrcss>> sessions;
        if (list)
            for (quint64 id : ids)
                if (RemoteProgramPrcss* s = list->session(id))
                    sessions << s;
        list.reset();
        until([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::all_of(sessions.begin(), sessions.end(), [](const QPointer<RemoteProgramPrcss>& s) { return s.isNull(); });
        }, 30000);
        if (software >= 0)
            close(software);
        if (searcher >= 0)
            close(searcher);
    }

    Client()
    {
        qRegisterMetaType<InputPacket>("InputPacket&");
        if (!work.isValid() || !QDir::setCurrent(work.path()) || !standin.start())
            return;
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QString rest;
        if (!standin.commandOk(QStringLiteral("adduser bench pw-b bench@example.test"))
            || !standin.commandOk(QStringLiteral("adddevices bench 500 1 D 0"), &rest)
            || !standin.commandOk(QStringLiteral("relayecho on")))
            return;
        enterLocalMode();
        QList<quint64> none;
        if (!connectValidServer(QStringLiteral("bench")))
            return;
        const auto r = userLogin(QStringLiteral("bench"), QStringLiteral("pw-b"), none, 0);
        if (r.first != 1)
            return;
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("bench"));
        const QHostAddress bindAddress{QString::fromLatin1(kBind)};
        RemoteProgramPrcss::setBindAddress(bindAddress);
        MyDeviceListWidget::setSearchAddress(bindAddress);
        LocalAddresses::setList({QHostAddress(QStringLiteral("127.0.0.1")), bindAddress});
        list.reset(new MyDeviceListWidget(&page, 500));
        QObject::connect(UdpToServer::getInstance(), &UdpToServer::readyReadFromDvc, list.get(),
                         [this](QByteArray& data, QHostAddress& from, quint16 port) {
                             list->dispatchRelayData(data, from, port);
                         });
        list->fetchDeviceList();
        for (MyDeviceInfo* d : list->myDevices())
            ids << d->deviceId;
        quint16 port = 0;
        software = boundSocket(&port);
        searcher = boundSocket(&port);
        ok = ids.size() == 500 && list->openSearchSocket() && software >= 0 && searcher >= 0 && fillRelayLog();
    }

    // The stand-in keeps its latest 10000 data frames in its relay log.
    // While the log first fills, each frame takes memory never touched
    // before, and here a first touch costs about as much as a cipher pass:
    // a cost of the stand-in's log, not of the path. So the log is filled
    // once with the largest frames before anything is measured.
    bool fillRelayLog()
    {
        if (!ensureSessions(1))
            return false;
        sockaddr_in to = loopback(list->session(ids.first())->localPort());
        to.sin_addr.s_addr = inet_addr(kBind);
        std::vector<char> payload(1400, 'w');
        std::vector<char> back(2048);
        for (int i = 0; i < 10000; ++i) {
            sendto(software, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            if (!afterEvents([&] { return recv(software, back.data(), back.size(), MSG_DONTWAIT) >= 0; }, 5000))
                return false;
        }
        return true;
    }

    void startTick()
    {
        if (!tick.isActive())
            tick.start(50);
    }

    // Waits, the event loop turning, until the condition holds. The loop
    // sleeps between events, as the floor's client sleeps in recv: given a
    // time, processEvents would not wait but spin, and a spinning thread
    // on a busy machine loses its turn more often than a woken one.
    template <typename F>
    bool until(F condition, int ms)
    {
        QElapsedTimer t;
        t.start();
        startTick();
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    // The same, for a condition that cannot hold before an event has come
    // (a datagram just sent): it is first asked after one.
    template <typename F>
    bool afterEvents(F condition, int ms)
    {
        QElapsedTimer t;
        t.start();
        startTick();
        do {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } while (!condition());
        return true;
    }

    bool ensureSessions(int n)
    {
        if (list->sessionCount() < n) {
            list->startRemoteProgramForDevices(ids.mid(0, n));
            if (!until([&] { return !list->isStartingListed(); }, 120000))
                return false;
        }
        // Every session's channel is open.
        return until([&] {
            for (quint64 id : ids.mid(0, n)) {
                RemoteProgramPrcss* s = list->session(id);
                if (!s || s->relayPort() == 0)
                    return false;
            }
            return true;
        }, 60000);
    }
};

Client* g_client = nullptr;

Client* client()
{
    if (!g_client)
        g_client = new Client;
    return g_client;
}

void BM_Session(benchmark::State& state)
{
    Client* c = client();
    const int sessions = int(state.range(1));
    const bool burst = state.range(2) != 0;
    if (!c->ok || !c->ensureSessions(sessions)) {
        state.SkipWithError("session set-up failed");
        return;
    }
    RemoteProgramPrcss* s = c->list->session(c->ids.first());
    sockaddr_in session = loopback(s->localPort());
    session.sin_addr.s_addr = inet_addr(kBind);
    sockaddr_in search = loopback(MyDeviceListWidget::SearchPort);
    search.sin_addr.s_addr = inet_addr(kBind);
    std::vector<char> payload(size_t(state.range(0)), 'p');
    std::vector<char> back(2048);
    std::vector<double> us;
    int round = 0;
    for (auto _ : state) {
        // A search every fourth round trip: 500 sessions answer in 63
        // packets with pauses between them.
        if (burst && round++ % 4 == 0)
            sendto(c->searcher, "\xFF\xEC", 2, 0, reinterpret_cast<const sockaddr*>(&search), sizeof search);
        const auto t0 = std::chrono::steady_clock::now();
        sendto(c->software, payload.data(), payload.size(), 0, reinterpret_cast<const sockaddr*>(&session),
               sizeof session);
        ssize_t got = -1;
        if (!c->afterEvents([&] { return (got = recv(c->software, back.data(), back.size(), MSG_DONTWAIT)) >= 0; },
                            5000)) {
            state.SkipWithError("session: no echo");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (got != ssize_t(payload.size()) || std::memcmp(back.data(), payload.data(), payload.size()) != 0) {
            state.SkipWithError("session: echo differs");
            break;
        }
        char answer[2048];
        while (burst && recv(c->searcher, answer, sizeof answer, MSG_DONTWAIT) > 0) {
        }
    }
    report(state, us);
}

} // namespace

BENCHMARK(BM_Floor)->Arg(64)->Arg(512)->Arg(1400)->UseRealTime();
BENCHMARK(BM_Ciphers)->Arg(64)->Arg(512)->Arg(1400)->UseRealTime();
// Sessions 1 before 500: the set-up only adds sessions.
BENCHMARK(BM_Session)
    ->ArgNames({"bytes", "sessions", "burst"})
    ->Args({64, 1, 0})->Args({512, 1, 0})->Args({1400, 1, 0})->Args({64, 1, 1})->Args({1400, 1, 1})
    ->Args({64, 500, 0})->Args({512, 500, 0})->Args({1400, 500, 0})->Args({64, 500, 1})->Args({1400, 500, 1})
    ->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RelayReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ends the sessions and the stand-in and removes the work folder.
    delete g_client;
    return 0;
}
