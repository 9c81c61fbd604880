#pragma once

#include "BasePage.h"

class NavigationBar;
class QLabel;

// Tab page of a part of the client that is not available in this build:
// a title and a short explanation instead of the page's content. The page
// scrolls like the list it stands in for, so the tab bar's scroll-to-top
// works the same.
class EmptyTabPage : public BasePage
{
    Q_OBJECT
public:
    EmptyTabPage(QWidget* parent, const char* title, const char* text);

    void retranslateUi();
    QString titleText() const;
    QLabel* textLabel() const { return m_label; }

public slots:
    void on_loginModeChange();

private:
    const char* m_title;
    const char* m_text;
    NavigationBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
};
