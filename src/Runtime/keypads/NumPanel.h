#pragma once

#include <QWidget>

class QToolButton;

// The row of digit keys of the character keypads' letter and symbol pages.
class NumPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NumPanel(QWidget *parent);

    QToolButton *digitButton(int index) const;

private:
    QToolButton *m_digits[10];
};
