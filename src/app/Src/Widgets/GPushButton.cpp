/*
 * Only hands the parent on; both ids start at 0.
 */
#include "GPushButton.h"

GPushButton::GPushButton(QWidget* parent)
    : QPushButton(parent)
{
}
