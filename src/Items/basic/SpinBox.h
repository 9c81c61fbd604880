#pragma once

#include <QSpinBox>

// Spin box whose every step counts as a finished edit.
class SpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit SpinBox(QWidget *parent = nullptr);
    void stepBy(int steps) override;
};
