// Loaded into the client with LD_PRELOAD: counts how often fontconfig's
// root configuration file is opened, and at the first paint of the main
// window writes that count to ORVO_FONT_READS_FILE and ends the process.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>

namespace {
// Atomic because any thread may call open(), while the paint handler reads the count.
std::atomic<int> g_reads{0};

void noteOpen(const char *path)
{
    if (!path)
        return;
    const char *root = std::getenv("FONTCONFIG_FILE");
    const size_t n = std::strlen(path);
    static const char kName[] = "/fonts.conf";
    // With FONTCONFIG_FILE set, only that exact path counts. Otherwise any path ending in
    // "/fonts.conf" does: sizeof kName is 12 with the terminator, so the last 11 characters are
    // compared. The length test keeps a shorter path from being read before its start.
    const bool isRoot = root && *root ? std::strcmp(path, root) == 0
                                      : n >= sizeof kName - 1 && std::strcmp(path + n - (sizeof kName - 1), kName) == 0;
    if (isRoot)
        ++g_reads;
}

class MainWindowPaint : public QObject
{
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(o)->window();
        // window() leads from any painted child to its top-level widget, and inherits() goes by
        // class name, so the probe needs no header of the client.
        if (!window || !window->inherits("MainWindow"))
            return false;
        if (FILE *f = std::fopen(qgetenv("ORVO_FONT_READS_FILE").constData(), "w")) {
            std::fprintf(f, "%d\n", g_reads.load());
            std::fclose(f);
        }
        // _Exit() runs no destructors or exit handlers and need not flush stdio, so the file has
        // to be closed before it.
        std::_Exit(0);
    }
};

void installProbe()
{
    if (!qgetenv("ORVO_FONT_READS_FILE").isEmpty())
        QCoreApplication::instance()->installEventFilter(new MainWindowPaint);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)

extern "C" {
int open(const char *path, int flags, ...)
{
    using Open = int (*)(const char *, int, ...);
    // RTLD_NEXT finds the next open() after this library's own; calling open() by name would
    // recurse.
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    noteOpen(path);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    return real(path, flags, mode);
}

// What open() becomes under _FORTIFY_SOURCE.
int __open_2(const char *path, int flags)
{
    using Open2 = int (*)(const char *, int);
    static const Open2 real = reinterpret_cast<Open2>(dlsym(RTLD_NEXT, "__open_2"));
    noteOpen(path);
    return real(path, flags);
}
}
