#include "RecoveryPageKit.h"

#include "BasePage.h"
#include "NavigationBar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

NavigationBar* RecoveryPageKit::addNavigationBar(BasePage* page)
{
    auto* bar = new NavigationBar(page);
    bar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    page->setTitleBarLayout(layout);
    return bar;
}

void RecoveryPageKit::styleEdit(QLineEdit* edit, int height, int sideMargin)
{
    edit->setFixedHeight(height);
    edit->setTextMargins(sideMargin, 0, sideMargin, 0);
    edit->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #e4e4e4;border-radius:5px;background:white;}"));
}

void RecoveryPageKit::styleButton(QPushButton* button, int height)
{
    button->setFixedHeight(height);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QPushButton{color:white;background:#0090ff;border-radius:3px;}"));
}

QVBoxLayout* RecoveryPageKit::contentBox(int sideMargin, int topMargin)
{
    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop);
    box->setSpacing(0);
    box->setContentsMargins(sideMargin, topMargin, sideMargin, 0);
    return box;
}
