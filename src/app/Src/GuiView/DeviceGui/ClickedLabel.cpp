#include "ClickedLabel.h"

ClickedLabel::ClickedLabel(QWidget* parent) : QLabel(parent) {}
ClickedLabel::~ClickedLabel() = default;

void ClickedLabel::mouseReleaseEvent(QMouseEvent*)
{
    emit clicked();
}
