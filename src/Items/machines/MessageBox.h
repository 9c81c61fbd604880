/*
 * Declares a message box with two static helpers that block until the user answers: one informs,
 * the other returns the pressed button.
 */
#pragma once

#include <QMessageBox>

// The import manager's message boxes: they close with their dialog.
class MessageBox : public QMessageBox
{
    Q_OBJECT

public:
    explicit MessageBox(QWidget *parent);

    static void showCritical(QWidget *parent, const QString &title, const QString &text);
    // With NoButton as the default, QMessageBox chooses the default button itself.
    static QMessageBox::StandardButton ask(QWidget *parent, const QString &title, const QString &text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};
