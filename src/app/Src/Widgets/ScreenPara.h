#pragma once

#include <QObject>

// The fixed portrait page size every client page is laid out for.
class ScreenPara : public QObject
{
    Q_OBJECT
public:
    explicit ScreenPara(QObject* parent = nullptr);

    static ScreenPara* instance();

    int screenHeight() const { return 640; }
    int screenWidth() const { return 400; }
    int scaleFactor() const;

    // Stored height; only the scale factor reads it.
    void setStoredHeight(int h) { m_height = h; }

private:
    int m_height;
    int m_width;
};
