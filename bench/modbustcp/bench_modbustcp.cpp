// N holding-register variables polled from a libmodbus slave on loopback.
// Reports, per poll round, the requests the driver sent against the fewest
// requests that cover the same registers under the 120-register and
// 5-register gap rules, and the driver's request rate (from a round's first
// request on the wire to its last value) against a libmodbus client sending
// that minimal set of reads back to back. The round's time from the moment
// it is due is printed beside it. The CPU figures
// are this thread's own clock: the driver and the client both run here, the
// slave runs in a thread of its own.

#include "ModbusSlave.h"
#include "TcpModbusService.h"

#include <benchmark/benchmark.h>
#include <modbus.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <time.h>
#include <vector>

namespace {

constexpr int kPort = 1502;
constexpr int kNever = 10000000;

struct Range
{
    int first;
    int count;
};

// Registers of each variable, sorted; the greedy cover is the minimum for
// contiguous groups with a span cap and a gap cap.
std::vector<Range> minimalCover(std::vector<std::pair<int, int>> regs)
{
    std::sort(regs.begin(), regs.end());
    std::vector<Range> out;
    int start = -1, end = -1;
    for (const auto &r : regs) {
        const int s = r.first, e = r.first + r.second;
        if (start >= 0 && std::max(end, e) - start <= TcpModbusService::MaxRegisters
            && s - end <= TcpModbusService::MergeGapRegisters) {
            end = std::max(end, e);
            continue;
        }
        if (start >= 0)
            out.push_back({start, end - start});
        start = s;
        end = e;
    }
    if (start >= 0)
        out.push_back({start, end - start});
    return out;
}

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Sleeps in the event loop between events: a pump that spins would put its
// own CPU into the driver's figure.
bool pumpUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct ClientFigures
{
    double rate = 0;
    double cpuPerRequest = 0;
};

ClientFigures libmodbusClient(const char *ip, const std::vector<Range> &cover, int rounds)
{
    ClientFigures f;
    modbus_t *ctx = modbus_new_tcp(ip, kPort);
    if (!ctx || modbus_connect(ctx) != 0)
        return f;
    uint16_t regs[128];
    const double cpu0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    int n = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const Range &c : cover) {
            if (modbus_read_registers(ctx, c.first, c.count, regs) == c.count)
                ++n;
        }
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = threadCpuSeconds() - cpu0;
    modbus_close(ctx);
    modbus_free(ctx);
    f.rate = s > 0 ? n / s : 0;
    f.cpuPerRequest = n > 0 ? cpu / n : 0;
    return f;
}

void BM_PollRound(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool shuffled = state.range(1) != 0;
    const char *ip = "127.0.63.1";
    ModbusSlave slave;
    if (!slave.start(ip, kPort)) {
        state.SkipWithError("slave did not start");
        return;
    }
    CommConnection c;
    c.ipText = ip;
    c.ipPort = kPort;
    c.station = 1;
    TcpModbusService service(c);
    service.slot_run();

    // Variables of 2 or 4 bytes with random gaps of 0 to 12 registers.
    std::mt19937 rng(1234);
    std::vector<CommVariable *> vars;
    std::vector<std::pair<int, int>> regs;
    int offset = 0;
    for (int i = 0; i < n; ++i) {
        auto *v = new CommVariable;
        v->id = i + 1;
        v->area = TcpModbusService::HoldingRegisters;
        v->length = (rng() % 2) ? 2 : 4;
        v->byte_offset = offset;
        v->dataType = v->length == 2 ? 3 : 5;
        v->cycle = kNever;
        regs.push_back({offset, v->length / 2});
        offset += v->length / 2 + int(rng() % 13);
        vars.push_back(v);
    }
    if (shuffled)
        std::shuffle(vars.begin(), vars.end(), rng);
    // The link probe reads the first variable: an input register apart.
    CommVariable anchor;
    anchor.area = TcpModbusService::InputRegisters;
    anchor.byte_offset = 60000;
    anchor.length = 2;
    anchor.cycle = kNever;
    service.addVariable(&anchor);
    service.registerVariable(&anchor);
    for (CommVariable *v : vars) {
        service.addVariable(v);
        service.registerVariable(v);
    }
    auto allRead = [&] {
        return std::all_of(vars.begin(), vars.end(), [](CommVariable *v) { return v->quality == 0; });
    };
    if (!pumpUntil([&] { return service.connectionState(0) == 2; }, 10000) || !pumpUntil(allRead, 60000)) {
        state.SkipWithError("link did not come up");
        return;
    }
    const std::vector<Range> cover = minimalCover(regs);

    long requests = 0;
    int rounds = 0;
    double seconds = 0;
    // From the round's first request on the wire to its last value: the
    // driver's request rate, without the wait for the pass that notices
    // the round is due.
    double wireSeconds = 0;
    double cpu = 0;
    for (auto _ : state) {
        slave.clearRequests();
        for (CommVariable *v : vars) {
            v->quality = CommVariable::NoValueYet;
            v->lastPollTick = -1;
        }
        const double cpu0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (!pumpUntil(allRead, 120000)) {
            state.SkipWithError("poll round did not finish");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        seconds += s;
        cpu += threadCpuSeconds() - cpu0;
        const QList<ModbusSlave::Request> seen = slave.requests();
        requests += seen.size();
        wireSeconds += seen.isEmpty() ? s : std::chrono::duration<double>(t1 - seen.first().received).count();
        ++rounds;
    }
    const double perRound = rounds ? double(requests) / rounds : 0;
    const double serviceRate = wireSeconds > 0 ? requests / wireSeconds : 0;
    const ClientFigures client = libmodbusClient(ip, cover, 5);
    const double cpuPerRequest = requests > 0 ? cpu / requests : 0;
    state.counters["requests_per_round"] = perRound;
    state.counters["min_requests"] = double(cover.size());
    state.counters["request_ratio"] = cover.empty() ? 0 : perRound / double(cover.size());
    state.counters["driver_req_per_s"] = serviceRate;
    state.counters["libmodbus_req_per_s"] = client.rate;
    state.counters["rate_ratio"] = client.rate > 0 ? serviceRate / client.rate : 0;
    state.counters["round_ms"] = rounds ? 1000.0 * seconds / rounds : 0;
    state.counters["round_on_wire_ms"] = rounds ? 1000.0 * wireSeconds / rounds : 0;
    state.counters["driver_cpu_us_per_req"] = cpuPerRequest * 1e6;
    state.counters["libmodbus_cpu_us_per_req"] = client.cpuPerRequest * 1e6;
    state.counters["cpu_ratio"] = client.cpuPerRequest > 0 ? cpuPerRequest / client.cpuPerRequest : 0;
    std::printf("modbustcp %d vars%s: %.2fx the fewest requests (%.0f vs %zu); request rate %.2fx the libmodbus "
                "client (%.0f/s vs %.0f/s); CPU per request %.2fx (%.1f us vs %.1f us); round %.1f ms, %.1f ms of it "
                "on the wire\n",
                n, shuffled ? " shuffled" : "", cover.empty() ? 0.0 : perRound / double(cover.size()), perRound,
                cover.size(), client.rate > 0 ? serviceRate / client.rate : 0.0, serviceRate, client.rate,
                client.cpuPerRequest > 0 ? cpuPerRequest / client.cpuPerRequest : 0.0, cpuPerRequest * 1e6,
                client.cpuPerRequest * 1e6, rounds ? 1000.0 * seconds / rounds : 0.0,
                rounds ? 1000.0 * wireSeconds / rounds : 0.0);
    for (CommVariable *v : vars)
        delete v;
}

} // namespace

BENCHMARK(BM_PollRound)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"vars", "shuffled"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
