/*
 * Checks a new password typed twice, sends it with modifyPwd and, after success, ends the session.
 * loadUserInfo comes first, because its user id is needed for the logout and its user name for the
 * stored login row. Outcomes are shown through showHint, whose jump flag is true only for a
 * successful change. The hint's submitClicked signal leads to on_hintMsgPage, which goes on to the
 * logout when it receives true.
 */
#include "UserAlterPasswordPage.h"

#include "ClientSession.h"
#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "LoginInfoTable.h"
#include "NavigationBar.h"
#include "PasswordEdit.h"
#include "RequestWait.h"
#include "StyleConstants.h"
#include "UserLoginPage.h"
#include "UserLoginProcessor.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

UserAlterPasswordPage::UserAlterPasswordPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));

    m_infoText = new QLabel(this);
    m_infoText->setWordWrap(true);
    m_infoText->setMargin(int(0.05 * W));
    m_infoText->setStyleSheet(QSS_BLACK_TEXT.sheet());
    m_account = new QLabel(this);
    m_account->setStyleSheet(QSS_BLACK_TEXT.sheet());
    m_newPassword = new PasswordEdit(this);
    m_confirm = new PasswordEdit(this);
    // Both fields get the same limits and style, and Enter in either one submits just like the
    // button in the navigation bar.
    for (PasswordEdit* e : {m_newPassword, m_confirm}) {
        e->setMaxLength(MaxLength);
        e->setEchoMode(QLineEdit::Password);
        setInputValidator(e, false);
        e->setStyleSheet(QSS_ROUNDED_EDIT.sheet());
        e->setFixedHeight(int(0.077 * H));
        connect(e, SIGNAL(returnPressed()), this, SLOT(on_btnSubmit_clicked()));
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setContentsMargins(10, 10, 10, 0);
    // The order fixes the grid rows and the indexes in m_captions; retranslateUi relies on
    // account, new password, confirmation being 0, 1 and 2.
    QList<QWidget*> fields{m_account, m_newPassword, m_confirm};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setMinimumWidth(int(0.07 * H));
        caption->setStyleSheet(QSS_BLACK_TEXT.sheet());
        m_captions << caption;
        grid->addWidget(caption, i, 0);
        grid->addWidget(fields.at(i), i, 1);
    }

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_infoText);
    content->addLayout(grid);
    content->addStretch();
    setContentLayout(content);

    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connect(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmit_clicked()));
    // Needs the three captions in place, since it reaches them by index, and it also sets the
    // message texts that the submit shows.
    retranslateUi();
}

void UserAlterPasswordPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Change Password"));
    m_navigationBar->setRightText(tr("Modify"));
    m_infoText->setText(tr("After you change your password, you should login with your new password."));
    m_captions.at(0)->setText(tr("Account:"));
    m_captions.at(1)->setText(tr("New Password:"));
    m_captions.at(2)->setText(tr("Confirm Password:"));
    m_newPassword->setPlaceholderText(tr("Please input new password"));
    m_confirm->setPlaceholderText(tr("Please input confirm password"));
    m_lengthText = tr("The password length is between %1 and %2.").arg(MinLength).arg(MaxLength);
    m_mismatchText = tr("The new and confirmed passwords do not match. Retry it.");
    m_successText = tr("The password is changed. Please login again.");
    m_hint->retranslateUi();
}

void UserAlterPasswordPage::loadUserInfo(quint64 userId)
{
    m_userId = userId;
    m_info.userId = userId;
    m_info.loadFromDB(userId);
    m_account->setText(m_info.userName);
}

void UserAlterPasswordPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    // Set at each showing, so a reopened page starts in the first password field.
    m_newPassword->setFocus();
}

// Takes the loading page away before the message appears. The input checks call this before a
// loading page exists, where deleting null does nothing.
void UserAlterPasswordPage::showHint(const QString& text, bool jump)
{
    delete m_loading;
    m_loading = nullptr;
    m_hint->showMsg(text, jump, 0x10);
}

void UserAlterPasswordPage::on_btnSubmit_clicked()
{
    // Spaces at both ends are dropped before the length is measured and the password is sent: six
    // letters with a space on each side count as 6 and pass, five letters so padded count as 5 and
    // are refused.
    const QString password = m_newPassword->text().trimmed();
    if (password.size() < MinLength || password.size() > MaxLength) {
        showHint(m_lengthText, false);
        return;
    }
    // The confirmation is trimmed in the same way, so a difference in outer spaces alone is no
    // mismatch.
    if (m_confirm->text().trimmed() != password) {
        showHint(m_mismatchText, false);
        return;
    }
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->show();
    }
    const quint8 result = modifyPwd(password);
    if (result == 1)
        showHint(m_successText, true);
    else
        showHint(resultCodeText(result), false);
}

// Only a hint shown with jump true ends the session; after a refused input or a failed request the
// page stays open for another try.
void UserAlterPasswordPage::on_hintMsgPage(bool jump)
{
    if (!jump)
        return;
    // Through the login page's writer, so the remembered password also
    // leaves the secret store.
    LoginInfoRow row;
    // The login row is written under the lower-case name, so User1 is stored as user1.
    row.userName = m_info.userName.toLower();
    row.userPWD.clear();
    row.rememberPWD = 0;
    row.autoLogin = 0;
    // Seconds counted from local midnight on 1 January 1970, not from UTC: where local time was
    // then one hour ahead, the value is 3600 more than Unix time.
    row.lastLogin = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime).secsTo(QDateTime::currentDateTime());
    writeLoginInfo(row, 1);
    // The login row is rewritten before the logout, and the two messages go out only after local
    // mode is entered, so their receivers already find the session ended.
    userLogout(m_userId);
    enterLocalMode();
    emit sendLocalMsg(11, QByteArray());
    emit sendLocalMsg(26, QByteArray());
    hide();
    // The page this one was opened from is hidden too, as it belongs to the account just signed
    // out.
    if (parentWidget())
        parentWidget()->hide();
}

void UserAlterPasswordPage::on_btnPrePage_clicked()
{
    hide();
    emit sendLocalMsg(8, QByteArray());
}
