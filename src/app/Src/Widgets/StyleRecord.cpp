/*
 * Fills the size placeholders of stored style sheets with values scaled to the current screen.
 */
#include "StyleRecord.h"

#include "ScreenPara.h"

int StyleRecord::pixelSize() const
{
    return fontSize * ScreenPara::instance()->screenHeight() / 568;
}

QString StyleRecord::sheet() const
{
    // A size of 0 returns the sheet untouched, whatever placeholders it holds.
    if (fontSize == 0)
        return styleSheet;
    // One number fills every placeholder of the sheet.
    return styleSheet.arg(pixelSize());
}

int ListViewStyle::scaledRowHeight() const
{
    return rowHeight * ScreenPara::instance()->scaleFactor();
}

QString ListViewStyle::sheet() const
{
    // The row height takes the lowest-numbered placeholder, the screen width the next.
    return styleSheet.arg(scaledRowHeight()).arg(ScreenPara::instance()->screenWidth());
}
