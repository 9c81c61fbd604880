#include "CommDrivers.h"
#include "ItemFactory.h"
#include "MainWin.h"
#include "OutOfLimitEvent.h"
#include "ResourceFileCheck.h"
#include "RunningScene.h"
#include "ConfinedSettings.h"
#include "SceneFileCheck.h"
#include "TagApi.h"
#include "TagRecord.h"
#include "TagServiceState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QResource>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// A local scene run from a folder given on the command line.
class HostedScene : public RunningScene
{
public:
    explicit HostedScene(const QString &folder) : name(QFileInfo(folder).fileName()) {}
    QString sceneName() const override { return name; }
    quint8 sceneKind() const override { return 2; }
    bool writeLocked() const override { return false; }
    SceneRecord sceneRecord() const override
    {
        SceneRecord r;
        r.ownFolderScene = true;
        r.sceneLabel = name;
        return r;
    }
    QString name;
};

// Notes the first value a PLC delivers to the window, on its way to the items.
class FirstValues : public QObject
{
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!seen && event->type() == OutOfLimitEvent::EventType) {
            const auto *e = static_cast<const OutOfLimitEvent *>(event);
            const TagRecord *tag = findTag(e->tagId);
            seen = tag && tag->external && tag->valid;
        }
        return false;
    }
};

// Whether the project has a tag that a PLC fills.
bool hasPlcTags()
{
    for (const TagRecord *tag : qAsConst(tagState().tagTable)) {
        if (tag && tag->external)
            return true;
    }
    return false;
}

// A grab waits at most this long past --after for the first PLC values,
// unless --values-within says otherwise.
constexpr int FirstValuesBoundMs = 10000;

} // namespace

// Runs a scene folder in the built-in runtime, as the client's scene page does.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Runs an HMI scene folder in the built-in runtime."));
    cli.addHelpOption();
    cli.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Scene folder with runtime.rcc."));
    cli.addOption({QStringLiteral("grab"), QStringLiteral("Save a picture of the window to FILE, then quit."),
                   QStringLiteral("file")});
    cli.addOption({QStringLiteral("after"),
                   QStringLiteral("Milliseconds to run at least before the picture; it also waits for the first "
                                  "PLC values, at most 10 s longer."),
                   QStringLiteral("ms"), QStringLiteral("2000")});
    cli.addOption({QStringLiteral("values-within"),
                   QStringLiteral("Milliseconds past --after the picture waits at most for the first PLC values."),
                   QStringLiteral("ms"), QString::number(FirstValuesBoundMs)});
    cli.process(app);
    QTextStream err(stderr);
    if (cli.positionalArguments().size() != 1) {
        err << "one scene folder is needed\n";
        return 2;
    }
    const QString folder = QDir(cli.positionalArguments().first()).absolutePath();
    // A run that takes a picture and quits has nobody to close message
    // boxes: their texts go to the error output instead.
    if (cli.isSet(QStringLiteral("grab"))) {
        MainWin::Prompts prompts;
        prompts.warning = [&err](QWidget *, const QString &title, const QString &text) {
            err << title << ": " << text << "\n";
            err.flush();
        };
        prompts.critical = [&err](const QString &title, const QString &text) {
            err << title << ": " << text << "\n";
            err.flush();
        };
        MainWin::setPrompts(prompts);
    }
    registerBuiltInCommDrivers();
    ItemFactory::addBasicItems();
    HostedScene scene(folder);
    RunningScene::setCurrent(&scene);

    // As the window does, runtime.ini is read only when it is a file: a
    // device or a pipe in its place would block the read.
    const ConfinedSettings ini(folder, QStringLiteral("runtime.ini"), SceneFileCheck::MaxSettingsBytes);
    const auto iniValue = [&ini](const QString &key, const QVariant &fallback = QVariant()) {
        return ini.value(key, fallback);
    };
    const int type = iniValue(QStringLiteral("HMIDeviceType")).toInt();
    const QSize design = MainWin::designSizeOf(iniValue(QStringLiteral("ScreenResolution")));
    QWidget host;
    host.setWindowTitle(QStringLiteral("Runtime"));
    host.resize(design + QSize(1, 1));
    // As the scene page does: a damaged resource file is refused before
    // Qt's resource code reads it.
    const bool mounted = ResourceFileCheck::registerChecked(folder + QStringLiteral("/runtime.rcc"));
    auto *window = new MainWin(type, folder, QStringLiteral("runtime"), &host);
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    int exitCode = 0;
    QObject::connect(window, &MainWin::signal_getErrInfo, [&err, &exitCode](const QString &text) {
        err << text << "\n";
        err.flush();
        exitCode = 1;
        QCoreApplication::exit(1);
    });
    QObject::connect(window, &MainWin::screenClosed, &app, &QCoreApplication::quit);
    window->SetLanguage(iniValue(QStringLiteral("i18n")).toString());
    window->ownFolderScene = true;
    window->sceneLabel = scene.name;
    window->scenePath = folder;
    host.show();

    FirstValues firstValues;
    window->installEventFilter(&firstValues);
    QTimer poll;
    QElapsedTimer running;
    running.start();
    if (cli.isSet(QStringLiteral("grab"))) {
        const QString file = cli.value(QStringLiteral("grab"));
        const qint64 after = qMax(0, cli.value(QStringLiteral("after")).toInt());
        const qint64 valuesWithin = qMax(0, cli.value(QStringLiteral("values-within")).toInt());
        // Without PLC tags there is nothing to wait for.
        firstValues.seen = !hasPlcTags();
        // Values seen in one pass reach the items before the next poll.
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &app, [&, file, after, valuesWithin] {
            const qint64 now = running.elapsed();
            if (now < after || (!firstValues.seen && now < after + valuesWithin))
                return;
            poll.stop();
            if (!firstValues.seen)
                err << "no PLC values after " << now << " ms; grabbing anyway\n";
            if (!host.grab().save(file)) {
                err << "cannot save " << file << "\n";
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
        poll.start();
    }
    const int rc = app.exec();
    delete window;
    if (mounted)
        ResourceFileCheck::unregisterChecked(folder + QStringLiteral("/runtime.rcc"));
    ResourceFileCheck::unregisterChecked(folder + QStringLiteral("/runtime.rcc"));
    RunningScene::setCurrent(nullptr);
    return exitCode ? exitCode : rc;
}
