/*
 * Shows the sign-in form with its remembered accounts and runs one sign-in attempt at a time.
 * Account rows come from the local database at once, while their passwords arrive later from the
 * desktop's secret store through callbacks. Five parallel lists hold the account data, and their
 * indexes must match the rows of the account box. An automatic sign-in waits in signInIfDue()
 * until the first row's password is there, and is given up once the user has acted. A successful
 * attempt runs through rememberSignedInAccount() and keepSignedIn() to writeLoginInfo(), which
 * keeps database and secret store in step.
 */
#include "UserLoginPage.h"

#include "AccountReadyMessage.h"
#include "ClientSession.h"
#include "ForgetPwdPage.h"
#include "HintMsgPage.h"
#include "ItemDelegate.h"
#include "LoadingPage.h"
#include "LocalDBOperator.h"
#include "LocalMsgCode.h"
#include "LoginInfoTable.h"
#include "NavigationBar.h"
#include "NetworkState.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "SecretStore.h"
#include "SettingsWriter.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"
#include "UserNewRegisterPage.h"

#if __has_include("SystemTrayIcon.h")
#include "SystemTrayIcon.h"
#include "RefusedInputNotice.h"
// closeEvent() touches the tray icon's members only under this macro, because that needs the full
// type and not just a forward declaration.
#define ORVO_LOGIN_HAS_TRAY 1
#endif

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Both limits are tested before the service is contacted. An account of 33 characters is answered
// at once with "does not exist"; the password limit also caps what the field accepts.
const int kAccountMax = 32;
const int kPasswordMax = 20;

QSettings clientSettings()
{
    // QSettings can not be copied. Returning the temporary directly relies on guaranteed copy
    // elision (C++17); putting it into a named local first would not compile.
    return QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
}

void trace(const char* file, int line, const QString& what)
{
    qDebug().noquote() << netDebugPrefix(file, line) << what;
}

// Scales a font size given for a page 568 high to the height H. The division is integral and
// rounds down: fontPx(14, 568) is 14, and fontPx(14, 800) is 11200 / 568, so 19.
int fontPx(int n, int H)
{
    return n * H / 568;
}
}

namespace {
// A stored form the store may turn back: lower-case hexadecimal, two digits
// a byte. Anything else is not one of ours and is never asked for.
bool storedFormWellMade(const QString& text)
{
    // The empty text passes both tests, so a row saved without a password counts as well made.
    // "0af" fails for its odd length and "0A" for its capital letter.
    static const QRegExp hex(QStringLiteral("[0-9a-f]*"));
    return text.size() % 2 == 0 && hex.exactMatch(text);
}
}

// Waits for the store: the page itself reads saved passwords with
// SecretStore::unprotectLater.
bool codeSavedPassword(QString& text, bool toStored)
{
    // An empty password stays empty in both directions, and the store is not asked.
    if (text.isEmpty())
        return true;
    if (toStored) {
        QByteArray form;
        // The text is replaced only after the store has succeeded. On a false return the caller
        // still holds what it passed in, here and in the reading direction below.
        if (!SecretStore::protect(text.toUtf8(), &form))
            return false;
        text = QString::fromLatin1(form.toHex());
        return true;
    }
    if (!storedFormWellMade(text))
        return false;
    QByteArray plain;
    if (!SecretStore::unprotect(QByteArray::fromHex(text.toLatin1()), &plain))
        return false;
    text = QString::fromUtf8(plain);
    return true;
}

namespace {
// The protected password form kept for this account, empty when none.
QString storedPasswordForm(const QString& userName)
{
    // The name is compared exactly, case included, so callers pass it in the lower-case form in
    // which rows are written. Should several rows match, the last one wins.
    QString form;
    for (const LoginInfoRow& row : loginInfoRows())
        if (row.userName == userName)
            form = row.userPWD;
    return form;
}

// What the page shows first signs in by itself.
bool signsInByItself(const QString& name, const QString& password, bool remember, bool autoLogin)
{
    return !name.isEmpty() && !password.isEmpty() && remember && autoLogin;
}
}

// Writes one account row: operation 0 saves, 1 updates and 2 deletes by user name. Another
// operation gives -1 and leaves the rows alone. Otherwise the result is that of the table
// function, and only a positive one counts as a write that took place. The old password form is
// fetched first, since it can not be read back once the row has changed.
int writeLoginInfo(const LoginInfoRow& info, int operation)
{
    createLoginInfoTable();
    if (operation < 0 || operation > 2)
        return -1;
    // A replaced or deleted saved password is dropped from the secret store
    // too, so no orphaned secret outlives its account row; a row the
    // database kept still needs its secret.
    const QString old = storedPasswordForm(info.userName);
    int written = -1;
    switch (operation) {
    case 0: written = saveLoginInfo(info); break;
    case 1: written = updateLoginInfo(info); break;
    default: written = deleteLoginInfo(info.userName); break;
    }
    // An update that carries the same form again must keep its secret, because the row still
    // points to it. Example: old "0a1b" and new "0a1b" forgets nothing, while old "0a1b" and an
    // empty new form drops the old secret.
    if (written > 0 && !old.isEmpty() && (operation == 2 || old != info.userPWD))
        SecretStore::forgetLater(QByteArray::fromHex(old.toLatin1()));
    return written;
}

UserLoginPage::UserLoginPage(QWidget* parent, SystemTrayIcon* tray, int pageKind)
    : BasePage(parent, pageKind, true)
    , m_trayIcon(tray)
{
    buildWidgets();
    setFocusPolicy(Qt::StrongFocus);
    // Queued, so the attempt starts from the event loop after the click has been delivered. The
    // slot processes events itself, and would otherwise do so inside the button's own click
    // handling.
    connect(m_loginButton, &QPushButton::clicked, this, &UserLoginPage::on_btnLogin_clicked,
            Qt::QueuedConnection);
    // Covers the direct children that exist now. The sub-pages are built later on first use, so
    // their getters install the filter themselves.
    for (QObject* child : children())
        child->installEventFilter(this);
    retranslateUi();
}

ForgetPwdPage* UserLoginPage::forgetPwdPage()
{
    // Built on first use and kept afterwards. Code that must not build the page, such as
    // retranslateUi() and closeEvent(), tests the pointer instead of calling this getter.
    if (!m_forgetPwdPage) {
        m_forgetPwdPage = new ForgetPwdPage(this);
        m_forgetPwdPage->hide();
        connect(m_forgetPwdPage, &ForgetPwdPage::passwordReset, this, &UserLoginPage::forgetSavedPassword);
        m_forgetPwdPage->installEventFilter(this);
    }
    return m_forgetPwdPage;
}

UserNewRegisterPage* UserLoginPage::registerPage()
{
    if (!m_registerPage) {
        m_registerPage = new UserNewRegisterPage(this);
        connectQueued(m_registerPage, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                      SLOT(processLocalMsg(quint16, QByteArray)));
        m_registerPage->hide();
        m_registerPage->installEventFilter(this);
    }
    return m_registerPage;
}

UserLoginPage::~UserLoginPage()
{
    // The callbacks of these requests work on this page, so what is still waiting is cancelled
    // before the members go away.
    for (SecretStore::Request& read : m_secretReads)
        read.cancel();
    m_storeCheck.cancel();
    m_pendingStore.cancel();
    dropOverlay();
}

void UserLoginPage::buildWidgets()
{
    const int H = refHeight();
    const int W = refWidth();

    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &UserLoginPage::on_btnLocalMode);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    auto* banner = new QLabel(this);
    banner->setPixmap(QPixmap(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/loginTopImage.png")));
    banner->setScaledContents(true);
    banner->setFixedSize(W, int(0.16 * H));
    banner->setStyleSheet(QSS_BANNER_LABEL.sheet());

    auto* inputFrame = new QFrame(this);
    inputFrame->setFixedWidth(W);
    inputFrame->setObjectName(QStringLiteral("loginInputFrame"));
    inputFrame->setStyleSheet(QStringLiteral(
        "#loginInputFrame{background:white;border-top:1px solid rgb(208,208,208);"
        "border-bottom:1px solid rgb(208,208,208);}"));
    auto* grid = new QGridLayout(inputFrame);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto makeIcon = [&](const QString& path) {
        auto* l = new QLabel(inputFrame);
        QPixmap p(path);
        // Makes a pixmap 200 pixels high appear 0.07 * H high whatever the page size. With H = 568
        // the ratio is 200 / 39.76, about 5.03, which gives roughly 40 logical pixels.
        p.setDevicePixelRatio(200.0 / (0.07 * H));
        l->setPixmap(p);
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(int(0.077 * H));
        l->setMaximumWidth(int(0.15 * W));
        l->setStyleSheet(QSS_SOLID_TEXT.sheet());
        return l;
    };
    m_accountBox = new QComboBox(inputFrame);
    m_accountBox->setEditable(true);
    m_accountDelegate = new ItemDelegate(m_accountBox);
    m_accountBox->setItemDelegate(m_accountDelegate);
    connect(m_accountDelegate, &ItemDelegate::deleteItem, this, &UserLoginPage::deleteItem,
            Qt::QueuedConnection);
    m_accountBox->setFixedHeight(int(0.077 * H));
    m_accountBox->setMaxVisibleItems(5);
    m_accountBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // Remembered names are offered in a list; writing them over the typing
    // would make a new name that begins like one of them unreachable.
    m_accountBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_accountBox->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_typedName = text;
        m_userTookOver = true;
    });
    connect(m_accountBox, QOverload<int>::of(&QComboBox::activated), this, [this] { m_userTookOver = true; });
    // Highlighting an entry can already have put its text into the field. Picking it then changes
    // no text, and currentTextChanged alone would miss the choice.
    connect(m_accountBox->completer(), QOverload<const QString&>::of(&QCompleter::activated), this,
            &UserLoginPage::on_userNameChanged);
    // The pattern covers the whole name, so a character outside the set, a space for instance, is
    // refused as it is typed. It limits typing only; text set by code is not checked by it.
    m_accountBox->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("[a-zA-Z0-9~@#$%^&*._\\+\\-\\x4e00-\\x9fa5]+$")), m_accountBox));
    RefusedInputNotice::watch(m_accountBox->lineEdit(),
                              tr("letters, digits, Chinese characters and ~ @ # $ % ^ & * . _ + -"));
    m_accountBox->setStyleSheet(QStringLiteral(
        "QComboBox{border:none;color:black;font:%1px \"Microsoft YaHei\";}"
        "QComboBox QAbstractItemView::item{height:36px;width:36px;}"
        "QComboBox QAbstractItemView{selection-background-color:lightgray;}"
        "QComboBox:hover,QComboBox:selected{border-color:#ffa7a7a7;}"
        "QComboBox::drop-down{width:36px;subcontrol-origin:padding;subcontrol-position:top right;}"
        "QComboBox::down-arrow{image:url(:/Img_LoginRegPage/Images/LoginRegPage/down.png);}")
                                    .arg(fontPx(14, H)));
    connect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    m_passwordEdit = new PasswordEdit(inputFrame);
    m_passwordEdit->setMaxLength(kPasswordMax);
    setInputValidator(m_passwordEdit, false);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setFixedHeight(int(0.077 * H));
    m_passwordEdit->setStyleSheet(QSS_PASSWORD_EDIT.sheet());
    // textEdited comes from typing and not from setText(), so filling in a saved password does not
    // count as the user taking over.
    connect(m_passwordEdit, &QLineEdit::textEdited, this, [this] { m_userTookOver = true; });
    grid->addWidget(makeIcon(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/userName.png")), 0, 0);
    grid->addWidget(m_accountBox, 0, 1, 1, 3);
    grid->addWidget(makeIcon(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/userPwd.png")), 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1, 1, 3);

    m_loginButton = new QPushButton(this);
    m_loginButton->setFixedHeight(int(0.074 * H));
    m_loginButton->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    m_loginButton->setDefault(true);
    m_loginButton->setFocusPolicy(Qt::NoFocus);
    auto* loginRow = new QHBoxLayout;
    loginRow->setContentsMargins(int(0.01 * W), int(0.01 * W), int(0.01 * W), 0);
    loginRow->addWidget(m_loginButton);

    auto makeBox = [&]() {
        auto* b = new QCheckBox(this);
        b->setFixedHeight(int(0.075 * H));
        b->setFocusPolicy(Qt::NoFocus);
        const int ind = int(0.032 * H);
        b->setStyleSheet(QStringLiteral("QCheckBox::indicator{width:%1px;height:%1px;}"
                                        "QCheckBox:disabled{color:grey;}")
                             .arg(ind));
        return b;
    };
    m_rememberBox = makeBox();
    m_autoLoginBox = makeBox();
    // stateChanged also follows setChecked() in code. Filling in a remembered row with a ticked
    // box therefore starts the store check too, and code that must avoid this blocks the boxes'
    // signals first.
    connect(m_rememberBox, &QCheckBox::stateChanged, this, &UserLoginPage::on_remPwd_checked);
    connect(m_autoLoginBox, &QCheckBox::stateChanged, this, &UserLoginPage::on_autoLogin_checked);
    // clicked, unlike stateChanged, comes only from the user.
    connect(m_rememberBox, &QCheckBox::clicked, this, [this] { m_userTookOver = true; });
    connect(m_autoLoginBox, &QCheckBox::clicked, this, [this] { m_userTookOver = true; });
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(int(0.01 * W), 0, int(0.01 * W), int(0.01 * W));
    boxRow->addStretch();
    boxRow->addWidget(m_rememberBox);
    boxRow->addStretch();
    boxRow->addWidget(m_autoLoginBox);
    boxRow->addStretch();

    auto makeLink = [&]() {
        auto* b = new QPushButton(this);
        b->setFixedHeight(int(0.05 * H));
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QSS_LINK_TEXT.sheet() + QSS_NO_BORDER);
        return b;
    };
    m_registerButton = makeLink();
    m_forgetButton = makeLink();
    connect(m_registerButton, &QPushButton::clicked, this, &UserLoginPage::on_btnRegister_clicked,
            Qt::QueuedConnection);
    connect(m_forgetButton, &QPushButton::clicked, this, &UserLoginPage::on_btnForgetPwd_clicked,
            Qt::QueuedConnection);
    m_separatorLabel = new QLabel(QStringLiteral(" | "), this);
    m_separatorLabel->setStyleSheet(QSS_BLACK_TEXT.sheet());
    m_separatorLabel->setContentsMargins(int(0.01 * W), 0, int(0.01 * W), 0);
    auto* linkRow = new QHBoxLayout;
    linkRow->setSpacing(0);
    linkRow->addStretch();
    linkRow->addWidget(m_registerButton);
    linkRow->addWidget(m_separatorLabel);
    linkRow->addWidget(m_forgetButton);
    linkRow->addStretch();

    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(banner);
    box->addWidget(inputFrame);
    box->addSpacing(int(0.01 * H));
    box->addLayout(loginRow);
    box->addLayout(boxRow);
    box->addSpacing(int(0.05 * H));
    box->addSpacing(int(0.35 * H));
    box->addLayout(linkRow);
    setContentLayout(box);

    // Comes last because it fills the account box, the password field and both check boxes, which
    // must exist by then.
    loadRememberedAccounts();
}

void UserLoginPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Login"));
    if (m_accountBox->lineEdit())
        m_accountBox->lineEdit()->setPlaceholderText(tr("Account"));
    m_passwordEdit->setPlaceholderText(tr("Password"));
    m_loginButton->setText(tr("Login"));
    m_rememberBox->setText(tr("Remember Password"));
    m_autoLoginBox->setText(tr("Auto Login"));
    m_registerButton->setText(tr("Register"));
    m_forgetButton->setText(tr("Forget Password "));
    // A sub-page that has not been opened yet is passed over here, so a change of language does
    // not build it.
    if (m_forgetPwdPage)
        m_forgetPwdPage->retranslateUi();
    if (m_registerPage)
        m_registerPage->retranslateUi();
}

QString UserLoginPage::enteredAccountName() const
{
    return m_accountBox->currentText();
}

// Looks at the first row alone and needs its real password. While that is still being read its
// entry is empty and the answer is false; mayAutoLogin() tells whether waiting is worth it.
bool UserLoginPage::canAutoLogin() const
{
    if (m_accountNames.isEmpty())
        return false;
    return signsInByItself(m_accountNames.first(), m_savedPasswords.first(), m_rememberFlags.first(),
                           m_autoLoginFlags.first());
}

bool UserLoginPage::mayAutoLogin() const
{
    // The first row whose password has come decides; one still being read
    // may sign in, or may yet be left out and hand the turn to the next.
    for (int i = 0; i < m_accountNames.size(); ++i) {
        const bool reading = m_secretReads.contains(m_accountNames.at(i));
        // The "?" only stands for "not empty" and is never used as a password. Example: row 0 is
        // being read without Auto Login and row 1 is read with both flags set. Row 0 does not
        // decide, row 1 gives true, and the page waits to see whether row 0 drops out.
        const QString password = reading ? QStringLiteral("?") : m_savedPasswords.at(i);
        if (signsInByItself(m_accountNames.at(i), password, m_rememberFlags.at(i), m_autoLoginFlags.at(i)))
            return true;
        if (!reading)
            return false;
    }
    return false;
}

// Answers from the database alone, using no data of a page and no secret. Example: if the last row
// has an empty password the answer is false, even when an earlier row has Auto Login set. If the
// last row has a password but no Auto Login, the search goes on to the earlier one.
bool UserLoginPage::autoLoginSaved()
{
    if (!LocalDBOperator::fileExists())
        return false;
    createLoginInfoTable();
    const QList<LoginInfoRow> rows = loginInfoRows();
    // As mayAutoLogin() of a page whose passwords are all still being read:
    // the newest rows first, those the page leaves out skipped, and an empty
    // saved password, which needs no store, deciding.
    for (int i = rows.size() - 1; i >= 0; --i) {
        const LoginInfoRow& row = rows.at(i);
        if (!storedFormWellMade(row.userPWD))
            continue;
        if (signsInByItself(row.userName, row.userPWD, row.rememberPWD != 0, row.autoLogin != 0))
            return true;
        if (row.userPWD.isEmpty())
            return false;
    }
    return false;
}

// May be called while passwords are still being read. The wish is kept in m_signInWhenRead, and
// savedPasswordRead() tries again after each answer.
void UserLoginPage::signInByItselfWhenReady()
{
    m_signInWhenRead = true;
    signInIfDue();
}

void UserLoginPage::signInIfDue()
{
    if (!m_signInWhenRead)
        return;
    // Gives the wish up for good: a password that arrives later no longer starts a sign-in.
    if (m_userTookOver || !mayAutoLogin()) {
        m_signInWhenRead = false;
        return;
    }
    // A sign-in is still possible but the first row's password is not there yet. The flag stays
    // set for the next answer.
    if (!canAutoLogin())
        return;
    // Cleared before the timer is set, so a further answer within those 50 ms does not queue a
    // second attempt.
    m_signInWhenRead = false;
    if (!enteredAccountName().trimmed().isEmpty())
        QTimer::singleShot(50, this, &UserLoginPage::on_btnLogin_clicked);
}

void UserLoginPage::dropOverlay()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
}

// Checks the input, connects, signs in and hands the result on. The early refusals end in
// finishLoginAttempt(), which enables the button again. After a success the button stays disabled
// and the overlay stays up until finishedLogin() is called.
void UserLoginPage::on_btnLogin_clicked()
{
    trace(__FILE__, __LINE__, QStringLiteral("login clicked"));
    // One attempt at a time: a call while one waits for the service (the
    // automatic sign-in at start, say) would reset the link under it.
    if (m_signInRunning)
        return;
    setQuitting(false);
    if ((m_registerPage && m_registerPage->isVisible()) || isOnlineMode())
        return;
    m_loginButton->setEnabled(false);
    const QString accountText = m_accountBox->currentText();
    const QString passwordText = m_passwordEdit->text();
    if (accountText.isEmpty())
        return finishLoginAttempt(tr("The user name can not be empty, input it please."));
    if (accountText.size() > kAccountMax)
        return finishLoginAttempt(tr("The account does not exist."));
    if (passwordText.isEmpty())
        return finishLoginAttempt(tr("The password can not be empty, input it please."));
    if (passwordText.size() > kPasswordMax)
        return finishLoginAttempt(tr("The password error."));
    // Set before the overlay is painted: a click queued meanwhile must not
    // start a second attempt inside this one.
    m_signInRunning = true;
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->raise();
        m_loadingPage->show();
        // Paints the overlay now, since the calls below run in this same slot. Other queued events
        // are handled here as well, which is why m_signInRunning has to be set already.
        QCoreApplication::processEvents();
    }
    checkNetworkValid();
    const QString account = accountText.trimmed();
    quint8 noServer = 255;
    const bool served = connectValidServer(account, &noServer);
    // Zero is not the success code, so without a service the pair can not be taken for a sign-in.
    // After userLogin() the first value is the result code and the second the account id.
    QPair<quint8, quint64> result(0, 0);
    if (served) {
        loginReplyIds.clear();
        trace(__FILE__, __LINE__, QStringLiteral("login ") + account);
        result = userLogin(account, passwordText.trimmed(), loginReplyIds, 0);
    }
    // Cleared before any outcome is handled, so that each return below leaves the page open to a
    // new attempt.
    m_signInRunning = false;
    if (!served) {
        // While quitting, the attempt ends without a message and leaves the button disabled. If
        // the user declined to quit, changeStatus() enables it again.
        if (isQuitting())
            return;
        return finishLoginAttempt(resultCodeText(noServer));
    }
    if (result.first == 1) {
        trace(__FILE__, __LINE__, QStringLiteral("login success!"));
        onLoginSucceeded(result.second);
        return;
    }
    trace(__FILE__, __LINE__, QStringLiteral("login failed: %1").arg(result.first));
    if (!isQuitting())
        finishLoginAttempt(resultCodeText(result.first));
}

// Ends a refused or failed attempt. The overlay goes first so that it does not cover the message,
// and the message is left out while the page is hidden.
void UserLoginPage::finishLoginAttempt(const QString& message)
{
    dropOverlay();
    if (!isHidden())
        HintMsgPage::information(this, message);
    m_loginButton->setEnabled(true);
}

// The order matters: the session's user name, password and id and the saved settings are in place
// before the two messages go out, so receivers can rely on them. The account row may still be
// missing then, because with Remember Password ticked it is written only when the secret store has
// answered.
void UserLoginPage::onLoginSucceeded(quint64 accountId)
{
    const QString name = m_accountBox->currentText().trimmed();
    const QString password = m_passwordEdit->text().trimmed();
    QSettings settings = clientSettings();
    settings.setValue(QStringLiteral("last server"),
                      QStringLiteral("%1:%2").arg(serverHostText()).arg(serverHostPort()));
    setCurrentUserName(name);
    setCurrentPassword(password);
    rememberSignedInAccount(name, password);
    setCurrentUserId(accountId);
    settings.setValue(QStringLiteral("current user ID"), accountId);
    SettingsWriter::commit(settings);
    emit sendLocalMsg(AccountReady, AccountReadyMessage::build(accountId, name));
    emit sendLocalMsg(OnlineLoginDone, QByteArray());
}

void UserLoginPage::finishedLogin()
{
    dropOverlay();
    m_loginButton->setEnabled(true);
}

// Runs 50 ms after the user declined to quit. It ends the quitting state set by closeEvent() and
// frees the button that an interrupted attempt may have left disabled.
void UserLoginPage::changeStatus()
{
    m_loginButton->setEnabled(true);
    setQuitting(false);
}

// Local mode announces itself with the same AccountReady message as a sign-in, but with account id
// 0 and an empty name.
void UserLoginPage::on_btnLocalMode()
{
    enterLocalMode();
    QSettings settings = clientSettings();
    settings.setValue(QStringLiteral("last login mode"), 1);
    SettingsWriter::commit(settings);
    emit sendLocalMsg(AccountReady, AccountReadyMessage::build(0, QString()));
}

// Keeps the two sub-pages exclusive: neither opens while one of them is showing. A page not built
// yet counts as closed.
bool UserLoginPage::subPageOpen() const
{
    return (m_registerPage && m_registerPage->isVisible()) || (m_forgetPwdPage && m_forgetPwdPage->isVisible());
}

void UserLoginPage::on_btnRegister_clicked()
{
    if (subPageOpen())
        return;
    // The getter builds the page if needed, so the member used in the next line is set by then.
    registerPage()->show();
    m_registerPage->raise();
}

void UserLoginPage::on_btnForgetPwd_clicked()
{
    if (subPageOpen())
        return;
    forgetPwdPage()->show();
    m_forgetPwdPage->raise();
}

void UserLoginPage::processLocalMsg(quint16 cmdCode, const QByteArray&)
{
    if (cmdCode != ShowLoginPage)
        return;
    // Must come before the clearing below. Selecting the registered name can fill in the saved
    // password and boxes of a listed account with the same name, and those are not to remain.
    addRegisteredAccount();
    // Either pointer may be null, since the sub-pages are built on demand; the fields are cleared
    // regardless.
    for (QWidget* page : {static_cast<QWidget*>(m_registerPage), static_cast<QWidget*>(m_forgetPwdPage)}) {
        m_passwordEdit->clear();
        m_rememberBox->setChecked(false);
        m_autoLoginBox->setChecked(false);
        if (page)
            page->hide();
    }
}

// Removes the overlays and brings the page to the front before asking, so the question does not
// belong to a hidden or covered page. Declining ignores the event and keeps the page. Agreeing, or
// a setting that switches the question off, lets go of the tray icon and accepts the event.
void UserLoginPage::closeEvent(QCloseEvent* event)
{
    dropOverlay();
    if (isVisible())
        hide();
    showTitleBar();
    show();
    raise();
    if (m_forgetPwdPage)
        m_forgetPwdPage->closeLoadingPages();
    if (m_registerPage)
        m_registerPage->dropLoadingOverlay();
    const QVariant ask = clientSettings().value(QStringLiteral("askWhenQuit"));
    // A missing setting counts as "yes", so a fresh installation asks. Any other stored value
    // closes without a question.
    if (!ask.isValid() || ask.toString() == QLatin1String("yes")) {
#ifdef ORVO_LOGIN_HAS_TRAY
        if (m_trayIcon)
            m_trayIcon->quitRequested = false;
#endif
        if (HintMsgPage::question(this, tr("Sure to quit?")) != HintMsgPage::Ok) {
            // The quitting state is held for a moment even though the user stays. An attempt
            // ending within those 50 ms then returns silently instead of showing an error;
            // changeStatus() clears the state.
            setQuitting(true);
            event->ignore();
            QTimer::singleShot(50, this, &UserLoginPage::changeStatus);
            return;
        }
    }
#ifdef ORVO_LOGIN_HAS_TRAY
    // Not deleted in place: the quit may come from the tray's own menu.
    if (m_trayIcon)
        m_trayIcon->deleteLater();
#endif
    m_trayIcon = nullptr;
    setQuitting(true);
    event->accept();
}

bool UserLoginPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only direct children of the page count. The account and password fields sit inside the input
    // frame, so a key press they leave unhandled gets here when it is passed up to that frame.
    if (event->type() == QEvent::KeyPress && watched->parent() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() does nothing on a disabled button, so Enter can not start another attempt
            // while one is running.
            m_loginButton->click();
            return true;
        }
    }
    return BasePage::eventFilter(watched, event);
}

void UserLoginPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    // A store that refused while the page was hidden is told now.
    if (!m_pendingNotice.isEmpty()) {
        // Copied and cleared first so that showing the page again does not repeat the notice. The
        // zero timer opens the message after this show event has been handled.
        const QString text = m_pendingNotice;
        m_pendingNotice.clear();
        QTimer::singleShot(0, this, [this, text] { HintMsgPage::information(this, text); });
    }
    m_accountBox->setFocus();
    // With a name but no password for the first account, the password is what remains to be typed.
    // An empty entry here can also mean that the password is still being read.
    if (!m_accountNames.isEmpty() && m_savedPasswords.first().isEmpty()) {
        m_passwordEdit->setFocus();
        if (m_accountBox->currentText().isEmpty())
            m_accountBox->setFocus();
    }
}

// Remembered accounts.

void UserLoginPage::loadRememberedAccounts()
{
    // Clearing and refilling the box changes its text several times. Left connected,
    // on_userNameChanged() would run against lists that are only half built.
    disconnect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    // Answers to the earlier reads belong to the lists dropped below, so those reads are cancelled
    // before new ones replace them.
    for (SecretStore::Request& read : m_secretReads)
        read.cancel();
    m_secretReads.clear();
    m_userTookOver = false;
    m_readRefusalTold = false;
    m_accountNames.clear();
    m_savedPasswords.clear();
    m_rememberFlags.clear();
    m_autoLoginFlags.clear();
    m_lastLoginTimes.clear();
    int taken = 0;
    QList<QPair<QString, QString>> toRead;
    // No cache file yet (a first start): nothing is saved, and creating the
    // file and its table here would put a commit to disk before the first
    // window shows; the main window creates them.
    if (LocalDBOperator::fileExists()) {
        createLoginInfoTable();
        for (const LoginInfoRow& row : loginInfoRows()) {
            // An odd or foreign text does not read back.
            if (!storedFormWellMade(row.userPWD))
                continue;
            // The password comes from the store later: the store may ask its
            // user first (to unlock the keyring), and the page shows meanwhile.
            // The window's thread never waits for the store.
            if (!row.userPWD.isEmpty())
                toRead.append({row.userName, row.userPWD});
            // Prepending reverses the table's order: rows a, b, c are listed as c, b, a, so the
            // last row of the table is shown first. The lists grow together, which keeps one index
            // valid for all of them and for the account box.
            m_accountNames.prepend(row.userName);
            m_savedPasswords.prepend(QString());
            m_rememberFlags.prepend(row.rememberPWD != 0);
            m_autoLoginFlags.prepend(row.autoLogin != 0);
            m_lastLoginTimes.prepend(row.lastLogin);
            ++taken;
        }
    }
    m_rememberedCount = taken;
    m_rememberBox->setChecked(false);
    m_autoLoginBox->setChecked(false);
    m_accountBox->clear();
    if (taken == 0) {
        m_accountBox->setCurrentIndex(0);
        m_accountBox->setFocus();
    } else {
        m_accountBox->addItems(m_accountNames);
        m_accountBox->setCurrentIndex(0);
        // Every password is still empty at this point, so this clears the field;
        // savedPasswordRead() fills it in later. The flags are known already, and ticking the
        // boxes from them also starts the check of the secret store.
        m_passwordEdit->setText(m_savedPasswords.first());
        m_rememberBox->setChecked(m_rememberFlags.first());
        m_autoLoginBox->setChecked(m_autoLoginFlags.first());
        if (m_savedPasswords.first().isEmpty())
            m_passwordEdit->setFocus();
        if (m_accountBox->currentText().isEmpty())
            m_accountBox->setFocus();
    }
    connect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    // The reads start only once lists and box are filled. savedPasswordRead() finds its row by
    // name, and an answer for a name not yet listed would be lost.
    for (const auto& read : toRead) {
        const QString name = read.first;
        m_secretReads.insert(name, SecretStore::unprotectLater(
                                       QByteArray::fromHex(read.second.toLatin1()), this,
                                       [this, name](bool ok, const QByteArray& plain, const QString& failure) {
                                           savedPasswordRead(name, ok, QString::fromUtf8(plain), failure);
                                       }));
    }
}

// Takes the answer for one account, which has three forms: a password, a failure without a reason,
// which removes the row, and a failure with a reason, which keeps it without its password. In the
// last case the flags change in memory only; the database row stays as it was, so a later load
// asks the store again. A name no longer listed is ignored.
void UserLoginPage::savedPasswordRead(const QString& name, bool ok, const QString& plain, const QString& failure)
{
    // Removed first, because mayAutoLogin() treats a name still in this map as being read and
    // would go on waiting for it.
    m_secretReads.remove(name);
    const int row = m_accountNames.indexOf(name);
    if (row >= 0) {
        const bool shown = m_accountBox->currentText().compare(name, Qt::CaseInsensitive) == 0;
        if (ok) {
            m_savedPasswords[row] = plain;
            // Filled in unless the user has begun a password of their own;
            // boxes the user has set stay as they are.
            if (shown && m_passwordEdit->text().isEmpty() && !plain.isEmpty()) {
                m_passwordEdit->setText(plain);
                if (!m_userTookOver) {
                    m_rememberBox->setChecked(m_rememberFlags.at(row));
                    m_autoLoginBox->setChecked(m_autoLoginFlags.at(row));
                }
            }
        } else if (failure.isEmpty()) {
            // Not ours, or the store holds no such secret: left out, as any
            // row whose password does not read back.
            removeRemembered(row);
        } else {
            // The store refused or did not answer: the account stays listed
            // without its password, and does not sign in by itself.
            m_rememberFlags[row] = false;
            m_autoLoginFlags[row] = false;
            if (shown && m_passwordEdit->text().isEmpty()) {
                // With signals blocked, unticking does not run on_autoLogin_checked(), which would
                // free the Remember box. That is why it is enabled by hand below.
                QSignalBlocker a(m_rememberBox);
                QSignalBlocker b(m_autoLoginBox);
                m_rememberBox->setChecked(false);
                m_autoLoginBox->setChecked(false);
                m_rememberBox->setEnabled(true);
            }
            qWarning().noquote() << "saved password not read:" << failure;
            // One notice for each load: if the store refuses three passwords, the user is told
            // once. When the page is hidden, showEvent() passes the text on.
            if (!m_readRefusalTold) {
                m_readRefusalTold = true;
                const QString text =
                    tr("The saved password was not read: the secret store of the desktop did not give it.");
                if (isVisible())
                    HintMsgPage::information(this, text);
                else
                    m_pendingNotice = text;
            }
        }
    }
    // Runs for every kind of answer, because a removed or refused row can also settle whether the
    // page signs in by itself.
    signInIfDue();
}

// Takes the row out of the box and the lists only; the database row is left untouched. The box
// would change its text during the removal, so the name handler is disconnected until the lists
// match again and is then called by hand if the shown row was the one removed.
void UserLoginPage::removeRemembered(int row)
{
    const bool current = m_accountBox->currentIndex() == row;
    const QString typed = m_accountBox->currentText();
    disconnect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    m_accountBox->removeItem(row);
    m_accountNames.removeAt(row);
    m_savedPasswords.removeAt(row);
    m_rememberFlags.removeAt(row);
    m_autoLoginFlags.removeAt(row);
    m_lastLoginTimes.removeAt(row);
    --m_rememberedCount;
    // Removing an item can replace the text in the field. What the user has typed or chosen is put
    // back.
    if (m_userTookOver)
        m_accountBox->setEditText(typed);
    connect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    // What the list shows first now stands where the row stood.
    if (current && !m_userTookOver)
        on_userNameChanged(m_accountBox->currentText());
}

// Cancels reads for this account so that a late answer can not overwrite newer data. The whole map
// is walked because keys keep the case of the database row: "Anna" also ends a read stored under
// "anna".
void UserLoginPage::dropSecretRead(const QString& name)
{
    for (auto it = m_secretReads.begin(); it != m_secretReads.end();) {
        if (it.key().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            it.value().cancel();
            it = m_secretReads.erase(it);
        } else {
            ++it;
        }
    }
}

// Brings password and boxes in line with the account text. The first row equal apart from case
// counts. If it has a password, that and its flags are filled in; otherwise the fields are
// cleared, so one account's password is not left standing beside another's name.
void UserLoginPage::on_userNameChanged(const QString& text)
{
    int found = -1;
    for (int i = 0; i < m_accountNames.size(); ++i) {
        if (m_accountNames.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found >= 0 && !m_savedPasswords.at(found).isEmpty()) {
        m_passwordEdit->setText(m_savedPasswords.at(found));
        m_rememberBox->setChecked(m_rememberFlags.at(found));
        m_autoLoginBox->setChecked(m_autoLoginFlags.at(found));
        return;
    }
    m_passwordEdit->clear();
    m_rememberBox->setChecked(false);
    m_autoLoginBox->setChecked(false);
    // A row only highlighted in the completion list is not picked yet: the
    // user may still be typing.
    QAbstractItemView* offered = m_accountBox->completer()->popup();
    const bool listed = offered && offered->isVisible();
    // Example: the user has typed "bo" and moves the highlight to "bob". The list is open and
    // "bob" differs from the typed "bo", so the focus stays. Once "bob" is typed in full the two
    // are equal, the list closes and the password field takes the focus.
    if (found >= 0 && !(listed && text != m_typedName)) {
        if (listed)
            offered->hide();
        m_passwordEdit->setFocus();
        if (m_accountBox->currentText().isEmpty())
            m_accountBox->setFocus();
    }
}

// Returns false only when the store is already known to be out of reach, and the boxes have been
// unticked by then. True means no more than that an answer is still awaited; a later refusal comes
// through storeUnreachable().
bool UserLoginPage::ensureSecretStore()
{
    QString reason;
    if (SecretStore::mayBeAvailable(&reason)) {
        // The store's service is asked without waiting for it: one that
        // does not answer leaves the boxes as they are until it does. A
        // check on its way stands (ticking Auto Login ticks Remember too):
        // the library makes one connection for both, and cancelling the
        // first would end the second with it.
        if (m_storeCheck.pending())
            return true;
        m_storeCheck = SecretStore::checkLater(this, [this](bool ok, const QString& why) {
            if (!ok)
                storeUnreachable(why);
        });
        return true;
    }
    storeUnreachable(reason);
    return false;
}

// Undoes the ticks without running their handlers, which would ask the store again or tick the
// other box. Blocked that way, the Auto Login handler can not free the Remember box, so it is
// enabled here.
void UserLoginPage::storeUnreachable(const QString& reason)
{
    const QString text = tr("Passwords can not be remembered: no secret store of the desktop is reachable.");
    QSignalBlocker a(m_rememberBox);
    QSignalBlocker b(m_autoLoginBox);
    m_rememberBox->setChecked(false);
    m_autoLoginBox->setChecked(false);
    m_rememberBox->setEnabled(true);
    m_rememberBox->setToolTip(text);
    m_autoLoginBox->setToolTip(text);
    qWarning().noquote() << "secret store unavailable:" << reason;
    emit rememberUnavailable(text);
    if (isVisible())
        HintMsgPage::information(this, text);
}

// Only tells the user. The boxes and the password field are reset by keepSignedIn(), which the
// caller runs next. A hidden page saves the text for showEvent().
void UserLoginPage::passwordNotRemembered(const QString& reason)
{
    const QString text = tr("The password was not remembered: the secret store of the desktop did not keep it.");
    m_rememberBox->setToolTip(text);
    m_autoLoginBox->setToolTip(text);
    qWarning().noquote() << "password not remembered:" << reason;
    emit rememberUnavailable(text);
    if (isVisible())
        HintMsgPage::information(this, text);
    else
        m_pendingNotice = text;
}

void UserLoginPage::on_remPwd_checked(int state)
{
    if (state == Qt::Checked)
        ensureSecretStore();
}

void UserLoginPage::on_autoLogin_checked(int state)
{
    if (state == Qt::Checked) {
        // On failure storeUnreachable() has already unticked both boxes, and ticking Remember
        // below would undo that.
        if (!ensureSecretStore())
            return;
        // Auto Login needs a saved password, so it ticks Remember and locks it. Unticking Auto
        // Login unlocks the box but leaves it ticked.
        m_rememberBox->setChecked(true);
        m_rememberBox->setEnabled(false);
    } else {
        m_rememberBox->setEnabled(true);
    }
}

void UserLoginPage::deleteItem(QModelIndex index)
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    int row = index.row();
    // The name is noted because the row number may no longer fit after the question. It is looked
    // up again by exact text, and nothing is removed if it has gone.
    const QString name = m_accountBox->itemText(row);
    if (HintMsgPage::question(this, tr("Sure to remove the account?")) == HintMsgPage::Ok) {
        // The list may have been reloaded while the question was open.
        if (m_accountBox->itemText(row) != name)
            row = m_accountBox->findText(name, Qt::MatchExactly);
        if (row < 0 || name.isEmpty()) {
            m_accountDelegate->deletePending = false;
            return;
        }
        LoginInfoRow info;
        info.userName = name.toLower();
        // Ends a running read before writeLoginInfo() has the secret it asks for forgotten.
        dropSecretRead(name);
        writeLoginInfo(info, 2);
        if (row < m_accountNames.size())
            m_accountNames.removeAt(row);
        if (row < m_savedPasswords.size())
            m_savedPasswords.removeAt(row);
        if (row < m_rememberFlags.size())
            m_rememberFlags.removeAt(row);
        if (row < m_autoLoginFlags.size())
            m_autoLoginFlags.removeAt(row);
        if (row < m_lastLoginTimes.size())
            m_lastLoginTimes.removeAt(row);
        // Last on purpose: removing the current item changes the text and runs
        // on_userNameChanged(), which must then find the lists without the deleted account.
        m_accountBox->removeItem(row);
    }
    m_accountDelegate->deletePending = false;
}

// Takes a snapshot of names, boxes and password, because the answer of the store may come after
// the user has changed them. keepSignedIn() works from this snapshot, either at once or when the
// store has answered.
void UserLoginPage::rememberSignedInAccount(const QString& name, const QString& password)
{
    SignedIn signedIn;
    signedIn.name = name;
    signedIn.typed = m_accountBox->currentText().trimmed();
    signedIn.remember = m_rememberBox->isChecked();
    signedIn.autoLogin = m_autoLoginBox->isChecked();
    signedIn.kept = signedIn.remember ? m_passwordEdit->text().trimmed() : QString();
    // Seconds of local wall-clock time since 1970-01-01 00:00:00.
    const QDateTime now = QDateTime::currentDateTime();
    // The local clock reading is labelled as UTC, so the number is not true epoch time. At 12:00
    // in a zone eight hours ahead of UTC it counts up to 12:00 UTC, which is 28800 seconds more
    // than the real value.
    signedIn.lastLogin = QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
    // An earlier sign-in's store still waiting is overtaken by this one.
    m_pendingStore.cancel();
    // No secret is needed, so the row is written at once. Its empty form makes writeLoginInfo()
    // drop a password saved earlier for this account.
    if (!signedIn.remember) {
        keepSignedIn(signedIn, QString());
        return;
    }
    // The store may first ask its user (a new keyring's password) and take
    // as long as that answer: the window goes on meanwhile, and the row is
    // written once the store has answered, without the password when it
    // did not keep it.
    m_pendingStore = SecretStore::protectLater(
        password.toUtf8(), this, [this, signedIn](bool ok, const QByteArray& form, const QString& reason) mutable {
            if (!ok) {
                signedIn.remember = signedIn.autoLogin = false;
                signedIn.kept.clear();
                passwordNotRemembered(reason);
            }
            keepSignedIn(signedIn, ok ? QString::fromLatin1(form.toHex()) : QString());
        });
}

// Writes the finished sign-in to the database and brings the lists up to date. The database gets
// the name in lower case and the protected form, while the lists hold the name as typed and the
// plain password. stored is empty when the password is not kept.
void UserLoginPage::keepSignedIn(const SignedIn& signedIn, const QString& stored)
{
    LoginInfoRow info;
    info.userName = signedIn.name.toLower();
    info.userPWD = stored;
    // What this sign-in keeps overtakes a saved password still being read.
    dropSecretRead(signedIn.name);
    dropSecretRead(signedIn.typed);
    // Boxes and password field as the sign-in left them, unless the user
    // has gone on to another account since.
    if (!signedIn.remember && m_accountBox->currentText().trimmed() == signedIn.typed) {
        // Blocked so that unticking has no side effects; the Remember box, which Auto Login may
        // have locked, is therefore freed by hand.
        QSignalBlocker a(m_rememberBox);
        QSignalBlocker b(m_autoLoginBox);
        m_rememberBox->setChecked(false);
        m_autoLoginBox->setChecked(false);
        m_rememberBox->setEnabled(true);
        m_passwordEdit->clear();
    }
    info.rememberPWD = signedIn.remember ? 1 : 0;
    info.autoLogin = signedIn.autoLogin ? 1 : 0;
    info.lastLogin = signedIn.lastLogin;
    const QString typed = signedIn.typed.toLower();
    if (m_accountNames.contains(typed, Qt::CaseInsensitive)) {
        int found = -1;
        for (int i = 0; i < m_accountNames.size(); ++i) {
            if (m_accountNames.at(i).trimmed().toLower() == typed) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            m_savedPasswords[found] = signedIn.kept;
            m_rememberFlags[found] = info.rememberPWD != 0;
            m_autoLoginFlags[found] = info.autoLogin != 0;
            // A last login of 0 marks a listed account that has no sign-in behind it, such as one
            // appended by addRegisteredAccount(), and its row is saved as new. The time set in the
            // next line makes the following sign-in an update.
            writeLoginInfo(info, m_lastLoginTimes.at(found) == 0 ? 0 : 1);
            m_lastLoginTimes[found] = info.lastLogin;
        } else {
            writeLoginInfo(info, 1);
        }
        return;
    }
    writeLoginInfo(info, 0);
    // The new name enters the lists only further down. If on_userNameChanged() ran now it would
    // not find the account, and would clear the password and both boxes.
    disconnect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    m_accountBox->insertItem(0, signedIn.typed);
    m_accountBox->setCurrentIndex(0);
    connect(m_accountBox, &QComboBox::currentTextChanged, this, &UserLoginPage::on_userNameChanged);
    // A new account goes to index 0 in each list, matching its place in the box, and so becomes
    // the row that canAutoLogin() looks at.
    m_accountNames.prepend(signedIn.typed);
    m_savedPasswords.prepend(signedIn.kept);
    m_rememberFlags.prepend(info.rememberPWD != 0);
    m_autoLoginFlags.prepend(info.autoLogin != 0);
    m_lastLoginTimes.prepend(info.lastLogin);
}

// Runs when the password has been reset on the sub-page. The account stays listed with its last
// login time and loses only its password and flags. An account that is not listed is ignored.
void UserLoginPage::forgetSavedPassword(const QString& account)
{
    const QString name = account.trimmed().toLower();
    int found = -1;
    for (int i = 0; i < m_accountNames.size(); ++i) {
        if (m_accountNames.at(i).trimmed().toLower() == name) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    // The old password no longer signs in: drop it, and with it the
    // automatic sign-in that would use it.
    dropSecretRead(m_accountNames.at(found));
    m_savedPasswords[found].clear();
    m_rememberFlags[found] = false;
    m_autoLoginFlags[found] = false;
    LoginInfoRow info;
    info.userName = name;
    info.lastLogin = m_lastLoginTimes.at(found);
    // The update carries no password form, so writeLoginInfo() sees a difference from a stored one
    // and has the old secret forgotten.
    writeLoginInfo(info, 1);
    // The form is cleared only if it still shows this account; input for another one is left
    // alone.
    if (m_accountBox->currentText().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
        m_passwordEdit->clear();
        m_rememberBox->setChecked(false);
        m_autoLoginBox->setChecked(false);
    }
}

// Adds the newly registered name at the end of the box and the lists and selects it, without
// writing to the database. That happens at the first sign-in, and until then the last login time
// of 0 marks the account as not saved.
void UserLoginPage::addRegisteredAccount()
{
    if (!m_registerPage)
        return;
    const QString name = m_registerPage->registeredAccount();
    if (name.isEmpty())
        return;
    m_accountBox->addItem(name);
    m_accountBox->setCurrentIndex(m_accountBox->count() - 1);
    m_accountNames.append(name);
    m_savedPasswords.append(QString());
    m_rememberFlags.append(false);
    m_autoLoginFlags.append(false);
    m_lastLoginTimes.append(0);
}
