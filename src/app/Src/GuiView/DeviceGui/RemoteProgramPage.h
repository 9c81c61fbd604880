#pragma once

#include "BasePage.h"

#include <QStringList>

class HintMsgPage;
class MyDeviceInfo;
class NavigationBar;
class QPushButton;
class RemoteProgramPrcss;
class editFrameButton;
class myBoxButton;

// "Start Remote Program": the local port (and serial settings) of one
// device's session, started as a UDP relay, a serial bridge or an HMI
// firmware update.
class RemoteProgramPage : public BasePage
{
    Q_OBJECT
public:
    RemoteProgramPage(MyDeviceInfo* device, RemoteProgramPrcss* session, QWidget* parent);
    ~RemoteProgramPage() override;

    // Serial ports offered besides the system's (pty paths on Linux).
    static void setExtraSerialPorts(const QStringList& ports);
    static QStringList serialPortNames();

    void retranslateUi();

    quint16 boundPort() const { return m_boundPort; }
    MyDeviceInfo* device() const { return m_device; }
    RemoteProgramPrcss* session() const { return m_session; }
    HintMsgPage* hintPage() const { return m_hint; }
    editFrameButton* localPortRow() const { return m_portRow; }
    myBoxButton* comRow() const { return m_comRow; }
    myBoxButton* baudRow() const { return m_baudRow; }
    myBoxButton* dataBitsRow() const { return m_dataBitsRow; }
    myBoxButton* stopBitsRow() const { return m_stopBitsRow; }
    myBoxButton* parityRow() const { return m_parityRow; }
    QPushButton* startButton() const { return m_btnStart; }
    QPushButton* serialButton() const { return m_btnSerial; }
    QPushButton* firmwareButton() const { return m_btnHmi; }

signals:
    void getRemoteProgramPort(MyDeviceInfo* device, RemoteProgramPrcss* session, quint16 port);

public slots:
    void on_btnStart_clicked();
    void on_btnSerialPortRP_clicked();
    void on_btnHmiRP_clicked();
    void on_btnPrePage_clicked();
    void on_hintMsgPage(bool submit);

private:
    bool isOffline() const;
    // The typed port when it is in range; else the message, and the text
    // back to the default.
    bool portInRange(quint16* port);
    void recordPort(quint16 port);
    void showHint(const QString& text);
    QString startedText() const;
    void close();

    MyDeviceInfo* m_device;
    RemoteProgramPrcss* m_session;
    quint16 m_boundPort = 0;
    bool m_closed = false;
    bool m_submit = false;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    editFrameButton* m_nameRow = nullptr;
    editFrameButton* m_protocolRow = nullptr;
    editFrameButton* m_portRow = nullptr;
    editFrameButton* m_comProtocolRow = nullptr;
    myBoxButton* m_comRow = nullptr;
    myBoxButton* m_baudRow = nullptr;
    myBoxButton* m_dataBitsRow = nullptr;
    myBoxButton* m_stopBitsRow = nullptr;
    myBoxButton* m_parityRow = nullptr;
    QPushButton* m_btnSerial = nullptr;
    QPushButton* m_btnHmi = nullptr;
    QPushButton* m_btnStart = nullptr;
};
