#include "ForgetPwdVerifyPage.h"

#include "ClientSession.h"
#include "ForgetPwdResetPage.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "LocalMsgCode.h"
#include "NavigationBar.h"
#include "RecoveryPageKit.h"
#include "RequestWait.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ForgetPwdVerifyPage::ForgetPwdVerifyPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = RecoveryPageKit::addNavigationBar(this);
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &ForgetPwdVerifyPage::on_btnPrePage_clicked,
            Qt::QueuedConnection);
    m_hintLabel = new QLabel(this);
    RecoveryPageKit::styleLabel(m_hintLabel, int(0.05 * H), int(0.02 * W));
    m_codeEdit = new QLineEdit(this);
    m_codeEdit->setMaxLength(20);
    m_codeEdit->setContextMenuPolicy(Qt::NoContextMenu);
    RecoveryPageKit::styleCodeEdit(m_codeEdit, int(0.08 * H), int(0.02 * W));
    m_nextButton = new QPushButton(this);
    RecoveryPageKit::styleButton(m_nextButton, int(0.074 * H), true);
    QVBoxLayout* box = RecoveryPageKit::contentBox(int(0.054 * W), int(0.026 * H));
    // The hint sits right on top of the input.
    auto* codeBox = new QVBoxLayout;
    codeBox->setSpacing(0);
    codeBox->setContentsMargins(0, 0, 0, 0);
    codeBox->addWidget(m_hintLabel);
    codeBox->addWidget(m_codeEdit);
    box->addLayout(codeBox);
    box->addSpacing(int(0.03 * H));
    box->addWidget(m_nextButton);
    box->addStretch();
    setContentLayout(box);

    m_resetPage = new ForgetPwdResetPage(this);
    m_resetPage->hide();
    connectQueued(m_resetPage, SIGNAL(sendLocalMsg(quint16, QByteArray)), this,
                  SLOT(processLocalMsg(ushort, QByteArray)));
    connect(m_codeEdit, &QLineEdit::returnPressed, m_nextButton, &QPushButton::click);
    connect(m_nextButton, &QPushButton::clicked, this, &ForgetPwdVerifyPage::on_btnNextStep_clicked,
            Qt::QueuedConnection);
    retranslateUi();
}

ForgetPwdVerifyPage::~ForgetPwdVerifyPage()
{
    delete m_loadingPage;
}

void ForgetPwdVerifyPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Verify"));
    m_hintLabel->setText(tr("The verify code will expire in 30 minutes."));
    m_codeEdit->setPlaceholderText(tr("Verify code(case sensitive)"));
    m_nextButton->setText(tr("Next Step"));
    m_resetPage->retranslateUi();
}

void ForgetPwdVerifyPage::closeLoadingPages()
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
    m_resetPage->closeLoadingPages();
}

void ForgetPwdVerifyPage::setCodeText(const QString& text)
{
    m_codeEdit->setText(text);
}

void ForgetPwdVerifyPage::processLocalMsg(ushort cmdCode, QByteArray ba)
{
    if (cmdCode != ShowLoginPage)
        return;
    emit sendLocalMsg(cmdCode, ba);
    hide();
}

void ForgetPwdVerifyPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_codeEdit->setFocus();
}

void ForgetPwdVerifyPage::on_btnPrePage_clicked()
{
    hide();
}

void ForgetPwdVerifyPage::showError(const QString& text)
{
    delete m_loadingPage;
    m_loadingPage = nullptr;
    HintMsgPage::information(this, text, 0x10);
}

void ForgetPwdVerifyPage::on_btnNextStep_clicked()
{
    if (m_requestRunning)
        return;
    if (m_codeEdit->text().isEmpty()) {
        showError(tr("Input your verify code please."));
        m_codeEdit->setFocus();
        return;
    }
    m_requestRunning = true;
    if (!m_loadingPage) {
        m_loadingPage = new LoadingPage(this, QString());
        m_loadingPage->show();
        QCoreApplication::processEvents();
    }
    const QString code = m_codeEdit->text().trimmed();
    const quint8 result = resetPwdSecondStep(m_userId, code);
    m_requestRunning = false;
    delete m_loadingPage;
    m_loadingPage = nullptr;
    if (result == 1) {
        m_resetPage->setCodeAndUser(code, m_userId);
        m_resetPage->show();
        m_resetPage->raise();
        return;
    }
    showError(resultCodeText(result));
}
