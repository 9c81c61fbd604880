#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

// Stands in for orvo-runtime-host where the damage tool's own sorting is
// checked: called as the tool calls the host (SCENE --grab FILE --after MS),
// it does what ORVO_HOST_STANDIN_DOES says: "ran", "told" (reports damage),
// "refused" (the runtime's refusal), "failed", "crash", "hang", "memory"
// (grows past any small bound) or "outside" (writes beside the scene).
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QByteArray does = qgetenv("ORVO_HOST_STANDIN_DOES");
    const QString scene = QFile::decodeName(argv[1]);
    if (does == "told") {
        std::fprintf(stderr, "Orvo: the scene's files are damaged: data/1.sr\n");
        return 0;
    }
    if (does == "refused") {
        std::fprintf(stderr, "The project under '%s' does not exist or there is an error!\n", argv[1]);
        return 1;
    }
    if (does == "failed")
        return 3;
    if (does == "crash")
        std::raise(SIGSEGV);
    if (does == "hang") {
        for (;;)
            QThread::sleep(1);
    }
    if (does == "memory") {
        std::vector<char *> blocks;
        for (int i = 0; i < 64; ++i) {
            char *b = new char[16 << 20];
            std::memset(b, 1, 16 << 20);
            blocks.push_back(b);
        }
        for (;;)
            QThread::sleep(1);
    }
    if (does == "outside") {
        QFile f(QFileInfo(scene).path() + QStringLiteral("/outside/written"));
        if (!f.open(QIODevice::WriteOnly))
            return 4;
        f.write("written\n");
    }
    return 0;
}
