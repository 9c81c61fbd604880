#include "CommandLine.h"
#include "InitManagment.h"
#include "ProgramEntry.h"
#include "StallWatch.h"
#include "WindowSystemStart.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    // Answered before anything is set up: no display, no log.
    CommandLine::answerHelpOrVersion(argc, argv);
    // An option the client does not know is told whether there is a
    // display or not.
    if (!CommandLine::acceptsBeforeStart(argc, argv))
        return 1;
    ProgramEntry::warmUpFonts();
    ProgramEntry::prepareEnvironment(argc, argv);
    // No display (or no plug-in for it): the reason on standard error and
    // status 1, as a desktop program started from a console says it.
    auto windowSystem = std::make_unique<WindowSystemStart>("Orvo", true);
    QApplication app(argc, argv);
    windowSystem.reset();
    if (!CommandLine::accepts(QCoreApplication::arguments()))
        return 1;
    ProgramEntry::finishStartUp(app);
    // Only where the environment asks for it (the journeys do).
    StallWatch::fromEnvironment(&app);
    // Lives until the process ends.
    new InitManagment();
    return app.exec();
}
