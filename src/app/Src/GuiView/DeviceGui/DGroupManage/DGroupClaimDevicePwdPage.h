#pragma once

#include "BasePage.h"
#include "LoadingPage.h"

#include <QPointer>

class HintMsgPage;
class NavigationBar;
class NotifyInfoIncludeHeader;
class PasswordEdit;
class QPushButton;

// "Device Claim": the device password is sent with the claim request; an
// accepted request then waits for the device's verdict, which the service
// pushes and the claim page passes on.
class DGroupClaimDevicePwdPage : public BasePage
{
    Q_OBJECT
public:
    DGroupClaimDevicePwdPage(QWidget* parent, quint64 groupId, quint64 deviceId, quint8 deviceKind);
    ~DGroupClaimDevicePwdPage() override;

    void onClaimResult(NotifyInfoIncludeHeader* notification);
    // The password as sent: upper case for kind 1, padded to 8 with spaces.
    static QString passwordToSend(const QString& typed, quint8 deviceKind);

    static constexpr int kVerifyTimeoutMs = 10000;

    quint64 deviceId() const { return m_deviceId; }
    quint8 deviceKind() const { return m_deviceKind; }
    PasswordEdit* passwordEdit() const { return m_password; }
    QPushButton* submitButton() const { return m_submit; }
    HintMsgPage* hintPage() const { return m_hint; }
    LoadingPage* loadingPage() const { return m_loading.data(); }

signals:
    void claimDeviceSuccess(const quint64 deviceId, const QString& deviceName);

public slots:
    void on_btnSubmit_clicked();
    void on_timeout();
    void on_hintMsgPage(bool value);
    void on_btnPrePage_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void dropLoading();

    quint64 m_groupId = 0;
    quint64 m_deviceId = 0;
    quint8 m_deviceKind = 1;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    PasswordEdit* m_password = nullptr;
    QPushButton* m_submit = nullptr;
    QPointer<LoadingPage> m_loading;
    bool m_requesting = false;
    bool m_verdictWhileRequesting = false;
};
