#include "SelectRemoteDevicePage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "RemoteDeviceDelegate.h"
#include "RemoteDeviceInfo.h"
#include "RemoteDeviceModel.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

SelectRemoteDevicePage::SelectRemoteDevicePage(QWidget* parent, const QString& title, const QString& rightText,
                                               const QString& currentText, const QList<Device>& devices,
                                               const QHash<int, quint64>& others, const QStringList& listed)
    : BasePage(parent, 2, true), m_selected(currentText), m_others(others), m_listed(listed)
{
    const int screenH = ScreenPara::instance()->screenHeight();
    m_rowHeight = QSS_DEVICE_LIST_VIEW.scaledRowHeight();

    m_navBar = new NavigationBar(this);
    m_navBar->setTitle(title);
    m_navBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navBar, &NavigationBar::leftClicked, this, &SelectRemoteDevicePage::on_btnExit_clicked);
    if (!rightText.isEmpty()) {
        QPixmap search(QStringLiteral(":/Img_Common/Images/General/searchNormal.png"));
        search.setDevicePixelRatio(1136.0 / screenH);
        m_navBar->setRightIcon(search);
        m_navBar->setRightText(rightText);
        connect(m_navBar, &NavigationBar::rightClicked, this, &SelectRemoteDevicePage::on_btnConfirm_clicked);
    }
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view->viewport(), QScroller::LeftMouseButtonGesture);
    m_model = new RemoteDeviceModel(this);
    m_delegate = new RemoteDeviceDelegate(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    QFont f = m_view->font();
    f.setPixelSize(qMax(1, 12 * screenH / 568));
    m_view->setFont(f);
    // Rows as tall as the account's device list draws them.
    m_view->setStyleSheet(QSS_DEVICE_LIST_VIEW.sheet());
    connectQueued(m_delegate, SIGNAL(signal_listItemClick(const QModelIndex&)), this,
                  SLOT(on_listItem_clicked(const QModelIndex&)));

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->hide();
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setRange(0, 200);
    m_view->setVerticalScrollBar(m_bar);
    connect(m_slider, &QSlider::valueChanged, this, &SelectRemoteDevicePage::setScrollValue);
    connect(m_bar, &QScrollBar::valueChanged, this, &SelectRemoteDevicePage::setListViewValue);

    m_empty = new QLabel(tr("No Device"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFixedHeight(int(pageHeight() * 0.05));
    QFont lf = m_empty->font();
    lf.setPixelSize(qMax(1, 15 * screenH / 568));
    m_empty->setFont(lf);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_view);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(m_empty);
    setContentLayout(layout);

    bool found = false;
    for (int i = 0; i < devices.size(); ++i) {
        const Device& d = devices.at(i);
        const QString number = QString::number(d.number);
        if (number == m_selected) {
            m_currentRow = i;
            found = true;
        }
        const bool isListed = m_listed.contains(number);
        if (!isListed && !found) {
            m_currentRow = i;
            found = true;
        }
        auto* info = new RemoteDeviceInfo(nullptr);
        info->deviceName = d.name;
        info->deviceId = d.number;
        info->online = d.online;
        info->macAddr = d.mac;
        info->deviceType = d.type;
        info->groupName = d.group;
        info->selected = number == m_selected;
        info->listed = isListed;
        m_devices << info;
    }

    m_empty->setVisible(m_devices.isEmpty());
    m_model->setList(m_devices);
    const int n = m_devices.size();
    m_slider->setRange(0, n);
    m_slider->setValue(n);
    m_slider->setSingleStep(6);
    m_bar->setMinimum(0);
    m_bar->setMaximum(qMax(0, n * m_rowHeight - m_view->height()));
    m_bar->setVisible(n >= 31);
    QTimer::singleShot(100, this, &SelectRemoteDevicePage::setCurPos);
}

SelectRemoteDevicePage::~SelectRemoteDevicePage()
{
    m_model->setList(QList<RemoteDeviceInfo*>());
    qDeleteAll(m_devices);
}

void SelectRemoteDevicePage::refresh()
{
    m_model->setList(m_devices);
    m_view->viewport()->update();
}

void SelectRemoteDevicePage::on_listItem_clicked(const QModelIndex& index)
{
    if (!index.isValid() || !m_view->model() || index.row() >= m_devices.size())
        return;
    auto* tapped = index.data(Qt::UserRole).value<RemoteDeviceInfo*>();
    if (!tapped)
        return;
    m_selected = QStringLiteral("0");
    if (m_devices.isEmpty()) {
        refresh();
        return;
    }
    if (!sharedDeviceAllowed) {
        for (auto it = m_others.cbegin(); it != m_others.cend(); ++it) {
            if (it.value() != tapped->deviceId)
                continue;
            m_hint->setText(tr("The device has been assigned to connection %1. Please select another device.")
                                .arg(it.key()));
            for (RemoteDeviceInfo* d : m_devices)
                d->selected = false;
            m_changed = true;
            refresh();
            m_hint->setButtonMode(0x10);
            m_hint->show();
            m_hint->raise();
            return;
        }
    }
    m_changed = true;
    if (tapped->selected) {
        tapped->selected = false;
    } else {
        for (RemoteDeviceInfo* d : m_devices)
            d->selected = false;
        tapped->selected = true;
        m_selected = QString::number(tapped->deviceId);
    }
    refresh();
}

void SelectRemoteDevicePage::on_btnExit_clicked()
{
    hide();
    if (m_changed)
        emit selRemDvcFinished();
    deleteLater();
}

void SelectRemoteDevicePage::on_btnConfirm_clicked() {}

void SelectRemoteDevicePage::on_textUpdate(const QString& text)
{
    m_selected = text;
}

void SelectRemoteDevicePage::setScrollValue(int value)
{
    const QSignalBlocker block(m_slider);
    if (m_slider->maximum() <= 0)
        return;
    m_bar->setValue(int(double(m_slider->maximum() - value) / m_slider->maximum() * m_bar->maximum()));
}

void SelectRemoteDevicePage::setListViewValue(int value)
{
    const QSignalBlocker block(m_slider);
    if (m_bar->maximum() <= 0)
        return;
    m_slider->setValue(int(double(m_bar->maximum() - value) / m_bar->maximum() * m_slider->maximum()));
}

void SelectRemoteDevicePage::setCurPos()
{
    if (m_devices.isEmpty())
        return;
    int p = m_slider->maximum() * m_currentRow / m_devices.size();
    if (p > 6)
        p += 6;
    m_slider->setValue(m_slider->maximum() - p);
}
