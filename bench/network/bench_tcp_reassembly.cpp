// Reassembly of back-to-back frames fed in 64 KiB chunks; the 1 MB and
// 10 MB runs side by side show whether the time grows linearly. The floor
// takes the same stream in the same chunks and only finds where each frame
// starts and ends (start byte, length field), decoding nothing.
//
// BM_StartByteFlood feeds 1, 10 and 100 MB of 0xF0 bytes, each a false frame
// start, with one frame at the end that must still arrive; its floor is a
// pass over the same chunks that finds each 0xF0 and reads its length. The
// floods run at 100 MB too, where a rescan or a compaction that moves the
// kept bytes too often would show as a rate that keeps falling.
// BM_RefusedStartFlood and BM_WaitingStartFlood feed starts that pass the
// version byte, one every seven bytes, each announcing a 65,561-byte frame:
// the first with a command the link refuses, the second with one it takes,
// so that each start waits for its end byte. One frame and 64 KiB of noise
// follow, which prove the last starts false; their floors make the same
// pass over the same bytes.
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

// Feeds the bytes in socket-sized reads; one frame must arrive per run.
void floodRuns(benchmark::State& state, const QByteArray& flood)
{
    const int chunk = 64 * 1024;
    int frames = 0;
    for (auto _ : state) {
        TcpL2Processor l2;
        QObject::connect(&l2, &TcpL2Processor::readyRead, [&frames](InputPacket&) { ++frames; });
        for (int pos = 0; pos < flood.size(); pos += chunk) {
            QByteArray piece = flood.mid(pos, chunk);
            l2.on_readyRead(piece);
        }
    }
    if (frames != int(state.iterations()))
        state.SkipWithError("the frame behind the flood did not arrive");
    state.SetBytesProcessed(int64_t(state.iterations()) * flood.size());
}

void floorRuns(benchmark::State& state, const QByteArray& flood)
{
    const int chunk = 64 * 1024;
    for (auto _ : state) {
        QByteArray buffer;
        qint64 lengths = 0;
        for (int pos = 0; pos < flood.size(); pos += chunk) {
            buffer.append(flood.constData() + pos, qMin(chunk, flood.size() - pos));
            int at = 0;
            for (; at + 25 <= buffer.size(); ++at)
                if (quint8(buffer.at(at)) == 0xF0)
                    lengths += qFromLittleEndian<quint16>(buffer.constData() + at + 23);
            buffer.remove(0, at);
        }
        benchmark::DoNotOptimize(lengths);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * flood.size());
}

QByteArray loneStartFlood(int bytes)
{
    return QByteArray(bytes, char(0xF0)) + stream(1);
}

// F0 00 FF FF cc 00 02 over and over: sequence number 0xFF00, command
// 0xccFF, version 0x200 and, where offsets 23 and 24 fall, length 0xFFFF.
// The flood's length is a multiple of seven, so no announced end falls on
// the frame's end byte.
QByteArray announcingFlood(int bytes, quint8 commandHigh)
{
    const char start[] = {char(0xF0), 0x00, char(0xFF), char(0xFF), char(commandHigh), 0x00, 0x02};
    QByteArray out;
    out.reserve(bytes + 0x10000 + 1024);
    while (out.size() + 7 <= bytes)
        out.append(start, 7);
    return out + stream(1) + QByteArray(0xFFFF + 26, 'z');
}

QByteArray refusedStartFlood(int bytes)
{
    return announcingFlood(bytes, 0x00);
}

QByteArray waitingStartFlood(int bytes)
{
    return announcingFlood(bytes, 0x10);
}

struct Flood {
    const char* measured;
    const char* floor;
    const char* label;
    QByteArray (*make)(int);
};
const Flood kFloods[] = {
    {"BM_StartByteFlood", "BM_StartByteFloor", "start byte flood", loneStartFlood},
    {"BM_RefusedStartFlood", "BM_RefusedStartFloor", "refused start flood", refusedStartFlood},
    {"BM_WaitingStartFlood", "BM_WaitingStartFloor", "waiting start flood", waitingStartFlood},
};
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    reporter.addPair("BM_Reassembly", "BM_OffsetsOnly", "reassembly");
    for (const Flood& f : kFloods) {
        QByteArray (*make)(int) = f.make;
        benchmark::RegisterBenchmark(f.measured, [make](benchmark::State& state) {
            floodRuns(state, make(int(state.range(0))));
        })->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(f.floor, [make](benchmark::State& state) {
            floorRuns(state, make(int(state.range(0))));
        })->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);
        reporter.addPair(f.measured, f.floor, f.label);
    }
    return runWithRatios(&argc, argv, reporter);
}
