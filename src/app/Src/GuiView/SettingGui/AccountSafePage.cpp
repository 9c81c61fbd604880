#include "AccountSafePage.h"

#include "GroupButton.h"
#include "HintMsgPage.h"
#include "NavigationBar.h"
#include "PasswordEdit.h"
#include "PayloadCipher.h"
#include "StyleConstants.h"
#include "UserAlterPasswordPage.h"
#include "UserVerifyNewMailPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AccountSafePage::AccountSafePage(QWidget* parent)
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

    m_accountRow = new GroupButton(this);
    m_accountRow->setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
    QFont f = m_accountRow->font();
    f.setPixelSize(QSS_ROW_BOTTOM_LINE.pixelSize());
    m_accountRow->setFont(f);
    m_accountRow->setContentMargins(int(0.02 * W), 0, int(0.02 * W), 0);
    m_accountRow->setFixedHeight(int(0.0775 * H));

    m_infoLabel = new QLabel(this);
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setFixedWidth(int(0.9 * W));
    m_infoLabel->setStyleSheet(QSS_BLACK_TEXT.sheet());

    m_password = new PasswordEdit(this);
    m_password->setMaxLength(20);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedSize(int(0.9 * W), int(0.077 * H));
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    m_password->setStyleSheet(QSS_ROUNDED_EDIT.sheet());

    const int px = 15 * H / 568;
    m_passwordButton = new QPushButton(this);
    m_passwordButton->setStyleSheet(
        QStringLiteral("color:white; background-color: rgb(80,236,80); border-radius: 3px; font:%1px").arg(px));
    m_mailButton = new QPushButton(this);
    m_mailButton->setStyleSheet(
        QStringLiteral("color:white; background-color: rgb(236,80,80); border-radius: 3px; font:%1px").arg(px));
    for (QPushButton* b : {m_passwordButton, m_mailButton}) {
        b->setFixedSize(int(0.9 * W), int(0.074 * H));
        b->setFocusPolicy(Qt::NoFocus);
    }

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(int(0.026 * H));
    content->addWidget(m_accountRow);
    content->addWidget(m_infoLabel, 0, Qt::AlignHCenter);
    content->addWidget(m_password, 0, Qt::AlignHCenter);
    content->addWidget(m_passwordButton, 0, Qt::AlignHCenter);
    content->addWidget(m_mailButton, 0, Qt::AlignHCenter);
    content->addStretch();
    setContentLayout(content);
    m_password->setFocus();

    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connect(m_passwordButton, SIGNAL(clicked()), this, SLOT(on_passwordBtn_clicked()));
    connect(m_mailButton, SIGNAL(clicked()), this, SLOT(on_btnMail_clicked()));

    m_mailPage = new UserVerifyNewMailPage(this);
    m_mailPage->hide();
    m_passwordPage = new UserAlterPasswordPage(this);
    m_passwordPage->hide();
    connect(m_passwordPage, SIGNAL(sendLocalMsg(quint16, const QByteArray&)), this,
            SLOT(processLocalMsg(quint16, const QByteArray&)));
    retranslateUi();
}

void AccountSafePage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Safe"));
    m_infoLabel->setText(tr("To protect your data, please enter the original password."));
    m_password->setPlaceholderText(tr("Input your original password"));
    m_accountRow->setTitle(tr("Account"));
    m_passwordButton->setText(tr("Change Password"));
    m_mailButton->setText(tr("Change Email"));
    m_passwordPage->retranslateUi();
    m_mailPage->retranslateUi();
    m_hint->retranslateUi();
}

void AccountSafePage::loadUserInfo(quint64 userId)
{
    m_userId = userId;
    m_info.userId = userId;
    m_info.loadFromDB(userId);
    m_accountRow->setRightText(m_info.userName);
}

bool AccountSafePage::checkOriginalPassword()
{
    const QString text = m_password->text().trimmed();
    m_password->clear();
    const QByteArray bytes = text.toLatin1();
    // A character outside Latin-1 would turn into "?" and could match a
    // password it is not.
    const bool ok = !text.isEmpty() && QString::fromLatin1(bytes) == text
                    && verifyCurrentPassword(bytes.constData(), bytes.size()) != 0;
    if (!ok)
        m_hint->showMsg(tr("Error password, retry please."), false, 0x10);
    return ok;
}

void AccountSafePage::on_passwordBtn_clicked()
{
    if (!checkOriginalPassword())
        return;
    m_passwordPage->loadUserInfo(m_userId);
    m_passwordPage->show();
}

void AccountSafePage::on_btnMail_clicked()
{
    if (!checkOriginalPassword())
        return;
    m_mailPage->show();
    m_mailPage->requestVerifyCode();
}

void AccountSafePage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}

void AccountSafePage::processLocalMsg(quint16 code, const QByteArray& data)
{
    if (code == 8)
        return;
    emit sendLocalMsg(code, data);
    on_btnPrePage_clicked();
}
