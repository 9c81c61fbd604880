// The floor of the start-up figure: a plain Qt program that shows one empty
// window of the client's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(400, 640);
    w.show();
    return app.exec();
}
