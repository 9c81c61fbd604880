#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class HomePage;
class InitManagment;
class QSocketNotifier;
class QTimer;

// A second client for tests that need two accounts online at once: the cloud
// link is one per process, so the other account runs here, in a process of
// its own, with the whole start-up controller and main window. It signs in,
// then reports on stdout one line per change:
//   lists remote=<names> shared=<names>   the Remote and Shared lists as shown
//   access <type> <scene id> <access>     a pushed change of access to a scene
//   transferred <scene id>                a pushed change of ownership
//   page <scene id>|none                  the open scene page
// and takes commands on stdin, one a line:
//   open <scene id>                       opens a cloud scene's page
//   quit                                  ends the process (so does EOF)
// Names are joined with "," (the tests choose names without one); types are
// four hex digits. A rebuild of the lists turns the event loop while it
// fills them, so passing states (empty lists) show too: tests wait for the
// state they expect rather than count lines.
class ScenePeer : public QObject
{
    Q_OBJECT
public:
    explicit ScenePeer(InitManagment* controller, QObject* parent = nullptr);

    // Signs in as the login page does and hands the account to the
    // controller; false with the reason in *error.
    bool signIn(const QString& account, const QString& password, QString* error);

    static void say(const QString& line);

private slots:
    void readCommands();
    void report();

private:
    HomePage* scenes() const;
    QString listsLine() const;
    QString pageLine() const;
    void run(const QString& command);

    InitManagment* m_controller = nullptr;
    QSocketNotifier* m_stdin = nullptr;
    QTimer* m_watch = nullptr;
    QByteArray m_input;
    QString m_lastLists;
    QString m_lastPage;
};
