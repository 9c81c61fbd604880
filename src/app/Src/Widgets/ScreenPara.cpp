/*
 * Provides the shared page size object and derives a scale factor from its stored height.
 */
#include "ScreenPara.h"

ScreenPara::ScreenPara(QObject* parent)
    : QObject(parent), m_height(640), m_width(400)
{
}

ScreenPara* ScreenPara::instance()
{
    static ScreenPara* s = new ScreenPara(nullptr); // lives for the process
    return s;
}

int ScreenPara::scaleFactor() const
{
    if (m_height <= 640)
        return 1;
    // Cut to whole numbers twice: 1280 gives 2 * 1.2 = 2.4, returned as 2.
    return static_cast<int>((m_height / 640) * 1.2);
}
