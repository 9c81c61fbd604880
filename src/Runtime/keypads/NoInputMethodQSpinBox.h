#pragma once

#include <QSpinBox>

// A spin box that keeps the platform's input method (and any system
// on-screen keyboard) off.
class NoInputMethodQSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
};
