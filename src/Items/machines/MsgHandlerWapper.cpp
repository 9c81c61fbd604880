#include "MsgHandlerWapper.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

Q_DECLARE_METATYPE(QtMsgType)

namespace {

std::atomic<MsgHandlerWapper *> wrapper{nullptr};
QtMessageHandler previousHandler = nullptr;
// A receiver that logs while it is being told of a message would feed
// itself for ever; what is raised during the emission is not emitted again.
thread_local bool emitting = false;

} // namespace

MsgHandlerWapper *MsgHandlerWapper::instance()
{
    static QMutex mutex;
    if (!wrapper.load()) {
        QMutexLocker lock(&mutex);
        if (!wrapper.load())
            wrapper.store(new MsgHandlerWapper);
    }
    return wrapper.load();
}

MsgHandlerWapper::MsgHandlerWapper()
{
    // The first call may come from any thread; the wrapper always lives
    // in the application's thread, so its signal reaches the GUI from there.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        moveToThread(app->thread());
        setParent(app);
    }
    qRegisterMetaType<QtMsgType>("QtMsgType");
    previousHandler = qInstallMessageHandler(&MsgHandlerWapper::handle);
}

// Dies with the application object; later messages reach only the
// handler it replaced.
MsgHandlerWapper::~MsgHandlerWapper()
{
    wrapper.store(nullptr);
}

void MsgHandlerWapper::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previousHandler)
        previousHandler(type, context, text);
    MsgHandlerWapper *self = wrapper.load();
    if (!self || emitting)
        return;
    emitting = true;
    QMetaObject::invokeMethod(self, "message", Qt::AutoConnection, Q_ARG(QtMsgType, type), Q_ARG(QString, text));
    emitting = false;
}
