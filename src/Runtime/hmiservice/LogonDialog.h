#pragma once

#include "MyLogonDialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UserNameList;

// The "User logon" dialog: a user box, a password field, OK and Cancel.
class LogonDialog : public MyLogonDialog
{
    Q_OBJECT
public:
    explicit LogonDialog(QWidget *parent = nullptr);
    ~LogonDialog() override;

    // Lists the users to choose from, the one remembered chosen.
    void listUsers();
    void retranslate();
    QString projectFolder() const { return folder; }

    QComboBox *userBox() const { return users; }
    QLineEdit *passwordField() const { return password; }
    QLabel *errorLabel() const { return error; }
    QPushButton *okButton() const { return ok; }

    // Runtime window services the dialog uses; unset means none.
    static void setRuntimeView(const std::function<QWidget *()> &view);
    static void setScreenRotated(const std::function<bool()> &rotated);
    // Called when the password field is pressed on a touch device.
    static void setKeyboardLauncher(const std::function<void()> &launch);
    // The character keypad whose keypadClosed() the dialog follows.
    static void setCharacterKeypad(const std::function<QObject *()> &keypad);
    static QWidget *runtimeView();
    // Connects keypadClosed() of the current character keypad.
    void followKeypad();
    static bool screenRotated();

public slots:
    void slot_buttonOk();
    void slot_buttonCancel();
    void slot_keypadClosed();
    void slot_changPasswordMode(bool show);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    QLabel *title = nullptr;
    QLabel *userLabel = nullptr;
    QComboBox *users = nullptr;
    UserNameList *names = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *password = nullptr;
    QCheckBox *showPassword = nullptr;
    QLabel *error = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QString folder;
};

void showLogonDialog();
void closeLogonDialog();
void retranslateLogonDialog();
void hideShownLogonDialog();
// Lets go of the dialog without deleting it (a new runtime window).
void forgetLogonDialog();
LogonDialog *currentLogonDialog();
