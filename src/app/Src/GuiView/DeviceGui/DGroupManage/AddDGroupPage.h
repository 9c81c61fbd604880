#pragma once

#include "BasePage.h"
#include "DGroupCreatePage.h"
#include "DGroupSearchPage.h"

#include <QPointer>

class DGroupCreatePage;
class DGroupSearchPage;
class GroupButton;
class NavigationBar;

// "Add Group": find a group to join, or create one.
class AddDGroupPage : public BasePage
{
    Q_OBJECT
public:
    explicit AddDGroupPage(QWidget* parent);
    ~AddDGroupPage() override;

    GroupButton* searchRow() const { return m_searchRow; }
    GroupButton* createRow() const { return m_createRow; }
    DGroupSearchPage* searchPage() const { return m_searchPage.data(); }
    DGroupCreatePage* createPage() const { return m_createPage.data(); }

signals:
    void signal_createGroupSuccessed(quint64 groupID);

public slots:
    void on_btnPrePage_clicked();
    void on_searchGroup_clicked();
    void on_createGroup_clicked();
    void on_deleteSubPages();
    void processLocalMsg(quint16 cmdCode, const QByteArray& data);

private:
    NavigationBar* m_navigationBar = nullptr;
    GroupButton* m_searchRow = nullptr;
    GroupButton* m_createRow = nullptr;
    QPointer<DGroupSearchPage> m_searchPage;
    QPointer<DGroupCreatePage> m_createPage;
};
