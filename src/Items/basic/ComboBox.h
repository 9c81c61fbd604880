#pragma once

#include <QComboBox>

// Combo box for panels: every second Return or Enter opens the popup (the
// one between closes it in the popup itself); F4 does nothing.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

signals:
    void showPop();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool returnToggle = false;
};
