// The "Start Remote Program" page of one device twice, side by side: the
// form as it opens, and the same page after a start on a free local port
// with its success message. The session binds the loopback address only
// and the client has no cloud link, so nothing leaves this PC.
#include "ClientSession.h"
#include "HintMsgPage.h"
#include "KitUtils.h"
#include "MyDeviceInfo.h"
#include "RemotePrgPortTable.h"
#include "RemoteProgramPage.h"
#include "RemoteProgramPrcss.h"
#include "editFrameButton.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font = app.font();
    font.setPixelSize(13);
    app.setFont(font);
    // The saved-port table goes to a folder of its own.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    createRemotePrgPortInfoTable();
    setCurrentUserId(1);
    clientLanguage = 0;  // English texts
    RemoteProgramPrcss::setBindAddress(QHostAddress::LocalHost);

    auto makeDevice = [](const QString& name) {
        auto* d = new MyDeviceInfo(1001);
        d->deviceName = name;
        d->online = 1;
        d->deviceType = 1;
        d->macAddr = QStringLiteral("02-00-00-00-10-01");
        return d;
    };
    MyDeviceInfo* formDevice = makeDevice(QStringLiteral("Press line 3"));
    MyDeviceInfo* startedDevice = makeDevice(QStringLiteral("Press line 3"));
    RemoteProgramPrcss formSession(formDevice);
    RemoteProgramPrcss startedSession(startedDevice);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Remote programming start page"));
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* form = new RemoteProgramPage(formDevice, &formSession, &window);
    auto* started = new RemoteProgramPage(startedDevice, &startedSession, &window);
    for (RemoteProgramPage* page : {form, started}) {
        page->setFixedSize(400, 640);
        row->addWidget(page);
    }
    window.setFixedSize(800, 640);
    window.move(0, 0);
    window.show();
    // The first free port from 20000 upwards, as the list's own starts
    // take them.
    quint16 port = 20000;
    for (QUdpSocket probe; port < 20100 && !probe.bind(QHostAddress::LocalHost, port); ++port) {
    }
    started->localPortRow()->setText(QString::number(port));
    QTimer::singleShot(0, started, [started]() { started->startButton()->click(); });
    const int rc = app.exec();
    startedSession.stopRemoteProgram();
    delete formDevice;
    delete startedDevice;
    return rc;
}
