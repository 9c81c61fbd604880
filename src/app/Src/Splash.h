#pragma once

#include <QSplashScreen>

// Start-up picture with the slogan and the rights notice.
class Splash : public QSplashScreen
{
    Q_OBJECT
public:
    explicit Splash(const QPixmap& pixmap = QPixmap());

    static QString noticeText();

protected:
    void drawContents(QPainter* painter) override;
};
