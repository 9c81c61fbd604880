#include "UserVerifyNewMailPage.h"

#include "HintMsgPage.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "StyleConstants.h"
#include "UserLoginProcessor.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QVBoxLayout>

UserVerifyNewMailPage::UserVerifyNewMailPage(QWidget* parent)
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

    m_info = new QLabel(this);
    m_info->setWordWrap(true);
    m_info->setStyleSheet(QSS_BLACK_TEXT.sheet());
    m_code = new QLineEdit(this);
    m_code->setMaxLength(20);
    m_code->setFixedHeight(int(0.08 * H));
    m_code->setContextMenuPolicy(Qt::NoContextMenu);
    m_email = new QLineEdit(this);
    m_email->setMaxLength(50);
    m_email->setFixedHeight(int(0.08 * H));
    for (QLineEdit* e : {m_code, m_email}) {
        e->setStyleSheet(QSS_ROUNDED_EDIT.sheet());
        e->setTextMargins(4, 0, 4, 0);
    }
    m_submit = new QPushButton(this);
    m_submit->setFixedHeight(int(0.074 * H));
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->setStyleSheet(QSS_BLUE_BUTTON.sheet());

    auto* content = new QVBoxLayout;
    const int side = int(0.054 * W);
    content->setContentsMargins(side, int(0.026 * H), side, 0);
    content->setSpacing(int(0.026 * H));
    content->addWidget(m_info);
    content->addWidget(m_code);
    content->addWidget(m_email);
    content->addWidget(m_submit);
    content->addStretch();
    setContentLayout(content);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connect(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connect(m_submit, SIGNAL(clicked()), this, SLOT(on_btnSubmit_clicked()));
    retranslateUi();
}

UserVerifyNewMailPage::~UserVerifyNewMailPage()
{
    delete m_loading;
}

bool UserVerifyNewMailPage::isValidEmail(const QString& address)
{
    // Top-level parts of two or more lower-case letters ("a@b.info").
    static const QRegExp pattern(
        QStringLiteral("([0-9A-Za-z\\-_\\.]+)@([0-9a-z-\\-]+\\.[a-z]{2,}(\\.[a-z]{2,})?)"), Qt::CaseSensitive,
        QRegExp::RegExp);
    return pattern.exactMatch(address);
}

void UserVerifyNewMailPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Change Email"));
    m_info->setText(tr("Sending verify code to your bound email, please wait for a moment."));
    m_code->setPlaceholderText(tr("Verify code(case sensitive)"));
    m_email->setPlaceholderText(tr("New Email"));
    m_submit->setText(tr("Submit"));
    m_hint->retranslateUi();
}

void UserVerifyNewMailPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_code->setFocus();
}

void UserVerifyNewMailPage::showHint(const QString& text)
{
    delete m_loading;
    m_loading = nullptr;
    m_hint->showMsg(text, m_jump, 0x10);
}

void UserVerifyNewMailPage::requestVerifyCode()
{
    if (!m_loading)
        m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    QCoreApplication::processEvents();
    const quint8 result = modifyMailFirstStep();
    delete m_loading;
    m_loading = nullptr;
    if (result == 1) {
        m_info->setText(tr("The verify code will expire in 30 minutes."));
        return;
    }
    m_jump = true;
    showHint(resultCodeText(result));
}

void UserVerifyNewMailPage::on_btnSubmit_clicked()
{
    const QString code = m_code->text().trimmed();
    const QString address = m_email->text().trimmed();
    if (code.isEmpty()) {
        showHint(tr("Input your verify code please."));
        m_code->setFocus();
        return;
    }
    if (!isValidEmail(address)) {
        showHint(tr("Error email! Check it."));
        return;
    }
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->show();
    }
    const quint8 result = modifyMailSecondStep(code, address);
    QString text;
    switch (result) {
    case 1:
        text = tr("Change email successfully.");
        break;
    case 23:
        m_jump = true;
        text = resultCodeText(result);
        break;
    case 7:
        m_jump = true;
        text = tr("<p align=\"left\">Error. The email has been used and try again in another email.</p>");
        break;
    default:
        text = resultCodeText(result);
        break;
    }
    showHint(text);
}

void UserVerifyNewMailPage::on_btnPrePage_clicked()
{
    hide();
}

void UserVerifyNewMailPage::on_hintMsgPage(bool jump)
{
    if (jump)
        hide();
}
