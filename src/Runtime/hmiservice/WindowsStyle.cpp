#include "WindowsStyle.h"

#include <QStyleFactory>

QStyle *getWindowsStyle()
{
    static QStyle *style = QStyleFactory::create(QStringLiteral("windows"));
    return style;
}
