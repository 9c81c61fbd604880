#pragma once

#include "BasePage.h"
#include "LoadingPage.h"

#include <QPointer>

class DGroupTransferSearchResultPage;
class HintMsgPage;
class NavigationBar;
class SearchBar;

// "Transfer to Group": the group the devices are to go to, found by its
// exact name.
class DGroupTransferSearchPage : public BasePage
{
    Q_OBJECT
public:
    DGroupTransferSearchPage(QWidget* parent, quint64 sourceGroupId);
    ~DGroupTransferSearchPage() override;

    void setGroupName(const QString& name) { m_groupName = name; }

    QString groupName() const { return m_groupName; }
    bool isBusy() const { return m_busy; }
    HintMsgPage* hintPage() const { return m_hint; }
    SearchBar* searchBar() const { return m_searchBar; }
    DGroupTransferSearchResultPage* resultPage() const { return m_resultPage; }

public slots:
    void on_searchBar(QString& text);
    void on_btnPrePage_clicked();
    void processLocalMsg(quint16 cmdCode, const QByteArray& data);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text);

    HintMsgPage* m_hint = nullptr;
    DGroupTransferSearchResultPage* m_resultPage = nullptr;
    quint64 m_sourceGroupId = 0;
    QString m_groupName;
    SearchBar* m_searchBar = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    bool m_busy = false;
    QPointer<LoadingPage> m_loading;
};
