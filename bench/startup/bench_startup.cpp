// Start to first paint: the client program as it ships (Orvo) against a bare
// Qt program showing one window, each started as a fresh process the same
// way (offscreen, its own HOME and program folder, the service pointed at
// loopback). The clock starts just before the process is started, so loading
// the client's libraries is counted; a probe loaded into both with
// LD_PRELOAD reads the clock at the first paint of the watched window.
// Prints the medians and their ratios: to the client's first paint (its
// splash screen) and to its main window's.
//
// The bare window draws no text and so sets up no fonts, which any program
// a user starts does; the fair floor is the labelled window, the same window
// with one line of Chinese text. Both are reported; the aim is the main
// window's first paint within 2x the labelled window.
//
// bench_startup ORVO BARE PROBE [LABELLED], as the build passes them in its
// defaults.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#ifndef ORVO_PROGRAM
#define ORVO_PROGRAM ""
#endif
#ifndef BARE_PROGRAM
#define BARE_PROGRAM ""
#endif
#ifndef LABELLED_PROGRAM
#define LABELLED_PROGRAM ""
#endif
#ifndef PROBE_LIBRARY
#define PROBE_LIBRARY ""
#endif

namespace {
long long monotonicNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The client finds its files ("network.config", "data.db") beside itself,
// so each run gets a folder with a link to the program and its own files.
bool placeProgram(const QString &program, const QString &folder, QString *placed)
{
    *placed = folder + QLatin1Char('/') + QFileInfo(program).fileName();
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(*placed).constData()) != 0
        && !QFile::copy(program, *placed))
        return false;
    const QString table = QFileInfo(program).absolutePath() + QStringLiteral("/data.db");
    if (QFile::exists(table))
        QFile::copy(table, folder + QStringLiteral("/data.db"));
    QFile config(folder + QStringLiteral("/network.config"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("<orvoSettings><setting key=\"ServerName\" value=\"127.0.0.1\"/>"
                 "<setting key=\"ServerNameTest\" value=\"127.0.0.1\"/>"
                 "<setting key=\"ServerPort\" value=\"9\"/><setting key=\"ServerPortTest\" value=\"9\"/>"
                 "</orvoSettings>\n");
    return true;
}

// Processor time (user and system) of the children reaped so far, in
// microseconds.
qint64 childrenCpuUs()
{
    rusage r;
    if (getrusage(RUSAGE_CHILDREN, &r) != 0)
        return 0;
    return qint64(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000 + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

// Microseconds from start to first paint, -1 when the run failed; *cpu is
// the processor time the program took to get there.
qint64 runOnce(const QString &program, const QByteArray &watchedClass, const QString &probe, qint64 *cpu)
{
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/program");
    QString placed;
    if (!QDir().mkpath(folder) || !placeProgram(program, folder, &placed))
        return -1;
    const QString stamp = home.path() + QStringLiteral("/first-paint");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("ORVO_FIRST_PAINT_CLASS"), QString::fromLatin1(watchedClass));
    env.insert(QStringLiteral("ORVO_FIRST_PAINT_FILE"), stamp);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.setProgram(placed);
    const qint64 cpuBefore = childrenCpuUs();
    const long long started = monotonicNs();
    p.start();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *cpu = childrenCpuUs() - cpuBefore;
    QFile f(stamp);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long long painted = f.readAll().trimmed().toLongLong(&ok);
    return ok && painted > started ? qint64((painted - started) / 1000) : -1;
}

double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : double(v[v.size() / 2]);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString client = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORVO_PROGRAM);
    const QString bare = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(BARE_PROGRAM);
    const QString probe = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(PROBE_LIBRARY);
    const QString labelled = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral(LABELLED_PROGRAM);
    if (!QFile::exists(client) || !QFile::exists(bare) || !QFile::exists(probe) || !QFile::exists(labelled)) {
        std::fprintf(stderr, "usage: bench_startup ORVO BARE PROBE LABELLED\n");
        return 2;
    }
    // The client's first paint is its splash screen; its main window
    // follows. Both are timed, in runs of their own, against the bare window.
    const int runs = 7;
    std::vector<qint64> bareTimes, labelTimes, firstTimes, mainTimes, bareCpu, labelCpu, mainCpu;
    for (int i = 0; i < runs; ++i) {
        qint64 bc = 0, lc = 0, fc = 0, mc = 0;
        const qint64 b = runOnce(bare, "QWidget", probe, &bc);
        const qint64 l = runOnce(labelled, "QWidget", probe, &lc);
        const qint64 f = runOnce(client, "QWidget", probe, &fc);
        const qint64 m = runOnce(client, "MainWindow", probe, &mc);
        if (b < 0 || l < 0 || f < 0 || m < 0) {
            std::fprintf(stderr, "a start-up run failed (%s)\n",
                         b < 0 ? "bare window" : l < 0 ? "labelled window" : f < 0 ? "client, first paint"
                                                                                 : "client, main window");
            return 1;
        }
        bareTimes.push_back(b);
        labelTimes.push_back(l);
        labelCpu.push_back(lc);
        firstTimes.push_back(f);
        mainTimes.push_back(m);
        bareCpu.push_back(bc);
        mainCpu.push_back(mc);
    }
    const double b = median(bareTimes) / 1000.0, f = median(firstTimes) / 1000.0, m = median(mainTimes) / 1000.0;
    std::printf("start to first paint: client %.1f ms, bare Qt window %.1f ms, ratio %.2fx (median of %d)\n", f,
                b, b > 0 ? f / b : 0.0, runs);
    std::printf("start to the main window's first paint: client %.1f ms, bare Qt window %.1f ms, ratio %.2fx "
                "(median of %d)\n",
                m, b, b > 0 ? m / b : 0.0, runs);
    // On a busy machine the wall times wait for the processor; the processor
    // time each program took is hardly changed by the load.
    const double bc = median(bareCpu) / 1000.0, mc = median(mainCpu) / 1000.0;
    std::printf("processor time to the main window's first paint: client %.1f ms, bare Qt window %.1f ms, "
                "ratio %.2fx (median of %d)\n",
                mc, bc, bc > 0 ? mc / bc : 0.0, runs);
    // The fair floor: a window that draws text as the client does.
    const double l = median(labelTimes) / 1000.0, lc = median(labelCpu) / 1000.0;
    std::printf("fair floor, a window with one line of Chinese text: %.1f ms (%.2fx the bare window); main window "
                "%.2fx it, first paint %.2fx it; processor time %.2fx it (median of %d)\n",
                l, b > 0 ? l / b : 0.0, l > 0 ? m / l : 0.0, l > 0 ? f / l : 0.0, lc > 0 ? mc / lc : 0.0, runs);
    return 0;
}
