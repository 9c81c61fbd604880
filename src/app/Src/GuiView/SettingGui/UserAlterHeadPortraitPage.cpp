/*
 * Offers a list of portraits, marks the chosen row and submits its id through modifyHeadImageId. A
 * row's index in the list, its id and the position of its path in m_portraitPaths are one and the
 * same number, with row 0 kept for the user's own picture. A camera photo passes through three
 * files: the JPEG in photoPath, a turned 200 by 200 PNG that waits for the submit, and the saved
 * PNG written once the change is accepted. loadUserInfo has to run before the page is used,
 * because it sets the user id in those file names and builds the rows.
 */
#include "UserAlterHeadPortraitPage.h"

#include "FileLocations.h"
#include "GroupButton.h"
#include "HintMsgPage.h"
#include "JpegExifReader.h"
#include "ListWidget.h"
#include "LoadingPage.h"
#include "NavigationBar.h"
#include "RequestWait.h"
#include "StyleConstants.h"
#include "TakePhotoPage.h"
#include "UserInfo.h"
#include "UserLoginProcessor.h"
#include "WholeFileWriter.h"

#include <QApplication>
#include <QCameraInfo>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QTransform>
#include <QVBoxLayout>

#include <cstdio>

namespace {
const char kNotChosen[] = ":/Img_Common/Images/General/selectCancel.png";
const char kChosen[] = ":/Img_Common/Images/General/selectSubmit.png";
// The highest built-in picture number; row 0 comes on top, so the list holds 37 rows. The submit
// casts the row id to quint8, which bounds this at 255.
const int kPortraits = 36;
}

UserAlterHeadPortraitPage::UserAlterHeadPortraitPage(QWidget* parent)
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

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->setAlignment(Qt::AlignTop);
    // The rows have a fixed height of int(0.1 * H), so a reference height of 1000 gives 37 * 100 =
    // 3700 pixels, before the share of the selfie row.
    int height = (kPortraits + 1) * int(0.1 * H);
    // Without a camera m_selfie stays null, and code that uses it has to test for that, as
    // retranslateUi does.
    if (!QCameraInfo::availableCameras().isEmpty()) {
        m_selfie = new GroupButton(this);
        m_selfie->setFixedSize(W, int(0.08 * H));
        m_selfie->setStyleSheet(QSS_ROW_LINES.sheet());
        QFont f = m_selfie->font();
        f.setPixelSize(QSS_ROW_LINES.pixelSize());
        m_selfie->setFont(f);
        content->addWidget(m_selfie);
        connect(m_selfie, SIGNAL(clicked()), this, SLOT(on_btnPortraitFromLocale_clicked()));
        height += int(0.13 * H);
    }
    content->addSpacing(int(0.025 * H));
    m_list = new ListWidget(this);
    m_list->setStyleSheet(QStringLiteral("border:none;"));
    m_list->setMargins(int(0.03 * W), 0, 0, 0);
    content->addWidget(m_list, 0, Qt::AlignTop);
    content->addStretch();
    setContentLayout(content);
    setContentHeight(height);

    m_hint = new HintMsgPage(this, 0x10);
    m_hint->hide();

    connect(m_navigationBar, SIGNAL(leftClicked()), this, SLOT(on_btnPrePage_clicked()));
    connect(m_navigationBar, SIGNAL(rightClicked()), this, SLOT(on_btnSubmitImage_clicked()));
    connect(qApp, SIGNAL(applicationStateChanged(Qt::ApplicationState)), this,
            SLOT(onAppStateChanged(Qt::ApplicationState)));
    // Comes last because it writes into the navigation bar, the selfie row and the hint made
    // above.
    retranslateUi();
}

UserAlterHeadPortraitPage::~UserAlterHeadPortraitPage()
{
    // Null except while a submit is running, and delete on null does nothing.
    delete m_loading;
}

QString UserAlterHeadPortraitPage::documentsFolder()
{
    const QString folder = FileLocations::documents();
    // Missing on many Linux homes; without it every save would fail silently.
    QDir().mkpath(folder);
    return folder;
}

QString UserAlterHeadPortraitPage::photoPath(quint64 userId)
{
    return documentsFolder() + QStringLiteral("/orvo_user_%1.jpg").arg(userId);
}

QString UserAlterHeadPortraitPage::pendingPicturePath(quint64 userId)
{
    return documentsFolder() + QStringLiteral("/orvo_user_%1_new.png").arg(userId);
}

// UserSettingPage::portraitPath builds this same file name by itself, so a change here has to be
// made there too. For user 42 it is orvo_user_42.png, next to orvo_user_42_new.png for the photo
// not yet submitted.
QString UserAlterHeadPortraitPage::savedPicturePath(quint64 userId)
{
    return documentsFolder() + QStringLiteral("/orvo_user_%1.png").arg(userId);
}

void UserAlterHeadPortraitPage::retranslateUi()
{
    m_navigationBar->setTitle(tr("Head Portrait"));
    m_navigationBar->setRightText(tr("Submit"));
    if (m_selfie)
        m_selfie->setTitle(tr("Selfie"));
    m_hint->retranslateUi();
}

GroupButton* UserAlterHeadPortraitPage::row(int id) const
{
    return qobject_cast<GroupButton*>(m_list->widgetAt(id));
}

// Runs again on row 0 after a photo or on leaving the page, so it must bear being repeated on one
// row. It always puts the unmarked icon back; a caller working on the selected row has to mark it
// again.
void UserAlterHeadPortraitPage::setupPortraitRow(GroupButton* row, const QString& path)
{
    if (path.isEmpty())
        return;
    const int H = refHeight();
    const int side = int(0.09 * H);
    QPixmap picture(path);
    if (!picture.isNull())
        picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    row->setIconPixmap(picture, side, side);
    row->setFixedHeight(int(0.1 * H));
    row->setContentMargins(0, 0, int(0.03 * refWidth()), 0);
    row->setExtraText(path);
    row->setRightIcon(QPixmap(QLatin1String(kNotChosen)));
    // UniqueConnection keeps a repeated setup from calling the slot twice for one click. The
    // queued call runs from the event loop, after the row has finished its own click handling.
    connect(row, SIGNAL(clicked()), this, SLOT(on_btnSelectImage_clicked()),
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void UserAlterHeadPortraitPage::rebuildPortraitList()
{
    m_portraitPaths.clear();
    // Dropped before the rows are deleted, or select would later reset the icon of a row that no
    // longer exists.
    m_selectedRow = nullptr;
    // Taken from the end, so the lower indexes stay valid while the list shrinks.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        QWidget* w = m_list->takeAt(i);
        delete w;
    }
    m_hasOwnPicture = QFile::exists(savedPicturePath(m_userId));
    m_portraitPaths << savedPicturePath(m_userId);
    // The number is padded to three digits: 7 gives uhead007.png and 36 gives uhead036.png.
    for (int i = 1; i <= kPortraits; ++i)
        m_portraitPaths << QStringLiteral(":/Img_UserHead/Images/UserHead/uhead%1.png").arg(i, 3, 10, QLatin1Char('0'));
    // Row 0 is added even without an own picture, as an empty row with no click connection. It
    // keeps index and id equal for the rows below, and handleUserHead fills and shows it later.
    for (int i = 0; i <= kPortraits; ++i) {
        auto* row = new GroupButton(m_list);
        if (i > 0 || m_hasOwnPicture)
            setupPortraitRow(row, m_portraitPaths.at(i));
        else
            row->setFixedHeight(int(0.1 * refHeight()));
        row->setId(quint64(i));
        row->setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
        m_list->addWidget(row, i > 0 || m_hasOwnPicture);
    }
}

void UserAlterHeadPortraitPage::select(GroupButton* row)
{
    if (m_selectedRow && m_selectedRow != row)
        m_selectedRow->setRightIcon(QPixmap(QLatin1String(kNotChosen)));
    m_selectedRow = row;
    if (row)
        row->setRightIcon(QPixmap(QLatin1String(kChosen)));
}

void UserAlterHeadPortraitPage::loadUserInfo(quint64 userId)
{
    m_userId = userId;
    rebuildPortraitList();
    UserInfo info(userId);
    info.loadFromDB(userId);
    // An id beyond the built-in pictures falls back to row 0: 36 selects row 36, 37 selects row 0.
    const int id = info.headImageId > kPortraits ? 0 : info.headImageId;
    select(row(id));
}

void UserAlterHeadPortraitPage::on_btnSelectImage_clicked()
{
    select(qobject_cast<GroupButton*>(sender()));
}

void UserAlterHeadPortraitPage::on_btnSubmitImage_clicked()
{
    // With nothing marked there is no id to send, so submitting just closes the page.
    if (!m_selectedRow) {
        hide();
        return;
    }
    const quint8 id = quint8(m_selectedRow->id());
    if (!m_loading) {
        m_loading = new LoadingPage(this, QString());
        m_loading->raise();
        m_loading->show();
        // Lets the loading page paint before the request is made below.
        QCoreApplication::processEvents();
    }
    const quint8 result = modifyHeadImageId(id);
    delete m_loading;
    m_loading = nullptr;
    // 1 is the success code. Any other code leaves the page open with its text, and neither the
    // stored id nor the picture file is touched.
    if (result != 1) {
        m_hint->showMsg(resultCodeText(result), false, 0x10);
        return;
    }
    UserInfo info(m_userId);
    info.setHeadImageId(id, m_userId);
    // Only now does the waiting photo take the place of the saved one. When no waiting file can be
    // loaded, the image is null and the saved picture stays as it is.
    if (id == 0 && m_hasOwnPicture) {
        const QImage pending(pendingPicturePath(m_userId));
        // The old portrait stays until the new one is on disk whole.
        if (!pending.isNull()
            && !WholeFileWriter::write(savedPicturePath(m_userId),
                                       [&pending](QIODevice &d) { return pending.save(&d, "PNG", 100); }))
            qDebug().noquote() << "could not save the portrait" << savedPicturePath(m_userId);
    }
    // Sent after the file is written, because UserSettingPage reads the saved picture from disk in
    // answer to this signal.
    emit userInfoChanged(id);
    hide();
}

void UserAlterHeadPortraitPage::on_btnPortraitFromLocale_clicked()
{
    if (m_busy)
        return;
    m_busy = true;
    // One camera page at a time: m_photoPage is a QPointer and turns null when the page is
    // destroyed, after which a new one can be opened.
    if (!m_photoPage) {
        // The camera page writes its photo into Documents.
        documentsFolder();
        m_photoPage = new TakePhotoPage(this, m_userId);
        m_photoPage->show();
        connect(m_photoPage, SIGNAL(getCaptureImageStatus(bool)), this, SLOT(handleUserHead(bool)));
        connect(m_photoPage, SIGNAL(destroyed()), this, SLOT(on_exitTakePhotoPage()));
    }
    m_busy = false;
}

void UserAlterHeadPortraitPage::on_exitTakePhotoPage()
{
    m_photoPage = nullptr;
}

void UserAlterHeadPortraitPage::onAppStateChanged(Qt::ApplicationState) {}

int UserAlterHeadPortraitPage::readPictureRotation(const QString& path)
{
    int rotation = 0;
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return rotation;
    JpegExifInfo info;
    JpegExifReader reader(&info);
    const bool read = reader.readSections(file);
    // Closed before the result is looked at, so both ways out leave no open file.
    std::fclose(file);
    if (!read)
        return rotation;
    // Gives the clockwise turn that sets the picture upright: orientation 6 yields 90, 8 yields
    // 270, while 1, 2 and unknown values yield 0.
    switch (info.orientation) {
    case 3:
    case 4: rotation = 180; break;
    case 6:
    case 7: rotation = 90; break;
    case 5:
    case 8: rotation = 270; break;
    default: break;
    }
    return rotation;
}

// Answers the camera page. A capture that did not succeed leaves the list and the own picture as
// they were.
void UserAlterHeadPortraitPage::handleUserHead(bool captured)
{
    m_busy = false;
    if (!captured)
        return;
    m_hasOwnPicture = false;
    QString rowPath = photoPath(m_userId);
    if (QFile::exists(rowPath)) {
        m_hasOwnPicture = true;
        m_rotation = readPictureRotation(rowPath);
        QImage photo(rowPath);
        // Scaled to a square first, so a turn by 90 or 270 degrees keeps the size at 200 by 200.
        photo = photo.scaled(200, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        photo = photo.transformed(QTransform().rotate(m_rotation), Qt::SmoothTransformation);
        if (!WholeFileWriter::write(pendingPicturePath(m_userId),
                                    [&photo](QIODevice &d) { return photo.save(&d, "PNG", 100); }))
            qDebug().noquote() << "could not save the new portrait" << pendingPicturePath(m_userId);
        rowPath = pendingPicturePath(m_userId);
    }
    GroupButton* own = row(0);
    if (!own)
        return;
    setupPortraitRow(own, rowPath);
    m_list->setWidgetVisible(own, true);
    own->setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
    own->setId(0);
    own->setExtraText(rowPath);
    // setupPortraitRow has just unmarked row 0; this restores the mark if that row was the
    // selected one. The selection itself does not move to the new photo, the user still has to
    // click it.
    if (m_selectedRow)
        m_selectedRow->setRightIcon(QPixmap(QLatin1String(kChosen)));
}

void UserAlterHeadPortraitPage::on_btnPrePage_clicked()
{
    // An unsubmitted photo is no longer shown.
    GroupButton* own = row(0);
    if (m_hasOwnPicture && own) {
        const QString path = savedPicturePath(m_userId);
        setupPortraitRow(own, path);
        m_list->setWidgetVisible(own, true);
        own->setStyleSheet(QSS_ROW_BOTTOM_LINE.sheet());
        own->setId(0);
        own->setExtraText(path);
    }
    hide();
}
