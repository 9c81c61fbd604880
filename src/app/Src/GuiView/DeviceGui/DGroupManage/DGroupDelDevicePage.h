/*
 * Holds the group id, a device list and a confirm button, with a hint page and a loading overlay
 * on top; its slots cover row clicks, select-all, the removal and the answer from the hint page.
 */
#pragma once

#include "BasePage.h"
#include "LoadingPage.h"

#include <QPointer>

class DGroupDeleteDeviceListWidget;
class DGroupDevInfo;
class HintMsgPage;
class NavigationBar;
class QPushButton;

// "Remove Device": checked offline devices of a group leave it in one
// request.
class DGroupDelDevicePage : public BasePage
{
    Q_OBJECT
public:
    DGroupDelDevicePage(QWidget* parent, quint64 groupId, quint64 unused);
    ~DGroupDelDevicePage() override;

    DGroupDeleteDeviceListWidget* listWidget() const { return m_list; }
    HintMsgPage* hintPage() const { return m_hint; }
    QString selectText() const { return m_selectText; }

public slots:
    void on_btnPrePage_clicked();
    void on_btnDelDevice_clicked();
    // record may be null: the list widget also emits its click signal with a null record when its
    // title is refreshed.
    void on_deviceListBtn_clicked(DGroupDevInfo* record);
    void slot_selectAllBtn_clicked();
    void on_hintMsgPage(bool value);

private:
    void setSelectText(const QString& text);

    quint64 m_groupId = 0;
    quint64 m_unused = 0;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    // Reads null as soon as the overlay is destroyed, whoever deletes it, which the raw pointers
    // around it do not.
    QPointer<LoadingPage> m_loading;
    DGroupDeleteDeviceListWidget* m_list = nullptr;
    QPushButton* m_confirm = nullptr;
    QString m_selectText;
};
