// One value-distribution pass with N changed variables over 1 and over 14
// services, beside a floor of N hash look-ups and N trivial event deliveries.
#include "BenchDriver.h"
#include "CommRegistry.h"
#include "HMIService.h"
#include "RatioReporter.h"
#include "SceneDamage.h"
#include "ScreenReading.h"
#include "TagServiceState.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

namespace {

class Sink : public QObject
{
public:
    long delivered = 0;

protected:
    void customEvent(QEvent *) override { ++delivered; }
};

using Creator = int (*)(const CommConnection &);
const Creator creators[14] = {openModbusConnection, openPpiMpiConnection, openHostlinkConnection,
                              openMiProtocol4Connection, openMiProfxConnection, openFinHostlinkConnection,
                              openMewtocolConnection, openDvpConnection, openFatekConnection,
                              openCnetConnection, openMpi300Connection, openFpConnection,
                              openTcpModbusConnection, openGateWayConnection};

struct Project
{
    Sink window;
    Sink alarms;
    HMIService *service = nullptr;
    QList<BenchDriver *> drivers;

    Project(int variables, int services)
    {
        resetTagService({}, {}, {});
        SceneDamage damage;
        service = new HMIService(QString(), &window, &alarms, damage);
        TagServiceState &s = tagState();
        for (int p = 1; p <= services; ++p) {
            CommDriverFactory f;
            f.create = [this, p](const CommConnection &c) -> CommService * {
                auto *d = new BenchDriver(p, c.id);
                drivers.append(d);
                return d;
            };
            registerCommDriver(p, f);
            CommConnection c;
            c.id = p - 1;
            c.port = quint8(p);
            creators[p - 1](c);
        }
        for (int i = 0; i < variables; ++i) {
            auto *t = new TagRecord;
            t->id = i + 1;
            t->external = 1;
            t->online = 1;
            t->valid = 1;
            t->dataType = 4;
            t->length = 2;
            t->value = 0;
            s.tagTable.insert(t->id, t);
            s.ownedRecords.append(t);
            CommVariable h;
            h.id = s.nextVariableId++;
            h.connectId = i % services;
            h.length = 2;
            h.dataType = 4;
            addCommVariable(h);
            s.tagVariable.insert(t->id, h.id);
            s.variableTag.insert(h.id, t->id);
            s.variableLastStatus.insert(h.id, 0);
            s.variableReadTolerance.insert(h.id, 3);
        }
        s.currentScreen = 1;
    }
    ~Project()
    {
        delete service;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void distributionPass(benchmark::State &state, int services)
{
    const int n = int(state.range(0));
    Project project(n, services);
    quint16 value = 1;
    for (auto _ : state) {
        state.PauseTiming();
        for (BenchDriver *d : qAsConst(project.drivers))
            d->stagePass(value);
        ++value;
        state.ResumeTiming();
        project.service->slot_ComMsgDistribute();
        QCoreApplication::sendPostedEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["events"] = double(project.window.delivered) / double(state.iterations());
}

void BM_DistributionOneService(benchmark::State &state)
{
    distributionPass(state, 1);
}

void BM_DistributionFourteenServices(benchmark::State &state)
{
    distributionPass(state, 14);
}

void BM_Floor(benchmark::State &state)
{
    const int n = int(state.range(0));
    QHash<int, int> table;
    for (int i = 0; i < n; ++i)
        table.insert(i, i + 1);
    Sink sink;
    for (auto _ : state) {
        long sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += table.value(i);
            QCoreApplication::postEvent(&sink, new QEvent(QEvent::Type(QEvent::User + 1)));
        }
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_Floor)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistributionOneService)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistributionFourteenServices)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_DistributionOneService", "BM_Floor", "distribution over one service");
    reporter.addPair("BM_DistributionFourteenServices", "BM_Floor", "distribution over 14 services");
    return runWithRatios(&argc, argv, reporter);
}
