// orvo-lan-panel-standin [--bind ADDR] [--port N] [--version 1.01|none|M1.01] --folder DIR
// Control lines on stdin: "drop N", "status N S".
#include "LanPanelStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"bind", "Address to listen on.", "address", "127.0.0.1"});
    parser.addOption({"port", "UDP port.", "port", "4636"});
    parser.addOption({"version", "Version text: 1.01, none or M1.01.", "version", "1.01"});
    parser.addOption({"folder", "Where received files go.", "folder", "panel-files"});
    parser.process(app);
    const QString v = parser.value("version");
    const LanPanelStandin::Version version = v == QLatin1String("M1.01") ? LanPanelStandin::Version::Long
                                             : v == QLatin1String("none") ? LanPanelStandin::Version::None
                                                                          : LanPanelStandin::Version::Short;
    LanPanelStandin panel(QHostAddress(parser.value("bind")), quint16(parser.value("port").toUInt()), version,
                          parser.value("folder"));
    if (!panel.isListening()) {
        std::fprintf(stderr, "cannot bind %s:%s\n", qPrintable(parser.value("bind")),
                     qPrintable(parser.value("port")));
        return 1;
    }
    QTextStream in(stdin);
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        const QString line = in.readLine();
        if (line.isNull()) {
            notifier.setEnabled(false);
            return;
        }
        if (!panel.control(line))
            std::fprintf(stderr, "unknown control line: %s\n", qPrintable(line));
    });
    return app.exec();
}
