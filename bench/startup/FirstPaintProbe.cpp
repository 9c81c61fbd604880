// Loaded into a program with LD_PRELOAD: when the application object is
// made, it watches for the first paint of a widget in the window whose class
// is ORVO_FIRST_PAINT_CLASS, writes the monotonic clock's reading at that
// moment (in nanoseconds) to ORVO_FIRST_PAINT_FILE and ends the process. The
// program itself is left as it ships.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QByteArray className) : m_class(std::move(className)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(o)->window();
        if (!window || !window->inherits(m_class.constData()))
            return false;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
        if (FILE *f = std::fopen(qgetenv("ORVO_FIRST_PAINT_FILE").constData(), "w")) {
            std::fprintf(f, "%lld\n", ns);
            std::fclose(f);
        }
        std::_Exit(0);
    }

private:
    QByteArray m_class;
};

void installProbe()
{
    const QByteArray className = qgetenv("ORVO_FIRST_PAINT_CLASS");
    if (className.isEmpty() || qgetenv("ORVO_FIRST_PAINT_FILE").isEmpty())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaint(className));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
