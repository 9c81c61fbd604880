#pragma once

#include "BasePage.h"

#include <QHash>
#include <QSharedPointer>

class DGroupInfo;
class DGroupJoinPage;
class NavigationBar;
class QVBoxLayout;

// Groups a search found; the join page of the first one covers the list.
class DGroupSearchResultPage : public BasePage
{
    Q_OBJECT
public:
    using FoundGroups = QHash<quint64, DGroupInfo*>;

    explicit DGroupSearchResultPage(QWidget* parent);

    // Takes a shared copy of the table; the records go with the last copy.
    void setResults(const QSharedPointer<FoundGroups>& table);

    DGroupJoinPage* joinPage() const { return m_joinPage; }
    int rowCount() const { return m_rows; }

public slots:
    void on_btnPrePage_clicked();
    void on_toolBtnGroup_clicked();
    void on_comeBackPrePage();

private:
    DGroupJoinPage* m_joinPage = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QSharedPointer<FoundGroups> m_table;
    int m_rows = 0;
};
