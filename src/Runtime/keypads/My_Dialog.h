#pragma once

#include <QDialog>
#include <QGraphicsView>

// The base of every soft keypad: a frameless, always-on-top, application-
// modal view that shows the keypad's widgets in a scene of its own, so the
// runtime window can turn keypads with its screens. Showing never waits:
// the result arrives through sendDiaLogCodeForIos.
class My_Dialog : public QGraphicsView
{
    Q_OBJECT
public:
    explicit My_Dialog(QWidget *parent);

    // Shows the keypad and returns at once the code of the previous close.
    int showKeypad();
    void acceptInput();
    // Also on a hidden keypad: the code is sent all the same.
    void cancelInput();

    int dialogCode() const { return m_dialogCode; }
    // The widget every keypad builds its keys on.
    QWidget *contentWidget() const { return m_content; }

signals:
    void sendDiaLogCodeForIos(QDialog::DialogCode code);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // The widget that takes the keyboard when the keypad shows (the content
    // widget when none is set). A line edit without the focus drops its
    // selection as its window turns active, and with it the start text the
    // first key is to replace: a keypad's input line takes it.
    void setKeyboardWidget(QWidget *widget) { m_keyboard = widget; }

private:
    void fitSceneRect();

    int m_dialogCode = QDialog::Rejected;
    QWidget *m_content;
    QWidget *m_keyboard = nullptr;
};

Q_DECLARE_METATYPE(QDialog::DialogCode)
