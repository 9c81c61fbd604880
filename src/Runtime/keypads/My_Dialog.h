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

private:
    void fitSceneRect();

    int m_dialogCode = QDialog::Rejected;
    QWidget *m_content;
};

Q_DECLARE_METATYPE(QDialog::DialogCode)
