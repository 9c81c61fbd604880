// Start to first paint: the client's start-up controller against a bare Qt
// window, each in a fresh process started the same way (offscreen, its own
// HOME and working folder, the service pointed at loopback). Prints the
// medians and their ratio.
#include "InitManagment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QElapsedTimer sinceStart;

// Ends the process with the time of the first paint of the watched window.
class FirstPaint : public QObject
{
public:
    QWidget *watched = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched && o->isWidgetType()
            && (o == watched || watched->isAncestorOf(static_cast<QWidget *>(o)))) {
            std::printf("%lld\n", sinceStart.nsecsElapsed() / 1000);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

int child(int argc, char **argv, bool client)
{
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    if (client) {
        auto *controller = new InitManagment;
        probe.watched = controller->mainWindowWidget();
    } else {
        auto *w = new QWidget;
        w->resize(400, 640);
        probe.watched = w;
        w->show();
    }
    return app.exec();
}

// Microseconds to first paint, -1 when the child failed.
qint64 runOnce(bool client)
{
    QTemporaryDir home;
    QFile config(home.path() + QStringLiteral("/network.config"));
    if (!config.open(QIODevice::WriteOnly))
        return -1;
    config.write("<orvoSettings><setting key=\"ServerName\" value=\"127.0.0.1\"/>"
                 "<setting key=\"ServerNameTest\" value=\"127.0.0.1\"/>"
                 "<setting key=\"ServerPort\" value=\"9\"/><setting key=\"ServerPortTest\" value=\"9\"/>"
                 "</orvoSettings>\n");
    config.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.start(QCoreApplication::applicationFilePath(),
            {client ? QStringLiteral("--child-client") : QStringLiteral("--child-bare")});
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    bool ok = false;
    const qint64 us = p.readAllStandardOutput().trimmed().split('\n').last().toLongLong(&ok);
    return ok ? us : -1;
}

double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : double(v[v.size() / 2]);
}
} // namespace

int main(int argc, char **argv)
{
    sinceStart.start();
    if (argc > 1 && qstrcmp(argv[1], "--child-client") == 0)
        return child(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--child-bare") == 0)
        return child(argc, argv, false);
    QCoreApplication app(argc, argv);
    const int runs = 5;
    std::vector<qint64> bare, client;
    for (int i = 0; i < runs; ++i) {
        const qint64 b = runOnce(false);
        const qint64 c = runOnce(true);
        if (b < 0 || c < 0) {
            std::fprintf(stderr, "a start-up run failed\n");
            return 1;
        }
        bare.push_back(b);
        client.push_back(c);
    }
    const double b = median(bare) / 1000.0, c = median(client) / 1000.0;
    std::printf("start to first paint: client %.1f ms, bare Qt window %.1f ms, ratio %.2fx (median of %d)\n", c,
                b, b > 0 ? c / b : 0.0, runs);
    return 0;
}
