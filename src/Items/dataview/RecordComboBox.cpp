/*
 * Runs the base popup code first, then signals its listeners.
 */
#include "RecordComboBox.h"

RecordComboBox::RecordComboBox(QWidget *parent) : ComboBox(parent) {}

void RecordComboBox::showPopup()
{
    ComboBox::showPopup();
    emit sgnl_showPopup();
}
