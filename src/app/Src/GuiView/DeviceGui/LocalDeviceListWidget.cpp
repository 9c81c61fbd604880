#include "LocalDeviceListWidget.h"

#include "GScrollArea.h"
#include "HandleButton.h"
#include "ImageConstants.h"
#include "ListWidget.h"
#include "LocalAddresses.h"
#include "ScreenPara.h"
#include "UdpClient.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const int kSearchMsPerAddress = 3000;
QList<QPair<QHostAddress, quint16>> g_searchTargets{qMakePair(QHostAddress(QHostAddress::Broadcast), quint16(3636))};

int refH() { return ScreenPara::instance()->screenHeight(); }
int refW() { return ScreenPara::instance()->screenWidth(); }
int fontPx(int units) { return units * refH() / 568; }
QString rowStyle() { return QStringLiteral("font-size:%1px;").arg(fontPx(14)); }
} // namespace

void LocalDeviceListWidget::setSearchTargets(const QList<QPair<QHostAddress, quint16>>& targets)
{
    g_searchTargets = targets;
}

LocalDeviceListWidget::LocalDeviceListWidget(QWidget* parent, int height) : QWidget(parent)
{
    if (height > 0)
        setFixedHeight(height);
    const int H = refH();
    const int W = refW();

    m_title = new QLabel(this);
    m_title->setFixedHeight(int(0.05 * H));
    m_title->setStyleSheet(QStringLiteral("margin-left:%1px;font-size:%2px;").arg(int(0.03 * W)).arg(fontPx(12)));
    m_searchButton = new QToolButton(this);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setFixedSize(int(0.15 * W), int(0.05 * H));
    m_searchButton->setIcon(QIcon(IMG_SEARCH_BLACK));
    m_searchButton->setIconSize(QSize(int(0.03 * H), int(0.03 * H)));
    m_searchButton->setStyleSheet(QStringLiteral("border:none;font-size:%1px;").arg(fontPx(14)));
    connect(m_searchButton, &QToolButton::clicked, this, &LocalDeviceListWidget::slot_search);

    m_localIpLabel = new QLabel(this);
    m_localIpLabel->setTextFormat(Qt::PlainText);
    m_localIpLabel->setFixedWidth(W);
    m_localIpLabel->setStyleSheet(QStringLiteral("margin-left:%1px;font-size:%2px;").arg(int(0.03 * W)).arg(fontPx(14)));
    m_localIpLabel->hide();

    m_list = new ListWidget;
    m_list->setMargins(int(0.01 * W), 0, 0, 0);
    m_list->setFixedWidth(W);
    m_scrollArea = new GScrollArea(this);
    m_scrollArea->setWidget(m_list);
    const int listHeight = qMax(0, this->height() - m_title->height());
    m_scrollArea->setFixedHeight(listHeight);
    connect(m_scrollArea, &GScrollArea::signal_sliderRangeChanged, this, &LocalDeviceListWidget::on_sliderRangeChanged);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_title);
    top->addWidget(m_searchButton);
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(top);
    box->addWidget(m_localIpLabel);
    box->addWidget(m_scrollArea);
    box->addStretch();

    m_searchTimer.setParent(this);
    connect(&m_searchTimer, &QTimer::timeout, this, &LocalDeviceListWidget::slot_endSearch);
    m_localAddresses.clear();
    m_searching = false;
    retranslate();
}

LocalDeviceListWidget::~LocalDeviceListWidget() = default;

void LocalDeviceListWidget::retranslate()
{
    m_title->setText(tr("Local devices(Only support GX7105)"));
}

void LocalDeviceListWidget::clearDevices()
{
    m_found.clear();
    m_list->removeAll();
}

void LocalDeviceListWidget::slot_search()
{
    m_localAddresses.clear();
    for (const QNetworkAddressEntry& e : LocalAddresses::entries()) {
        const QHostAddress ip = e.ip();
        if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isNull() || ip == QHostAddress(QHostAddress::LocalHost))
            continue;
        const QString text = ip.toString();
        if (!m_localAddresses.contains(text))
            m_localAddresses << text;
    }
    const QString joined = m_localAddresses.join(QStringLiteral(";\n"));
    m_localIpLabel->setText(tr("Local IP：\n%1").arg(joined));
    m_localIpLabel->show();
    qDebug().noquote() << m_localIpLabel->text();

    clearDevices();
    // The clients of an earlier search go: only this search's answers count.
    qDeleteAll(m_clients);
    m_clients.clear();

    m_searchTimer.start(kSearchMsPerAddress * m_localAddresses.size());
    m_searching = true;
    for (const QString& address : qAsConst(m_localAddresses)) {
        auto* client = new UdpClient(address, this);
        client->setSearchTargets(g_searchTargets);
        connect(client, &UdpClient::searchFinished, this, &LocalDeviceListWidget::slot_rcvSearchRsltGX7105);
        m_clients << client;
        client->sendSearchRequest();
    }
}

void LocalDeviceListWidget::slot_endSearch()
{
    m_searchTimer.stop();
    m_searching = false;
}

void LocalDeviceListWidget::slot_rcvSearchRsltGX7105(const QStringList& info, const QString& address, quint16 value)
{
    if (info.isEmpty())
        return;
    const QPair<QString, quint16> entry(address, value);
    if (m_found.contains(entry)) {
        qDebug() << "same device!";
        return;
    }
    m_found << entry;
    auto* row = new HandleButton(this);
    row->setIconPixmap(QPixmap(QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceList.png")));
    for (QLabel* l : {row->leftLabel(), row->rightLabel(), row->firstLineLabel()})
        if (l)
            l->setTextFormat(Qt::PlainText);
    row->setDescription(info.value(1));
    row->setTitle(info.value(2));
    row->setRightText(info.value(0));
    row->setFixedSize(refW(), int(0.099 * refH()));
    if (m_list->count() > 0)
        if (QWidget* before = m_list->widgetAt(m_list->count() - 1))
            before->setStyleSheet(rowStyle());
    m_list->addWidget(row);
    connect(row, &HandleButton::clicked, this, &LocalDeviceListWidget::slot_down);
    m_list->show();
}

void LocalDeviceListWidget::slot_down()
{
    if (m_list->count() == 0)
        return;
    const int index = m_list->indexOf(qobject_cast<QWidget*>(sender()));
    if (index < 0 || index >= m_found.size())
        return;
    emit signal_editLocalDevicePage(m_found.at(index).first);
}

void LocalDeviceListWidget::on_sliderRangeChanged()
{
    m_scrollArea->updateScrollBar(QSize(m_list->width(), m_list->height()));
}
