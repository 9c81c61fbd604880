#pragma once

#include "BasePage.h"
#include "SecretStore.h"
#include "SystemTrayIcon.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>

class ForgetPwdPage;
class ItemDelegate;
class LoadingPage;
class NavigationBar;
class PasswordEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class UserNewRegisterPage;
struct LoginInfoRow;

// Stored form of a saved password: toStored true protects a plain text,
// false turns a stored text back. Empty stays empty and succeeds; a text
// that cannot be converted is left as it was and false is returned.
bool codeSavedPassword(QString& text, bool toStored);
// Creates the saved-login table, then 0 saves, 1 updates, 2 deletes the row.
// Rows written (0: no such row to update or delete), -1 when the database
// refused or the operation is unknown.
int writeLoginInfo(const LoginInfoRow& info, int operation);

// The sign-in window: account and password, remembered accounts, local
// mode, and the registration and password recovery pages.
class UserLoginPage : public BasePage
{
    Q_OBJECT
public:
    UserLoginPage(QWidget* parent, SystemTrayIcon* tray, int pageKind);
    ~UserLoginPage() override;

    bool canAutoLogin() const;
    // canAutoLogin(), or it may still become true once the saved passwords
    // being read from the secret store have come.
    bool mayAutoLogin() const;
    // Whether a page made now could sign in by itself (mayAutoLogin), read
    // from the saved accounts alone: the secret store is not asked.
    // Invariant: it equals mayAutoLogin() of a page made now, before any
    // password has come; canAutoLogin() once they have all come implies it.
    static bool autoLoginSaved();
    // Signs in by itself once canAutoLogin() holds, at once when it does
    // already; not when the store refuses a password, or once the user has
    // typed or chosen an account or password meanwhile.
    void signInByItselfWhenReady();
    // Saved passwords still being read from the secret store.
    int passwordsBeingRead() const { return m_secretReads.size(); }
    // Whether the store's service is being asked whether it answers.
    bool storeBeingChecked() const { return m_storeCheck.pending(); }
    QString enteredAccountName() const;
    void loadRememberedAccounts();
    void retranslateUi();

    // Ids carried by the reply of the last sign-in; read on local message 10.
    QList<quint64> loginReplyIds;

    QComboBox* accountBox() const { return m_accountBox; }
    PasswordEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* loginButton() const { return m_loginButton; }
    QCheckBox* rememberBox() const { return m_rememberBox; }
    QCheckBox* autoLoginBox() const { return m_autoLoginBox; }
    QPushButton* registerButton() const { return m_registerButton; }
    QPushButton* forgetButton() const { return m_forgetButton; }
    NavigationBar* navigationBar() const { return m_navigationBar; }
    // Both are made when first asked for: most starts never open them.
    UserNewRegisterPage* registerPage();
    ForgetPwdPage* forgetPwdPage();
    ItemDelegate* accountDelegate() const { return m_accountDelegate; }
    bool hasLoadingOverlay() const { return m_loadingPage != nullptr; }
    const QStringList& accountNames() const { return m_accountNames; }
    const QStringList& savedPasswords() const { return m_savedPasswords; }
    int rememberedCount() const { return m_rememberedCount; }

public slots:
    void on_btnLogin_clicked();
    void finishedLogin();
    void changeStatus();

signals:
    // A remembered password could not be protected (no secret store, or
    // the store refused or its question was dismissed).
    void rememberUnavailable(const QString& reason);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnLocalMode();
    void on_btnRegister_clicked();
    void on_btnForgetPwd_clicked();
    void processLocalMsg(quint16 cmdCode, const QByteArray& ba);
    void on_remPwd_checked(int state);
    void on_autoLogin_checked(int state);
    void on_userNameChanged(const QString& text);
    void deleteItem(QModelIndex index);
    void forgetSavedPassword(const QString& account);

private:
    void buildWidgets();
    void finishLoginAttempt(const QString& message);
    void onLoginSucceeded(quint64 accountId);
    // What a sign-in leaves to remember, taken when it succeeded.
    struct SignedIn {
        QString name;   // as signed in with, trimmed
        QString typed;  // the account field's text, trimmed
        QString kept;   // the password field's text when remembered
        bool remember = false;
        bool autoLogin = false;
        qint64 lastLogin = 0;
    };
    void rememberSignedInAccount(const QString& name, const QString& password);
    // The row and the lists, with the stored form (empty when not kept).
    void keepSignedIn(const SignedIn& signedIn, const QString& stored);
    void storeUnreachable(const QString& reason);
    // The store's answer for a saved password of the account `name`.
    void savedPasswordRead(const QString& name, bool ok, const QString& plain, const QString& failure);
    void dropSecretRead(const QString& name);
    void removeRemembered(int row);
    void signInIfDue();
    void passwordNotRemembered(const QString& reason);
    void addRegisteredAccount();
    bool subPageOpen() const;
    bool ensureSecretStore();
    void dropOverlay();

    NavigationBar* m_navigationBar = nullptr;
    QComboBox* m_accountBox = nullptr;
    PasswordEdit* m_passwordEdit = nullptr;
    QPushButton* m_loginButton = nullptr;
    QCheckBox* m_rememberBox = nullptr;
    QCheckBox* m_autoLoginBox = nullptr;
    QPushButton* m_registerButton = nullptr;
    QPushButton* m_forgetButton = nullptr;
    QLabel* m_separatorLabel = nullptr;
    LoadingPage* m_loadingPage = nullptr;
    ForgetPwdPage* m_forgetPwdPage = nullptr;
    UserNewRegisterPage* m_registerPage = nullptr;
    QStringList m_accountNames;
    QStringList m_savedPasswords;
    QList<bool> m_rememberFlags;
    QList<bool> m_autoLoginFlags;
    QList<qint64> m_lastLoginTimes;
    int m_rememberedCount = 0;
    // The account text as the user last typed it (not as completed).
    QString m_typedName;
    bool m_signInRunning = false;
    // Guarded: the main window's quit path deletes the icon later.
    QPointer<SystemTrayIcon> m_trayIcon;
    ItemDelegate* m_accountDelegate = nullptr;
    // Saved passwords being read, by account name as the table keeps it.
    QHash<QString, SecretStore::Request> m_secretReads;
    bool m_signInWhenRead = false;
    // The user typed or chose an account or password since the list loaded.
    bool m_userTookOver = false;
    // A refused read is told once a load.
    bool m_readRefusalTold = false;
    SecretStore::Request m_storeCheck;
    SecretStore::Request m_pendingStore;
    // Told when the page is next shown.
    QString m_pendingNotice;
};
