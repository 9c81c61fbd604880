#pragma once

#include "BasePage.h"
#include "DGroupInfo.h"

#include <QPointer>

class GroupButton;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QPushButton;

// A found group with its id and description and "Join" (or "Return" when
// the account already has it).
class DGroupJoinPage : public BasePage
{
    Q_OBJECT
public:
    explicit DGroupJoinPage(QWidget* parent);
    ~DGroupJoinPage() override;

    void setGroupInfo(const DGroupInfo* group);
    void showHint(const QString& text);

    const DGroupInfo& groupInfo() const { return m_group; }
    GroupButton* groupRow() const { return m_groupRow; }
    GroupButton* describeRow() const { return m_describeRow; }
    QPushButton* button() const { return m_button; }
    HintMsgPage* hintPage() const { return m_hint; }

signals:
    void comeBackPrePage();

public slots:
    void on_btnPrePage_clicked();
    void on_btnJoinDevGroup_clicked();
    void on_hintMsgPage(bool isJump);

private:
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_groupRow = nullptr;
    GroupButton* m_describeRow = nullptr;
    QPushButton* m_button = nullptr;
    DGroupInfo m_group;
    QPointer<LoadingPage> m_loading;
    bool m_submitValue = false;
};
