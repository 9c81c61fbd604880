/*
 * Turns what happens in a running client into lines on stdout, and lines from stdin into actions.
 * Pushed messages are printed as they arrive, while lists and the open page are polled by a timer
 * and printed when their text differs from the last one. Input is collected until a line is
 * complete and then run from the event loop. signIn() must succeed before the polling has anything
 * to report.
 */
#include "ScenePeer.h"

#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "Data/SceneInfo.h"
#include "HmiProjectModel.h"
#include "HomePage.h"
#include "InitManagment.h"
#include "LocalMsgCode.h"
#include "MainWindow.h"
#include "NotifyPage.h"
#include "PushIntake.h"
#include "ProjectPage.h"
#include "SceneDistinction.h"
#include "UserLoginPage.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

ScenePeer::ScenePeer(InitManagment* controller, QObject* parent) : QObject(parent), m_controller(controller)
{
    NotifyPage* notify = m_controller->window()->notifyTab();
    connect(notify->intake(), &PushIntake::sceneAccessInfoChanged, this, [](quint64 id, quint16 type, quint8 access) {
        // The type is padded to four hex digits, so 10 is printed as 000a, while id and access are
        // decimal.
        say(QStringLiteral("access %1 %2 %3").arg(type, 4, 16, QLatin1Char('0')).arg(id).arg(access));
    });
    connect(notify->intake(), &PushIntake::updateSceneListByTransfer, this,
            [](quint64 id) { say(QStringLiteral("transferred %1").arg(id)); });

    m_stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_stdin, &QSocketNotifier::activated, this, &ScenePeer::readCommands);

    // The lists are rebuilt in many places, some inside the page's own
    // request waits; comparing what is shown catches every change.
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &ScenePeer::report);
    m_watch->start(10);
}

void ScenePeer::say(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Stdout is usually block-buffered when it goes to a pipe, so without the flush a waiting
    // reader would not see the line.
    fflush(stdout);
}

bool ScenePeer::signIn(const QString& account, const QString& password, QString* error)
{
    // Preset so that the error text has a defined number even if the call leaves it untouched.
    quint8 failure = 255;
    if (!connectValidServer(account, &failure)) {
        *error = QStringLiteral("no server (%1)").arg(failure);
        return false;
    }
    QList<quint64> ids;
    const QPair<quint8, quint64> result = userLogin(account, password, ids, 0);
    if (result.first != 1) {
        *error = QStringLiteral("sign-in refused (%1)").arg(result.first);
        return false;
    }
    // What the login page does after a good reply.
    if (auto* login = qobject_cast<UserLoginPage*>(m_controller->loginPageWidget()))
        login->loginReplyIds = ids;
    // The current user is set before the controller gets its messages, so whatever handles them
    // can already read the new account.
    setCurrentUserName(account);
    setCurrentPassword(password);
    setCurrentUserId(result.second);
    m_controller->on_processLocalMsg(AccountReady, AccountReadyMessage::build(result.second, account));
    m_controller->on_processLocalMsg(OnlineLoginDone, QByteArray());
    return true;
}

HomePage* ScenePeer::scenes() const
{
    return qobject_cast<HomePage*>(m_controller->window()->sceneTab());
}

QString ScenePeer::listsLine() const
{
    HomePage* tab = scenes();
    auto names = [](SceneDistinction* list) {
        QStringList out;
        // A list that does not exist yields an empty text, the same as one without rows.
        if (list)
            for (int i = 0; i < list->model()->rowCount(); ++i)
                out << list->model()->index(i, 0).data().toString();
        return out.join(QLatin1Char(','));
    };
    return QStringLiteral("lists remote=%1 shared=%2").arg(names(tab->remoteList()), names(tab->sharedList()));
}

QString ScenePeer::pageLine() const
{
    SceneInfo* scene = scenes()->currentScene();
    if (!HomePage::runningPage() || !scene)
        return QStringLiteral("page none");
    return QStringLiteral("page %1").arg(scene->sceneId);
}

void ScenePeer::report()
{
    // Nothing is listed before the tab has signed in: the signed-out tab
    // has no Remote or Shared list.
    if (!isOnlineMode() || !scenes()->remoteList())
        return;
    const QString lists = listsLine();
    if (lists != m_lastLists) {
        m_lastLists = lists;
        say(lists);
    }
    const QString page = pageLine();
    if (page != m_lastPage) {
        m_lastPage = page;
        say(page);
    }
}

void ScenePeer::readCommands()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // At end of input the descriptor stays readable, so the notifier would fire again and
        // again until the loop ends.
        m_stdin->setEnabled(false);
        QCoreApplication::exit(0);
        return;
    }
    m_input.append(buffer, int(n));
    int end;
    // One read may hold several commands or only part of one. After "op" nothing runs and the
    // bytes wait in m_input; "en 12" with its newline then completes the command.
    while ((end = m_input.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_input.left(end)).trimmed();
        m_input.remove(0, end + 1);
        // Commands run from the event loop: opening a scene waits on the
        // cloud in nested loops, which may deliver the next command.
        QTimer::singleShot(0, this, [this, line] { run(line); });
    }
}

void ScenePeer::run(const QString& command)
{
    const QString verb = command.section(QLatin1Char(' '), 0, 0);
    if (verb == QLatin1String("quit")) {
        QCoreApplication::exit(0);
    } else if (verb == QLatin1String("open")) {
        // The slot takes a text key, so "open 12" becomes "remote_12".
        scenes()->on_listItem_clicked(QStringLiteral("remote_") + command.section(QLatin1Char(' '), 1, 1));
    } else if (!verb.isEmpty()) {
        say(QStringLiteral("error unknown command %1").arg(verb));
    }
}
