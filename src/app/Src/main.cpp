#include "CommandLine.h"
#include "InitManagment.h"
#include "ProgramEntry.h"
#include "StallWatch.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Answered before anything is set up: no display, no log.
    CommandLine::answerHelpOrVersion(argc, argv);
    ProgramEntry::warmUpFonts();
    ProgramEntry::prepareEnvironment(argc, argv);
    QApplication app(argc, argv);
    if (!CommandLine::accepts(QCoreApplication::arguments()))
        return 1;
    ProgramEntry::finishStartUp(app);
    // Only where the environment asks for it (the journeys do).
    StallWatch::fromEnvironment(&app);
    // Lives until the process ends.
    new InitManagment();
    return app.exec();
}
