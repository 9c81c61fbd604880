#pragma once

#include <QStringList>

// The client's command line: --help, --version, the local HMI launch mode
// "CallOrvoByHMI HOST PORT" and Qt's own options, which QApplication takes
// out of the arguments it is given.
class CommandLine
{
public:
    // When --help, --help-all or --version is asked for: prints it and ends
    // the process (with status 1 and the reason for an unknown option
    // beside it); returns otherwise. Needs no display.
    static void answerHelpOrVersion(int argc, char** argv);
    // Once QApplication has taken its own options out: false, after saying
    // so on standard error, when an option is left the client does not know.
    static bool accepts(const QStringList& arguments);
    // The same before the window system starts (which needs a display),
    // with the options QApplication would take left out first.
    static bool acceptsBeforeStart(int argc, char** argv);
    // The arguments without those QApplication takes itself.
    static QStringList withoutQtOptions(const QStringList& arguments);
};
