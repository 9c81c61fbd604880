/*
 * Builds a page header from a left button, a right button, a title label and an extra label for
 * the left text. Only the two buttons are in the layout; both labels are placed by hand at the top
 * left corner, the title under the buttons and the left text over them. Sizes and fonts are fixed
 * in the constructor from the screen size, and button clicks are passed on as leftClicked() and
 * rightClicked().
 */
#include "NavigationBar.h"

#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QString titleSheet(int h)
{
    return QStringLiteral("background-color: transparent; color:white; border: none; "
                          "font: %1px \"Microsoft YaHei\";").arg(14 * h / 568);
}
}

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    ScreenPara* sp = ScreenPara::instance();
    m_pageHeight = static_cast<quint16>(sp->screenHeight());
    m_pageWidth = static_cast<quint16>(sp->screenWidth());
    const int h = m_pageHeight, w = m_pageWidth;
    // Integer scaling from a 568 high design: a height of 1136 gives a bar of 88 and a font of 28
    // pixels.
    const int barHeight = h * 44 / 568;
    const int px15 = 14 * h / 568;

    setFixedWidth(w);

    // Created before the buttons so that it stacks below them and does not take their clicks.
    // Spanning the full width keeps the title centred in the bar whatever widths the buttons have.
    m_titleLabel = new QLabel(this);
    // Markup in a title is shown literally instead of being rendered.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFixedSize(w, barHeight);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(titleSheet(h));

    m_leftBtn = new QPushButton(this);
    m_leftBtn->setMinimumWidth(static_cast<int>(w * 0.2));
    m_leftBtn->setFixedHeight(barHeight);
    m_leftBtn->setStyleSheet(QStringLiteral(
        "background-color: transparent; text-align: left center; margin-left: 6px; border:none; "
        "color:white; font: %1px \"Microsoft YaHei\";").arg(px15));
    // A click on the button leaves the keyboard focus where it was, for example in an input field.
    m_leftBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_leftBtn, &QPushButton::clicked, this, &NavigationBar::on_leftBtn_clicked);

    m_rightBtn = new QPushButton(this);
    m_rightBtn->setMinimumWidth(static_cast<int>(w * 0.2));
    m_rightBtn->setFixedHeight(barHeight);
    m_rightBtn->setStyleSheet(QStringLiteral(
        "background-color: transparent; text-align: center; margin-right: 6px; border:none; "
        "color:white; font: %1px \"Microsoft YaHei\";").arg(px15));
    m_rightBtn->setFocusPolicy(Qt::NoFocus);
    connect(m_rightBtn, &QPushButton::clicked, this, &NavigationBar::on_rightBtn_clicked);

    m_leftLabel = new QLabel(this);
    m_leftLabel->setTextFormat(Qt::PlainText);
    m_leftLabel->setFixedSize(static_cast<int>(w * 0.4), barHeight);
    m_leftLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_leftLabel->setStyleSheet(titleSheet(h));
    m_leftLabel->setContentsMargins(w * 12 / 640, 0, 0, 0);
    // The label covers the left button, so mouse events must fall through it for the button to be
    // clicked.
    m_leftLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leftLabel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_leftBtn);
    // The stretch pushes the two buttons to opposite edges.
    layout->addStretch(1);
    layout->addWidget(m_rightBtn);
    layout->addStretch(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}

void NavigationBar::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void NavigationBar::setLeftIcon(const QPixmap& pixmap)
{
    m_leftIcon = pixmap;
    m_leftBtn->setIcon(QIcon(pixmap));
    const int s = m_leftBtn->height() / 2;
    m_leftBtn->setIconSize(QSize(s, s));
}

void NavigationBar::setLeftText(const QString& text)
{
    m_leftText = text;
    // The text moves to the label, so any text on the button is cleared to keep the two from
    // overlapping. Once shown, the label stays visible, even for an empty text.
    m_leftBtn->setText(QString());
    m_leftLabel->setText(text);
    m_leftLabel->show();
    m_leftLabel->raise();
}

void NavigationBar::setRightText(const QString& text)
{
    m_rightText = text;
    m_rightBtn->setText(text);
}

void NavigationBar::setRightIcon(const QPixmap& pixmap)
{
    m_rightIcon = pixmap;
    // Whole multiples only: a height of 1136 gives 2 and a ratio of 1.6 / 2 = 0.8, while anything
    // lower gives at most 1 and keeps the pixmap's own ratio. The change is made on the member
    // copy, not on the caller's pixmap.
    const int q = m_pageHeight / 568;
    if (q > 1)
        m_rightIcon.setDevicePixelRatio(1.6 / q);
    m_rightBtn->setIcon(QIcon(m_rightIcon));
    const int s = m_rightBtn->height() / 2;
    m_rightBtn->setIconSize(QSize(s, s));
}

void NavigationBar::widenLeftButton()
{
    const int w = m_pageWidth;
    // 0.4 of the width is also the width of the left text label, so the whole label then lies over
    // the button and can be clicked. At a width of 640 the buttons become 256 and 160 pixels.
    m_leftBtn->setFixedWidth(static_cast<int>(w * 0.4));
    m_titleLabel->setMinimumWidth(static_cast<int>(w * 0.35));
    m_rightBtn->setFixedWidth(static_cast<int>(w * 0.25));
}

void NavigationBar::on_leftBtn_clicked()
{
    emit leftClicked();
}

void NavigationBar::on_rightBtn_clicked()
{
    emit rightClicked();
}
