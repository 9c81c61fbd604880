#pragma once

#include "BasePage.h"
#include "DGroupSearchResultPage.h"

#include <QPointer>

class DGroupSearchResultPage;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class SearchBar;

// "Search Group": an exact search for a group by its name or id.
class DGroupSearchPage : public BasePage
{
    Q_OBJECT
public:
    explicit DGroupSearchPage(QWidget* parent);
    ~DGroupSearchPage() override;

    void showHint(const QString& text);

    SearchBar* searchBar() const { return m_searchBar; }
    HintMsgPage* hintPage() const { return m_hint; }
    DGroupSearchResultPage* resultPage() const { return m_resultPage.data(); }

public slots:
    void on_btnPrePage_clicked();
    void on_searchBar(QString& text);
    void on_hintMsgpage(bool isJump);
    void on_deleteSubPages();

protected:
    void showEvent(QShowEvent* event) override;

private:
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    SearchBar* m_searchBar = nullptr;
    QPointer<DGroupSearchResultPage> m_resultPage;
    QPointer<LoadingPage> m_loading;
};
