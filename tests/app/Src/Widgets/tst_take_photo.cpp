/*
 * Drives the photo page on a machine without a camera, putting image files on disk where a capture
 * would be. The id given to a page fixes its two files in the documents directory: the portrait,
 * and the capture with "_save" in its name. Confirm cuts the centre square out of the capture and
 * saves it as the portrait, while back discards the capture. After either one the page deletes
 * itself, so the tests hold it through a QPointer and wait for that to clear.
 */
#include "NavigationBar.h"
#include "TakePhotoPage.h"
#include "UserSight.h"

#include <QCameraInfo>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestTakePhoto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noCameraState();
    void confirmWithoutCaptureReportsFailure();
    void confirmSavesCentreSquare();
    void backRemovesCaptureKeepsPortrait();
    void centreSquare_data();
    void centreSquare();

private:
    // Ends with a slash, so file names are appended to it directly.
    QString m_documents;
};

void TestTakePhoto::initTestCase()
{
    // init deletes files below this directory, so the tests go no further unless it is the test
    // home.
    QVERIFY(QDir::homePath().contains(QLatin1String("testhome")));
    m_documents = QDir::homePath() + QStringLiteral("/Documents/");
    QVERIFY(QDir().mkpath(m_documents));
    // A QSKIP in initTestCase skips all the test functions of the class.
    if (!QCameraInfo::availableCameras().isEmpty())
        QSKIP("this machine has a camera; the tests need the no-camera state");
}

void TestTakePhoto::init()
{
    // Runs before each test function and each data row, so that no check for a file's existence
    // sees one left by an earlier test.
    QDir docs(m_documents);
    for (const QString& f : docs.entryList({QStringLiteral("orvo_user_*")}, QDir::Files))
        docs.remove(f);
}

void TestTakePhoto::noCameraState()
{
    auto* page = new TakePhotoPage(nullptr, 5);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QVERIFY(!page->hasCamera());
    QVERIFY(page->noCameraLabel());
    QCOMPARE(page->noCameraLabel()->text(), QStringLiteral("No camera found"));
    QVERIFY(!page->captureButton()->isEnabled());
    QCOMPARE(page->navigationBar()->title(), QStringLiteral("Autodyne Picture"));
    QCOMPARE(page->navigationBar()->rightButton()->text(), QString());
    QCOMPARE(page->captureButton()->iconSize(), QSize(55, 55));
    QCOMPARE(page->previewLabel()->size(), QSize(400, 536));
    QVERIFY(page->previewLabel()->isHidden());
    QCOMPARE(page->portraitPath(), m_documents + QStringLiteral("orvo_user_5.jpg"));
    QCOMPARE(page->capturePath(), m_documents + QStringLiteral("orvo_user_5_save.jpg"));
    // Capture and switch do nothing without a camera.
    page->on_btnCapture_pressed();
    page->on_btnCapture_clicked();
    page->on_btnSubmitImage_clicked();
    page->on_btnCancel_clicked();
    // The handlers were called directly, past the disabled button, and still must leave the state
    // at 0.
    QCOMPARE(page->state(), quint8(0));
    // Neither confirm nor back was used, so the page has not deleted itself and is deleted here.
    delete page;
}

void TestTakePhoto::confirmWithoutCaptureReportsFailure()
{
    auto* page = new TakePhotoPage(nullptr, 6);
    QPointer<TakePhotoPage> guard(page);
    page->show();
    QSignalSpy status(page, &TakePhotoPage::getCaptureImageStatus);
    USER_CLICK(page->confirmButton());
    QCOMPARE(status.count(), 1);
    // Without a capture file confirm still reports once, with false, and still closes the page.
    QCOMPARE(status.at(0).at(0).toBool(), false);
    QVERIFY(!QFile::exists(m_documents + QStringLiteral("orvo_user_6.jpg")));
    QVERIFY(page->isHidden());
    QTRY_VERIFY(guard.isNull());
}

void TestTakePhoto::confirmSavesCentreSquare()
{
    // A still as the camera would have written it.
    QImage still(1920, 1080, QImage::Format_RGB32);
    still.fill(Qt::black);
    // Only the centre square is green: (1920 - 1080) / 2 = 420, so it covers columns 420 to 1499.
    // A cut that is off to one side takes in black at an edge.
    for (int y = 0; y < 1080; ++y)
        for (int x = 420; x < 1500; ++x)
            still.setPixel(x, y, qRgb(0, 200, 0));
    QVERIFY(still.save(m_documents + QStringLiteral("orvo_user_7_save.jpg"), "JPG", 95));
    auto* page = new TakePhotoPage(nullptr, 7);
    QPointer<TakePhotoPage> guard(page);
    QSignalSpy status(page, &TakePhotoPage::getCaptureImageStatus);
    // The page has taken no picture itself, so the portrait can come only from the file saved
    // above.
    page->on_btnConfirm_clicked();
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toBool(), true);
    const QImage portrait(m_documents + QStringLiteral("orvo_user_7.jpg"));
    QCOMPARE(portrait.size(), QSize(1080, 1080));
    // The square starts at x = 420: green from edge to edge.
    QVERIFY(qGreen(portrait.pixel(3, 540)) > 150);
    // JPEG does not keep colours exactly, so green is tested against a threshold rather than
    // against 200. Columns 3 and 1076 lie just inside the two edges.
    QVERIFY(qGreen(portrait.pixel(1076, 540)) > 150);
    // The capture file goes with the page.
    QVERIFY(!QFile::exists(page->capturePath()));
    // Deletion must wait for the event loop, since page was still used just above. QTRY_VERIFY
    // runs that loop until the pointer clears.
    QTRY_VERIFY(guard.isNull());
}

void TestTakePhoto::backRemovesCaptureKeepsPortrait()
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(m_documents + QStringLiteral("orvo_user_8.jpg")));
    QVERIFY(img.save(m_documents + QStringLiteral("orvo_user_8_save.jpg")));
    auto* page = new TakePhotoPage(nullptr, 8);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QPointer<TakePhotoPage> guard(page);
    QSignalSpy status(page, &TakePhotoPage::getCaptureImageStatus);
    USER_CLICK(page->navigationBar()->leftButton());
    // Going back reports nothing, neither success nor failure.
    QCOMPARE(status.count(), 0);
    QVERIFY(!QFile::exists(m_documents + QStringLiteral("orvo_user_8_save.jpg")));
    QVERIFY(QFile::exists(m_documents + QStringLiteral("orvo_user_8.jpg")));
    QTRY_VERIFY(guard.isNull());
}

void TestTakePhoto::centreSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("square");
    // The longer side loses the same amount at both ends: (1920 - 1080) / 2 = 420 here, and (500 -
    // 300) / 2 = 100 in the next row.
    QTest::newRow("landscape") << QSize(1920, 1080) << QRect(420, 0, 1080, 1080);
    QTest::newRow("portrait") << QSize(300, 500) << QRect(0, 100, 300, 300);
    QTest::newRow("square") << QSize(64, 64) << QRect(0, 0, 64, 64);
}

void TestTakePhoto::centreSquare()
{
    QFETCH(QSize, size);
    QFETCH(QRect, square);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    // One red pixel marks the expected corner. A cut that is off by a single pixel has black at
    // (0, 0).
    img.setPixel(square.topLeft(), qRgb(255, 0, 0));
    const QPixmap cut = TakePhotoPage::centreSquare(QPixmap::fromImage(img));
    QCOMPARE(cut.size(), square.size());
    QCOMPARE(QColor(cut.toImage().pixel(0, 0)), QColor(255, 0, 0));
}

QTEST_MAIN(TestTakePhoto)
#include "tst_take_photo.moc"
