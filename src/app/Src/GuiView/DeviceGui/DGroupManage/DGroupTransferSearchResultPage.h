#pragma once

#include "BasePage.h"

#include <QHash>

class DGroupInfo;
class DGroupTransferDevicePage;
class GroupButton;
class ListWidget;
class NavigationBar;
class QPushButton;

// "Group Information" of the group found as the transfer target, with the
// way on to choosing the devices.
class DGroupTransferSearchResultPage : public BasePage
{
    Q_OBJECT
public:
    DGroupTransferSearchResultPage(QWidget* parent, quint64 sourceGroupId);

    // Renders the found groups; the last one is the target.
    void showGroups(const QHash<quint64, DGroupInfo*>& groups);

    quint64 targetGroupId() const { return m_targetGroupId; }
    DGroupTransferDevicePage* devicePage() const { return m_devicePage; }
    GroupButton* groupRow() const { return m_groupRow; }
    GroupButton* describeRow() const { return m_describeRow; }

public slots:
    void on_btnDeviceTransfer_clicked();
    void on_btnPrePage_clicked();

private:
    quint64 m_sourceGroupId = 0;
    quint64 m_targetGroupId = 0;
    DGroupTransferDevicePage* m_devicePage = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_groupRow = nullptr;
    GroupButton* m_describeRow = nullptr;
    ListWidget* m_list = nullptr;
    QPushButton* m_transferButton = nullptr;
};
