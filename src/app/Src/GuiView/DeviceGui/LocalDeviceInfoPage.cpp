#include "LocalDeviceInfoPage.h"

#include "AddressValidation.h"
#include "ClientSession.h"
#include "HandleButton.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "SecretStore.h"
#include "SettingsWriter.h"
#include "StyleConstants.h"
#include "editButton.h"
#include "myBoxButton.h"
#include "switchButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtEndian>
#include <algorithm>

namespace {
quint16 g_modulePort = 36350;
int g_startUpDelayMs = LocalDeviceInfoPage::StartUpDelayMs;
int g_statusIntervalMs = LocalDeviceInfoPage::StatusIntervalMs;

const char* const kWifiEncryptIcon = ":/Img_DevicePage/Images/DevicePage/wifi_encry.png";
const char* const kWifiIcon = ":/Img_DevicePage/Images/DevicePage/wifi.png";
const char* const kNamePattern = "[a-zA-Z0-9~@#$%^&*._\\+\\-]+$";
// Printable Latin-1: what a network name or key can be sent as, unchanged.
const char* const kPrintableLatin1 = "[\\x0020-\\x007e\\x00a0-\\x00ff]*";

QSettings clientSettings()
{
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

// Text of a reply: up to the first zero byte or the end.
QString replyText(const QByteArray& payload)
{
    const int zero = payload.indexOf('\0');
    return QString::fromLatin1(zero >= 0 ? payload.left(zero) : payload);
}
} // namespace

void LocalDeviceInfoPage::setModulePort(quint16 port)
{
    g_modulePort = port;
}

quint16 LocalDeviceInfoPage::modulePort()
{
    return g_modulePort;
}

void LocalDeviceInfoPage::setStartUpDelay(int ms)
{
    g_startUpDelayMs = ms > 0 ? ms : StartUpDelayMs;
}

void LocalDeviceInfoPage::setStatusInterval(int ms)
{
    g_statusIntervalMs = ms > 0 ? ms : StatusIntervalMs;
}

LocalDeviceInfoPage::LocalDeviceInfoPage(const QHostAddress& moduleAddress, QWidget* parent)
    : BasePage(parent, 2, true), m_address(moduleAddress)
{
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &LocalDeviceInfoPage::slot_readData);
    connectToModule();
    buildUi();
}

LocalDeviceInfoPage::~LocalDeviceInfoPage()
{
    m_secretRead.cancel();
    // The socket goes with the children, after this page's own members:
    // what it says while it closes must not reach them.
    m_socket->disconnect(this);
    m_socket->abort();
}

// ---- wire format -------------------------------------------------------

QByteArray LocalDeviceInfoPage::message(quint16 type, const QByteArray& payload)
{
    QByteArray b(8, '\0');
    qToLittleEndian<quint16>(type, b.data());
    qToLittleEndian<qint32>(payload.size(), b.data() + 4);
    return b + payload;
}

QByteArray LocalDeviceInfoPage::ramGetPayload(const QString& key)
{
    const QByteArray k = key.toLatin1().left(255);
    return char(k.size()) + k;
}

QByteArray LocalDeviceInfoPage::ramSetPayload(const QString& key, const QString& value)
{
    const QByteArray k = key.toLatin1().left(255);
    const QByteArray v = value.toLatin1().left(255);
    QByteArray p;
    p.append(char(k.size()));
    p.append(k);
    p.append(char(v.size()));
    p.append(v);
    return p;
}

QByteArray LocalDeviceInfoPage::passwordPayload(const QString& oldPassword, const QString& newPassword)
{
    const QByteArray o = oldPassword.toLatin1().leftJustified(8, ' ');
    const QByteArray n = newPassword.toLatin1().leftJustified(8, ' ');
    QByteArray p;
    p.append(char(o.size()));
    p.append(o);
    p.append(char(n.size()));
    p.append(n);
    return p;
}

QString LocalDeviceInfoPage::shellWord(const QString& value)
{
    QString v = value;
    v.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString LocalDeviceInfoPage::wifiPasswordKey(const QString& ssid)
{
    // Only these characters pass as they are, so a "/" or "\" in a name
    // makes no settings group and "%" cannot fake another name.
    return QStringLiteral("wifi_password_%1")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(ssid, QByteArray(), QByteArray("~"))));
}

QList<QStringList> LocalDeviceInfoPage::parseScanText(const QString& text)
{
    static const QRegularExpression mac(QStringLiteral(
        "[0-9a-fA-F]{2}:[0-9a-fA-F]{2}:[0-9a-fA-F]{2}:[0-9a-fA-F]{2}:[0-9a-fA-F]{2}:[0-9a-fA-F]{2}"));
    QList<QStringList> records;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty())
        lines.removeFirst();
    for (QString line : qAsConst(lines)) {
        line.remove(QLatin1Char('\r'));
        const QRegularExpressionMatch m = mac.match(line);
        if (!m.hasMatch())
            continue;
        const QString headText = line.left(m.capturedStart());
        const QString tail = line.mid(m.capturedStart()).simplified();
        const int space = headText.indexOf(QLatin1Char(' '));
        QStringList items;
        items << (space >= 0 ? headText.left(space) : headText).simplified();
        items << (space >= 0 ? headText.mid(space) : QString()).simplified();
        items << tail.split(QLatin1Char(' '));
        if (items.size() < 9) {
            qDebug("err list %s", line.toLatin1().constData());
            continue;
        }
        while (items.size() > 9) {
            items[0] += items.at(1);
            items.removeAt(1);
        }
        records << items;
    }
    return records;
}

// ---- requests ----------------------------------------------------------

bool LocalDeviceInfoPage::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void LocalDeviceInfoPage::writeMessage(quint16 type, const QByteArray& payload)
{
    // An unconnected socket would only complain; the module hears nothing
    // either way.
    if (isConnected())
        m_socket->write(message(type, payload));
}

void LocalDeviceInfoPage::connectToModule()
{
    if (isConnected()) {
        m_socket->disconnectFromHost();
        m_socket->abort();
    }
    // Not waited for: a module that drops the connect would hold the window
    // for the whole bound. The settings are asked for once it stands, if it
    // stands within the bound; past it the connect is given up.
    if (!m_connectBound) {
        m_connectBound = new QTimer(this);
        m_connectBound->setSingleShot(true);
        connect(m_connectBound, &QTimer::timeout, this, &LocalDeviceInfoPage::moduleUnreachable);
        connect(m_socket, &QTcpSocket::connected, this, &LocalDeviceInfoPage::moduleConnected);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (m_connectBound->isActive())
                moduleUnreachable();
        });
    }
    m_connectBound->start(500);
    m_socket->connectToHost(m_address, g_modulePort, QIODevice::ReadWrite);
}

void LocalDeviceInfoPage::moduleConnected()
{
    if (!m_connectBound->isActive())
        return;
    m_connectBound->stop();
    requestAllSettings();
}

void LocalDeviceInfoPage::moduleUnreachable()
{
    m_connectBound->stop();
    if (isConnected())
        return;
    m_socket->abort();
    if (m_statusLine)
        m_statusLine->setText(tr("Can not connect to WIFI model!"));
}

void LocalDeviceInfoPage::requestAllSettings()
{
    static const char* const keys[] = {"WiFiOff",   "OperationMode", "wanConnectionMode", "wan_ipaddr",
                                       "wan_netmask", "wan_gateway", "wan_primary_dns",   "wan_secondary_dns",
                                       "SSID1",     "AuthMode",      "WPAPSK1",           "deviceName",
                                       "domain",    "altDomain",     "companyID",         "password",
                                       "serverPort", "MTCP",         "Mport",             "Mbaud",
                                       "Mstop",     "Mparity"};
    for (const char* key : keys)
        sendRamGet(QLatin1String(key));
    if (isConnected())
        requestVersion();
    else if (m_statusLine)
        m_statusLine->setText(tr("Can not connect to WIFI model!"));
}

void LocalDeviceInfoPage::requestVersion()
{
    writeMessage(CMD_VERSION, QByteArray());
}

void LocalDeviceInfoPage::sendRamGet(const QString& key)
{
    writeMessage(CMD_RAM_GET, ramGetPayload(key));
}

void LocalDeviceInfoPage::sendRamSet(const QString& key, const QString& value)
{
    const bool secret = key == QLatin1String("WPAPSK1") || key == QLatin1String("password");
    qDebug("nvram set name %s data %s", key.toLatin1().constData(), secret ? "***" : value.toLatin1().constData());
    writeMessage(CMD_RAM_SET, ramSetPayload(key, value));
}

void LocalDeviceInfoPage::sendCommit()
{
    writeMessage(CMD_RAM_COMMIT, QByteArray());
}

void LocalDeviceInfoPage::sendShellCommand(const QString& line)
{
    static const QString keyLine = QStringLiteral("iwpriv ra0 set WPAPSK=");
    const QString shown = line.startsWith(keyLine) ? keyLine + QStringLiteral("***") : line;
    qDebug("%s", shown.toLatin1().constData());
    writeMessage(CMD_SHELL, line.toLatin1().left(1000));
}

void LocalDeviceInfoPage::sendStatusRequest()
{
    writeMessage(CMD_STA_STAT, QByteArray());
}

void LocalDeviceInfoPage::sendScanRequest()
{
    writeMessage(WIFI_LIST, QByteArray());
}

void LocalDeviceInfoPage::sendPasswordChange(const QString& oldPassword, const QString& newPassword)
{
    writeMessage(CMD_PASSWORD, passwordPayload(oldPassword, newPassword));
}

// ---- receiving ---------------------------------------------------------

void LocalDeviceInfoPage::resetReceiveState()
{
    m_head.clear();
    m_headComplete = false;
    m_rcvType = m_rcvStatus = 0;
    m_rcvLen = 0;
    m_payload.clear();
}

void LocalDeviceInfoPage::slot_readData()
{
    QPointer<LocalDeviceInfoPage> self(this);
    while (self && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (!m_headComplete) {
            // A head may come in pieces; it is used only when whole.
            const QByteArray part = m_socket->read(8 - m_head.size());
            if (part.isEmpty())
                return;
            m_head += part;
            if (m_head.size() < 8)
                return;
            m_rcvType = qFromLittleEndian<quint16>(m_head.constData());
            m_rcvStatus = qFromLittleEndian<quint16>(m_head.constData() + 2);
            m_rcvLen = qFromLittleEndian<qint32>(m_head.constData() + 4);
            qDebug("msgHead.len %d  sizeof(struct MsgHead) 8", m_rcvLen);
            if (m_rcvLen < 0 || m_rcvLen > kMaxPayload) {
                // No way to find the next head again: the stream is lost.
                qDebug("rcvDataLen %d", m_rcvLen);
                resetReceiveState();
                m_socket->abort();
                return;
            }
            m_headComplete = true;
        }
        if (m_payload.size() < m_rcvLen) {
            const QByteArray part = m_socket->read(m_rcvLen - m_payload.size());
            if (part.isEmpty())
                return;
            m_payload += part;
            qDebug("rcvLen %d", int(m_payload.size()));
            if (m_payload.size() < m_rcvLen)
                continue;
        }
        const quint16 type = m_rcvType;
        const quint16 status = m_rcvStatus;
        const QByteArray payload = m_payload;
        resetReceiveState();
        dispatchMessage(type, status, payload);
    }
}

void LocalDeviceInfoPage::dispatchMessage(quint16 type, quint16 status, const QByteArray& payload)
{
    const int len = payload.size();
    switch (type) {
    case WIFI_LIST:
        if (len < 1) {
            resetWifiScanButton();
            return;
        }
        handleScanChunk(payload);
        return;
    case CMD_SHELL:
    case 3:
    case CMD_RAM_SET:
        return;
    case CMD_STA_STAT:
        showStatusReply(replyText(payload));
        return;
    case CMD_RAM_GET: {
        if (len < 1) {
            qDebug("CMD_RAM_GET err");
            return;
        }
        const int n = quint8(payload[0]);
        const int m = len >= n + 2 ? quint8(payload[n + 1]) : -1;
        if (m < 0 || n + m + 2 > len) {
            qDebug("CMD_RAM_GET err");
            return;
        }
        applyRamValue(replyText(payload.mid(1, n)), replyText(payload.mid(n + 2, m)));
        return;
    }
    case CMD_VERSION:
        if (m_version)
            m_version->setText(len < 1 ? tr("Unknown") : replyText(payload));
        return;
    case CMD_PASSWORD:
        if (status == 1) {
            m_pendingAction = NoAction;
            // Not from inside the receive loop: the notice waits for a click.
            QTimer::singleShot(0, this, [this] {
                HintMsgPage::information(this, tr("Operation failed. The password error."));
            });
        }
        return;
    default: {
        QByteArray h = message(type, QByteArray());
        qToLittleEndian<quint16>(status, h.data() + 2);
        qToLittleEndian<qint32>(len, h.data() + 4);
        qDebug("unknown msg:%s ", h.toHex(' ').toUpper().constData());
        return;
    }
    }
}

void LocalDeviceInfoPage::handleScanChunk(const QByteArray& payload)
{
    if (payload.size() < 8)
        return;
    const quint16 code = qFromLittleEndian<quint16>(payload.constData() + 4);
    const int p = qFromLittleEndian<quint16>(payload.constData() + 6);
    if (8 + p > payload.size())
        return;
    switch (code) {
    case 0xFFEE:
        m_scanText.clear();
        m_scanTooLong = false;
        m_apRecords.clear();
        break;
    case 0xEEEE:
        // A scan lists a few dozen networks; a module that never ends its
        // file must not grow the text without end.
        if (m_scanText.size() + p > MaxScanText) {
            qDebug("scan file too long, dropped");
            m_scanText.clear();
            m_scanTooLong = true;
            break;
        }
        if (m_scanTooLong)
            break;
        m_scanText += QString::fromLatin1(payload.constData() + 8, p);
        qDebug("file rcv len: %d", p);
        break;
    case 0xFFFF:
        qDebug("file rcv over");
        m_apRecords = parseScanText(m_scanText);
        m_scanTooLong = false;
        fillApList();
        resetWifiScanButton();
        break;
    default:
        qDebug("unknown file fc");
        break;
    }
}

// ---- building ----------------------------------------------------------

switchButton* LocalDeviceInfoPage::addSwitchRow(const QString& caption, const QString& trueText,
                                                const QString& falseText)
{
    auto* row = new switchButton(caption, trueText, falseText, contentFrame());
    m_contentLayout->addWidget(row);
    return row;
}

editButton* LocalDeviceInfoPage::addEditRow(const QString& caption)
{
    auto* row = new editButton(caption, contentFrame());
    row->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    m_contentLayout->addWidget(row);
    return row;
}

myBoxButton* LocalDeviceInfoPage::addComboRow(const QString& caption, const QStringList& items)
{
    auto* row = new myBoxButton(caption, items, contentFrame());
    m_contentLayout->addWidget(row);
    return row;
}

void LocalDeviceInfoPage::buildUi()
{
    const int H = refHeight();
    const int W = refWidth();

    m_hintPanel = new HintMsgPage(this, 0x10);
    m_hintPanel->hide();
    connect(m_hintPanel, &HintMsgPage::submitClicked, this, &LocalDeviceInfoPage::on_hintMsgPage);

    m_currentTab = 1;
    m_wifiOff = m_moduleApMode = m_apMode = m_dhcpOn = m_encryptOn = 0;

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Local Devices Config"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    m_navigationBar->setRightText(tr("Modify"));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &LocalDeviceInfoPage::on_btnPrePage_clicked);
    connectQueued(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnMenu_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    // What goes into the content layout is made in the content frame: moved
    // there from the page when the layout is set, every row would have its
    // style sheets worked out a second time.
    m_contentLayout = new QVBoxLayout;

    auto* tabBar = new QFrame(contentFrame());
    tabBar->setFrameShape(QFrame::NoFrame);
    tabBar->setStyleSheet(QStringLiteral("border:none;"));
    tabBar->setFixedHeight(int(0.09 * H));
    auto* tabLayout = new QHBoxLayout(tabBar);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    for (const QString& text : {tr("General"), tr("Remote"), tr("WLAN"), tr("MTCP")}) {
        auto* b = new QToolButton(tabBar);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tabLayout->addWidget(b);
        m_tabButtons << b;
    }
    m_contentLayout->addWidget(tabBar);

    m_statusLine = new QLabel(contentFrame());
    m_statusLine->setTextFormat(Qt::PlainText);
    m_statusLine->setFixedHeight(int(0.05 * H));
    QFont bold = m_statusLine->font();
    bold.setBold(true);
    bold.setPixelSize(11 * H / 568);
    m_statusLine->setFont(bold);
    m_statusLine->setStyleSheet(QStringLiteral("QLabel{margin-left:%1px;border:none;border-bottom:1px solid #d8d8d8;}")
                                    .arg(int(0.01 * W)));
    m_contentLayout->addWidget(m_statusLine);
    if (!isConnected() && !m_connectBound->isActive())
        m_statusLine->setText(tr("Can not connect to WIFI model!"));

    m_wifi = addSwitchRow(tr("WIFI: "), tr("Off"), tr("On"));
    m_mode = addSwitchRow(tr("Work Mode: "), tr("AP"), tr("STA"));
    m_encrypt = addSwitchRow(tr("Encrypt: "), tr("On"), tr("Off"));
    m_apSsid = addEditRow(tr("SSID: "));
    m_apSsid->setMaxLength(32);
    m_apSsid->setRegExp(QStringLiteral("[a-zA-Z]+[a-zA-Z0-9~@#$%^&*._\\+\\-]+$"));
    m_apPassword = addEditRow(tr("Password: "));
    // The key of the module's network is a secret like the others here.
    m_apPassword->setPasswordMode();
    m_apPassword->setMaxLength(18);
    m_apPassword->setRegExp(QStringLiteral("[a-zA-Z0-9_]{8,18}"));
    m_contentLayout->addSpacing(int(0.02 * H));
    m_dhcp = addSwitchRow(tr("DHCP: "), tr("Dynamic"), tr("Static "));
    m_ip = addEditRow(tr("IP: "));
    m_mask = addEditRow(tr("Mask: "));
    m_dns = addEditRow(tr("DNS: "));
    m_altDns = addEditRow(tr("Alt DNS: "));
    m_gateway = addEditRow(tr("Gateway: "));
    for (editButton* r : {m_ip, m_mask, m_dns, m_altDns, m_gateway})
        r->setRegExp(QStringLiteral("[0-9.]+"));

    m_deviceName = addEditRow(tr("Device Name: "));
    m_deviceName->setMaxLength(31);
    m_deviceName->setRegExp(QLatin1String(kNamePattern));
    m_version = addEditRow(tr("Version: "));
    m_version->setEditable(false);
    m_groupName = addEditRow(tr("Group Name: "));
    m_groupName->setMaxLength(31);
    m_groupName->setRegExp(QLatin1String(kNamePattern));
    m_oldPassword = addEditRow(tr("Old Password: "));
    m_newPassword = addEditRow(tr("New Password: "));
    m_verifyPassword = addEditRow(tr("Verify Password: "));
    for (editButton* r : {m_oldPassword, m_newPassword, m_verifyPassword}) {
        r->setPasswordMode();
        r->setMaxLength(8);
        r->setRegExp(QLatin1String(kNamePattern));
    }
    m_oldPassword->lineEdit()->setPlaceholderText(tr("Input when need change"));
    m_newPassword->lineEdit()->setPlaceholderText(tr("Input when need change"));
    m_domain = addEditRow(tr("Sever Domain: "));
    m_altDomain = addEditRow(tr("Alt Domain: "));
    for (editButton* r : {m_domain, m_altDomain}) {
        r->setMaxLength(128);
        r->setRegExp(QStringLiteral("[a-zA-Z0-9._\\-]+"));
    }
    m_serverPort = addEditRow(tr("Server Port: "));
    m_serverPort->setRegExp(QStringLiteral("[0-9]{1,5}"));

    m_resetFrame = new QFrame(contentFrame());
    m_resetFrame->setStyleSheet(QStringLiteral("border:none;"));
    auto* resetLayout = new QHBoxLayout(m_resetFrame);
    resetLayout->setContentsMargins(int(0.02 * W), 0, 0, 0);
    m_resetButton = new QPushButton(tr("Reset Device Password"), m_resetFrame);
    m_resetButton->setFixedSize(int(0.6 * W), int(0.074 * H));
    m_resetButton->setFocusPolicy(Qt::NoFocus);
    m_resetButton->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    resetLayout->addWidget(m_resetButton);
    resetLayout->addStretch();
    m_contentLayout->addWidget(m_resetFrame);

    m_wlanSsid = addEditRow(tr("SSID: "));
    m_wlanPassword = addEditRow(tr("Password: "));
    m_wlanPassword->setPasswordMode();
    m_wlanEncrypt = addEditRow(tr("Encrypt: "));
    for (editButton* r : {m_wlanSsid, m_wlanPassword, m_wlanEncrypt})
        r->setMaxLength(31);
    m_wlanSsid->setRegExp(QLatin1String(kPrintableLatin1));
    m_wlanPassword->setRegExp(QLatin1String(kPrintableLatin1));

    m_scanFrame = new QFrame(contentFrame());
    m_scanFrame->setStyleSheet(QStringLiteral("border:none;"));
    auto* scanLayout = new QHBoxLayout(m_scanFrame);
    scanLayout->setContentsMargins(int(0.1 * W), int(0.02 * H), int(0.1 * W), int(0.02 * H));
    scanLayout->setSpacing(int(0.1 * W));
    m_scanButton = new QPushButton(tr("Scan"), m_scanFrame);
    m_recentlyButton = new QPushButton(tr("Recently"), m_scanFrame);
    for (QPushButton* b : {m_scanButton, m_recentlyButton}) {
        b->setFixedSize(int(0.35 * W), int(0.074 * H));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QSS_BLUE_BUTTON.sheet());
        scanLayout->addWidget(b);
    }
    m_contentLayout->addWidget(m_scanFrame);
    m_apList = new ListWidget(contentFrame());
    m_apList->setMargins(int(0.01 * W), 0, 0, 0);
    m_contentLayout->addWidget(m_apList);

    m_mtcpPort = addEditRow(tr("Modbus TCP Port: "));
    m_mtcpPort->lineEdit()->setValidator(new QIntValidator(0, 65535, m_mtcpPort->lineEdit()));
    m_baud = addComboRow(tr("RS485 Baud Rate: "), {"115200", "57600", "38400", "19200", "9600", "4800", "1200"});
    m_dataBits = addComboRow(tr("RS485 Data Bits: "), {"8", "7", "6"});
    m_dataBits->setEnabled(false);
    m_dataBits->comboBox()->setStyleSheet(QStringLiteral("color:grey;"));
    m_dataBits->caption()->setStyleSheet(QStringLiteral("color:grey;"));
    m_stopBits = addComboRow(tr("RS485 Stop Bits:"), {"1", "2"});
    m_parity = addComboRow(tr("RS485 Parity: "), {"NONE", "ODD", "EVEN"});

    connect(m_tabButtons.at(0), &QToolButton::clicked, this, &LocalDeviceInfoPage::on_left_clicked);
    connect(m_tabButtons.at(1), &QToolButton::clicked, this, &LocalDeviceInfoPage::on_center_clicked);
    connect(m_tabButtons.at(2), &QToolButton::clicked, this, &LocalDeviceInfoPage::on_right_clicked);
    connect(m_tabButtons.at(3), &QToolButton::clicked, this, &LocalDeviceInfoPage::on_tbMtcp_clicked);
    connectQueued(m_resetButton, SIGNAL(clicked()), this, SLOT(slot_clearDvcPwd()));
    connect(m_scanButton, &QPushButton::clicked, this, &LocalDeviceInfoPage::slot_getAPList);
    connect(m_recentlyButton, &QPushButton::clicked, this, &LocalDeviceInfoPage::slot_getFromFile);
    for (myBoxButton* b : {m_baud, m_stopBits, m_parity})
        connect(b, &myBoxButton::activated, this, &LocalDeviceInfoPage::on_cmb_clicked);

    hideAllRows();
    switchTab(0);

    connect(m_mode, &switchButton::clicked, this, &LocalDeviceInfoPage::on_mode_clicked);
    connect(m_wifi, &switchButton::clicked, this, &LocalDeviceInfoPage::on_onoff_clicked);
    connect(m_encrypt, &switchButton::clicked, this, &LocalDeviceInfoPage::on_Encrypt_clicked);
    connect(m_dhcp, &switchButton::clicked, this, &LocalDeviceInfoPage::on_DHCP_clicked);

    m_startTimerId = startTimer(g_startUpDelayMs, Qt::CoarseTimer);
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(g_statusIntervalMs);
    connect(m_statusTimer, &QTimer::timeout, this, &LocalDeviceInfoPage::slot_getStaStat);
    m_statusTimer->start();

    m_contentLayout->addStretch();
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    setContentLayout(m_contentLayout);
    setVisibleContentHeight(pageHeight() - bottomBarHeight());
}

void LocalDeviceInfoPage::hideAllRows()
{
    const QList<QWidget*> all = {m_wifi,        m_mode,        m_encrypt,   m_apSsid,       m_apPassword,
                                 m_dhcp,        m_ip,          m_mask,      m_dns,          m_altDns,
                                 m_gateway,     m_deviceName,  m_version,   m_groupName,    m_oldPassword,
                                 m_newPassword, m_verifyPassword, m_domain, m_altDomain,    m_serverPort,
                                 m_resetFrame,  m_wlanSsid,    m_wlanPassword, m_wlanEncrypt, m_scanFrame,
                                 m_apList,      m_mtcpPort,    m_baud,      m_dataBits,     m_stopBits,
                                 m_parity};
    showRows(all, false);
}

void LocalDeviceInfoPage::showRows(const QList<QWidget*>& rows, bool visible)
{
    for (QWidget* w : rows)
        if (w)
            w->setVisible(visible);
}

void LocalDeviceInfoPage::switchTab(int tab)
{
    if (tab == m_currentTab)
        return;
    hideAllRows();
    applySwitchStates();
    switch (tab) {
    case 0:
        m_navigationBar->setRightText(tr("Modify"));
        showRows({m_wifi, m_mode, m_dhcp, m_ip, m_mask, m_dns, m_altDns, m_gateway}, true);
        if (m_apMode)
            showRows({m_encrypt, m_apSsid, m_apPassword}, true);
        break;
    case 1:
        m_navigationBar->setRightText(tr("Modify"));
        showRows({m_deviceName, m_version, m_groupName, m_oldPassword, m_newPassword, m_verifyPassword, m_domain,
                  m_altDomain, m_serverPort, m_resetFrame},
                 true);
        break;
    case 2: {
        m_navigationBar->setRightText(tr("Connect"));
        showRows({m_wlanSsid, m_wlanPassword, m_wlanEncrypt, m_scanFrame, m_apList}, true);
        const bool station = !m_moduleApMode;
        for (editButton* r : {m_wlanSsid, m_wlanPassword, m_wlanEncrypt})
            r->setEditable(station);
        m_scanButton->setEnabled(station);
        m_recentlyButton->setEnabled(station);
        break;
    }
    case 3:
        m_navigationBar->setRightText(tr("Modify"));
        showRows({m_mtcpPort, m_baud, m_dataBits, m_stopBits, m_parity}, true);
        break;
    default:
        break;
    }
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        const StyleRecord& s = i == tab ? QSS_TAB_TEXT_SELECTED : QSS_TAB_TEXT;
        m_tabButtons.at(i)->setStyleSheet(s.sheet());
        QFont f = m_tabButtons.at(i)->font();
        f.setPixelSize(s.pixelSize());
        m_tabButtons.at(i)->setFont(f);
    }
    m_currentTab = quint8(tab);
}

void LocalDeviceInfoPage::applySwitchStates()
{
    m_dhcp->setState(m_dhcpOn != 0);
    m_mode->setState(m_apMode != 0);
    m_wifi->setState(m_wifiOff != 0);
    m_encrypt->setState(m_encryptOn != 0);
    m_tabButtons.at(2)->setEnabled(!m_wifiOff);
    m_apPassword->setEditable(m_encryptOn != 0);
}

void LocalDeviceInfoPage::on_left_clicked() { switchTab(0); }
void LocalDeviceInfoPage::on_center_clicked() { switchTab(1); }
void LocalDeviceInfoPage::on_tbMtcp_clicked() { switchTab(3); }

void LocalDeviceInfoPage::on_right_clicked()
{
    m_apList->show();
    setContentHeight(int((0.099 * m_apList->count() + 0.55) * refHeight()));
    switchTab(2);
}

void LocalDeviceInfoPage::setParametersEditable(bool e)
{
    for (editButton* r : {m_apSsid, m_wlanSsid, m_wlanPassword, m_wlanEncrypt, m_ip, m_mask, m_dns, m_altDns,
                          m_gateway, m_domain, m_altDomain, m_serverPort})
        r->setEditable(e);
    m_encrypt->setEditable(e);
    m_dhcp->setEditable(e);
    m_apPassword->setEditable(e && m_encryptOn);
    if (e) {
        for (editButton* r : {m_ip, m_mask, m_dns, m_altDns, m_gateway})
            r->setEditable(!m_dhcpOn);
    }
}

void LocalDeviceInfoPage::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_startTimerId) {
        BasePage::timerEvent(event);
        return;
    }
    killTimer(m_startTimerId);
    m_startTimerId = 0;
    m_encrypt->setVisible(m_moduleApMode && m_currentTab == 0);
    applyModuleEditRule();
}

// The module's own readings: Wi-Fi off in station mode greys the rows.
void LocalDeviceInfoPage::applyModuleEditRule()
{
    setParametersEditable(!(m_wifiOff && !m_moduleApMode));
}

void LocalDeviceInfoPage::on_onoff_clicked()
{
    m_wifiOff = !m_wifiOff;
    applySwitchStates();
    setParametersEditable(!(m_wifiOff && !m_apMode));
}

void LocalDeviceInfoPage::on_mode_clicked()
{
    const int H = refHeight();
    if (m_apMode || m_currentTab != 0) {
        m_apMode = 0;
        showRows({m_encrypt, m_apSsid, m_apPassword}, false);
        if (m_currentTab == 2)
            showRows({m_wlanSsid, m_wlanPassword, m_wlanEncrypt}, true);
        if (m_wifiOff)
            setParametersEditable(false);
        setContentHeight(int(0.24 * H) + 14 * m_statusLine->height());
    } else {
        m_apMode = 1;
        showRows({m_encrypt, m_apSsid, m_apPassword}, true);
        showRows({m_wlanSsid, m_wlanPassword, m_wlanEncrypt}, false);
        setParametersEditable(true);
        setContentHeight(int(0.24 * H) + 13 * m_statusLine->height());
    }
    applySwitchStates();
}

void LocalDeviceInfoPage::on_DHCP_clicked()
{
    m_dhcpOn = !m_dhcpOn;
    if (m_dhcp->button()->isEnabled()) {
        for (editButton* r : {m_ip, m_mask, m_dns, m_altDns, m_gateway})
            r->setEditable(!m_dhcpOn);
    }
    applySwitchStates();
}

void LocalDeviceInfoPage::on_Encrypt_clicked()
{
    m_encryptOn = !m_encryptOn;
    if (!(m_wifiOff && !m_apMode))
        m_apPassword->setEditable(m_encryptOn != 0);
    applySwitchStates();
}

void LocalDeviceInfoPage::on_cmb_clicked(int)
{
    m_tabButtons.at(3)->update();
}

// ---- values read from the module ---------------------------------------

void LocalDeviceInfoPage::applyRamValue(const QString& key, const QString& value)
{
    if (key == QLatin1String("WiFiOff")) {
        m_wifiOff = value == QLatin1String("1");
        if (m_currentTab == 0)
            m_wifi->show();
    } else if (key == QLatin1String("OperationMode")) {
        if (value == QLatin1String("1")) {
            m_moduleApMode = m_apMode = 1;
            showRows({m_encrypt, m_apSsid, m_apPassword}, m_currentTab == 0);
            showRows({m_wlanSsid, m_wlanPassword, m_wlanEncrypt}, false);
        } else {
            m_moduleApMode = m_apMode = 0;
            showRows({m_encrypt, m_apSsid, m_apPassword}, false);
            if (m_currentTab == 2)
                showRows({m_wlanSsid, m_wlanPassword, m_wlanEncrypt}, true);
        }
        if (m_currentTab == 0)
            m_mode->show();
    } else if (key == QLatin1String("wanConnectionMode")) {
        m_dhcpOn = value == QLatin1String("DHCP");
        if (m_currentTab == 0)
            m_dhcp->show();
    } else if (key == QLatin1String("wan_ipaddr")) {
        m_ip->setText(value);
    } else if (key == QLatin1String("wan_netmask")) {
        m_mask->setText(value);
    } else if (key == QLatin1String("wan_gateway")) {
        m_gateway->setText(value);
    } else if (key == QLatin1String("wan_primary_dns")) {
        m_dns->setText(value);
    } else if (key == QLatin1String("wan_secondary_dns")) {
        m_altDns->setText(value);
    } else if (key == QLatin1String("SSID1")) {
        m_apSsid->setText(value);
    } else if (key == QLatin1String("AuthMode")) {
        m_encryptOn = value != QLatin1String("OPEN");
    } else if (key == QLatin1String("WPAPSK1")) {
        m_apPassword->setText(value);
    } else if (key == QLatin1String("deviceName")) {
        m_deviceName->setText(value);
        // A tool tip is rich text when it looks like markup: the module's
        // name is shown as it is.
        m_deviceName->lineEdit()->setToolTip(value.toHtmlEscaped());
    } else if (key == QLatin1String("domain")) {
        m_domain->setText(value);
    } else if (key == QLatin1String("altDomain")) {
        m_altDomain->setText(value);
    } else if (key == QLatin1String("companyID")) {
        m_groupName->setText(value);
    } else if (key == QLatin1String("serverPort")) {
        m_serverPort->setText(value);
    } else if (key == QLatin1String("MTCP")) {
        m_tabButtons.at(3)->setVisible(value == QLatin1String("1"));
    } else if (key == QLatin1String("Mport")) {
        m_mtcpPort->setText(value);
    } else if (key == QLatin1String("Mbaud")) {
        myBoxButton::selectComboText(m_baud->comboBox(), value);
    } else if (key == QLatin1String("Mstop")) {
        myBoxButton::selectComboText(m_stopBits->comboBox(), value);
    } else if (key == QLatin1String("Mparity")) {
        const QString text = value == QLatin1String("0")   ? QStringLiteral("NONE")
                             : value == QLatin1String("1") ? QStringLiteral("ODD")
                                                           : QStringLiteral("EVEN");
        myBoxButton::selectComboText(m_parity->comboBox(), text);
    }
    applySwitchStates();
    // Readings that come after the start-up timer has run would otherwise
    // leave the rows editable with Wi-Fi off in station mode.
    if (m_startTimerId == 0 && (key == QLatin1String("WiFiOff") || key == QLatin1String("OperationMode")))
        applyModuleEditRule();
}

void LocalDeviceInfoPage::slot_getStaStat()
{
    if (isConnected())
        sendStatusRequest();
    else
        m_statusLine->setText(tr("Can not connect to WIFI model!"));
}

void LocalDeviceInfoPage::showStatusReply(const QString& text)
{
    if (text.isEmpty()) {
        m_statusLine->setText(tr("reading status..."));
        return;
    }
    if (m_moduleApMode) {
        m_statusLine->clear();
        return;
    }
    QString shown = text.simplified();
    shown.replace(QLatin1String("Connected SSID:"), QLatin1String("Connected \r\nSSID:"));
    m_statusLine->setText(shown);
}

// ---- leaving, confirming, saving ---------------------------------------

void LocalDeviceInfoPage::on_btnPrePage_clicked()
{
    m_socket->readAll();
    hide();
    deleteLater();
    emit refreshDeviceList();
}

void LocalDeviceInfoPage::showPanelText(const QString& text)
{
    m_pendingAction = NoAction;
    m_hintPanel->setButtonMode(0x10);
    m_hintPanel->setText(text);
    m_hintPanel->show();
    m_hintPanel->raise();
}

void LocalDeviceInfoPage::confirm(int action, const QString& text)
{
    m_pendingAction = action;
    m_hintPanel->exec(text, true, 0x110);
}

void LocalDeviceInfoPage::on_btnMenu_clicked()
{
    switch (m_currentTab) {
    case 0: {
        if (m_apSsid->text().trimmed().isEmpty()) {
            showPanelText(tr("SSID can not be empty."));
            return;
        }
        if (m_apPassword->isVisible() && m_encryptOn && m_apPassword->text().size() < 8) {
            showPanelText(tr("The AP password length can not be less than 8."));
            return;
        }
        if (!m_dhcpOn) {
            const QString ip = m_ip->text(), mask = m_mask->text(), gw = m_gateway->text();
            QString error = validateAddress(0, ip, mask, gw, QString());
            if (error.isEmpty())
                error = validateAddress(1, ip, mask, gw, QString());
            if (error.isEmpty())
                error = validateAddress(2, ip, mask, gw, QString());
            if (error.isEmpty())
                error = validateAddress(3, ip, mask, gw, m_dns->text());
            if (error.isEmpty())
                error = validateAddress(3, ip, mask, gw, m_altDns->text());
            if (!error.isEmpty()) {
                showPanelText(error);
                return;
            }
        }
        confirm(GeneralSave, tr("Modify the general parameter will restart the device. Are you sure to continue?"));
        return;
    }
    case 1: {
        const QString group = m_groupName->text().trimmed();
        if (m_deviceName->text().trimmed().isEmpty()) {
            showPanelText(tr("The device name can not be empty."));
            return;
        }
        if (group.size() < 5 || group.size() > 15) {
            showPanelText(tr("The length of group name must be %1~%2.").arg(5).arg(15));
            return;
        }
        const QString oldPw = m_oldPassword->text().trimmed();
        if (!oldPw.isEmpty() && m_newPassword->text().trimmed() == oldPw) {
            showPanelText(tr("Old and new passwords can not be the same."));
            return;
        }
        if (m_newPassword->text() != m_verifyPassword->text()) {
            showPanelText(tr("The new password verification failed."));
            return;
        }
        if (!m_newPassword->text().isEmpty() && m_oldPassword->text().isEmpty()) {
            showPanelText(tr("To change the password, you must enter the correct old password."));
            return;
        }
        confirm(RemoteSave, tr("Modify the parameters of the remote device?"));
        return;
    }
    case 2:
        if (m_wlanSsid->text().isEmpty()) {
            m_statusLine->setText(tr("SSID can not be empty."));
            return;
        }
        confirm(WlanConnect, tr("Connect to another WIFI?"));
        return;
    case 3: {
        const QString port = m_mtcpPort->text();
        if (port.isEmpty()) {
            showPanelText(tr("MODBUS TCP port can not be empty."));
            return;
        }
        const uint n = port.simplified().toUInt();
        if (n == 23 || n == 53 || n == 36350) {
            showPanelText(tr("MODBUS TCP port can not be 23, 53 and 36350."));
            return;
        }
        confirm(MtcpSave, tr("Modify the parameters of MODBUS TCP?"));
        return;
    }
    default:
        return;
    }
}

void LocalDeviceInfoPage::on_hintMsgPage(bool)
{
    m_hintPanel->hide();
    const int action = m_pendingAction;
    switch (action) {
    case GeneralSave: slot_wifiAccept(); break;
    case RemoteSave: slot_atruAccept(); break;
    case WlanConnect: slot_connectToAP(); break;
    case MtcpSave: slot_mtcpAccept(); break;
    case PasswordReset:
        // Without a connection nothing would reach the module, yet the
        // user would be told nothing: say so and send nothing.
        if (!isConnected()) {
            m_pendingAction = NoAction;
            QTimer::singleShot(0, this, [this] { HintMsgPage::information(this, tr("Can not connect to WIFI model!")); });
            break;
        }
        sendRamSet(QStringLiteral("password"), QString());
        sendCommit();
        sendShellCommand(QStringLiteral("reboot"));
        break;
    default:
        break;
    }
}

void LocalDeviceInfoPage::slot_clearDvcPwd()
{
    m_pendingAction = PasswordReset;
    m_hintPanel->messageLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hintPanel->exec(QStringLiteral("<p align=\"left\">%1</p>")
                          .arg(tr("When the operation is successful, the device will restart and the password "
                                  "will reset. Continue?")
                                   .toHtmlEscaped()),
                      true, 0x110);
}

void LocalDeviceInfoPage::slot_wifiAccept()
{
    slot_saveToFile();
    if (!isConnected()) {
        m_pendingAction = NoAction;
        QTimer::singleShot(0, this, [this] { HintMsgPage::information(this, tr("Can not connect to WIFI model!")); });
        return;
    }
    sendRamSet(QStringLiteral("WiFiOff"), m_wifiOff ? QStringLiteral("1") : QStringLiteral("0"));
    struct Column {
        const char* lanIp;
        const char* lanMask;
        const char* start;
        const char* end;
        const char* mask;
        const char* gateway;
    };
    static const Column station = {"192.168.126.1", "255.255.255.0", "192.168.126.2",
                                   "192.168.126.100", "255.255.255.0", "192.168.126.1"};
    static const Column apG = {"192.168.126.1", "255.255.255.0", "192.168.126.2",
                               "192.168.126.255", "255.255.255.0", "192.168.126.1"};
    static const Column apOther = {"192.168.125.2", "255.255.255.240", "192.168.125.3",
                                   "192.168.125.16", "255.255.255.240", "192.168.125.2"};
    auto sendColumn = [this](const Column& c) {
        sendRamSet(QStringLiteral("lan_ipaddr"), QLatin1String(c.lanIp));
        sendRamSet(QStringLiteral("lan_netmask"), QLatin1String(c.lanMask));
        sendRamSet(QStringLiteral("dhcpStart"), QLatin1String(c.start));
        sendRamSet(QStringLiteral("dhcpEnd"), QLatin1String(c.end));
        sendRamSet(QStringLiteral("dhcpMask"), QLatin1String(c.mask));
        sendRamSet(QStringLiteral("dhcpGateway"), QLatin1String(c.gateway));
    };
    if (m_apMode) {
        sendRamSet(QStringLiteral("OperationMode"), QStringLiteral("1"));
        sendColumn(m_version->text().startsWith(QLatin1Char('G')) ? apG : apOther);
        sendRamSet(QStringLiteral("SSID1"), m_apSsid->text().left(32));
        if (m_encryptOn) {
            sendRamSet(QStringLiteral("AuthMode"), QStringLiteral("WPA2PSK"));
            sendRamSet(QStringLiteral("EncrypType"), QStringLiteral("TKIPAES"));
            sendRamSet(QStringLiteral("WPAPSK1"), m_apPassword->text());
        } else {
            sendRamSet(QStringLiteral("AuthMode"), QStringLiteral("OPEN"));
            sendRamSet(QStringLiteral("EncrypType"), QStringLiteral("NONE"));
        }
    } else {
        sendRamSet(QStringLiteral("OperationMode"), QStringLiteral("2"));
        sendColumn(station);
    }
    if (m_dhcpOn) {
        sendRamSet(QStringLiteral("wanConnectionMode"), QStringLiteral("DHCP"));
    } else {
        sendRamSet(QStringLiteral("wanConnectionMode"), QStringLiteral("STATIC"));
        sendRamSet(QStringLiteral("wan_ipaddr"), m_ip->text());
        sendRamSet(QStringLiteral("wan_netmask"), m_mask->text());
        sendRamSet(QStringLiteral("wan_gateway"), m_gateway->text());
        sendRamSet(QStringLiteral("wan_primary_dns"), m_dns->text());
        sendRamSet(QStringLiteral("wan_secondary_dns"), m_altDns->text());
    }
    sendCommit();
    sendShellCommand(QStringLiteral("reboot"));
}

void LocalDeviceInfoPage::slot_atruAccept()
{
    slot_saveToFile();
    if (!isConnected()) {
        QTimer::singleShot(0, this, [this] { showPanelText(tr("Can not connect to WIFI model!")); });
        m_pendingAction = NoAction;
        return;
    }
    sendRamSet(QStringLiteral("deviceName"), m_deviceName->text());
    sendRamSet(QStringLiteral("companyID"), m_groupName->text());
    sendRamSet(QStringLiteral("domain"), m_domain->text());
    sendRamSet(QStringLiteral("altDomain"), m_altDomain->text());
    sendRamSet(QStringLiteral("serverPort"), m_serverPort->text());
    if (m_oldPassword->text() != m_newPassword->text() && !m_newPassword->text().isEmpty())
        sendPasswordChange(m_oldPassword->text(), m_newPassword->text());
    sendCommit();
}

void LocalDeviceInfoPage::slot_mtcpAccept()
{
    slot_saveToFile();
    if (!isConnected()) {
        QTimer::singleShot(0, this, [this] { showPanelText(tr("Can not connect to WIFI model!")); });
        m_pendingAction = NoAction;
        return;
    }
    sendRamSet(QStringLiteral("Mport"), m_mtcpPort->text());
    sendRamSet(QStringLiteral("Mbaud"), m_baud->comboBox()->currentText());
    sendRamSet(QStringLiteral("Mstop"), m_stopBits->comboBox()->currentText());
    const QString parity = m_parity->comboBox()->currentText();
    sendRamSet(QStringLiteral("Mparity"), parity == QLatin1String("NONE")  ? QStringLiteral("0")
                                          : parity == QLatin1String("ODD") ? QStringLiteral("1")
                                                                           : QStringLiteral("2"));
    sendCommit();
}

void LocalDeviceInfoPage::storeSecret(const QString& key, const QString& plain)
{
    // The store may first ask its user (a new keyring's password): the
    // page goes on meanwhile and the setting follows the store's answer,
    // even once the page has closed.
    SecretStore::protectLater(plain.toUtf8(), QCoreApplication::instance(),
                              [key](bool ok, const QByteArray& form, const QString&) {
                                  QSettings s = clientSettings();
                                  const QString old = s.value(key).toString();
                                  if (ok)
                                      s.setValue(key, QString::fromLatin1(form.toHex()));
                                  else
                                      // Without a store the key is not recorded at all.
                                      s.remove(key);
                                  SettingsWriter::commit(s);
                                  if (!old.isEmpty() && old != s.value(key).toString())
                                      SecretStore::forgetLater(QByteArray::fromHex(old.toLatin1()));
                              });
}

void LocalDeviceInfoPage::fillSecret(const QString& key)
{
    // Read without waiting for the store (it may ask its user to unlock
    // first): the field takes the key when it comes, unless the user has
    // typed or chosen another network meanwhile.
    m_secretRead.cancel();
    m_wlanPassword->setText(QString());
    const QString text = clientSettings().value(key).toString();
    if (text.isEmpty())
        return;
    const QString ssid = m_wlanSsid->text();
    m_secretRead = SecretStore::unprotectLater(QByteArray::fromHex(text.toLatin1()), this,
                                               [this, ssid](bool ok, const QByteArray& plain, const QString&) {
                                                   if (ok && m_wlanSsid->text() == ssid
                                                       && m_wlanPassword->text().isEmpty())
                                                       m_wlanPassword->setText(QString::fromUtf8(plain));
                                               });
}

void LocalDeviceInfoPage::slot_saveToFile()
{
    m_statusLine->setText(tr("Save setting to file, please wait!"));
    {
        QSettings s = clientSettings();
        s.setValue(QStringLiteral("WiFiOff"), m_wifiOff ? "1" : "0");
        s.setValue(QStringLiteral("OperationMode"), m_moduleApMode ? "1" : "0");
        s.setValue(QStringLiteral("wanConnectionMode"), m_dhcpOn ? "DHCP" : "STATIC");
        s.setValue(QStringLiteral("wan_ipaddr"), m_ip->text());
        s.setValue(QStringLiteral("wan_netmask"), m_mask->text());
        s.setValue(QStringLiteral("wan_gateway"), m_gateway->text());
        s.setValue(QStringLiteral("wan_primary_dns"), m_dns->text());
        s.setValue(QStringLiteral("wan_secondary_dns"), m_altDns->text());
        s.setValue(QStringLiteral("SSID1"), m_apSsid->text());
        s.setValue(QStringLiteral("AuthMode"), m_encryptOn ? "ENCRYPT" : "OPEN");
        SettingsWriter::commit(s);
    }
    storeSecret(QStringLiteral("WPAPSK1"), m_apPassword->text());
}

// ---- WLAN: scan and joining a network ----------------------------------

void LocalDeviceInfoPage::slot_getAPList()
{
    if (m_scanRunning)
        return;
    m_scanRunning = true;
    m_scanButton->setEnabled(false);
    m_statusLine->setText(tr("Getting AP list nearby, please wait!"));
    if (isConnected())
        sendScanRequest();
    slot_getFromFile();
    QTimer::singleShot(scanTimeoutMs(), this, &LocalDeviceInfoPage::resetWifiScanButton);
}

void LocalDeviceInfoPage::resetWifiScanButton()
{
    m_scanRunning = false;
    m_scanButton->setEnabled(true);
}

void LocalDeviceInfoPage::fillApList()
{
    m_apList->removeAll();
    m_securityList.clear();
    m_apList->hide();
    m_selectedRow = 255;
    QList<QStringList> records = m_apRecords;
    std::stable_sort(records.begin(), records.end(), [](const QStringList& a, const QStringList& b) {
        return a.at(1).compare(b.at(1), Qt::CaseInsensitive) < 0;
    });
    QStringList listed;
    const int H = refHeight();
    const int W = refWidth();
    for (const QStringList& r : qAsConst(records)) {
        if (listed.contains(r.at(1)) || r.at(4).toInt() == 0)
            continue;
        auto* row = new HandleButton(m_apList);
        const bool open = r.at(3).trimmed().toUpper() == QLatin1String("NONE");
        row->setIconPixmap(QPixmap(QLatin1String(open ? kWifiIcon : kWifiEncryptIcon)));
        row->setDescription(open ? tr("NONE") : r.at(3));
        row->setTitle(tr("signal intensity: %1").arg(r.at(4)));
        row->setRightText(r.at(1));
        row->setProperty("ssid", r.at(1));
        row->setStatusIcon(QPixmap(IMG_SELECT_CANCEL));
        for (QLabel* l : {row->leftLabel(), row->rightLabel(), row->firstLineLabel()})
            if (l)
                l->setTextFormat(Qt::PlainText);
        row->setFixedSize(W, int(0.099 * H));
        connect(row, &HandleButton::clicked, this, &LocalDeviceInfoPage::slot_down);
        if (m_apList->count() > 0)
            if (QWidget* before = m_apList->widgetAt(m_apList->count() - 1))
                before->setStyleSheet(QStringLiteral("font-size:%1px;").arg(14 * H / 568));
        m_apList->addWidget(row);
        listed << r.at(1);
        m_securityList << r.at(3);
    }
    if (m_currentTab == 2) {
        m_apList->show();
        setContentHeight(int((0.099 * m_apList->count() + 0.55) * H));
    }
}

void LocalDeviceInfoPage::slot_down()
{
    if (m_apList->count() == 0)
        return;
    auto* row = qobject_cast<HandleButton*>(sender());
    const int index = m_apList->indexOf(row);
    if (!row || index < 0)
        return;
    if (m_selectedRow != 255 && m_selectedRow < m_apList->count())
        if (auto* old = qobject_cast<HandleButton*>(m_apList->widgetAt(m_selectedRow)))
            old->setStatusIcon(QPixmap(IMG_SELECT_CANCEL));
    row->setStatusIcon(QPixmap(IMG_SELECT_SUBMIT));
    m_selectedRow = index;
    const QString ssid = row->property("ssid").toString();
    m_wlanSsid->setText(ssid);
    m_wlanEncrypt->setText(m_securityList.value(index));
    const QSettings s = clientSettings();
    if (s.value(QStringLiteral("wifi_SSID")).toString() == ssid)
        fillSecret(wifiPasswordKey(ssid));
    else
        m_wlanPassword->setText(QString());
    m_connSecurity = m_securityList.value(index);
    m_wlanPassword->setEditable(m_connSecurity != QLatin1String("NONE"));
}

void LocalDeviceInfoPage::slot_getFromFile()
{
    m_statusLine->setText(tr("Loading setting from file, please wait!"));
    const QSettings s = clientSettings();
    m_wlanSsid->setText(s.value(QStringLiteral("wifi_SSID")).toString());
    m_wlanEncrypt->setText(s.value(QStringLiteral("wifi_parameters")).toString());
    fillSecret(wifiPasswordKey(m_wlanSsid->text()));
}

void LocalDeviceInfoPage::slot_saveToFileStaPwd()
{
    {
        QSettings s = clientSettings();
        s.setValue(QStringLiteral("wifi_SSID"), m_wlanSsid->text());
        s.setValue(QStringLiteral("wifi_parameters"), m_wlanEncrypt->text());
        SettingsWriter::commit(s);
    }
    storeSecret(wifiPasswordKey(m_wlanSsid->text()), m_wlanPassword->text());
}

void LocalDeviceInfoPage::slot_connectToAP()
{
    m_statusLine->setText(tr("Connecting to selected AP, please wait!"));
    m_connSsid = m_wlanSsid->text();
    m_connSecurity = m_wlanEncrypt->text();
    slot_saveToFile();
    if (!m_connSsid.isEmpty() && !m_connSecurity.isEmpty() && isConnected()) {
        slot_saveToFileStaPwd();
        m_statusTimer->stop();
        sendShellCommand(QStringLiteral("pkill udhcpc"));
        if (m_connSecurity != QLatin1String("NONE")) {
            sendShellCommand(QStringLiteral("iwconfig ra0 key open"));
            sendShellCommand(QStringLiteral("iwpriv ra0 set NetworkType=Infra"));
            if (m_connSecurity.contains(QLatin1String("WPA2PSK"))) {
                sendShellCommand(QStringLiteral("iwpriv ra0 set AuthMode=WPA2PSK"));
            } else if (m_connSecurity.contains(QLatin1String("WPAPSK"))) {
                sendShellCommand(QStringLiteral("iwpriv ra0 set AuthMode=WPAPSK"));
            } else if (m_connSecurity.contains(QLatin1String("WEP"))) {
                sendShellCommand(QStringLiteral("iwpriv ra0 set AuthMode=OPEN"));
                sendShellCommand(QStringLiteral("iwpriv ra0 set EncrypType=WEP"));
                sendShellCommand(QStringLiteral("iwpriv ra0 set DefaultKeyID=1"));
            }
            if (m_connSecurity.contains(QLatin1String("AES")))
                sendShellCommand(QStringLiteral("iwpriv ra0 set EncrypType=AES"));
            else if (m_connSecurity.contains(QLatin1String("TKIP")))
                sendShellCommand(QStringLiteral("iwpriv ra0 set EncrypType=TKIP"));
            sendShellCommand(QStringLiteral("iwpriv ra0 set WPAPSK=") + shellWord(m_wlanPassword->text()));
        } else {
            sendShellCommand(QStringLiteral("iwconfig ra0 key off"));
        }
        m_statusLine->clear();
        m_statusTimer->start(g_statusIntervalMs);
    }
    sendShellCommand(QStringLiteral("iwpriv ra0 set SSID=") + shellWord(m_connSsid));
}
