#pragma once

#include "BasePage.h"

#include <QList>

class MyDeviceInfo;
class NavigationBar;
class editFrameButton;

// The stored facts of one of the account's devices, read-only.
class MyDeviceInfoPage : public BasePage
{
    Q_OBJECT
public:
    MyDeviceInfoPage(MyDeviceInfo* device, QWidget* parent);
    ~MyDeviceInfoPage() override;

    void retranslateUi();
    NavigationBar* navigation() const { return m_navigationBar; }
    // Name, id, MAC and group, top to bottom.
    const QList<editFrameButton*>& rows() const { return m_rows; }

public slots:
    void on_btnPrePage_clicked();

private:
    MyDeviceInfo* m_device = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QList<editFrameButton*> m_rows;
};
