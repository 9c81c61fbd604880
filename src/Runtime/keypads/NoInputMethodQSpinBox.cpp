#include "NoInputMethodQSpinBox.h"

QVariant NoInputMethodQSpinBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QAbstractSpinBox::inputMethodQuery(query);
}
