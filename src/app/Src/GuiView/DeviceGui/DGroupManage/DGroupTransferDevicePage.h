#pragma once

#include "BasePage.h"
#include "LoadingPage.h"

#include <QPointer>

class DGroupDevInfo;
class DGroupTransferDeviceListWidget;
class HintMsgPage;
class NavigationBar;
class QPushButton;

// "Transfer Devices": up to 50 ticked online devices of the source group
// are offered to the target group in one request.
class DGroupTransferDevicePage : public BasePage
{
    Q_OBJECT
public:
    static constexpr int kMaxTransfer = 50;

    DGroupTransferDevicePage(QWidget* parent, quint64 sourceGroupId, quint64 targetGroupId);
    ~DGroupTransferDevicePage() override;

    void setTargetGroup(quint64 targetGroupId);
    void setRightButtonText(const QString& text);

    quint64 targetGroupId() const { return m_targetGroupId; }
    DGroupTransferDeviceListWidget* listWidget() const { return m_list; }
    HintMsgPage* hintPage() const { return m_hint; }
    QString rightButtonText() const { return m_rightText; }

signals:
    void transferDevicesSuccess();

public slots:
    void on_btnPrePage_clicked();
    void on_transferDevice_clicked();
    void slot_selectAllBtn_clicked();
    void on_devListButton_clicked(DGroupDevInfo* info);
    void slot_transferDevicesSuccess(bool ok);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void showHint(const QString& text);

    quint64 m_sourceGroupId = 0;
    quint64 m_targetGroupId = 0;
    HintMsgPage* m_hint = nullptr;
    QPointer<LoadingPage> m_loading;
    DGroupTransferDeviceListWidget* m_list = nullptr;
    int m_startTimerId = 0;
    QString m_rightText;
    NavigationBar* m_navigationBar = nullptr;
    QPushButton* m_confirm = nullptr;
};
