#include "SelectLocalDevicePage.h"

#include "HandleButton.h"
#include "HintMsgPage.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "NavigationBar.h"
#include "PlcIdentification.h"
#include "RunningScene.h"
#include "ScreenPara.h"
#include "SettingsWriter.h"
#include "UdpBroadcast.h"
#include "UdpClient.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct SearchTargets {
    QList<QPair<QHostAddress, quint16>> gateway{qMakePair(QHostAddress(QHostAddress::Broadcast), quint16(3636))};
    QString plcAddress = QStringLiteral("255.255.255.255");
    quint16 plcPort = 65535;
    quint16 listenerPort = 65534;
    int startDelayMs = SelectLocalDevicePage::SearchStartDelayMs;
    int gatewayLeadMs = SelectLocalDevicePage::GatewayLeadMs;
};
SearchTargets& targets()
{
    static SearchTargets t;
    return t;
}
const char kSelected[] = ":/Img_Common/Images/General/selectSubmit.png";
const char kNotSelected[] = ":/Img_Common/Images/General/selectCancel.png";
}

void SelectLocalDevicePage::setGatewaySearchTargets(const QList<QPair<QHostAddress, quint16>>& list)
{
    targets().gateway = list;
}

void SelectLocalDevicePage::setPlcInfoTarget(const QString& address, quint16 port, quint16 listenerPort)
{
    targets().plcAddress = address;
    targets().plcPort = port;
    targets().listenerPort = listenerPort;
}

void SelectLocalDevicePage::setSearchPauses(int startDelayMs, int gatewayLeadMs)
{
    targets().startDelayMs = startDelayMs >= 0 ? startDelayMs : SearchStartDelayMs;
    targets().gatewayLeadMs = gatewayLeadMs >= 0 ? gatewayLeadMs : GatewayLeadMs;
}

void SelectLocalDevicePage::resetSearchTargets()
{
    targets() = SearchTargets();
}

SelectLocalDevicePage::SelectLocalDevicePage(int connection, const QHash<int, QString>& assigned, QWidget* parent)
    : BasePage(parent, 2, true), m_connection(connection), m_assigned(assigned)
{
    const int screenH = ScreenPara::instance()->screenHeight();
    m_navBar = new NavigationBar(this);
    m_navBar->setTitle(tr("Local Devices"));
    m_navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navBar, &NavigationBar::leftClicked, this, &SelectLocalDevicePage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &SelectLocalDevicePage::on_hintMsgPage);

    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFixedHeight(int(pageHeight() * 0.05));
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(qMax(1, 16 * screenH / 568));
    m_status->setFont(f);
    m_status->setStyleSheet(QStringLiteral("color:red;"));
    m_list = new ListWidget(this);
    m_list->setMargins(int(pageWidth() * 0.005), 0, 0, 0);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_status);
    layout->addWidget(m_list);
    layout->addStretch();
    setContentLayout(layout);

    collectLocalAddresses();
    for (const QString& address : qAsConst(m_localAddresses)) {
        auto* listener = new UdpBroadcast(address, this, targets().listenerPort);
        listener->setBroadcastTarget(targets().plcAddress, targets().plcPort);
        connect(listener, &UdpBroadcast::readyRead, this, &SelectLocalDevicePage::prcRsltReadPlcInfoBroadcast,
                Qt::QueuedConnection);
        connect(listener, &UdpBroadcast::socketError, this, &SelectLocalDevicePage::on_listenerError,
                Qt::QueuedConnection);
        m_listeners << listener;
    }
    for (const QString& address : qAsConst(m_localAddresses)) {
        auto* searcher = new UdpClient(address, this);
        searcher->setSearchTargets(targets().gateway);
        connect(searcher, &UdpClient::searchFinished, this, &SelectLocalDevicePage::slot_rcvSearchRsltGX7105);
        m_searchers << searcher;
    }
    m_endTimer = new QTimer(this);
    connect(m_endTimer, &QTimer::timeout, this, &SelectLocalDevicePage::slot_endSearch);

    const QSettings ini(connectFilePath(), QSettings::IniFormat);
    m_connectionKey = ini.value(QStringLiteral("Connect %1").arg(m_connection)).toString();
    m_chosenKey = ini.value(m_connectionKey + QStringLiteral("new IP")).toString();
    m_chosenText = ini.value(m_connectionKey + QStringLiteral("name")).toString();
    m_driverType = ini.value(QStringLiteral("Connect %1 driverType").arg(m_connection)).toString();
    m_selected = -1;
    QTimer::singleShot(targets().startDelayMs, this, &SelectLocalDevicePage::slot_search);
}

SelectLocalDevicePage::~SelectLocalDevicePage()
{
    qDeleteAll(m_searchers);
    m_searchers.clear();
    qDeleteAll(m_listeners);
    m_listeners.clear();
}

QString SelectLocalDevicePage::connectFilePath() const
{
    const QString folder = RunningScene::folder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/connect.ini");
}

void SelectLocalDevicePage::collectLocalAddresses()
{
    // Every IPv4 address of the PC's interfaces: the host-name lookup
    // gives only the loopback alias on many systems.
    for (const QNetworkAddressEntry& e : LocalAddresses::entries()) {
        const QHostAddress ip = e.ip();
        if (ip.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString text = ip.toString();
        if (!m_localAddresses.contains(text))
            m_localAddresses << text;
    }
}

int SelectLocalDevicePage::searchDurationMs() const
{
    return 3000 * m_localAddresses.size();
}

void SelectLocalDevicePage::slot_search()
{
    if (m_searched)
        return;
    m_searched = true;
    m_status->setText(tr("Searching..."));
    m_found.clear();
    while (m_list->count() > 0) {
        QWidget* row = m_list->takeAt(0);
        if (!row)
            break;
        m_totalHeight = quint16(m_totalHeight - row->height());
        row->deleteLater();
    }
    m_selected = -1;
    m_searching = true;
    for (UdpClient* c : qAsConst(m_searchers))
        c->sendSearchRequest();
    // The gateways get their lead from the event loop, not by holding the
    // window's thread.
    QTimer::singleShot(targets().gatewayLeadMs, this, [this] {
        for (UdpBroadcast* b : qAsConst(m_listeners))
            b->broadcastPlcInfoRequest();
        m_endTimer->start(searchDurationMs());
    });
}

void SelectLocalDevicePage::slot_endSearch()
{
    m_status->setText(tr("Searching is finished."));
    m_searching = false;
    m_endTimer->stop();
}

void SelectLocalDevicePage::on_listenerError(int code)
{
    // 0 reports a listener that is fine; taking it as an error would end
    // the search early.
    if (code != 0)
        processSocketError(code);
}

void SelectLocalDevicePage::processSocketError(int code)
{
    m_endTimer->stop();
    if (code == 1)
        m_hint->showMsg(tr("The port is occupied. Don't start two processes to connect local devices at the same "
                           "time."),
                        true, 0x10);
    else if (code == 2)
        m_hint->showMsg(tr("No resources available."), false, 0x10);
}

void SelectLocalDevicePage::on_hintMsgPage(bool ok)
{
    m_hint->hide();
    if (ok) {
        hide();
        deleteLater();
    }
}

quint64 SelectLocalDevicePage::orderKey(const QString& description)
{
    const QStringList parts = description.section(QLatin1Char(':'), 0, 0).split(QLatin1Char('.'));
    QString padded;
    for (const QString& p : parts)
        padded += p.rightJustified(3, QLatin1Char('0'));
    bool ok = false;
    const quint64 key = padded.toULongLong(&ok, 16);
    return ok ? key : 0;
}

QString SelectLocalDevicePage::rowKey(const HandleButton* row)
{
    return row ? row->property("title").toString().trimmed() + QLatin1Char(':') + row->property("description").toString()
               : QString();
}

void SelectLocalDevicePage::addDeviceRow(HandleButton* row, const QString& right, const QString& description,
                                         const QString& title)
{
    const int screenH = ScreenPara::instance()->screenHeight();
    row->setIconPixmap(QPixmap(QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceList.png")));
    // Names and addresses come from the network: never rich text.
    for (QLabel* l : {row->leftLabel(), row->rightLabel(), row->firstLineLabel()})
        if (l)
            l->setTextFormat(Qt::PlainText);
    row->setDescription(description);
    row->setTitle(title);
    row->setRightText(right);
    row->setProperty("title", title);
    row->setProperty("description", description);
    row->setProperty("right", right);
    row->setFixedSize(pageWidth(), int(pageHeight() * 0.105));
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(qMax(1, 14 * screenH / 568));
    row->setFont(f);

    const quint64 key = orderKey(description);
    int position = m_list->count();
    for (int i = 0; i < m_list->count(); ++i) {
        auto* other = qobject_cast<HandleButton*>(m_list->widgetAt(i));
        if (other && orderKey(other->property("description").toString()) < key) {
            position = i;
            break;
        }
    }
    m_list->insertWidget(position, row, true);
    if (m_selected >= 0 && position <= m_selected)
        ++m_selected;
    if (title + QLatin1Char(':') + description == m_chosenKey) {
        row->setStatusIcon(QPixmap(QLatin1String(kSelected)));
        m_selected = position;
    } else {
        row->setStatusIcon(QPixmap(QLatin1String(kNotSelected)));
    }
}

void SelectLocalDevicePage::finishRow(HandleButton* row, bool selectable)
{
    if (selectable) {
        connect(row, &HandleButton::clicked, this, &SelectLocalDevicePage::slot_down);
    } else {
        row->setItemsEnabled(false);
        row->setEnabled(false);
        row->setStatusIcon(QPixmap(QLatin1String(kNotSelected)));
    }
    m_totalHeight = quint16(m_totalHeight + row->height());
    setContentHeight(qMax(int(m_totalHeight), contentFrameHeight()));
    m_list->show();
    m_status->hide();
}

void SelectLocalDevicePage::prcRsltReadPlcInfoBroadcast(const QString& sender, const QByteArray& datagram)
{
    if (!m_searching)
        return;
    PlcIdentification id;
    if (!PlcIdentification::fromReply(sender, datagram, &id))
        return;
    if (m_found.contains(id.duplicateKey)) {
        qDebug() << "same device!";
        return;
    }
    m_found << id.duplicateKey;
    auto* row = new HandleButton(this);
    addDeviceRow(row, id.modelText, id.addressText, id.macText);
    finishRow(row, m_driverType.contains(QLatin1String("UDP PPI")));
}

void SelectLocalDevicePage::slot_rcvSearchRsltGX7105(const QStringList& fields, const QString& sender, quint16 port)
{
    if (fields.size() < 3)
        return;
    const QPair<QString, quint16> key(sender, port);
    if (m_found.contains(key)) {
        qDebug() << "same device!";
        return;
    }
    m_found << key;
    auto* row = new HandleButton(this);
    addDeviceRow(row, fields.at(0), QStringLiteral("%1:%2").arg(sender).arg(port), fields.at(2));
    finishRow(row, !m_driverType.contains(QLatin1String("UDP PPI")));
}

void SelectLocalDevicePage::slot_down()
{
    auto* row = qobject_cast<HandleButton*>(sender());
    const int index = m_list->indexOf(row);
    if (!row || index < 0)
        return;
    if (index == m_selected) {
        row->setStatusIcon(QPixmap(QLatin1String(kNotSelected)));
        m_chosenKey.clear();
        m_chosenText.clear();
        m_selected = -1;
        return;
    }
    const QString key = rowKey(row);
    if (!sharedDeviceAllowed) {
        for (auto it = m_assigned.cbegin(); it != m_assigned.cend(); ++it) {
            if (it.value() != key)
                continue;
            m_hint->showMsg(tr("The device has been assigned to connection %1. Please select another device.")
                                .arg(it.key()),
                            false, 0x10);
            return;
        }
    }
    row->setStatusIcon(QPixmap(QLatin1String(kSelected)));
    if (auto* before = qobject_cast<HandleButton*>(m_list->widgetAt(m_selected)))
        before->setStatusIcon(QPixmap(QLatin1String(kNotSelected)));
    m_selected = index;
    m_chosenKey = key;
    m_chosenText = row->property("right").toString();
}

void SelectLocalDevicePage::on_btnPrePage_clicked()
{
    const QString path = connectFilePath();
    if (!path.isEmpty()) {
        QSettings ini(path, QSettings::IniFormat);
        const int count = ini.value(QStringLiteral("connect count"), 0).toInt();
        const QString prefix = m_chosenKey.section(QLatin1Char(':'), 0, 0);
        for (int i = 0; i < count; ++i) {
            if (ini.value(QStringLiteral("Connect %1 driverType").arg(i)).toString().contains(
                    QLatin1String("Modicon MODBUS TCP/IP")))
                continue;
            const QString key = ini.value(QStringLiteral("Connect %1").arg(i)).toString();
            const QString old = ini.value(key + QStringLiteral("new IP")).toString();
            if (old == m_chosenKey)
                continue;
            if (old.section(QLatin1Char(':'), 0, 0) == prefix) {
                ini.setValue(key + QStringLiteral("new IP"), QString());
                ini.setValue(key + QStringLiteral("name"), QString());
                SettingsWriter::commit(ini);
                emit signal_removeLinkItem(old);
            }
        }
        const QString key = ini.value(QStringLiteral("Connect %1").arg(m_connection)).toString();
        ini.setValue(key + QStringLiteral("new IP"), m_chosenKey);
        ini.setValue(key + QStringLiteral("name"), m_chosenText);
        SettingsWriter::commit(ini);
    }
    hide();
    deleteLater();
}
