// Reassembly of back-to-back frames fed in 64 KiB chunks; the 1 MB and
// 10 MB runs side by side show whether the time grows linearly. The floor
// takes the same stream in the same chunks and only finds where each frame
// starts and ends (start byte, length field), decoding nothing.
#include "InputPacket.h"
#include "OutputPacket.h"
#include "RatioReporter.h"
#include "TcpL2Processor.h"

#include <QCoreApplication>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {
QByteArray stream(int totalBytes)
{
    QByteArray out;
    out.reserve(totalBytes + 2048);
    QByteArray payload(1 + 500, 'p');
    payload[0] = 1;
    quint16 seq = 1;
    while (out.size() < totalBytes) {
        OutputPacket p(0, 0xFFFE, 0);
        p.setSeq(seq++);
        p.packWithKey(payload.constData(), payload.size(), nullptr);
        out.append(p.frame());
    }
    return out;
}

void BM_Reassembly(benchmark::State& state)
{
    const QByteArray data = stream(int(state.range(0)));
    const int chunk = 64 * 1024;
    int frames = 0;
    for (auto _ : state) {
        TcpL2Processor l2;
        QObject::connect(&l2, &TcpL2Processor::readyRead, [&frames](InputPacket&) { ++frames; });
        for (int pos = 0; pos < data.size(); pos += chunk) {
            QByteArray piece = data.mid(pos, chunk);
            l2.on_readyRead(piece);
        }
    }
    state.counters["frames_per_run"] = double(frames) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_Reassembly)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_OffsetsOnly(benchmark::State& state)
{
    const QByteArray data = stream(int(state.range(0)));
    const int chunk = 64 * 1024;
    const int header = 25;
    int frames = 0;
    for (auto _ : state) {
        QByteArray buffer;
        for (int pos = 0; pos < data.size(); pos += chunk) {
            buffer.append(data.constData() + pos, qMin(chunk, data.size() - pos));
            int at = 0;
            while (buffer.size() - at > header) {
                while (at < buffer.size() && quint8(buffer.at(at)) != 0xF0)
                    ++at;
                if (buffer.size() - at < header + 1)
                    break;
                const int length = qFromLittleEndian<quint16>(buffer.constData() + at + 23) + header + 1;
                if (buffer.size() - at < length)
                    break;
                ++frames;
                at += length;
            }
            buffer.remove(0, at);
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames_per_run"] = double(frames) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_OffsetsOnly)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_Reassembly", "BM_OffsetsOnly", "reassembly");
    return runWithRatios(&argc, argv, reporter);
}
