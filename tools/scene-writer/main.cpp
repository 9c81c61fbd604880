/*
 * Turns the command line into one scene folder on disk. Options are parsed and checked first, then
 * a chain of conditions picks one scene builder and writes its project to the --out folder, and
 * with --recipes the finished database can be filled with extra rows. The exit code tells a
 * calling script how far it got: 2 for bad arguments, before anything is written, 1 when writing
 * the scene or adding rows fails, 0 on success.
 */
#include "DemoScene.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTextStream>

// Writes the demo scene folder for the built-in runtime.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Writes a demo HMI scene with a Modbus TCP connection."));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("out"), QStringLiteral("Scene folder to write."), QStringLiteral("dir")});
    cli.addOption({QStringLiteral("host"), QStringLiteral("Modbus TCP slave address."), QStringLiteral("ip"),
                   QStringLiteral("127.0.0.1")});
    cli.addOption({QStringLiteral("port"), QStringLiteral("Modbus TCP slave port."), QStringLiteral("port"),
                   QStringLiteral("1502")});
    cli.addOption({QStringLiteral("trends"), QStringLiteral("Write the trend view scene instead.")});
    cli.addOption({QStringLiteral("recipes"), QStringLiteral("Write the recipe and user view scene instead.")});
    cli.addOption({QStringLiteral("rows"),
                   QStringLiteral("With --recipes: add N rows to each table of the scene's database."),
                   QStringLiteral("N"), QStringLiteral("0")});
    cli.addOption({QStringLiteral("alarms"), QStringLiteral("Write the alarm view scene instead.")});
    cli.addOption({QStringLiteral("touch"),
                   QStringLiteral("Write the touch panel scene (soft keypads, a popup, two screens) instead.")});
    cli.addOption({QStringLiteral("slow-scripts"),
                   QStringLiteral("Write the touch panel scene with scripts that take the window's time instead.")});
    cli.addOption({QStringLiteral("serial"),
                   QStringLiteral("The demo scene's connection as Modbus RTU (station 1) on this serial port of the box."),
                   QStringLiteral("port")});
    cli.addOption({QStringLiteral("gateway"),
                   QStringLiteral("The demo scene's connection as an S7-200 behind a LAN gateway at --host/--port "
                                  "(registers 0 and 1 in VW 0 and VW 2).")});
    cli.addOption({QStringLiteral("s7"),
                   QStringLiteral("The demo scene's connection as an S7-200 (VW 0, VW 2) on this serial port of the box."),
                   QStringLiteral("port")});
    // Ends the process itself on --help or an unknown option, so the code below runs only with
    // options that parsed.
    cli.process(app);
    QTextStream err(stderr);
    if (!cli.isSet(QStringLiteral("out"))) {
        err << "--out is required\n";
        return 2;
    }
    bool ok = false;
    const int port = cli.value(QStringLiteral("port")).toInt(&ok);
    // QHostAddress parses only literal addresses, so a name such as "localhost" is refused, as are
    // ports 0 and 65536. The check also runs for scenes that take no host or port; there the
    // defaults let it pass.
    if (!ok || port <= 0 || port > 65535 || QHostAddress(cli.value(QStringLiteral("host"))).isNull()) {
        err << "bad --host or --port\n";
        return 2;
    }
    const QString out = cli.value(QStringLiteral("out"));
    // Creates missing parent folders too, and an existing folder is no error, so a scene can be
    // written to the same place again.
    QDir().mkpath(out);
    QString error;
    const QString host = cli.value(QStringLiteral("host"));
    // The first option set in this order wins and the others are ignored: --touch with
    // --slow-scripts writes the slow script scene, --alarms with --trends the alarm scene. A new
    // scene option needs its place here chosen with that in mind; with none set, the plain demo
    // scene is written.
    const bool written = cli.isSet(QStringLiteral("recipes"))
        ? recipeScene().write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("alarms"))
        ? alarmScene(host, port).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("slow-scripts"))
        ? slowScriptScene(host, port).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("touch"))
        ? touchScene(host, port).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("trends"))
        ? trendScene(host, port).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("gateway"))
        ? gatewayDemoScene(host, port).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("s7"))
        ? s7LineDemoScene(cli.value(QStringLiteral("s7")).toInt()).write(QDir(out).absolutePath(), &error)
        : cli.isSet(QStringLiteral("serial"))
        ? serialDemoScene(cli.value(QStringLiteral("serial")).toInt()).write(QDir(out).absolutePath(), &error)
        : writeDemoScene(QDir(out).absolutePath(), host, port, &error);
    if (!written) {
        err << "cannot write the scene: " << error << "\n";
        return 1;
    }
    // toInt gives 0 for text that is not a number, so "--rows abc" adds nothing, like the default.
    const int rows = cli.value(QStringLiteral("rows")).toInt();
    // Must come after the write, since it works on the runtime.db in the scene folder. If it
    // fails, the scene files stay in place although the exit code is 1.
    if (cli.isSet(QStringLiteral("recipes")) && rows > 0
        && !growRecipeTables(QDir(out).absoluteFilePath(QStringLiteral("runtime.db")), rows, &error)) {
        err << "cannot add the rows: " << error << "\n";
        return 1;
    }
    return 0;
}
