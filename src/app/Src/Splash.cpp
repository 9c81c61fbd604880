#include "Splash.h"

#include "ProgramEntry.h"
#include "ScreenPara.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

Splash::Splash(const QPixmap& pixmap) : QSplashScreen(pixmap)
{
}

QString Splash::noticeText()
{
    return QStringLiteral("Copyright (C) Dunmarsh. All rights reserved.");
}

void Splash::drawContents(QPainter* painter)
{
    const QString slogan = QCoreApplication::translate("QSplashScreen", "Orvo Cloud makes control easier!");
    const QStringList lines = slogan.split(QLatin1Char('/'));
    painter->save();
    QFont bold = font();
    bold.setWeight(75);
    bold.setItalic(true);
    painter->setFont(bold);
    painter->setPen(Qt::white);
    const QFontMetrics plain(font());
    const int w = width();
    const int h = height();
    int above = 0;
    for (const QString& line : lines) {
        const int lineWidth = plain.horizontalAdvance(line);
        const int lineHeight = plain.height();
        painter->drawText(w / 2 - lineWidth / 2, h / 4 + above - lineHeight / 2, line);
        above += lineHeight;
    }

    QFont upright = bold;
    upright.setItalic(false);
    const double factor = screenFactor();
    const int screenWidth = ScreenPara::instance()->screenWidth();
    int chosen = int(2 * factor);
    for (int n = 12; n >= 2; --n) {
        const int px = int(n * factor);
        if (px <= 0)
            continue;
        upright.setPixelSize(px);
        if (QFontMetrics(upright).horizontalAdvance(noticeText()) < screenWidth) {
            chosen = px;
            break;
        }
    }
    upright.setPixelSize(qMax(1, chosen));
    painter->setFont(upright);
    const QFontMetrics fm(upright);
    painter->drawText(w / 2 - fm.horizontalAdvance(noticeText()) / 2,
                      int(h * 0.935) - fm.height() / 2, noticeText());
    painter->restore();
}
