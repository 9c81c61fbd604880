#include "ForgetPwdPage.h"

#include "ClientSession.h"
#include "ForgetPwdVerifyPage.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "RecoveryPageKit.h"
#include "RequestWait.h"
#include "UserNewRegisterPage.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ForgetPwdPage::ForgetPwdPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = RecoveryPageKit::addNavigationBar(this);
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &ForgetPwdPage::on_btnPrePage_clicked,
            Qt::QueuedConnection);
    m_accountEdit = new QLineEdit(this);
    m_accountEdit->setMaxLength(32);
    RecoveryPageKit::styleEdit(m_accountEdit, int(0.077 * H), int(0.01 * W));
    m_emailEdit = new QLineEdit(this);
    m_emailEdit->setMaxLength(50);
    RecoveryPageKit::styleEdit(m_emailEdit, int(0.077 * H), int(0.01 * W));
    m_applyButton = new QPushButton(this);
    RecoveryPageKit::styleButton(m_applyButton, int(0.074 * H), false);
    QVBoxLayout* box = RecoveryPageKit::contentBox(int(0.054 * W), int(0.026 * H));
    box->addWidget(m_accountEdit);
    box->addWidget(m_emailEdit);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_applyButton);
    box->addStretch();
    setContentLayout(box);

    m_verifyPage = new ForgetPwdVerifyPage(this);
    m_verifyPage->hide();
    connectQueued(m_verifyPage, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                  SLOT(processLocalMsg(ushort, QByteArray)));
    connect(m_accountEdit, &QLineEdit::returnPressed, m_applyButton, &QPushButton::click);
    connect(m_emailEdit, &QLineEdit::returnPressed, m_applyButton, &QPushButton::click);
    connect(m_applyButton, &QPushButton::clicked, this, &ForgetPwdPage::on_btnApply_clicked,
            Qt::QueuedConnection);
    for (QObject* child : children())
        child->installEventFilter(this);
    retranslateUi();
}

ForgetPwdPage::~ForgetPwdPage()
{
    delete m_loadingPage;
}

void ForgetPwdPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Forget Password"));
    m_accountEdit->setPlaceholderText(tr("Your Account"));
    m_emailEdit->setPlaceholderText(tr("Your Email"));
    m_applyButton->setText(tr("Apply"));
    m_verifyPage->retranslateUi();
}

void ForgetPwdPage::closeLoadingPages()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
    m_verifyPage->closeLoadingPages();
}

void ForgetPwdPage::processLocalMsg(ushort cmdCode, QByteArray)
{
    if (cmdCode != ShowLoginPage)
        return;
    // Only the last step sends it, after the service took the new password.
    if (!m_resetAccount.isEmpty())
        emit passwordReset(m_resetAccount);
    m_resetAccount.clear();
    m_accountEdit->clear();
    m_emailEdit->clear();
    hide();
}

bool ForgetPwdPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->parent() == this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return BasePage::eventFilter(watched, event);
}

void ForgetPwdPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_accountEdit->setFocus();
}

void ForgetPwdPage::on_btnPrePage_clicked()
{
    m_needServerLookup = true;
    m_accountEdit->clear();
    m_emailEdit->clear();
    hide();
}

void ForgetPwdPage::showError(const QString& text)
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
    HintMsgPage::information(this, text, 0x10);
}

void ForgetPwdPage::on_btnApply_clicked()
{
    // A second first step would mail a new code and race for the reply.
    if (m_requestRunning)
        return;
    const QString account = m_accountEdit->text().trimmed();
    const QString email = m_emailEdit->text().trimmed();
    if (account.isEmpty())
        return showError(tr("Input your account."));
    if (email.isEmpty())
        return showError(tr("Input your email."));
    if (!UserNewRegisterPage::isValidEmail(email))
        return showError(tr("Error email."));
    m_requestRunning = true;
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->show();
        QCoreApplication::processEvents();
    }
    if (m_needServerLookup) {
        m_needServerLookup = false;
        quint8 noServer = 255;
        if (!connectValidServer(account, &noServer)) {
            m_requestRunning = false;
            return showError(resultCodeText(noServer));
        }
    }
    const QPair<quint8, quint64> result = resetPwdFirstStep(account, email);
    m_requestRunning = false;
    delete m_loadingPage;
    m_loadingPage = nullptr;
    if (result.first == 1) {
        m_resetAccount = account;
        m_verifyPage->setUserId(result.second);
        m_verifyPage->show();
        m_verifyPage->raise();
        m_verifyPage->setCodeText(QString());
        return;
    }
    HintMsgPage::information(this, resultCodeText(result.first), 0x10);
}
