#pragma once

#include "BasePage.h"

#include <QList>
#include <QPointer>

#include "HintMsgPage.h"
#include "LoadingPage.h"
class MyDeviceInfo;
class MyDeviceRemoveListWidget;
class NavigationBar;
class QPushButton;

// Picks devices of the account and removes them from it in one request.
class MyDeviceRemovePage : public BasePage
{
    Q_OBJECT
public:
    MyDeviceRemovePage(QWidget* parent, quint64 firstId, quint64 secondId);
    ~MyDeviceRemovePage() override;

    void retranslateUi();
    MyDeviceRemoveListWidget* listWidget() const { return m_list; }
    NavigationBar* navigation() const { return m_navigationBar; }
    HintMsgPage* hintPanel() const { return m_hint; }
    QPushButton* confirmButton() const { return m_confirm; }
    QString selectText() const { return m_selectText; }

signals:
    void stopAlarmWithNoDev(QList<quint64> ids);
    void signal_RefreshMyDevice();

public slots:
    void on_btnPrePage_clicked();
    void on_btnDelDevice_clicked();
    void on_deviceListBtn_clicked(MyDeviceInfo* record);
    void slot_selectAllBtn_clicked();
    void on_hintMsgPage(bool done);

private:
    void setSelectText(const QString& text);

    quint64 m_firstId = 0;
    quint64 m_secondId = 0;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    QPointer<LoadingPage> m_loading;
    MyDeviceRemoveListWidget* m_list = nullptr;
    QPushButton* m_confirm = nullptr;
    QString m_selectText;
    QList<MyDeviceInfo*> m_work;
};
