// orvo-s7line-standin [--host 127.0.0.1]: what stands behind a remote box's
// or gateway module's port on an S7 line. It takes the box's TCP line,
// answers the init and MPI link records and the S7 jobs from a PLC memory.
// Prints "s7 line on HOST:PORT" once ready. Control lines on standard
// input: "vw OFFSET [VALUE]" reads (or sets) the V memory word at that
// byte offset, "received" the records taken so far; answers "ok N".
#include "S7BoxLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtEndian>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"host", "Address to listen on (loopback).", "address", "127.0.0.1"});
    p.process(app);
    const QHostAddress host(p.value("host"));
    if (host.isNull() || !host.isLoopback()) {
        std::fprintf(stderr, "loopback addresses only\n");
        return 2;
    }
    S7BoxLine line;
    if (!line.listen(host)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(host.toString()));
        return 1;
    }
    std::printf("s7 line on %s:%u\n", qPrintable(line.address().toString()), unsigned(line.port()));
    std::fflush(stdout);
    // V memory is area 0x84, block 1, on the wire.
    const auto answer = [&line](const QStringList &a) -> QString {
        bool offsetOk = false, valueOk = false;
        const int offset = a.value(1).toInt(&offsetOk);
        if (a.value(0) == QLatin1String("vw") && offsetOk && offset >= 0 && offset < 65536 && a.size() <= 3) {
            if (a.size() == 3) {
                const uint v = a.at(2).toUInt(&valueOk, 0);
                if (!valueOk || v > 0xFFFF)
                    return QStringLiteral("err bad value");
                uchar b[2];
                qToBigEndian<quint16>(quint16(v), b);
                line.plc().setMemory(0x84, 1, offset, QByteArray(reinterpret_cast<const char *>(b), 2));
            }
            const QByteArray m = line.plc().memory(0x84, 1).mid(offset, 2).leftJustified(2, '\0');
            return QStringLiteral("ok %1").arg(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(m.constData())));
        }
        if (a.size() == 1 && a.at(0) == QLatin1String("received"))
            return QStringLiteral("ok %1").arg(line.records().size());
        return QStringLiteral("err unknown control line");
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString text = QString::fromUtf8(pending.left(end)).simplified();
            pending.remove(0, end + 1);
            std::printf("%s\n", qPrintable(answer(text.split(QLatin1Char(' '), Qt::SkipEmptyParts))));
        }
        std::fflush(stdout);
    });
    return app.exec();
}
