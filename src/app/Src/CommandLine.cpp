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
