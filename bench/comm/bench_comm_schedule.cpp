// Cost of one scheduling pass over the polled variables of a connection.
// Reported per size with a fitted complexity: it must stay linear. The
// floor takes the same decisions over the same variables with plain hash
// sets and a vector, without the connection's lists and locks.
#include "CommService.h"
#include "DriverService.h"
#include "RatioReporter.h"

#include <QSet>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times how a driver picks the variables due for polling, beside a loop that makes the same
// choices with plain containers. The first benchmark registers n variables with a driver that has
// one connection, puts some in its write queue and some in its outstanding request, then schedules
// again and again at a rising tick. The second builds the same variables and groups without a
// driver. The main function pairs the two by name so that their times can be set against each
// other.
class BenchDriver : public DriverService
{
public:
    BenchDriver() : DriverService(traitsFor())
    {
        CommConnection c;
        c.id = 0;
        addConnection(c);
    }
    static DriverTraits traitsFor()
    {
        DriverTraits t;
        t.protocolId = 2;
        t.matchPort = true;
        return t;
    }
    int addVariable(CommVariable *) override { return 0; }
    using DriverService::findConnection;
    using DriverService::schedulePolls;
    // The benchmark moves the tick by hand, so the distance between passes does not depend on how
    // fast they run.
    void setCycleTick(int t) { cycleTick = t; }

protected:
    int copyOut(CommVariable *v, char *, int) override { return v->quality; }
    int storeWrite(CommVariable *v, const char *, int) override { return v->quality; }
    int passInterval(bool) override { return 50; }
};

void schedulePass(benchmark::State &state)
{
    const int n = int(state.range(0));
    BenchDriver d;
    std::vector<std::unique_ptr<CommVariable>> vars;
    for (int i = 0; i < n; ++i) {
        auto v = std::make_unique<CommVariable>();
        v->id = i;
        v->cycle = 0;
        d.registerVariable(v.get());
        vars.push_back(std::move(v));
    }
    DriverConnection *c = d.findConnection(0);
    // A tenth are being written, a tenth are in the request that is out.
    for (int i = 0; i < n; i += 10)
        c->writeQueue.append(vars[size_t(i)].get());
    for (int i = 5; i < n; i += 10)
        c->requestVarsList.append(vars[size_t(i)].get());
    int tick = 0;
    for (auto _ : state) {
        // Each pass must start with an empty read queue, or what an earlier pass queued would
        // change the work being timed.
        c->readQueue.clear();
        d.setCycleTick(tick += 10);
        benchmark::DoNotOptimize(d.schedulePolls(c));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void plainSetsPass(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::vector<std::unique_ptr<CommVariable>> vars;
    std::vector<CommVariable *> pollList;
    for (int i = 0; i < n; ++i) {
        auto v = std::make_unique<CommVariable>();
        v->id = i;
        // A cycle of 0 makes every variable due on every pass, since the elapsed ticks are never
        // compared with a larger number.
        v->cycle = 0;
        pollList.push_back(v.get());
        vars.push_back(std::move(v));
    }
    QSet<CommVariable *> writing, requested, readSet;
    for (int i = 0; i < n; i += 10)
        writing.insert(vars[size_t(i)].get());
    for (int i = 5; i < n; i += 10)
        requested.insert(vars[size_t(i)].get());
    std::vector<CommVariable *> readQueue;
    readQueue.reserve(size_t(n));
    int tick = 0;
    for (auto _ : state) {
        readQueue.clear();
        readSet.clear();
        const int now = (tick += 10);
        bool any = false;
        for (CommVariable *v : pollList) {
            const int last = v->lastPollTick;
            // A last tick of -1 means not polled yet, and such a variable is due at once whatever
            // its cycle.
            if (last != -1 && CommService::elapsedTicks(last, now) < v->cycle)
                continue;
            // With n = 100, indexes 0, 10, 20 and so on are being written and 5, 15, 25 and so on
            // are requested, so 80 variables pass this test.
            if (readSet.contains(v) || writing.contains(v) || requested.contains(v))
                continue;
            // Only a queued variable gets the new tick; one skipped above keeps its old one and
            // stays due.
            v->lastPollTick = now;
            readQueue.push_back(v);
            readSet.insert(v);
            any = true;
        }
        benchmark::DoNotOptimize(any);
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(schedulePass)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);
BENCHMARK(plainSetsPass)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    RatioReporter reporter;
    // These names must match the benchmark functions registered above, because BENCHMARK uses the
    // function name.
    reporter.addPair("schedulePass", "plainSetsPass", "scheduling pass");
    return runWithRatios(&argc, argv, reporter);
}
