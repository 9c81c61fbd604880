#include "RowKit.h"

#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QLabel>
#include <QLineEdit>

namespace RowKit {

int rowHeight()
{
    return int(0.065 * ScreenPara::instance()->screenHeight());
}

int captionWidth()
{
    return int(0.4 * ScreenPara::instance()->screenWidth());
}

int sideMargin()
{
    return int(0.05 * ScreenPara::instance()->screenWidth());
}

void styleCaption(QLabel* caption)
{
    caption->setFixedHeight(rowHeight());
    caption->setFixedWidth(captionWidth());
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setStyleSheet(QSS_BLACK_TEXT.sheet());
}

void styleInput(QWidget* input)
{
    input->setStyleSheet(QSS_ROUNDED_EDIT.sheet());
}

void styleValueField(QLineEdit* field)
{
    styleValueField(field, QSS_ROUNDED_EDIT.sheet());
}

void styleValueField(QLineEdit* field, const QString& sheet)
{
    field->setStyleSheet(QStringLiteral("QLineEdit{%1} QLineEdit:focus{border-style:solid; border-width:1px; "
                                        "border-color:#0090ff;}")
                             .arg(sheet));
}

void styleDisabled(QWidget* widget, bool rounded)
{
    const int px = 14 * ScreenPara::instance()->screenHeight() / 568;
    QString sheet = QStringLiteral("color:grey; border:none; font-family:\"Microsoft YaHei\"; font-size:%1px;").arg(px);
    if (rounded)
        sheet += QStringLiteral(" border-radius:3px;");
    widget->setStyleSheet(sheet);
}

} // namespace RowKit
