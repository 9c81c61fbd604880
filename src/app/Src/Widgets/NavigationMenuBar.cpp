/*
 * Lays out a left button, a title and a drop-down menu button side by side in a bar of fixed
 * width. All three sit in the layout, so the title is centred in its own middle part. Left clicks
 * are passed on as leftClicked(), while the menu part handles its clicks itself and the page works
 * with it through the public menuBar member.
 */
#include "NavigationMenuBar.h"

#include "ImageConstants.h"
#include "MenuBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

NavigationMenuBar::NavigationMenuBar(QWidget* parent)
    : BaseWidget(parent)
{
    const int w = refWidth();
    const int h = refHeight();
    // Scaled from a 568 high design in whole pixels: a height of 852 gives a bar of 66 and a font
    // of 21.
    const int barHeight = h * 44 / 568;
    setFixedWidth(w);

    m_leftBtn = new QPushButton(this);
    // The parts take a quarter, a half and a quarter of the width: 160, 320 and 160 pixels at 640.
    m_leftBtn->setFixedSize(static_cast<int>(w * 0.25), barHeight);
    m_leftBtn->setStyleSheet(QStringLiteral(
        "background-color: transparent; border:none; color:white; font: %1px \"Microsoft YaHei\";")
                                 .arg(14 * h / 568));
    // Keeps the keyboard focus where it was when the button is clicked.
    m_leftBtn->setFocusPolicy(Qt::NoFocus);
    m_leftBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    connect(m_leftBtn, &QPushButton::clicked, this, &NavigationMenuBar::on_leftBtn_clicked);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setMinimumWidth(static_cast<int>(w * 0.5));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "background-color: transparent; color:white; border: none; font: %1px \"Microsoft YaHei\";")
                                    .arg(14 * h / 568));
    m_titleLabel->setFixedHeight(barHeight);
    m_titleLabel->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    menuBar = new MenuBar(this);
    menuBar->setFixedSize(static_cast<int>(w * 0.25), barHeight);
    // Without a selector the sheet also reaches the children, so the button and the menu inherit
    // the blue and white unless their own sheets say otherwise.
    menuBar->setStyleSheet(QStringLiteral("background:rgb(0,144,255); border:none; color:white;"));
    // A named variable is needed because setIcon() takes a non-const reference and changes the
    // pixmap's pixel ratio.
    QPixmap icon(IMG_MENU_SELECT);
    menuBar->setIcon(icon);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_leftBtn);
    layout->addWidget(m_titleLabel);
    layout->addWidget(menuBar);
}

void NavigationMenuBar::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void NavigationMenuBar::setLeftText(const QString& text)
{
    m_leftText = text;
    // The text goes on the button itself here, not on a separate label as in NavigationBar.
    m_leftBtn->setText(text);
}

void NavigationMenuBar::on_leftBtn_clicked()
{
    emit leftClicked();
}
