/*
 * Compares style sheet records, picture paths, embedded resources and the font substitution with
 * fixed expectations, without showing a window. The font and picture tests read what is built into
 * the program, while ownHeadImage also writes a file below the home folder and removes it again.
 * Tables from the _data slots feed the test of the same name, as Qt Test prescribes.
 */
#include "ImageConstants.h"
#include "KitFonts.h"
#include "StyleConstants.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QDirIterator>
#include <QImageReader>
#include <QtTest>

class TestKitStyles : public QObject
{
    Q_OBJECT
private slots:
    void fontPixels_data();
    void fontPixels();
    void enabledButtonFillsBoth();
    void listViewSheets();
    void headImagePath_data();
    void headImagePath();
    void ownHeadImage();
    void pictures_data();
    void pictures();
    void pictureWithoutSuffix();
    void picturesCarryAlphaOnlyWhereSeeThrough();
    void pinyinTableInResources();
    void fontAlias();
};

void TestKitStyles::fontPixels_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("pixels");
    // The pairs fit a factor of 640 / 568, cut to a whole number: 12 gives 13.52 and so 13, 16
    // gives 18.03 and so 18. Rounding instead would turn 12 into 14.
    QTest::newRow("12") << 12 << 13;
    QTest::newRow("13") << 13 << 14;
    QTest::newRow("14") << 14 << 15;
    QTest::newRow("15") << 15 << 16;
    QTest::newRow("16") << 16 << 18;
    QTest::newRow("24") << 24 << 27;
}

void TestKitStyles::fontPixels()
{
    QFETCH(int, units);
    QFETCH(int, pixels);
    // The record keeps the template and the unscaled size apart; sheet() puts the scaled pixel
    // size in place of %1.
    const StyleRecord r{QStringLiteral("font: %1px \"Microsoft YaHei\";"), quint16(units)};
    QCOMPARE(r.pixelSize(), pixels);
    QCOMPARE(r.sheet(), QStringLiteral("font: %1px \"Microsoft YaHei\";").arg(pixels));
}

void TestKitStyles::enabledButtonFillsBoth()
{
    const QString sheet = QSS_ENABLED_BUTTON.sheet();
    // This sheet states the font size twice, and both places must be filled in. One left open
    // would make that part of the style sheet invalid.
    QCOMPARE(sheet.count(QLatin1String("font: 16px")), 2);
    QVERIFY(!sheet.contains(QLatin1String("%0")));
    QVERIFY(QSS_BLACK_TEXT.sheet().contains(QLatin1String("font: 15px")));
    QCOMPARE(QSS_TAB_TEXT_SELECTED.pixelSize(), 13);
    QCOMPARE(QSS_NO_BORDER, QStringLiteral("border:none;"));
}

void TestKitStyles::listViewSheets()
{
    QVERIFY(QSS_LIST_VIEW.sheet().startsWith(QLatin1String("QListView::item{height:60px;width: 400px}")));
    QVERIFY(QSS_DEVICE_LIST_VIEW.sheet().startsWith(QLatin1String("QListView::item{height:70px;width: 400px}")));
    // The row height is available as a number and as text in the sheet. Both must say 70, or code
    // that uses the number would disagree with what the view draws.
    QCOMPARE(QSS_DEVICE_LIST_VIEW.scaledRowHeight(), 70);
}

void TestKitStyles::headImagePath_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("path");
    // Numbers 1 to 36 map to built-in pictures, padded to three digits. From 37 on the default
    // picture is used; 0 stands for the user's own picture and falls back to the default when
    // there is no such file.
    QTest::newRow("1") << 1 << ":/Img_UserHead/Images/UserHead/uhead001.png";
    QTest::newRow("36") << 36 << ":/Img_UserHead/Images/UserHead/uhead036.png";
    QTest::newRow("37") << 37 << ":/Img_ContactsPage/Images/ContactsPage/user.png";
    QTest::newRow("255") << 255 << ":/Img_ContactsPage/Images/ContactsPage/user.png";
    QTest::newRow("own picture missing") << 0 << ":/Img_ContactsPage/Images/ContactsPage/user.png";
}

void TestKitStyles::headImagePath()
{
    QFETCH(int, id);
    QFETCH(QString, path);
    // The second argument matters for id 0, where it becomes part of the file name. No file is
    // created for this number, so the fallback is what gets tested.
    const QString got = userHeadImagePath(quint8(id), Q_UINT64_C(987654321));
    QCOMPARE(got, path);
    // A well-formed path is not enough: it must also lead to a picture that loads.
    QVERIFY(!QImage(got).isNull());
}

void TestKitStyles::ownHeadImage()
{
    // HOME is the test's own folder.
    QVERIFY(QDir::homePath().contains(QLatin1String("testhome")));
    // Saving an image does not create missing folders, so the folder has to exist first. The check
    // above stops the test before it writes into a real home folder.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents"));
    const QString file = QDir::homePath() + QStringLiteral("/Documents/orvo_user_77.png");
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::green);
    QVERIFY(img.save(file));
    // With the file in place, id 0 now gives its path. After the removal the default comes back,
    // so the file must be looked up at each call and the answer not kept.
    QCOMPARE(userHeadImagePath(0, 77), file);
    QFile::remove(file);
    QCOMPARE(userHeadImagePath(0, 77), IMG_DEFAULT_USER);
}

void TestKitStyles::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Sizes that widgets derive label sizes from.
    QTest::newRow("unread flag") << IMG_UNREAD_FLAG << QSize(20, 20);
    // Half of 40 x 28 is the 20 x 14 badge, and half of the switch's 102 x 48 is the 51 x 24
    // button that the row tests expect. Replacing a picture by one of another size would shift
    // those widgets.
    QTest::newRow("badge") << IMG_UNREAD_UNIT << QSize(40, 28);
    QTest::newRow("switch on") << IMG_SWITCH_ON << QSize(102, 48);
    QTest::newRow("switch off") << IMG_SWITCH_OFF << QSize(102, 48);
    QTest::newRow("select cancel") << IMG_SELECT_CANCEL << QSize(60, 60);
    QTest::newRow("back arrow") << IMG_LEFT_ARROWS << QSize(44, 44);
    QTest::newRow("menu") << IMG_MENU_SELECT << QSize(48, 48);
    QTest::newRow("default user") << IMG_DEFAULT_USER << QSize(120, 120);
    QTest::newRow("delete account") << IMG_DELETE_ACCOUNT << QSize(44, 44);
    QTest::newRow("tray") << IMG_TRAY_ICON << QSize(64, 64);
    QTest::newRow("gateway") << IMG_DEVICE_GATEWAY << QSize(80, 80);
    QTest::newRow("head 17") << userHeadImage(17) << QSize(120, 120);
}

void TestKitStyles::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QCOMPARE(img.size(), size);
    // Drawn, not empty.
    bool painted = false;
    // One pixel that is not fully transparent is enough, and the loops stop there.
    for (int y = 0; y < img.height() && !painted; ++y)
        for (int x = 0; x < img.width() && !painted; ++x)
            painted = qAlpha(img.pixel(x, y)) > 0;
    QVERIFY(painted);
}

void TestKitStyles::pictureWithoutSuffix()
{
    // The constant names the picture without its suffix, so no file of exactly that name exists.
    // Qt's image loading tries the suffixes of the known formats by itself, which is why the
    // pixmap still loads.
    QVERIFY(!QFile::exists(IMG_HOME_PICTURE));
    QImageReader reader(IMG_HOME_PICTURE);
    reader.setAutoDetectImageFormat(true);
    QPixmap pixmap(IMG_HOME_PICTURE);
    QVERIFY(!pixmap.isNull());
}

// Every drawn picture reads back; it carries an alpha channel exactly when
// some pixel is see-through, so an opaque one (the launch picture) becomes a
// pixmap without premultiplying.
void TestKitStyles::picturesCarryAlphaOnlyWhereSeeThrough()
{
    // Both kinds are counted so that the loop cannot pass by finding nothing: with no pictures, or
    // with one kind alone, a check after the loop fails.
    int opaque = 0;
    int seeThrough = 0;
    QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Qt's own pictures are not drawn here.
        if (path.startsWith(QLatin1String(":/qt-project.org/")))
            continue;
        QImageReader reader(path, "png");
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(path + QLatin1String(": ") + reader.errorString()));
        // One common format lets the scan read alpha in the same way for all pictures; those
        // without an alpha channel come out as 255 throughout.
        const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        bool anySeeThrough = false;
        for (int y = 0; y < argb.height() && !anySeeThrough; ++y)
            for (int x = 0; x < argb.width() && !anySeeThrough; ++x)
                anySeeThrough = qAlpha(argb.pixel(x, y)) < 255;
        // Works in both directions: an alpha channel without a see-through pixel fails just like a
        // see-through pixel without a channel.
        QVERIFY2(img.hasAlphaChannel() == anySeeThrough, qPrintable(path));
        ++(anySeeThrough ? seeThrough : opaque);
    }
    QVERIFY(seeThrough > 0);
    QVERIFY(opaque > 0);
    const QImage launch(QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/LaunchScreenPhone.png"));
    QVERIFY(!launch.hasAlphaChannel());
}

void TestKitStyles::pinyinTableInResources()
{
    QFile f(QStringLiteral(":/database/data.db"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An SQLite file begins with this text followed by a zero byte. Reading 15 bytes leaves the
    // zero out, so the comparison with the literal holds.
    QCOMPARE(f.read(15), QByteArray("SQLite format 3"));
}

void TestKitStyles::fontAlias()
{
    // In place from start-up, without any call.
    QVERIFY(QFont::substitutes(QStringLiteral("Microsoft YaHei")).contains(QStringLiteral("WenQuanYi Micro Hei"), Qt::CaseInsensitive));
    QFontDatabase db;
    // The substitution can be checked on any machine, but the real font must be installed for the
    // rest, so its absence skips the test.
    if (!db.families().contains(QStringLiteral("WenQuanYi Micro Hei")))
        QSKIP("fonts-wqy-microhei is not installed");
    QFont f(QStringLiteral("Microsoft YaHei"));
    f.setPixelSize(15);
    QFontMetrics fm(f);
    // Checks a Chinese character, as a font without such glyphs could otherwise pass unnoticed.
    // The family check then shows that the substitute was really chosen.
    QVERIFY(fm.inFontUcs4(0x4E2D)); // 中
    QCOMPARE(QFontInfo(f).family(), QStringLiteral("WenQuanYi Micro Hei"));
}

// Pixmaps and fonts need a running GUI application object, which this macro sets up before the
// tests.
QTEST_MAIN(TestKitStyles)
#include "tst_kit_styles.moc"
