#include "DGroupClaimDevicePwdPage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "NotifyInfoIncludeHeader.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtEndian>

namespace {
const int kNameLimit = 1024;
}

DGroupClaimDevicePwdPage::DGroupClaimDevicePwdPage(QWidget* parent, quint64 groupId, quint64 deviceId,
                                                   quint8 deviceKind)
    : BasePage(parent, 2, true), m_groupId(groupId), m_deviceId(deviceId), m_deviceKind(deviceKind)
{
    const int H = ScreenPara::instance()->screenHeight();
    const int W = ScreenPara::instance()->screenWidth();
    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, &HintMsgPage::submitClicked, this, &DGroupClaimDevicePwdPage::on_hintMsgPage);

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Device Claim"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupClaimDevicePwdPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    const int font = [](int n) { return n * 640 / 568; }(14);
    m_password = new PasswordEdit(this);
    m_password->setMaxLength(8);
    m_password->setFixedHeight(int(H * 0.077));
    m_password->setPlaceholderText(tr("Input the device password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setTextMargins(int(W * 0.02), 0, int(W * 0.02), 0);
    m_password->setStyleSheet(QStringLiteral("border: none; font: %1px \"Microsoft YaHei\";").arg(font));

    m_submit = new QPushButton(tr("Submit"), this);
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->setFixedHeight(int(H * 0.074));
    m_submit->setStyleSheet(QStringLiteral("QPushButton{color: white; background: #0090ff; border-radius: 3px;"
                                           " font: %1px \"Microsoft YaHei\";}")
                                .arg(16 * 640 / 568));
    connectQueued(m_submit, SIGNAL(clicked()), this, SLOT(on_btnSubmit_clicked()));

    auto* content = new QVBoxLayout;
    content->setAlignment(Qt::AlignTop);
    content->setSpacing(0);
    content->setContentsMargins(int(W * 0.054), int(H * 0.026), int(W * 0.054), 0);
    content->addWidget(m_password);
    content->addSpacing(int(H * 0.03));
    content->addWidget(m_submit);
    content->addStretch();
    setContentLayout(content);
}

DGroupClaimDevicePwdPage::~DGroupClaimDevicePwdPage()
{
    delete m_loading.data();
}

void DGroupClaimDevicePwdPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_password->setFocus(Qt::OtherFocusReason);
}

QString DGroupClaimDevicePwdPage::passwordToSend(const QString& typed, quint8 deviceKind)
{
    QString password = deviceKind == 1 ? typed.toUpper() : typed;
    while (password.size() < 8)
        password.append(QLatin1Char(' '));
    return password;
}

void DGroupClaimDevicePwdPage::dropLoading()
{
    if (m_loading) {
        m_loading->stop();
        delete m_loading.data();
    }
}

void DGroupClaimDevicePwdPage::on_btnSubmit_clicked()
{
    const QString password = passwordToSend(m_password->text(), m_deviceKind);
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->setText(tr("Waiting..."));
        m_loading->raise();
        m_loading->show();
    }
    QPointer<DGroupClaimDevicePwdPage> self(this);
    m_requesting = true;
    m_verdictWhileRequesting = false;
    const quint8 r = claimDevice(m_deviceId, password);
    if (!self)
        return;
    m_requesting = false;
    dropLoading();
    // The verdict can be read in the same wait as the acceptance; it is
    // shown already, and nothing more is to come.
    if (r == 1 && m_verdictWhileRequesting)
        return;
    if (r == 1) {
        m_loading = new LoadingPage(this, QString());
        connect(m_loading.data(), &LoadingPage::timeOut, this, &DGroupClaimDevicePwdPage::on_timeout);
        m_loading->setText(tr("Verifying..."));
        m_loading->start(kVerifyTimeoutMs);
        m_loading->raise();
        m_loading->show();
        return;
    }
    m_hint->showMsg(resultCodeText(r), false, 0x10);
}

void DGroupClaimDevicePwdPage::onClaimResult(NotifyInfoIncludeHeader* notification)
{
    if (!notification)
        return;
    const int length = notification->getDataLength();
    const char* data = notification->getData();
    // A verdict for another device is not this page's.
    if (length >= 8 && qFromLittleEndian<quint64>(data) != m_deviceId)
        return;
    if (m_requesting)
        m_verdictWhileRequesting = true;
    dropLoading();
    if (length < 10)
        return;
    const quint64 deviceId = qFromLittleEndian<quint64>(data);
    const quint8 result = quint8(data[8]);
    // The name ends at its NUL or, without one, at the end of the payload.
    const int available = qMin(length - 9, kNameLimit);
    const QByteArray raw(data + 9, available);
    const int nul = raw.indexOf('\0');
    const QString name = QString::fromUtf8(nul >= 0 ? raw.left(nul) : raw);
    if (result == 1) {
        m_hint->showMsg(tr("Claiming device successfully."), true, 0x10);
        emit claimDeviceSuccess(deviceId, name);
        return;
    }
    m_hint->showMsg(resultCodeText(result), false, 0x10);
}

void DGroupClaimDevicePwdPage::on_timeout()
{
    dropLoading();
    m_hint->showMsg(tr("Verifying the device password is timeout."), false, 0x10);
}

void DGroupClaimDevicePwdPage::on_hintMsgPage(bool value)
{
    m_hint->hide();
    if (value) {
        hide();
        deleteLater();
    }
}

void DGroupClaimDevicePwdPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}
