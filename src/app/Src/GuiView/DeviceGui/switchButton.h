#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// A caption and a push button that shows one of two texts; the page holds
// the state and sets it after every change.
class switchButton : public QFrame
{
    Q_OBJECT
public:
    switchButton(const QString& caption, const QString& trueText, const QString& falseText, QWidget* parent);
    ~switchButton() override;

    void setState(bool state);
    void setEditable(bool editable);
    QLabel* caption() const;
    QPushButton* button() const;

signals:
    void clicked();

public slots:
    void on_button_click();

private:
    QString m_trueText;
    QString m_falseText;
};
