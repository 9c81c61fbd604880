// Cost of one scheduling pass over the polled variables of a connection.
// Reported per size with a fitted complexity: it must stay linear.
#include "DriverService.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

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
        c->readQueue.clear();
        d.setCycleTick(tick += 10);
        benchmark::DoNotOptimize(d.schedulePolls(c));
    }
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(schedulePass)->Arg(100)->Arg(1000)->Arg(5000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
