#include "ClickLabel.h"

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

void ClickLabel::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (pressed)
        emit clicked();
}
