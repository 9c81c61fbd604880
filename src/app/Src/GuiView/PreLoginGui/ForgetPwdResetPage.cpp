#include "ForgetPwdResetPage.h"

#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "PasswordEdit.h"
#include "RecoveryPageKit.h"
#include "RequestWait.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int kPasswordMin = 6;
const int kPasswordMax = 20;
}

ForgetPwdResetPage::ForgetPwdResetPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = RecoveryPageKit::addNavigationBar(this);
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &ForgetPwdResetPage::on_btnPrePage_clicked,
            Qt::QueuedConnection);
    m_newPasswordEdit = new PasswordEdit(this);
    m_confirmEdit = new PasswordEdit(this);
    for (PasswordEdit* e : {m_newPasswordEdit, m_confirmEdit}) {
        e->setMaxLength(kPasswordMax);
        e->setEchoMode(QLineEdit::Password);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        setInputValidator(e, false);
        RecoveryPageKit::styleEdit(e, int(0.077 * H), int(0.02 * W));
    }
    m_submitButton = new QPushButton(this);
    RecoveryPageKit::styleButton(m_submitButton, int(0.074 * H), true);
    QVBoxLayout* box = RecoveryPageKit::contentBox(int(0.054 * W), int(0.026 * H));
    box->addWidget(m_newPasswordEdit);
    box->addSpacing(int(0.01 * H));
    box->addWidget(m_confirmEdit);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_submitButton);
    box->addStretch();
    setContentLayout(box);
    connect(m_newPasswordEdit, &QLineEdit::returnPressed, m_submitButton, &QPushButton::click);
    connect(m_confirmEdit, &QLineEdit::returnPressed, m_submitButton, &QPushButton::click);
    connect(m_submitButton, &QPushButton::clicked, this, &ForgetPwdResetPage::on_btnSubmit_clicked,
            Qt::QueuedConnection);
    retranslateUi();
}

ForgetPwdResetPage::~ForgetPwdResetPage()
{
    delete m_loadingPage;
}

void ForgetPwdResetPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Reset Password"));
    m_newPasswordEdit->setPlaceholderText(tr("Password(%1~%2 characters)").arg(kPasswordMin).arg(kPasswordMax));
    m_confirmEdit->setPlaceholderText(
        tr("Confirm Password(%1~%2 characters)").arg(kPasswordMin).arg(kPasswordMax));
    m_submitButton->setText(tr("Submit"));
}

void ForgetPwdResetPage::closeLoadingPages()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
}

void ForgetPwdResetPage::setCodeAndUser(const QString& code, quint64 userId)
{
    m_code = code;
    m_userId = userId;
}

void ForgetPwdResetPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_newPasswordEdit->setFocus();
}

void ForgetPwdResetPage::on_btnPrePage_clicked()
{
    m_newPasswordEdit->clear();
    m_confirmEdit->clear();
    hide();
}

void ForgetPwdResetPage::showError(const QString& text)
{
    closeLoadingPages();
    HintMsgPage::information(this, text, 0x10);
}

void ForgetPwdResetPage::on_btnSubmit_clicked()
{
    if (m_requestRunning)
        return;
    const QString password = m_newPasswordEdit->text().trimmed();
    if (password.isEmpty())
        return showError(tr("The password can not be empty."));
    if (password.size() < kPasswordMin || password.size() > kPasswordMax)
        return showError(tr("The password length must be between %1 and %2.").arg(kPasswordMin).arg(kPasswordMax));
    if (m_confirmEdit->text().trimmed() != password)
        return showError(tr("The new and confirmed passwords do not match. Retry it."));
    m_requestRunning = true;
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->show();
        QCoreApplication::processEvents();
    }
    const quint8 result = resetPwdThirdStep(m_code, password, m_userId);
    m_requestRunning = false;
    closeLoadingPages();
    if (result == 1) {
        showError(tr("Change password successfully."));
        hide();
        m_newPasswordEdit->clear();
        m_confirmEdit->clear();
        emit sendLocalMsg(ShowLoginPage, QByteArray());
        return;
    }
    showError(resultCodeText(result));
}
