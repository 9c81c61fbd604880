#pragma once

#include "BasePage.h"

class NavigationBar;
class QLabel;

// The client's logo, name and version, release notes and the Qt notice.
class SoftwareAboutPage : public BasePage
{
    Q_OBJECT
public:
    explicit SoftwareAboutPage(QWidget* parent);

    void retranslateUi();

    // Release notes in the client language (1 Chinese, anything else English).
    static QString releaseNotes(int language);
    // Names the Qt libraries the program runs with.
    static QString qtNotice();

    NavigationBar* navigationBar() const { return m_navigationBar; }
    QLabel* logoLabel() const { return m_logo; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* introLabel() const { return m_intro; }
    QLabel* notesLabel() const { return m_notes; }
    QLabel* noticeLabel() const { return m_notice; }

public slots:
    void on_btnPrePage_clicked();

private:
    void initUi();
    void setNotes(const QString& notes);

    NavigationBar* m_navigationBar = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_intro = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_notice = nullptr;
};
