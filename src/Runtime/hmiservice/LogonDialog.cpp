/*
 * Holds one shared logon window, checks the typed name and password with checkLogon() and
 * remembers the accepted user. showLogonDialog() builds the window on first use, refreshes its
 * user list, sizes it for the screen and then blocks in exec() until finish() ends the wait. The
 * free functions share the dialog pointer and the deleteAfterWait() flag, so closing a waiting
 * dialog leaves the deletion to showLogonDialog(). Hooks set from outside supply the view, the
 * rotation, the keyboard and the keypad.
 */
#include "LogonDialog.h"

#include "ConfinedSettings.h"
#include "UserNameList.h"
#include "UserTables.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSqlDatabase>
#include <QTouchDevice>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Held in a function so that it exists on first use, and static so that a hook can be set before a
// dialog is built.
std::function<QWidget *()> &viewHook()
{
    static std::function<QWidget *()> h;
    return h;
}
std::function<bool()> &rotatedHook()
{
    static std::function<bool()> h;
    return h;
}
std::function<QObject *()> &keypadHook()
{
    static std::function<QObject *()> h;
    return h;
}

std::function<void()> &keyboardHook()
{
    static std::function<void()> h;
    return h;
}
// Turns null by itself when the dialog is deleted elsewhere, so the free functions test it before
// use.
QPointer<LogonDialog> &dialog()
{
    static QPointer<LogonDialog> d;
    return d;
}
// Set when the dialog was disposed of while it still waited in its loop.
bool &deleteAfterWait()
{
    static bool pending = false;
    return pending;
}
// The runtime.ini key of the last accepted user name, read in listUsers() and written in
// slot_buttonOk().
const char *const IniKey = "SCR/DefaultUsername";
} // namespace

LogonDialog::LogonDialog(QWidget *parent)
    : MyLogonDialog(parent)
    , title(new QLabel)
    , userLabel(new QLabel)
    , users(new QComboBox)
    , names(new UserNameList(this))
    , passwordLabel(new QLabel)
    , password(new QLineEdit)
    , showPassword(new QCheckBox)
    , error(new QLabel)
    , ok(new QPushButton)
    , cancel(new QPushButton)
{
    QFont f = font();
    // QFontInfo gives the family the system really uses for simsun. The content widget is not a
    // child of this view, so it is given the font separately.
    f.setFamily(QFontInfo(QFont(QStringLiteral("simsun"))).family());
    f.setPointSize(20);
    setFont(f);
    content()->setFont(f);

    password->setEchoMode(QLineEdit::Password);
    password->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9]+$")), password));
    password->installEventFilter(this);
    // Clicking the check box leaves the focus in the password field.
    showPassword->setFocusPolicy(Qt::NoFocus);
    ok->setAutoDefault(true);

    auto *box = new QVBoxLayout(content());
    box->addStretch(300);
    box->addWidget(title, 0, Qt::AlignCenter);
    box->addStretch(0);
    auto *grid = new QGridLayout;
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(users, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(password, 1, 1);
    grid->addWidget(showPassword, 2, 1);
    box->addLayout(grid);
    box->addWidget(error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    box->addStretch(300);

    users->setModel(names);
    users->setFocus();
    error->hide();
    connect(ok, &QPushButton::clicked, this, &LogonDialog::slot_buttonOk);
    connect(cancel, &QPushButton::clicked, this, &LogonDialog::slot_buttonCancel);
    connect(showPassword, &QCheckBox::clicked, this, &LogonDialog::slot_changPasswordMode);
    retranslate();

    // Passing false reads the name without opening the connection.
    QString db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).databaseName();
    // Opened through the confined file layer, the name is a "file:" URI.
    if (db.startsWith(QLatin1String("file:")))
        db = QUrl(db).toLocalFile();
    folder = db.left(db.lastIndexOf(QLatin1Char('/')));
}

LogonDialog::~LogonDialog() = default;

void LogonDialog::setRuntimeView(const std::function<QWidget *()> &view) { viewHook() = view; }
void LogonDialog::setScreenRotated(const std::function<bool()> &rotated) { rotatedHook() = rotated; }
void LogonDialog::setKeyboardLauncher(const std::function<void()> &launch) { keyboardHook() = launch; }
void LogonDialog::setCharacterKeypad(const std::function<QObject *()> &keypad) { keypadHook() = keypad; }

// Called before each wait; the unique connection keeps repeated shows from running the slot
// several times per signal.
void LogonDialog::followKeypad()
{
    // Each runtime window has its own keypad; the dialog outlives them.
    if (QObject *keypad = keypadHook() ? keypadHook()() : nullptr)
        connect(keypad, SIGNAL(keypadClosed()), this, SLOT(slot_keypadClosed()), Qt::UniqueConnection);
}

QWidget *LogonDialog::runtimeView()
{
    return viewHook() ? viewHook()() : nullptr;
}

bool LogonDialog::screenRotated()
{
    return rotatedHook() && rotatedHook()();
}

void LogonDialog::retranslate()
{
    setWindowTitle(tr("User logon"));
    title->setText(tr("User logon"));
    userLabel->setText(tr("User:"));
    passwordLabel->setText(tr("Password:"));
    error->setText(tr("Invalid username or password."));
    ok->setText(tr("Ok"));
    cancel->setText(tr("Cancel"));
    showPassword->setText(tr("Display password"));
}

void LogonDialog::listUsers()
{
    // A page of names now, more as the list is scrolled: a long users table
    // costs the dialog one page.
    names->load();
    const QString remembered = ConfinedSettings(folder, QStringLiteral("runtime.ini")).value(QLatin1String(IniKey)).toString();
    if (!remembered.isEmpty()) {
        // An id of 0 means no such user and gives row -1, which leaves the current choice alone.
        const int id = userIdByName(remembered);
        const int i = id == 0 ? -1 : names->fetchUser(id);
        if (i >= 0)
            users->setCurrentIndex(i);
    }
}

// An empty field only takes the focus, and a refused logon leaves the window waiting with the
// error shown. Only an accepted one stores the user name and ends the wait with 1.
void LogonDialog::slot_buttonOk()
{
    if (users->currentText().isEmpty()) {
        users->setFocus();
        return;
    }
    if (password->text().isEmpty()) {
        password->setFocus();
        return;
    }
    const bool accepted = checkLogon(users->currentText(), password->text());
    // The typed password is not kept in the field after an attempt that succeeded.
    if (!accepted) {
        error->show();
        return;
    }
    ConfinedSettings(folder, QStringLiteral("runtime.ini")).change({{QLatin1String(IniKey), users->currentText()}});
    password->clear();
    error->hide();
    finish(1);
}

void LogonDialog::slot_buttonCancel()
{
    finish(0);
}

void LogonDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps Qt from closing the window itself; finish() hides it and lets
    // exec() return 0.
    event->ignore();
    finish(0);
}

void LogonDialog::showEvent(QShowEvent *event)
{
    MyLogonDialog::showEvent(event);
    if (!users->currentText().isEmpty())
        password->clear();
    error->hide();
    users->setFocus();
}

void LogonDialog::slot_keypadClosed()
{
    if (!isVisible())
        return;
    // show() runs showEvent(), which clears the password when a user is chosen, so the text is
    // saved first and put back last. Hiding this way does not end the wait.
    const QString kept = password->text();
    hide();
    show();
    password->setText(kept);
}

void LogonDialog::slot_changPasswordMode(bool show)
{
    password->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

// The constructor installs this on the password field. The press is still passed on, so the field
// handles it as usual.
bool LogonDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == password && event->type() == QEvent::MouseButtonPress && !QTouchDevice::devices().isEmpty()
        && keyboardHook())
        keyboardHook()();
    return MyLogonDialog::eventFilter(watched, event);
}

LogonDialog *currentLogonDialog()
{
    return dialog().data();
}

void showLogonDialog()
{
    if (!dialog()) {
        loadUserTables();
        dialog() = new LogonDialog;
    }
    LogonDialog *d = dialog();
    // A call made during the wait must not enter the same event loop again.
    if (d->isWaiting())
        return;
    d->followKeypad();
    d->listUsers();
    // Changing the window flags hides a visible window, so this comes before exec() shows it.
    d->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    if (LogonDialog::screenRotated()) {
        d->resize(240, 320);
        d->setTransform(QTransform().rotate(90, Qt::ZAxis));
    } else {
        d->resize(320, 240);
        d->setTransform(QTransform());
    }
    // The view ignores the mouse while the dialog waits. It may be destroyed during the nested
    // loop, hence the QPointer and the second test.
    QPointer<QWidget> view = LogonDialog::runtimeView();
    if (view)
        view->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    d->setAttribute(Qt::WA_InputMethodEnabled, false);
    d->exec();
    if (view)
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Disposed of while waiting: delete now that the loop has ended.
    if (deleteAfterWait()) {
        // Reset here, or the next dialog would be deleted after its own wait.
        deleteAfterWait() = false;
        delete d;
    }
}

void hideShownLogonDialog()
{
    LogonDialog *d = dialog();
    if (d && d->isVisible())
        d->slot_buttonCancel();
}

void closeLogonDialog()
{
    LogonDialog *d = dialog();
    if (!d || !d->isVisible())
        return;
    // Let go first, so that a later showLogonDialog() builds a new dialog instead of using this
    // one.
    dialog() = nullptr;
    // showLogonDialog() still uses the object after exec() returns, so a waiting dialog is only
    // marked and its wait ended.
    if (d->isWaiting()) {
        deleteAfterWait() = true;
        d->slot_buttonCancel();
        return;
    }
    d->hide();
    delete d;
}

// The next showLogonDialog() then loads the user tables again and builds a new dialog.
void forgetLogonDialog()
{
    dialog() = nullptr;
}

void retranslateLogonDialog()
{
    if (LogonDialog *d = dialog())
        d->retranslate();
}
