/*
 * Builds and styles the common parts of a page through static helpers that keep no state. Sizes
 * come from the caller as ready pixel values, and the shared look comes from the style constants,
 * so pages differ in measure but not in style. Layouts are made here and filled or installed
 * afterwards.
 */
#include "RecoveryPageKit.h"

#include "BasePage.h"
#include "NavigationBar.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QLabel>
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
    edit->setStyleSheet(QSS_ROUNDED_EDIT.sheet());
}

void RecoveryPageKit::styleCodeEdit(QLineEdit* edit, int height, int sideMargin)
{
    edit->setFixedHeight(height);
    edit->setTextMargins(sideMargin, 0, sideMargin, 0);
    edit->setStyleSheet(QSS_CODE_EDIT.sheet());
}

void RecoveryPageKit::styleLabel(QLabel* label, int height, int sideMargin)
{
    label->setFixedHeight(height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(sideMargin, 0, sideMargin, 0);
    label->setStyleSheet(QSS_BLACK_TEXT.sheet());
}

void RecoveryPageKit::styleButton(QPushButton* button, int height, bool takesFocus)
{
    button->setFixedHeight(height);
    // Focus is only taken away here: with takesFocus true the button keeps whatever policy it
    // already had.
    if (!takesFocus)
        button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QSS_BLUE_BUTTON.sheet());
}

// The box is made without a parent, so the caller has to install it on a page or in another
// layout. Its bottom margin stays 0 and its content gathers at the top.
QVBoxLayout* RecoveryPageKit::contentBox(int sideMargin, int topMargin)
{
    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop);
    box->setSpacing(0);
    box->setContentsMargins(sideMargin, topMargin, sideMargin, 0);
    return box;
}
