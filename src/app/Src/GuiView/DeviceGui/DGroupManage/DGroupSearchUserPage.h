#pragma once

#include "BasePage.h"
#include "DGroupInviteUserPage.h"

#include <QPointer>

class DGroupInviteUserPage;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class SearchBar;

// Looks an account up by its exact name and opens the invitation for it.
class DGroupSearchUserPage : public BasePage
{
    Q_OBJECT
public:
    DGroupSearchUserPage(QWidget* parent, quint64 groupId);
    ~DGroupSearchUserPage() override;

    SearchBar* searchBar() const { return m_searchBar; }
    HintMsgPage* hintPage() const { return m_hint; }
    DGroupInviteUserPage* invitePage() const { return m_invitePage.data(); }

public slots:
    void on_btnPrePage_clicked();
    void on_searchBar(QString& text);
    void on_deleteSubPages();
    void processLocalMsg(quint16 cmdCode, QByteArray ba);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text);

    quint64 m_groupId = 0;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    SearchBar* m_searchBar = nullptr;
    QString m_searchedText;
    QPointer<DGroupInviteUserPage> m_invitePage;
    QPointer<LoadingPage> m_loading;
};
