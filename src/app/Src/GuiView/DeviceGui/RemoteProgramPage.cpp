#include "RemoteProgramPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "KitUtils.h"
#include "MyDeviceInfo.h"
#include "NavigationBar.h"
#include "RemotePrgPortTable.h"
#include "RemoteProgramPrcss.h"
#include "editFrameButton.h"
#include "myBoxButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

const QString kDefaultPort = QStringLiteral("20000");
const quint16 kMinPort = 1025;
const quint16 kMaxPort = 65530;
QStringList g_extraSerialPorts;

} // namespace

void RemoteProgramPage::setExtraSerialPorts(const QStringList& ports) { g_extraSerialPorts = ports; }

QStringList RemoteProgramPage::serialPortNames()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        if (info.portName().left(3).toUpper() != QLatin1String("COM"))
            continue;
#endif
        names << info.portName();
    }
    for (const QString& extra : qAsConst(g_extraSerialPorts)) {
        if (!names.contains(extra))
            names << extra;
    }
    return names;
}

RemoteProgramPage::RemoteProgramPage(MyDeviceInfo* device, RemoteProgramPrcss* session, QWidget* parent)
    : BasePage(parent, 2, true), m_device(device), m_session(session)
{
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &RemoteProgramPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    const int rowHeight = int(0.065 * refHeight());
    const int buttonHeight = int(0.074 * refHeight());
    m_nameRow = new editFrameButton(QString(), device ? device->deviceName : QString(), true, rowHeight, this);
    m_protocolRow = new editFrameButton(QString(), QStringLiteral("Transmission with no protocol"), true, rowHeight, this);
    m_portRow = new editFrameButton(QString(), kDefaultPort, false, rowHeight, this);
    m_portRow->lineEdit()->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{4,5}")), m_portRow->lineEdit()));
    m_comProtocolRow = new editFrameButton(QString(), QStringLiteral("FREEPORT"), true, rowHeight, this);
    m_comRow = new myBoxButton(QString(), serialPortNames(), this);
    m_baudRow = new myBoxButton(QString(), {"115200", "57600", "38400", "19200", "9600", "4800", "1200"}, this);
    m_dataBitsRow = new myBoxButton(QString(), {"8", "7", "6"}, this);
    m_stopBitsRow = new myBoxButton(QString(), {"1", "2"}, this);
    m_parityRow = new myBoxButton(QString(), {"NONE", "ODD", "EVEN"}, this);

    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (QWidget* row : {static_cast<QWidget*>(m_nameRow), static_cast<QWidget*>(m_protocolRow),
                         static_cast<QWidget*>(m_portRow), static_cast<QWidget*>(m_comProtocolRow)})
        box->addWidget(row);
    for (myBoxButton* row : {m_comRow, m_baudRow, m_dataBitsRow, m_stopBitsRow, m_parityRow}) {
        row->setFixedHeight(rowHeight);
        row->caption()->setFixedWidth(int(0.4 * refWidth()));
        row->comboBox()->setCurrentIndex(row->comboBox()->count() ? 0 : -1);
        box->addWidget(row);
    }
    QFont buttonFont = font();
    buttonFont.setPixelSize(qMax(1, 16 * pageHeight() / 568));
    auto makeButton = [&](void (RemoteProgramPage::*slot)()) {
        auto* b = new QPushButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(buttonHeight);
        b->setFont(buttonFont);
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;background-color:rgb(80,236,80);"
                                        "border:none;border-radius:6px;}"));
        connect(b, &QPushButton::clicked, this, slot);
        box->addSpacing(rowHeight / 3);
        box->addWidget(b);
        return b;
    };
    m_btnSerial = makeButton(&RemoteProgramPage::on_btnSerialPortRP_clicked);
    m_btnHmi = makeButton(&RemoteProgramPage::on_btnHmiRP_clicked);
    m_btnStart = makeButton(&RemoteProgramPage::on_btnStart_clicked);
    box->addStretch();
    setContentLayout(box);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &RemoteProgramPage::on_hintMsgPage);
    retranslateUi();
}

RemoteProgramPage::~RemoteProgramPage() = default;

void RemoteProgramPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Start Remote Program"));
    m_nameRow->setCaption(tr("Device Name:"));
    m_protocolRow->setCaption(tr("Protocol: "));
    m_portRow->setCaption(tr("Local Port:"));
    m_comProtocolRow->setCaption(tr("Protocol(COM):"));
    m_comRow->caption()->setText(tr("COM: "));
    m_baudRow->caption()->setText(tr("Baud Rate: "));
    m_dataBitsRow->caption()->setText(tr("Data Bits: "));
    m_stopBitsRow->caption()->setText(tr("Stop Bits:"));
    m_parityRow->caption()->setText(tr("Parity: "));
    m_btnSerial->setText(tr("Start Serial Port RP "));
    m_btnHmi->setText(tr("HMI Firmware Update"));
    m_btnStart->setText(tr("Start Remote Programing"));
}

bool RemoteProgramPage::isOffline() const
{
    return m_device && m_device->online != 1;
}

void RemoteProgramPage::showHint(const QString& text)
{
    m_hint->showMsg(text, m_submit, 0x10);
}

bool RemoteProgramPage::portInRange(quint16* port)
{
    const uint typed = m_portRow->text().toUInt();
    if (typed < kMinPort || typed > kMaxPort) {
        showHint(tr("The valid port is between %1 and %2.").arg(kMinPort).arg(kMaxPort));
        m_portRow->setText(kDefaultPort);
        return false;
    }
    *port = quint16(typed);
    return true;
}

void RemoteProgramPage::recordPort(quint16 port)
{
    // The port moves to this device in one step: no moment without a row.
    beginRemotePrgPortTransaction();
    deleteRemotePrgPortInfo(currentUserId(), 0, port, 0);
    saveRemotePrgPortInfo(currentUserId(), m_device ? m_device->deviceId : 0, port);
    commitRemotePrgPortTransaction();
}

QString RemoteProgramPage::startedText() const
{
    const bool kind1 = m_device && m_device->deviceType == 1;
    if (clientLanguage == 1) {
        return QStringLiteral("远程编程已成功启动。可按照以下步骤建立通信：\r\n")
               + (kind1 ? QStringLiteral("1.启动Tallyforge PLC（版本V2.13及以上）在设置PG/PC接口对话框里选择QVR300/200 "
                                         "Remote_Orvo (TCP/IP)协议。\r\n")
                        : QStringLiteral("1.启动Tallyforge PLC(版本V2.13及以上）在设置PG/PC接口对话框里选择GX7105-RS485 "
                                         "(TCP/IP)协议。\r\n"))
               + QStringLiteral("2.双击刷新图标，选择要连接的设备。\r\n");
    }
    return QStringLiteral("Remote programming has started successfully. You can connect to it as following:\r\n")
           + (kind1 ? QStringLiteral("1.Start Tallyforge PLC(V2.13 or newer version) and select QVR300/200 "
                                     "Remote_Orvo (TCP/IP) in PG/PC Interface dialog.\r\n")
                    : QStringLiteral("1.Start Tallyforge PLC(V2.13 or newer version) and select GX7105-RS485 "
                                     "(TCP/IP) in PG/PC Interface dialog.\r\n"))
           + QStringLiteral("2.Double-click to refresh and select the destine device.");
}

void RemoteProgramPage::on_btnStart_clicked()
{
    m_submit = false;
    if (isOffline()) {
        showHint(tr("An offline device can not start remote programming."));
        return;
    }
    quint16 port = 0;
    if (!portInRange(&port))
        return;
    m_boundPort = m_session ? m_session->startOnPort(port) : 0;
    if (m_boundPort == 0) {
        showHint(tr("The port is in use."));
        m_portRow->setText(kDefaultPort);
        return;
    }
    recordPort(m_boundPort);
    m_submit = true;
    showHint(startedText());
}

void RemoteProgramPage::on_btnSerialPortRP_clicked()
{
    m_submit = false;
    if (isOffline()) {
        showHint(tr("An offline device can not start remote programming."));
        return;
    }
    quint16 port = 0;
    if (!portInRange(&port) || !m_session)
        return;
    m_session->mode = RemoteProgramPrcss::SerialBridge;
    m_boundPort = m_session->startOnPort(port);
    if (m_boundPort == 0) {
        m_session->mode = RemoteProgramPrcss::UdpRelay;
        m_session->stopRemoteProgram();
        showHint(tr("The port is in use."));
        m_portRow->setText(kDefaultPort);
        return;
    }
    recordPort(m_boundPort);
    const quint32 settings = (quint32(m_dataBitsRow->comboBox()->currentText().toUInt()) << 8)
                             | (quint32(m_stopBitsRow->comboBox()->currentText().toUInt()) << 16)
                             | (quint32(qMax(0, m_parityRow->comboBox()->currentIndex())) << 24);
    const int baud = m_baudRow->comboBox()->currentText().toInt();
    if (m_session->openSerialPort(m_comRow->comboBox()->currentText(), settings, baud)) {
        m_submit = true;
        showHint(tr("The serial port remote programming has been opened!"));
        return;
    }
    m_boundPort = 0;
    m_session->mode = RemoteProgramPrcss::UdpRelay;
    m_session->stopRemoteProgram();
    showHint(tr("Open serial port fail! Retry it."));
}

void RemoteProgramPage::on_btnHmiRP_clicked()
{
    m_submit = false;
    if (isOffline()) {
        showHint(tr("An offline device can not start remote programming."));
        return;
    }
    if (m_portRow->text().toUInt() != RemoteProgramPrcss::FirmwarePort) {
        showHint(tr("The valid port for HMI firmware upgrade is 3636."));
        m_portRow->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_session)
        return;
    m_session->mode = RemoteProgramPrcss::FirmwareUpdate;
    m_boundPort = m_session->startOnPort(RemoteProgramPrcss::FirmwarePort);
    if (m_boundPort == 0) {
        m_session->mode = RemoteProgramPrcss::UdpRelay;
        m_session->stopRemoteProgram();
        showHint(tr("The port is in use."));
        m_portRow->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    recordPort(m_boundPort);
    m_submit = true;
    showHint(tr("The port for HMI firmware upgrade has been opened!"));
}

void RemoteProgramPage::close()
{
    if (m_closed)
        return;
    m_closed = true;
    emit getRemoteProgramPort(m_device, m_session, m_boundPort);
    hide();
    deleteLater();
}

void RemoteProgramPage::on_btnPrePage_clicked()
{
    close();
}

void RemoteProgramPage::on_hintMsgPage(bool submit)
{
    m_hint->hide();
    if (submit)
        close();
}
