#pragma once

#include "BasePage.h"

class NavigationBar;
class QAction;
class QTextBrowser;
class QToolBar;

// The local help files of the program folder in a browser with a backward
// and a forward button.
class SoftwareHelpPage : public BasePage
{
    Q_OBJECT
public:
    explicit SoftwareHelpPage(QWidget* parent);

    void retranslateUi();

    // "help_Zn/homepage.html" of the help folder.
    static QString homePage();
    // The folder of the help files: "Help" in the program folder unless set.
    static void setHelpDir(const QString& dir);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    QAction* backwardAction() const { return m_backward; }
    QAction* forwardAction() const { return m_forward; }
    QTextBrowser* browser() const { return m_browser; }

public slots:
    void on_btnPrePage_clicked();
    void on_bttnBackward_clicked();
    void on_bttnForward_clicked();

private:
    void initUi();

    NavigationBar* m_navigationBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_backward = nullptr;
    QAction* m_forward = nullptr;
    QTextBrowser* m_browser = nullptr;
};
