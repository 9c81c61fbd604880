#include <QApplication>
#include "InitManagment.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    new InitManagment();
    return app.exec();
}
