/*
 * Shows the account's portrait, name and signature as rows and opens a page to change the portrait
 * or the signature. Both pages are made once as hidden children and loaded afresh from the current
 * user id at each opening. Their userInfoChanged signals come back to the two update slots, which
 * refresh the row concerned. loadUserInfo has to run first, since it sets the user id that the
 * pages and the portrait path depend on.
 */
#include "UserSettingPage.h"

#include "FileLocations.h"
#include "GroupButton.h"
#include "ListWidget.h"
#include "NavigationBar.h"
#include "StyleConstants.h"
#include "UserAlterHeadPortraitPage.h"
#include "UserAlterSignaturePage.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const char kDefaultUser[] = ":/Img_ContactsPage/Images/ContactsPage/user.png";
}

UserSettingPage::UserSettingPage(QWidget* parent)
    : BasePage(parent, 2, true)
{
    const int H = refHeight();
    const int W = refWidth();
    m_navigationBar = new NavigationBar(this);
    m_navigationBar->setLeftIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/leftArrows.png")));
    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navigationBar);
    setTitleBarLayout(titleLayout);

    // Lists and rows are made where they stay, so their style sheets are
    // resolved once, not again on each move into the content frame.
    m_firstList = new ListWidget(contentFrame());
    m_secondList = new ListWidget(contentFrame());
    for (ListWidget* list : {m_firstList, m_secondList}) {
        list->setStyleSheet(QStringLiteral("border:none;"));
        list->setFixedWidth(W);
        list->setMargins(int(0.03 * W), 0, 0, 0);
    }

    m_headRow = makeRow(m_firstList, QSS_ROW_BOTTOM_LINE.sheet(), QSS_ROW_BOTTOM_LINE.pixelSize());
    // Replaces the height set by makeRow: at a reference height of 1000 this row is 200 high, the
    // others 77.
    m_headRow->setFixedHeight(int(0.2 * H));
    m_headPath = QLatin1String(kDefaultUser);
    m_headRow->setRightImage(QPixmap(m_headPath));
    m_accountRow = makeRow(m_firstList, QSS_ROW_BOTTOM_LINE.sheet(), QSS_ROW_BOTTOM_LINE.pixelSize());
    // An empty pixmap removes the arrow that makeRow sets, as this row has no click handler and
    // opens nothing.
    m_accountRow->setRightIcon(QPixmap());
    const StyleRecord borderless{QSS_PLAIN_TEXT.styleSheet, 15};
    m_signatureRow = makeRow(m_secondList, borderless.sheet(), borderless.pixelSize());

    m_firstList->addWidget(m_headRow);
    m_firstList->addWidget(m_accountRow);
    m_secondList->addWidget(m_signatureRow);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addSpacing(int(0.026 * H));
    content->addWidget(m_firstList);
    content->addSpacing(int(0.037 * H));
    content->addWidget(m_secondList);
    content->addSpacing(int(0.037 * H));
    content->addStretch();
    setContentLayout(content);

    connect(m_headRow, SIGNAL(clicked()), this, SLOT(on_userHeadBtn_clicked()));
    connect(m_signatureRow, SIGNAL(clicked()), this, SLOT(on_signatureBtn_clicked()));

    m_headPage = new UserAlterHeadPortraitPage(this);
    m_headPage->hide();
    m_signaturePage = new UserAlterSignaturePage(this);
    m_signaturePage->hide();
    // These connections are matched by the text of the signatures, so the parameter type has to
    // read quint8 on both ends. A mismatch still compiles and shows only as a warning at run time.
    connect(m_headPage, SIGNAL(userInfoChanged(quint8)), this, SLOT(updateUserInfoHeadPortrait(quint8)));
    connect(m_signaturePage, SIGNAL(userInfoChanged(const QString&)), this,
            SLOT(updateUserInfoSignature(const QString&)));
    // Also runs through both child pages, so it can only be called once they exist.
    retranslateUi();
}

// Gives the row defaults that a caller may override afterwards. The row is not put into the list
// here; that takes a separate addWidget.
GroupButton* UserSettingPage::makeRow(QWidget* list, const QString& rowStyle, int fontPixels)
{
    auto* row = new GroupButton(list);
    row->setRightIcon(QPixmap(QStringLiteral(":/Img_Common/Images/General/rightArrows.png")));
    row->setContentMargins(0, 0, int(0.02 * refWidth()), 0);
    row->setFixedHeight(int(0.0775 * refHeight()));
    row->setStyleSheet(rowStyle);
    QFont f = row->font();
    f.setPixelSize(fontPixels);
    row->setFont(f);
    return row;
}

void UserSettingPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("My Information"));
    m_headRow->setTitle(tr("Head Portrait"));
    m_accountRow->setTitle(tr("Account"));
    m_signatureRow->setTitle(tr("Signature"));
    m_headPage->retranslateUi();
    m_signaturePage->retranslateUi();
}

// Up to 16 characters stay whole; a text of 17 is cut to its first 16 plus three dots, so 19
// characters are shown.
QString UserSettingPage::shortened(const QString& text)
{
    if (text.size() > 16)
        return text.left(16) + QStringLiteral("...");
    return text;
}

// Chooses the picture in steps. Id 0 with a saved file gives that file, any other case the
// built-in picture of that number, so 7 gives uhead007.png. If the chosen picture cannot be
// loaded, for instance because the saved file is damaged, the default user icon is returned, which
// keeps the path usable for the row.
QString UserSettingPage::portraitPath(quint64 userId, int headImageId)
{
    const QString local = FileLocations::documents() + QStringLiteral("/orvo_user_%1.png").arg(userId);
    QString path = local;
    if (headImageId != 0 || !QFile::exists(local))
        path = QStringLiteral(":/Img_UserHead/Images/UserHead/uhead%1.png").arg(headImageId, 3, 10, QLatin1Char('0'));
    if (QPixmap(path).isNull())
        path = QLatin1String(kDefaultUser);
    return path;
}

void UserSettingPage::loadUserInfo(quint64 userId)
{
    m_userId = userId;
    m_info.userId = userId;
    m_info.loadFromDB(userId);
    m_accountRow->setRightText(shortened(m_info.userName));
    m_signatureRow->setRightText(shortened(m_info.signature));
    updateUserInfoHeadPortrait(m_info.headImageId);
}

void UserSettingPage::on_btnPrePage_clicked()
{
    emit sendLocalMsg(3, QByteArray());
    hide();
}

void UserSettingPage::on_userHeadBtn_clicked()
{
    // Ignores a click that arrives while the portrait page is still being loaded and shown, should
    // events be processed in between.
    if (m_busy)
        return;
    m_busy = true;
    m_headPage->loadUserInfo(m_userId);
    m_headPage->show();
    m_busy = false;
}

void UserSettingPage::on_signatureBtn_clicked()
{
    // Loaded before it is shown, so the page opens with the stored signature and not with text
    // left from an earlier visit.
    m_signaturePage->loadUserInfo(m_userId);
    m_signaturePage->show();
}

// Serves both the first load and the portrait page's signal. The path for id 0 stays the same
// after a new photo, so the picture is read from disk again each time.
void UserSettingPage::updateUserInfoHeadPortrait(quint8 headImageId)
{
    m_headPath = portraitPath(m_userId, headImageId);
    m_headRow->setRightImage(QPixmap(m_headPath));
}

void UserSettingPage::updateUserInfoSignature(const QString& signature)
{
    // Changes only the text of the row; m_info is filled again by the next loadUserInfo.
    m_signatureRow->setRightText(shortened(signature));
}
