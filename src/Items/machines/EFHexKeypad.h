#pragma once

#include <QDialog>
#include <QPointer>

class QToolButton;

// The keypad with which one hexadecimal digit is typed into a pattern grid
// cell. It reports by writing the attached item's "cellText" and
// "keyPadResult" properties.
class EFHexKeypad : public QDialog
{
    Q_OBJECT
public:
    explicit EFHexKeypad(QWidget *parent = nullptr);

    void attach(QObject *item);
    QObject *attachedItem() const { return target; }
    QToolButton *button(const QString &text) const;

    // The one keypad all grid items share; null until a grid makes one.
    static EFHexKeypad *shared();
    static void setShared(EFHexKeypad *keypad);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void slot_toolButton_clicked();

private:
    QPointer<QObject> target;
    QList<QToolButton *> buttons;
};
