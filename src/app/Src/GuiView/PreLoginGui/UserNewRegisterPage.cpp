#include "UserNewRegisterPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "PasswordEdit.h"
#include "StyleConstants.h"
#include "RequestWait.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegExp>
#include <QVBoxLayout>

namespace {
const int kAccountMin = 5;
const int kAccountMax = 32;
const int kPasswordMin = 6;
const int kPasswordMax = 20;
}

UserNewRegisterPage::UserNewRegisterPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);
    connect(m_navigationBar, &NavigationBar::leftClicked, this,
            &UserNewRegisterPage::on_btnPrePage_clicked, Qt::QueuedConnection);

    auto makeEdit = [&](QLineEdit* e, int maxLen, bool cjk) {
        e->setMaxLength(maxLen);
        setInputValidator(e, cjk);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        e->setFixedHeight(int(0.077 * H));
        e->setStyleSheet(QSS_ROUNDED_EDIT.sheet());
        e->setTextMargins(int(0.01 * W), 0, 0, 0);
    };
    m_accountEdit = new QLineEdit(this);
    makeEdit(m_accountEdit, kAccountMax, true);
    m_pwdEdit = new PasswordEdit(this);
    makeEdit(m_pwdEdit, kPasswordMax, false);
    m_pwdEdit->setEchoMode(QLineEdit::Password);
    m_verifyPwdEdit = new PasswordEdit(this);
    makeEdit(m_verifyPwdEdit, kPasswordMax, false);
    m_verifyPwdEdit->setEchoMode(QLineEdit::Password);
    m_emailEdit = new QLineEdit(this);
    makeEdit(m_emailEdit, 50, false);
    m_codeEdit = new QLineEdit(this);
    makeEdit(m_codeEdit, 20, false);
    for (QLineEdit* e : {m_accountEdit, static_cast<QLineEdit*>(m_pwdEdit),
                         static_cast<QLineEdit*>(m_verifyPwdEdit)})
        e->setTextMargins(int(0.01 * W), 0, int(0.01 * W), 0);

    m_codeButton = new QPushButton(this);
    m_codeButton->setFixedSize(int(0.2 * W), int(0.074 * H));
    m_codeButton->setFocusPolicy(Qt::NoFocus);
    m_codeButton->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    m_submitButton = new QPushButton(this);
    m_submitButton->setFixedHeight(int(0.074 * H));
    m_submitButton->setFocusPolicy(Qt::NoFocus);
    m_submitButton->setStyleSheet(QSS_BLUE_BUTTON.sheet());

    auto* box = new QVBoxLayout;
    box->setAlignment(Qt::AlignTop);
    box->setSpacing(0);
    box->setContentsMargins(int(0.054 * W), int(0.026 * H), int(0.054 * W), 0);
    box->addWidget(m_accountEdit);
    box->addSpacing(int(0.015 * H));
    box->addWidget(m_pwdEdit);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_verifyPwdEdit);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_emailEdit);
    box->addSpacing(int(0.03 * H));
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(0);
    codeRow->addWidget(m_codeEdit);
    codeRow->addWidget(m_codeButton);
    box->addLayout(codeRow);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_submitButton);
    box->addStretch();
    setContentLayout(box);

    on_btnVerifyCode_clicked();
    retranslateUi();
    for (QLineEdit* e : {m_accountEdit, static_cast<QLineEdit*>(m_pwdEdit),
                         static_cast<QLineEdit*>(m_verifyPwdEdit), m_emailEdit, m_codeEdit})
        connect(e, &QLineEdit::returnPressed, m_submitButton, &QPushButton::click);
    connect(m_submitButton, &QPushButton::clicked, this, &UserNewRegisterPage::on_btnSubmit_clicked,
            Qt::QueuedConnection);
    connect(m_codeButton, &QPushButton::clicked, this, &UserNewRegisterPage::on_btnVerifyCode_clicked,
            Qt::QueuedConnection);
    for (QObject* child : children())
        child->installEventFilter(this);
}

UserNewRegisterPage::~UserNewRegisterPage()
{
    delete m_loadingPage;
}

void UserNewRegisterPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Register"));
    m_accountEdit->setPlaceholderText(tr("Account(%1~%2 characters)").arg(kAccountMin).arg(kAccountMax));
    m_pwdEdit->setPlaceholderText(tr("Password(%1~%2 characters)").arg(kPasswordMin).arg(kPasswordMax));
    m_verifyPwdEdit->setPlaceholderText(tr("Verify Password"));
    m_emailEdit->setPlaceholderText(tr("Email"));
    const QString codeHint = tr("Verification code(case sensitive), click it to refresh");
    m_codeEdit->setPlaceholderText(codeHint);
    m_codeEdit->setToolTip(codeHint);
    m_submitButton->setText(tr("Submit"));
}

void UserNewRegisterPage::dropLoadingOverlay()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
}

bool UserNewRegisterPage::isValidEmail(const QString& email)
{
    static const QRegExp pattern(
        QStringLiteral("([0-9A-Za-z\\-_\\.]+)@([0-9a-z-\\-]+\\.[a-z]{2,3}(\\.[a-z]{2})?)"),
        Qt::CaseSensitive);
    return pattern.exactMatch(email);
}

bool UserNewRegisterPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->parent() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return BasePage::eventFilter(watched, event);
}

void UserNewRegisterPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_accountEdit->setFocus();
}

void UserNewRegisterPage::on_btnPrePage_clicked()
{
    m_needServerDiscovery = true;
    hide();
}

void UserNewRegisterPage::on_btnVerifyCode_clicked()
{
    // Always four hex digits: 0x1000 .. 0xfffe.
    m_verifyCode = QString::number(qrand() % 0xEFFF + 0x1000, 16);
    m_codeButton->setText(m_verifyCode);
}

void UserNewRegisterPage::fail(const QString& text)
{
    HintMsgPage::information(this, text);
}

void UserNewRegisterPage::on_btnSubmit_clicked()
{
    // Return in an input still reaches the button while a request waits;
    // a second registration would race the first for its reply.
    if (m_requestRunning)
        return;
    const QString account = m_accountEdit->text().trimmed();
    const QString password = m_pwdEdit->text().trimmed();
    const QString email = m_emailEdit->text().trimmed();
    if (account.isEmpty() || password.isEmpty() || email.isEmpty())
        return fail(tr("Account, password and email can not be empty."));
    if (account.size() < kAccountMin || account.size() > kAccountMax)
        return fail(tr("Account(%1~%2 characters)").arg(kAccountMin).arg(kAccountMax));
    if (password.size() < kPasswordMin || password.size() > kPasswordMax)
        return fail(tr("Password(%1~%2 characters)").arg(kPasswordMin).arg(kPasswordMax));
    if (m_pwdEdit->text() != m_verifyPwdEdit->text())
        return fail(tr("The two passwords failed in comparison, re-input please."));
    if (!isValidEmail(email))
        return fail(tr("Error email, retry."));
    if (m_codeEdit->text() != m_verifyCode)
        return fail(tr("Error verification code! Retry."));

    m_requestRunning = true;
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->show();
        QCoreApplication::processEvents();
    }
    if (m_needServerDiscovery) {
        m_needServerDiscovery = false;
        quint8 noServer = 255;
        if (!connectValidServer(account, &noServer)) {
            m_requestRunning = false;
            dropLoadingOverlay();
            return fail(resultCodeText(noServer));
        }
    }
    const quint8 result = userRegister(account, password, email);
    m_requestRunning = false;
    dropLoadingOverlay();
    if (result == 1) {
        m_registeredAccount = account;
        for (QLineEdit* e : {m_accountEdit, static_cast<QLineEdit*>(m_pwdEdit),
                             static_cast<QLineEdit*>(m_verifyPwdEdit), m_emailEdit, m_codeEdit})
            e->clear();
        on_btnVerifyCode_clicked();
        fail(tr("The account registration is successful"));
        emit sendLocalMsg(ShowLoginPage, QByteArray());
        return;
    }
    fail(result == 22 ? tr("Account or email has been in use. Register fail!") : resultCodeText(result));
    on_btnVerifyCode_clicked();
}
