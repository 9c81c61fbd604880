// The fair floor of the start-up figure: the bare window with one label of
// Chinese text in it, in the client's font and size. Laying the label out
// when the window is shown measures its text, so the fonts are set up
// before the first paint, as they are for any window that shows text.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(13);
    app.setFont(font);
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(QString::fromUtf8("\xe8\xae\xbe\xe5\xa4\x87\xe5\x9c\xba\xe6\x99\xaf"))); // 设备场景
    w.resize(400, 640);
    w.show();
    return app.exec();
}
