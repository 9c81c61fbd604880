// Frames per second for build+encipher and parse+decipher, next to the bare
// TEA-16 loop over the same bytes (key schedule cached, buffers reused).
// The frame does no MD5, so the ratio lines compare with TEA-16 alone; the
// MD5 run stays only as a reference figure. Target: framed paths within
// 1.5x of the bare loop.
#include "InputPacket.h"
#include "MD5.h"
#include "OutputPacket.h"
#include "PayloadCipher.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

const char kKey[] = "0123456789abcdef";

QByteArray payloadOf(int n)
{
    QByteArray p(n, '\0');
    for (int i = 0; i < n; ++i)
        p[i] = char(i * 31 + 7);
    if (n > 0)
        p[0] = 1; // result byte of a reply
    return p;
}

void installSessionKey()
{
    static bool done = false;
    if (!done) {
        setSessionKey(kKey, 16);
        done = true;
    }
}

void BM_FrameBuildEncipher(benchmark::State& state)
{
    installSessionKey();
    const QByteArray payload = payloadOf(int(state.range(0)));
    for (auto _ : state) {
        OutputPacket p(1, 0x1A11, 2);
        p.pack(payload.constData(), payload.size(), nullptr);
        benchmark::DoNotOptimize(p.getData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_FrameParseDecipher(benchmark::State& state)
{
    installSessionKey();
    const QByteArray payload = payloadOf(int(state.range(0)));
    OutputPacket out(1, 0x1A11, 2);
    out.pack(payload.constData(), payload.size(), nullptr);
    const QByteArray frame = out.frame();
    for (auto _ : state) {
        InputPacket in(frame.constData(), frame.size(), true);
        benchmark::DoNotOptimize(in.getData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_BareTeaEncipher(benchmark::State& state)
{
    const KeyObject key(kKey);
    const QByteArray payload = payloadOf(int(state.range(0)));
    QByteArray buf(payload.size() + 17, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(teaEncrypt(payload.constData(), payload.size(), &key, buf.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_BareTeaDecipher(benchmark::State& state)
{
    const KeyObject key(kKey);
    const QByteArray payload = payloadOf(int(state.range(0)));
    QByteArray cipher(payload.size() + 17, '\0');
    cipher.resize(int(teaEncrypt(payload.constData(), payload.size(), &key, cipher.data())));
    QByteArray buf(cipher.size(), '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(teaDecrypt(cipher.constData(), cipher.size(), &key, buf.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * payload.size());
}

void BM_BareMD5(benchmark::State& state)
{
    const QByteArray payload = payloadOf(int(state.range(0)));
    quint8 digest[16];
    MD5 md5;
    for (auto _ : state) {
        md5.calculate(payload.constData(), std::size_t(payload.size()), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * payload.size());
}

} // namespace

BENCHMARK(BM_FrameBuildEncipher)->Arg(16)->Arg(512)->Arg(1400);
BENCHMARK(BM_BareTeaEncipher)->Arg(16)->Arg(512)->Arg(1400);
BENCHMARK(BM_FrameParseDecipher)->Arg(16)->Arg(512)->Arg(1400);
BENCHMARK(BM_BareTeaDecipher)->Arg(16)->Arg(512)->Arg(1400);
BENCHMARK(BM_BareMD5)->Arg(16)->Arg(512)->Arg(1400);

int main(int argc, char **argv)
{
    RatioReporter reporter;
    reporter.addPair("BM_FrameBuildEncipher", "BM_BareTeaEncipher", "frame build and encipher");
    reporter.addPair("BM_FrameParseDecipher", "BM_BareTeaDecipher", "frame parse and decipher");
    return runWithRatios(&argc, argv, reporter);
}
