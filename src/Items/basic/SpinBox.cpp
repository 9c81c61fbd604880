/*
 * Emits editingFinished after the base class has stepped, so listeners read the new value.
 */
#include "SpinBox.h"

SpinBox::SpinBox(QWidget *parent) : QSpinBox(parent) {}

void SpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    emit editingFinished();
}
