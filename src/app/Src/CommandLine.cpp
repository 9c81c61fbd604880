#include "CommandLine.h"

#include "ClientVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

const char kName[] = "Orvo";

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Desktop client of the Orvo cloud service, with its HMI runtime."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("CallOrvoByHMI"),
                                 QStringLiteral("Started by a local HMI program, which listens on HOST:PORT."),
                                 QStringLiteral("[CallOrvoByHMI HOST PORT]"));
}

bool asksHelpOrVersion(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--")
            return false;
        if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

} // namespace

void CommandLine::answerHelpOrVersion(int argc, char** argv)
{
    if (!asksHelpOrVersion(argc, argv))
        return;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(kName));
    QCoreApplication::setApplicationVersion(clientVersionString());
    QCommandLineParser parser;
    describe(parser);
    // Prints what was asked for, or the unknown option, and ends the process.
    parser.process(app);
}

bool CommandLine::accepts(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (parser.parse(arguments))
        return true;
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kName, qPrintable(parser.errorText()), kName);
    return false;
}

QStringList CommandLine::withoutQtOptions(const QStringList& arguments)
{
    // QGuiApplication's, QApplication's and the X11 plug-in's options, with
    // one dash or two; those of the first list take the next argument.
    static const QStringList valued{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("display"),
        QStringLiteral("geometry"),   QStringLiteral("title"),              QStringLiteral("name"),
        QStringLiteral("style"),      QStringLiteral("stylesheet"),         QStringLiteral("visual"),
        QStringLiteral("ncols"),      QStringLiteral("qmljsdebugger")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("testability"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"), QStringLiteral("sync"), QStringLiteral("cmap")};
    QStringList left;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (i == 0 || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("--")) {
            left << a;
            continue;
        }
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const int equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            if (valued.contains(name.left(equals)))
                continue;
        } else if (valued.contains(name)) {
            ++i;
            continue;
        } else if (flags.contains(name)) {
            continue;
        }
        left << a;
    }
    return left;
}

bool CommandLine::acceptsBeforeStart(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc && argv[i]; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return accepts(withoutQtOptions(arguments));
}
