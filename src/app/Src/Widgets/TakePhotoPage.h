/*
 * Declares the portrait photo page, whose slots move a single state value between live view and
 * preview for up to two cameras. Which camera pointers are set is decided once, during
 * construction, and the slots test them before use.
 */
#pragma once

#include "BasePage.h"

#include <QPixmap>

class NavigationBar;
class QCamera;
class QCameraImageCapture;
class QCameraInfo;
class QCameraViewfinder;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;

// Head-portrait photo from a camera of the PC: live view, capture, preview
// with Cancel and Confirm, and a front/back switch with two cameras.
class TakePhotoPage : public BasePage
{
    Q_OBJECT
public:
    TakePhotoPage(QWidget* parent, quint64 accountId);
    ~TakePhotoPage() override;

    quint8 state() const { return m_state; }
    bool hasCamera() const { return m_cameraA != nullptr; }
    // Known from construction on; the file itself may not exist until a portrait has been
    // confirmed.
    QString portraitPath() const { return m_portraitPath; }
    QString capturePath() const { return m_capturePath; }
    NavigationBar* navigationBar() const { return m_navBar; }
    QPushButton* captureButton() const { return m_btnCapture; }
    QPushButton* confirmButton() const { return m_btnConfirm; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QLabel* previewLabel() const { return m_preview; }
    // Null whenever a camera was found.
    QLabel* noCameraLabel() const { return m_noCamera; }

    // The centred square of a picture, its side the shorter edge.
    static QPixmap centreSquare(const QPixmap& picture);

signals:
    // Sent by Confirm just before the page closes; true only if the portrait was written. Leaving
    // by the left arrow sends nothing.
    void getCaptureImageStatus(bool bStatus);

public slots:
    void on_btnPrePage_clicked();
    void on_btnCapture_clicked();
    void on_btnCapture_pressed();
    void on_btnSubmitImage_clicked();
    void on_btnConfirm_clicked();
    void on_btnCancel_clicked();

private:
    void chooseCameras();
    QCamera* makeCamera(const QCameraInfo& info);
    QCameraImageCapture* makeCapture(QCamera* camera);
    void showPreview();

    NavigationBar* m_navBar = nullptr;
    quint64 m_accountId = 0;
    QString m_portraitPath;
    QString m_portraitName;
    QString m_capturePath;
    QString m_captureName;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    // Null when no camera was found. m_cameraB is set only if this one is too.
    QCamera* m_cameraA = nullptr;
    QCamera* m_cameraB = nullptr;
    QCameraImageCapture* m_captureA = nullptr;
    QCameraImageCapture* m_captureB = nullptr;
    QPushButton* m_btnCapture = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnConfirm = nullptr;
    QCameraViewfinder* m_viewfinderB = nullptr;
    QCameraViewfinder* m_viewfinderA = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_noCamera = nullptr;
    // 0 is m_cameraA live, 1 m_cameraB live, 2 a still from m_cameraA, 3 a still from m_cameraB.
    quint8 m_state = 0;
    // Set once by on_btnPrePage_clicked so that leaving happens a single time.
    bool m_left = false;
};
