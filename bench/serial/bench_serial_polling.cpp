// Requests one poll round of the serial engine needs for a layout, against
// the greedy grouping of the same variables sorted by address; and the cost
// of one timer pass as the number of cyclic variables grows (must be linear).
#include "ModbusService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// The engine without a tunnel: every request "goes out" and is counted.
class BenchModbus : public ModbusService
{
public:
    BenchModbus() : ModbusService(first()) {}
    // Static, because it runs for the base class's constructor argument, before this object
    // exists. conn() looks the connection up by the id 0 given here.
    static CommConnection first()
    {
        CommConnection c;
        c.id = 0;
        c.port = 1;
        c.serialBytes[CommConnection::Station] = 1;
        return c;
    }
    SerialConnection *conn() { return static_cast<SerialConnection *>(findConnection(0)); }
    void setTick(int t) { passTick = t; }
    bool merge(CommVariable &head, const CommVariable &s) const { return tryMerge(head, s); }
    void group(CommVariable &head) const { makeGroupHead(head); }
    using DriverService::runPass;
    using SerialService::readStep;
    using SerialService::scheduleStep;

    int requests = 0;

protected:
    // Reports success without sending, so no answer ever arrives; the benchmarks clear
    // pendingGroup themselves in its place.
    bool sendReadRequest(DriverConnection *, CommVariable &) override
    {
        ++requests;
        return true;
    }
};

// The values travel as benchmark arguments and are cast back in requestsPerRound, so their order
// also decides what an argument means.
enum Layout { Dense, Sparse, MixedAreas };

// The same seed gives the same variables on every call. They are held by pointer, so the shuffle
// moves the pointers and each variable keeps its address, which is what gets registered.
std::vector<std::unique_ptr<CommVariable>> makeLayout(Layout layout, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::unique_ptr<CommVariable>> vars;
    int next = 0;
    for (int i = 0; i < n; ++i) {
        auto v = std::make_unique<CommVariable>();
        v->id = i + 1;
        v->cycle = 0;
        v->dataType = 4;
        v->length = (rng() % 2) ? 2 : 4;
        switch (layout) {
        case Dense:
            v->area = 4;
            v->byte_offset = next;
            // A variable of 2 bytes moves the offset on by 1 and one of 4 by 2, which leaves no
            // gaps: lengths 4, 2, 4 land at 0, 2 and 3.
            next += v->length / 2;
            break;
        case Sparse:
            v->area = 4;
            // Drawn independently, so two variables may overlap or share an offset.
            v->byte_offset = int(rng() % 20000);
            break;
        case MixedAreas:
            v->area = (rng() % 3 == 0) ? 3 : 4;
            v->byte_offset = int(rng() % 4000);
            if (rng() % 4 == 0) {
                v->dataType = 9;
                v->length = 1;
                v->bit_offset = int(rng() % 16);
            }
            break;
        }
        vars.push_back(std::move(v));
    }
    // Registration follows the screens, not the addresses.
    std::shuffle(vars.begin(), vars.end(), rng);
    return vars;
}

// Walks the sorted variables once: a head takes in followers until one does not fit, and that one
// heads the next group. It uses the engine's own grouping rules, so only the order differs from
// the polled round.
int greedySorted(const BenchModbus &svc, const std::vector<std::unique_ptr<CommVariable>> &vars)
{
    std::vector<const CommVariable *> sorted;
    for (const auto &v : vars)
        sorted.push_back(v.get());
    std::sort(sorted.begin(), sorted.end(), [](const CommVariable *a, const CommVariable *b) {
        return a->area != b->area ? a->area < b->area : a->byte_offset < b->byte_offset;
    });
    int groups = 0;
    size_t i = 0;
    while (i < sorted.size()) {
        // A copy, since merging changes the head and the registered variable must stay as it is.
        CommVariable head = *sorted[i];
        svc.group(head);
        ++groups;
        ++i;
        while (i < sorted.size() && svc.merge(head, *sorted[i]))
            ++i;
    }
    return groups;
}

void requestsPerRound(benchmark::State &state)
{
    const auto layout = Layout(state.range(0));
    const int n = int(state.range(1));
    BenchModbus svc;
    auto vars = makeLayout(layout, n, 7);
    for (auto &v : vars)
        svc.registerVariable(v.get());
    SerialConnection *c = svc.conn();
    c->linkState = 2;
    int tick = 0;
    int perRound = 0;
    for (auto _ : state) {
        svc.requests = 0;
        // The tick goes 10, 20, 30 over the rounds, so no two share one.
        svc.setTick(tick += 10);
        svc.scheduleStep(c);
        // Drains the whole round; it ends because readStep takes entries off the queue.
        while (!c->readQueue.isEmpty()) {
            svc.readStep(c);
            c->pendingGroup.clear(); // answered
        }
        perRound = svc.requests;
    }
    const int optimum = greedySorted(svc, vars);
    state.counters["requests"] = perRound;
    state.counters["sorted_greedy"] = optimum;
    // 30 requests against 25 sorted groups would give 1.2; an empty layout gives 0 rather than a
    // division by zero.
    state.counters["ratio"] = optimum ? double(perRound) / optimum : 0.0;
}

void passCost(benchmark::State &state)
{
    const int n = int(state.range(0));
    BenchModbus svc;
    auto vars = makeLayout(Sparse, n, 11);
    // Every variable due in every pass: the heaviest pass a port can see.
    for (auto &v : vars)
        svc.registerVariable(v.get());
    SerialConnection *c = svc.conn();
    c->linkState = 2;
    for (auto _ : state) {
        svc.runPass();
        // Drops the unanswered group, so each pass starts without one pending.
        c->pendingGroup.clear();
    }
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(requestsPerRound)
    ->ArgNames({"layout", "vars"})
    ->Args({Dense, 1000})
    ->Args({Sparse, 1000})
    ->Args({MixedAreas, 1000})
    ->Args({Sparse, 5000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// The sizes run 625, 1024, 2048, 4096, 5000: the range fills in powers of two between its ends,
// not doublings of 625. The linear fit is reported with its error, and a poor fit does not fail
// the run.
BENCHMARK(passCost)->RangeMultiplier(2)->Range(625, 5000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
