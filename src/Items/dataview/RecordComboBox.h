#pragma once

#include "ComboBox.h"

// Combo box that tells when its list opens, so the records can be read
// again just before the operator picks one.
class RecordComboBox : public ComboBox
{
    Q_OBJECT
public:
    explicit RecordComboBox(QWidget *parent = nullptr);

    void showPopup() override;

signals:
    void sgnl_showPopup();
};
