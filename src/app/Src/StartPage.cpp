#include "StartPage.h"

#include "ScreenPara.h"

#include <QPainter>
#include <QPixmap>

StartPage::StartPage(QWidget* parent) : QWidget(parent)
{
    setFixedSize(ScreenPara::instance()->screenWidth(), ScreenPara::instance()->screenHeight());
    setAutoFillBackground(true);
}

void StartPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPixmap background(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/startBackground.png"));
    const int h = ScreenPara::instance()->screenHeight();
    if (h > 0)
        background.setDevicePixelRatio(1136.0 / h);
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), background);
}
