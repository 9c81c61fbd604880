#pragma once

#include "BasePage.h"
#include "DGroupAlterDescribePage.h"
#include "DGroupAlterRemarksPage.h"
#include "DGroupInfo.h"

#include <QPointer>

class DGroupAlterDescribePage;
class DGroupAlterRemarksPage;
class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;

// "Group Information": a group's name, id, remark and description, with
// the remark and description editors behind two rows.
class DGroupManagementPage : public BasePage
{
    Q_OBJECT
public:
    DGroupManagementPage(QWidget* parent, quint64 groupId);
    ~DGroupManagementPage() override;

    void fetchGroupInfo();
    // Longer texts show their first 12 characters and "...".
    static QString elided(const QString& text);

    quint64 groupId() const { return m_groupId; }
    const DGroupInfo& groupInfo() const { return m_group; }
    int viewerRole() const { return m_role; }
    GroupButton* headerRow() const { return m_header; }
    GroupButton* remarkRow() const { return m_remarkRow; }
    GroupButton* describeRow() const { return m_describeRow; }
    DGroupAlterRemarksPage* remarksPage() const { return m_remarksPage.data(); }
    DGroupAlterDescribePage* describePage() const { return m_describePage.data(); }

signals:
    void signal_update(DGroupInfo& info);

public slots:
    void on_hintMsgPage(bool isJump);
    void on_btnPrePage_clicked();
    void on_btnGroupRemarks_clicked();
    void on_btnGroupDescribe_clicked();
    void on_btnGroupSize_clicked();
    void on_deleteSubPages();
    void on_recvDataFromOtherPage(quint16 cmdCode, char* data, quint16 dataLen, QByteArray dataForSend);

private:
    void showGroupInfo(const DGroupInfo& group);
    void reloadGroupInfo();

    quint64 m_groupId = 0;
    DGroupInfo m_group;
    int m_role = 0;
    QString m_groupName;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_header = nullptr;
    GroupButton* m_remarkRow = nullptr;
    GroupButton* m_describeRow = nullptr;
    QPointer<DGroupAlterRemarksPage> m_remarksPage;
    QPointer<DGroupAlterDescribePage> m_describePage;
    QPointer<LoadingPage> m_loading;
};
