/*
 * Shows a title bar and one centred grey text. Only the untranslated strings are kept, so a
 * further retranslateUi call is enough after a language change.
 */
#include "EmptyTabPage.h"

#include "NavigationBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Both pointers are stored, not copied: the strings must outlive the page, as literals do.
EmptyTabPage::EmptyTabPage(QWidget* parent, const char* title, const char* text)
    : BasePage(parent, 1, true), m_title(title), m_text(text)
{
    m_bar = new NavigationBar(this);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_bar);
    setTitleBarLayout(titleLayout);

    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color:#9e9e9e;"));
    auto* content = new QVBoxLayout;
    content->addWidget(m_label, 1, Qt::AlignCenter);
    setContentLayout(content);
    retranslateUi();
}

QString EmptyTabPage::titleText() const
{
    return QCoreApplication::translate("MainWindow", m_title);
}

void EmptyTabPage::retranslateUi()
{
    m_bar->setTitle(titleText());
    m_label->setText(QCoreApplication::translate("EmptyTabPage", m_text));
}

// Nothing here depends on the login mode; MainWindow connects this slot by name.
void EmptyTabPage::on_loginModeChange()
{
}
