#include "CommDrivers.h"
#include "InitManagment.h"
#include "ProgramEntry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ProgramEntry::prepareEnvironment(argc, argv);
    QApplication app(argc, argv);
    ProgramEntry::finishStartUp(app);
    // Scenes create their PLC connections by driver name.
    registerBuiltInCommDrivers();
    // Lives until the process ends.
    new InitManagment();
    return app.exec();
}
