#include "InitManagment.h"
#include "ProgramEntry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ProgramEntry::prepareEnvironment(argc, argv);
    QApplication app(argc, argv);
    ProgramEntry::finishStartUp(app);
    // Lives until the process ends.
    new InitManagment();
    return app.exec();
}
