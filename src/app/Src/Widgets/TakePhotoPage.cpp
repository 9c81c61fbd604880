/*
 * Runs a page that shows a live camera picture, takes a still into a temporary file and turns it
 * into a square portrait file. The constructor picks the cameras first, since the viewfinders,
 * capture objects and buttons built after it depend on which ones exist. From then on the slots
 * are driven by m_state: capture moves from live view to preview, Cancel moves back, and the
 * switch changes cameras in live view only. Confirm writes the portrait and reports the result.
 * Both Confirm and the left arrow end in on_btnPrePage_clicked, which deletes the still and the
 * page.
 */
#include "TakePhotoPage.h"

#include "FileLocations.h"
#include "ImageConstants.h"
#include "NavigationBar.h"
#include "ScreenPara.h"
#include "StyleConstants.h"
#include "WholeFileWriter.h"

#include <QCamera>
#include <QCameraImageCapture>
#include <QCameraInfo>
#include <QCameraViewfinder>
#include <QCameraViewfinderSettings>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QImageEncoderSettings>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TakePhotoPage::TakePhotoPage(QWidget* parent, quint64 accountId)
    : BasePage(parent, 2, true), m_accountId(accountId)
{
    // Both file names carry the account id, so two accounts never share a file: id 42 gives
    // orvo_user_42.jpg for the portrait and orvo_user_42_save.jpg for the still it is cut from.
    const QString documents = FileLocations::documents() + QStringLiteral("/");
    m_portraitName = QStringLiteral("orvo_user_%1.jpg").arg(accountId);
    m_portraitPath = documents + m_portraitName;
    m_captureName = QStringLiteral("orvo_user_%1_save.jpg").arg(accountId);
    m_capturePath = documents + m_captureName;

    setVisibleContentHeight(contentHeight());
    const int width = refWidth();
    const int height = contentHeight();

    // Must run before the title bar and the viewfinders are built, because they test m_cameraA and
    // m_cameraB.
    chooseCameras();

    m_navBar = new NavigationBar(this);
    m_navBar->setTitle(tr("Autodyne Picture"));
    m_navBar->setLeftIcon(QPixmap(IMG_LEFT_ARROWS));
    connect(m_navBar, &NavigationBar::leftClicked, this, &TakePhotoPage::on_btnPrePage_clicked);
    // The switch is offered only with a second camera. Its text names the camera a click would
    // change to, not the one being shown.
    if (m_cameraB) {
        m_navBar->setRightText(tr("Back Camera"));
        connect(m_navBar, &NavigationBar::rightClicked, this, &TakePhotoPage::on_btnSubmitImage_clicked);
    }
    auto* titleLayout = new QHBoxLayout;
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(m_navBar);
    setTitleBarLayout(titleLayout);

    m_view = new QGraphicsView(this);
    m_view->setFixedSize(width, height);
    m_scene = new QGraphicsScene(0, 0, width, height, m_view);
    m_view->setScene(m_scene);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setTransform(QTransform());

    // Created without a parent because a graphics scene embeds only top-level widgets; addWidget
    // below wraps it in a proxy that then owns it.
    auto* holder = new QWidget;
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setGeometry(0, 0, width, height);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setSpacing(0);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setAlignment(Qt::AlignTop);
    if (m_cameraB) {
        m_viewfinderB = new QCameraViewfinder(holder);
        m_viewfinderB->setAspectRatioMode(Qt::IgnoreAspectRatio);
        m_viewfinderB->hide();
        holderLayout->addWidget(m_viewfinderB);
    }
    if (m_cameraA) {
        m_viewfinderA = new QCameraViewfinder(holder);
        m_viewfinderA->setAspectRatioMode(Qt::IgnoreAspectRatio);
        holderLayout->addWidget(m_viewfinderA);
    } else {
        // Nothing to show: say so instead of an empty view.
        m_noCamera = new QLabel(tr("No camera found"), holder);
        m_noCamera->setAlignment(Qt::AlignCenter);
        m_noCamera->setFixedSize(width, height);
        m_noCamera->setStyleSheet(QSS_PLAIN_TEXT.sheet() + QStringLiteral(" color:#9e9e9e;"));
        holderLayout->addWidget(m_noCamera);
    }
    holderLayout->addStretch();
    m_scene->addWidget(holder);

    // A missing camera gives a null capture object, so these calls need no test of their own.
    m_captureA = makeCapture(m_cameraA);
    m_captureB = makeCapture(m_cameraB);

    m_preview = new QLabel(this);
    m_preview->setFixedSize(width, height);
    m_preview->hide();
    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->setContentsMargins(0, 0, 0, 0);
    content->setAlignment(Qt::AlignTop);
    content->addWidget(m_view);
    content->addWidget(m_preview);
    content->addStretch();
    setContentLayout(content);

    // Only the first camera starts here. The second one just gets its viewfinder and stays stopped
    // until the user switches to it.
    if (m_cameraA) {
        m_cameraA->setViewfinder(m_viewfinderA);
        m_cameraA->start();
    }
    if (m_cameraB)
        m_cameraB->setViewfinder(m_viewfinderB);

    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnCancel->setStyleSheet(QSS_TAB_TEXT.sheet());
    m_btnCancel->setContentsMargins(0, 0, 0, 0);
    m_btnCapture = new QPushButton(this);
    QPixmap icon(IMG_SELECT_CANCEL);
    // The icon shrinks or grows with the screen: at a height of 568 the ratio is 1136 / 568 = 2,
    // so a picture 60 pixels wide is drawn 30 wide.
    icon.setDevicePixelRatio(1136.0 / ScreenPara::instance()->screenHeight());
    m_btnCapture->setIcon(QIcon(icon));
    m_btnCapture->setIconSize(QSize(bottomBarHeight(), bottomBarHeight()));
    m_btnCapture->setContentsMargins(0, 0, 0, 0);
    m_btnCapture->setStyleSheet(QSS_PLAIN_TEXT.sheet());
    // Without a camera the button is disabled, yet Cancel and Confirm stay enabled, so their slots
    // must cope with a page that has no still.
    m_btnCapture->setEnabled(m_cameraA != nullptr);
    m_btnConfirm = new QPushButton(tr("Confirm"), this);
    m_btnConfirm->setStyleSheet(QSS_TAB_TEXT.sheet());
    m_btnConfirm->setContentsMargins(0, 0, 0, 0);
    connect(m_btnCapture, &QPushButton::pressed, this, &TakePhotoPage::on_btnCapture_pressed);
    connect(m_btnCapture, &QPushButton::released, this, &TakePhotoPage::on_btnCapture_clicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &TakePhotoPage::on_btnCancel_clicked);
    connect(m_btnConfirm, &QPushButton::clicked, this, &TakePhotoPage::on_btnConfirm_clicked);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_btnCancel);
    bottom->addWidget(m_btnCapture);
    bottom->addWidget(m_btnConfirm);
    setBottomBarLayout(bottom);

    resizeContent(0);
    setContentHeight(contentHeight());
}

TakePhotoPage::~TakePhotoPage()
{
    // The cameras are children of the page and are deleted after this body has run, so they can
    // still be stopped here.
    if (m_cameraA)
        m_cameraA->stop();
    if (m_cameraB)
        m_cameraB->stop();
}

void TakePhotoPage::chooseCameras()
{
    // Leaves both pointers null when there is no camera and sets only m_cameraA when there is one.
    // m_cameraB is therefore never set without m_cameraA.
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    if (cameras.isEmpty())
        return;
    if (cameras.size() < 2) {
        m_cameraA = makeCamera(cameras.first());
        return;
    }
    int front = -1, back = -1;
    // Only the first two listed cameras are considered; a third is ignored.
    for (int i = 0; i < 2; ++i) {
        if (cameras.at(i).position() == QCamera::FrontFace)
            front = i;
        else if (cameras.at(i).position() == QCamera::BackFace)
            back = i;
    }
    // Two cameras without a front and a back one: take them in listed order.
    if (front < 0)
        front = (back == 0) ? 1 : 0;
    // The two indexes always end up different. With neither position known they become 0 and 1;
    // with only a back camera known at 0, front becomes 1; with two front cameras front stays 1
    // and back becomes 0.
    if (back < 0 || back == front)
        back = front == 0 ? 1 : 0;
    m_cameraA = makeCamera(cameras.at(front));
    m_cameraB = makeCamera(cameras.at(back));
}

QCamera* TakePhotoPage::makeCamera(const QCameraInfo& info)
{
    auto* camera = new QCamera(info, this);
    QCameraViewfinderSettings settings = camera->viewfinderSettings();
    settings.setResolution(contentHeight(), refWidth());
    camera->setViewfinderSettings(settings);
    camera->setCaptureMode(QCamera::CaptureStillImage);
    return camera;
}

QCameraImageCapture* TakePhotoPage::makeCapture(QCamera* camera)
{
    // Null in, null out, which lets the constructor call this for a camera that was not found.
    if (!camera)
        return nullptr;
    auto* capture = new QCameraImageCapture(camera, this);
    QImageEncoderSettings encoder;
    encoder.setCodec(QStringLiteral("image/jpeg"));
    encoder.setResolution(1920, 1080);
    capture->setEncodingSettings(encoder);
    // The still is written in the background; show it once it is on disk.
    connect(capture, &QCameraImageCapture::imageSaved, this, [this](int, const QString&) {
        // A still may finish saving after Cancel has returned to live view. States below 2 are
        // live, so the late signal must not bring the preview back.
        if (m_state >= 2)
            showPreview();
    });
    return capture;
}

void TakePhotoPage::showPreview()
{
    // Reads the file anew on each call. While the still is not yet on disk the image is null and
    // the label stays empty, until imageSaved calls this again.
    QImage image(m_capturePath);
    m_preview->setPixmap(QPixmap::fromImage(
        image.scaled(refWidth(), contentHeight(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_preview->show();
}

QPixmap TakePhotoPage::centreSquare(const QPixmap& picture)
{
    const int w = picture.width(), h = picture.height();
    // A 1920 by 1080 picture is cut from x = (1920 - 1080) / 2 = 420, giving 1080 by 1080.
    if (w >= h)
        return picture.copy((w - h) / 2, 0, h, h);
    return picture.copy(0, (h - w) / 2, w, w);
}

void TakePhotoPage::on_btnSubmitImage_clicked()
{
    if (!m_cameraB)
        return;
    // States 2 and 3 match neither branch, so cameras cannot be switched while a still is being
    // previewed. The running camera is stopped before the other one starts, so the two never run
    // together.
    if (m_state == 0) {
        m_state = 1;
        m_cameraA->stop();
        m_viewfinderA->hide();
        m_viewfinderB->show();
        m_view->setTransform(QTransform().rotate(90));
        m_view->show();
        m_cameraB->start();
        m_navBar->setRightText(tr("Front Camera"));
    } else if (m_state == 1) {
        m_state = 0;
        m_cameraB->stop();
        m_viewfinderB->hide();
        m_viewfinderA->show();
        m_view->setTransform(QTransform().rotate(270));
        m_view->show();
        m_cameraA->start();
        m_navBar->setRightText(tr("Back Camera"));
    }
}

void TakePhotoPage::on_btnCapture_pressed()
{
    // Odd states belong to m_cameraB and even ones to m_cameraA, both in live view and in preview.
    QCamera* camera = (m_state == 1 || m_state == 3) ? m_cameraB : m_cameraA;
    if (!camera)
        return;
    camera->searchAndLock();
    if (m_state == 0 && m_captureA)
        m_captureA->capture(m_capturePath);
    else if (m_state == 1 && m_captureB)
        m_captureB->capture(m_capturePath);
}

void TakePhotoPage::on_btnCapture_clicked()
{
    if (!m_cameraA)
        return;
    if (m_state == 0) {
        m_captureA->capture(m_capturePath);
        // The state has to reach 2 or 3 for the imageSaved handler to refresh the preview when the
        // file arrives.
        m_state = 2;
        m_cameraA->unlock();
        m_cameraA->stop();
        m_viewfinderA->hide();
        m_view->hide();
    } else if (m_state == 1 && m_cameraB) {
        m_captureB->capture(m_capturePath);
        m_state = 3;
        m_cameraB->unlock();
        m_cameraB->stop();
        m_viewfinderB->hide();
        m_view->hide();
    }
    // Also reached when the button is released during a preview: no branch above applies then and
    // the still is simply loaded again.
    showPreview();
}

void TakePhotoPage::on_btnCancel_clicked()
{
    // Does nothing in live view. The rejected still stays on disk until the page is left.
    if (m_state == 2 && m_cameraA) {
        m_state = 0;
        m_cameraA->start();
        m_preview->hide();
        m_viewfinderA->show();
        m_view->show();
    } else if (m_state == 3 && m_cameraB) {
        m_state = 1;
        m_cameraB->start();
        m_preview->hide();
        m_viewfinderB->show();
        m_view->show();
    }
}

void TakePhotoPage::on_btnConfirm_clicked()
{
    // The still must be read before on_btnPrePage_clicked below removes it. A missing or
    // unreadable file gives a null pixmap, so saved stays false, and the page reports that and
    // closes all the same.
    const QPixmap picture(m_capturePath);
    bool saved = false;
    if (!picture.isNull()) {
        // In the format its name gives, and in place only once it is on
        // disk whole.
        const QPixmap square = centreSquare(picture);
        // The writer hands over a bare device without a file name, so the format has to be passed
        // along; orvo_user_42.jpg gives "jpg".
        const QByteArray format = QFileInfo(m_portraitPath).suffix().toLatin1();
        saved = WholeFileWriter::write(m_portraitPath, [&](QIODevice &d) {
            return square.save(&d, format.isEmpty() ? nullptr : format.constData());
        });
    }
    // Success only once the portrait file is written.
    emit getCaptureImageStatus(saved);
    on_btnPrePage_clicked();
}

void TakePhotoPage::on_btnPrePage_clicked()
{
    // The page lives on until the event loop deletes it, so a second click may still arrive; the
    // flag makes that call do nothing.
    if (m_left)
        return;
    m_left = true;
    QFile::remove(FileLocations::documents() + QStringLiteral("/") + m_captureName);
    QCamera* camera = (m_state == 1 || m_state == 3) ? m_cameraB : m_cameraA;
    if (camera)
        camera->stop();
    hide();
    // Deletion is deferred because this slot runs inside a signal of one of the page's own
    // children, the navigation bar or the Confirm button, which must outlive the call.
    deleteLater();
}
