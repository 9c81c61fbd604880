// orvo-s7line-standin [--host 127.0.0.1]: what stands behind a remote box's
// or gateway module's port on an S7 line. It takes the box's TCP line,
// answers the init and MPI link records and the S7 jobs from a PLC memory.
// Prints "s7 line on HOST:PORT" once ready. Control lines on standard
// input: "vw OFFSET [VALUE]" reads (or sets) the V memory word at that
// byte offset, "received" the records taken so far; answers "ok N".
#include "PlcControlLines.h"
#include "S7BoxLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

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
    PlcControlLines control(line.plc(), [&line] { return int(line.records().size()); });
    control.listen();
    return app.exec();
}
