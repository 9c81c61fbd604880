/*
 * Asks the user to copy a random code before a group is deleted. Submit compares the typed text
 * with the code, then sends the request under a loading overlay and shows the outcome on the hint
 * page. A mismatch or a failed request draws a new code and leaves the page open. After a success,
 * confirming the hint announces the deleted group and closes the page. The overlay pointer doubles
 * as the mark of a waiting request.
 */
#include "DGroupDeleteVerifyPage.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "HintMsgPage.h"
#include "ImageConstants.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "StyleConstants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

DGroupDeleteVerifyPage::DGroupDeleteVerifyPage(QWidget* parent, quint64 groupId)
    : BasePage(parent, 2, true), m_groupId(groupId)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setTitle(tr("Verification"));
    m_navigationBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navigationBar, &NavigationBar::leftClicked, this, &DGroupDeleteVerifyPage::on_btnPrePage_clicked);
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();
    connectQueued(m_hint, SIGNAL(submitClicked(bool)), this, SLOT(on_hintMsgPage(bool)));

    m_edit = new QLineEdit(this);
    m_edit->setMaxLength(20);
    m_edit->setPlaceholderText(tr("Input the verify code. Click right to refresh."));
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setFixedHeight(int(0.08 * H));
    m_edit->setTextMargins(int(0.02 * W), 0, int(0.02 * W), 0);
    m_codeButton = new QPushButton(QStringLiteral("0123"), this);
    m_codeButton->setFocusPolicy(Qt::NoFocus);
    m_codeButton->setFixedSize(int(0.3 * W), int(0.074 * H));
    connect(m_codeButton, &QPushButton::clicked, this, &DGroupDeleteVerifyPage::on_btnVerifyCode_clicked);
    m_submit = new QPushButton(tr("Submit"), this);
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->setFixedHeight(int(0.074 * H));
    m_submit->setStyleSheet(QSS_BLUE_BUTTON.sheet());
    connectQueued(m_submit, SIGNAL(clicked()), this, SLOT(on_btnSubmit_clicked()));

    auto* codeRow = new QHBoxLayout;
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(0);
    codeRow->addWidget(m_edit, 1);
    codeRow->addWidget(m_codeButton);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(int(0.054 * W), int(0.026 * H), int(0.054 * W), 0);
    content->setSpacing(0);
    content->addLayout(codeRow);
    content->addSpacing(int(0.03 * H));
    content->addWidget(m_submit);
    content->addStretch();
    setContentLayout(content);
    // Replaces the placeholder text on the button with the first real code, so m_code is never
    // empty once the page can be used.
    on_btnVerifyCode_clicked();
}

DGroupDeleteVerifyPage::~DGroupDeleteVerifyPage()
{
    delete m_loading.data();
}

void DGroupDeleteVerifyPage::showEvent(QShowEvent* event)
{
    BasePage::showEvent(event);
    m_edit->setFocus();
}

// The remainder lies in 0 to 0xEFFE, so the sum lies in 0x1000 to 0xFFFE and needs no zero padding
// to give four digits. For example, r = 0 and r = 0xEFFF both give "1000", and r = 0xEFFE gives
// "fffe".
QString DGroupDeleteVerifyPage::codeFromValue(quint32 r)
{
    const quint32 value = r % 0xEFFF + 0x1000;
    return QString::number(value, 16);
}

void DGroupDeleteVerifyPage::on_btnVerifyCode_clicked()
{
    m_code = codeFromValue(QRandomGenerator::global()->generate());
    m_codeButton->setText(m_code);
}

// Runs inside a signal of the navigation bar, a child of this page, so deletion is put off until
// the event loop is reached again.
void DGroupDeleteVerifyPage::on_btnPrePage_clicked()
{
    hide();
    deleteLater();
}

// Removing the overlay also sets m_loading to null, which lets on_btnSubmit_clicked accept another
// attempt. submitValue is true only after a successful deletion.
void DGroupDeleteVerifyPage::showHint(const QString& text, bool submitValue)
{
    delete m_loading.data();
    m_hint->showMsg(text, submitValue, 0x10);
}

void DGroupDeleteVerifyPage::on_btnSubmit_clicked()
{
    if (m_loading)
        return; // the request already waits
    // The comparison is exact and case-sensitive: letters must be typed in lowercase, as the
    // button shows them.
    if (m_edit->text() != m_code) {
        showHint(tr("Verify code error."), false);
        on_btnVerifyCode_clicked();
        return;
    }
    m_loading = new LoadingPage(this, QString());
    m_loading->raise();
    m_loading->show();
    // Lets the overlay be painted before the request starts. m_loading is already set, so a submit
    // click handled here returns at the guard.
    QCoreApplication::processEvents();
    // The page can be destroyed while the request waits; after that no member may be touched.
    QPointer<DGroupDeleteVerifyPage> self(this);
    const quint8 r = deleteGroup(m_groupId);
    if (!self)
        return;
    if (r == 1) {
        showHint(tr("Delete the group successfully."), true);
        return;
    }
    showHint(resultCodeText(r), false);
    on_btnVerifyCode_clicked();
}

void DGroupDeleteVerifyPage::on_hintMsgPage(bool isJump)
{
    if (!isJump) {
        m_hint->hide();
        return;
    }
    m_hint->hide();
    // hide() below runs before the deferred deletion, so a second queued confirmation finds the
    // page hidden and does not emit signal_DeleteGroup again.
    if (!isVisible())
        return; // already confirmed once
    emit signal_DeleteGroup(m_groupId);
    showMainTabBar();
    hide();
    deleteLater();
}
