/*
 * Fills itself with one flat button and opens a menu under it on each click. Entries go into the
 * menu through addAction(), and the caller connects to the returned action.
 */
#include "MenuBar.h"

#include "ScreenPara.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

MenuBar::MenuBar(QWidget* parent)
    : QWidget(parent)
{
    m_button = new QPushButton(this);
    m_button->setStyleSheet(QStringLiteral("border-width: 0px;"));
    m_button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_menu = new QMenu(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    connect(m_button, &QPushButton::clicked, this, &MenuBar::on_btnMenuBar_clicked);
}

QAction* MenuBar::addAction(const QString& text)
{
    // Each entry brings its own separator; QMenu by default does not draw one that leads the menu.
    m_menu->addSeparator();
    m_menu->setStyleSheet(QStringLiteral(
        "border-style:solid; border-width:1px; border-color:rgb(208, 208, 208);"));
    return m_menu->addAction(text);
}

void MenuBar::setIcon(QPixmap& pixmap)
{
    // Changes the caller's pixmap too. At a screen height of 568 the ratio is 2, so an 80 pixel
    // image draws as 40; at 1136 it is 1.
    pixmap.setDevicePixelRatio(1136.0 / ScreenPara::instance()->screenHeight());
    m_button->setIcon(QIcon(pixmap));
    // Taken from the button's height at this moment; a later resize does not rescale the icon.
    const int s = static_cast<int>(m_button->height() * 0.7);
    m_button->setIconSize(QSize(s, s));
}

void MenuBar::on_btnMenuBar_clicked()
{
    m_menu->setFixedWidth(width() * 2);
    // Blocks in a nested event loop until the menu closes.
    m_menu->exec(m_button->mapToGlobal(QPoint(0, height())));
}
