/*
 * Checks the KMForm grid: reading pattern files, painting cells, moving the cursor and editing
 * cells with the shared EFHexKeypad. openPat loads the first page itself, while the form's reader
 * fetches the remaining blocks on a thread. Tests that need later blocks therefore wait for the
 * reader first. Painted cells are identified by background colour, and edits are checked in the
 * file's bytes. init sets up a scene and view of equal size for each test, so scene, view and
 * image coordinates agree.
 */
#include "EFHexKeypad.h"
#include "KMForm.h"
#include "KMReadFileThread.h"
#include "KmFiles.h"
#include "RuntimeGlobals.h"
#include "UserSight.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Header 08 00 02 00 means 8 columns and 2 rows, low byte first. Four bytes per row follow, two
// cells a byte, bottom row first: 1 to 8, then a to f, 0 and 1.
const QByteArray smallPattern = QByteArray::fromHex("0800020012345678abcdef01");

// Creates the folders first, since QFile does not. A failing check returns from this helper and
// marks the test failed, but the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A pattern file of width x height cells, two cells a byte, every byte
// `fill`, behind its four-byte header.
QByteArray patternOf(int width, int height, char fill)
{
    // Counts one row more than the pattern has, because the header takes the place of a row: 8 x 2
    // cells give 3 * 8 / 2 = 12 bytes. The last row therefore ends with the last byte of the file.
    QByteArray bytes(qint64(height + 1) * width / 2, fill);
    // Width and height are stored low byte first: 4096 becomes 00 10.
    bytes[0] = char(width & 0xff);
    bytes[1] = char(width >> 8);
    bytes[2] = char(height & 0xff);
    bytes[3] = char(height >> 8);
    return bytes;
}

// A missing file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The index is the cell's value. All sixteen colours differ, so a background identifies one value.
const QColor cellBackgrounds[16] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}, {223, 0, 0},     {223, 223, 0},
                                    {0, 223, 223},   {0, 223, 0},     {191, 191, 0},   {0, 191, 191}};

// The value whose background the pixel shows, or -1; the blinking cursor
// cell may show it inverted.
int valueAt(const QImage &image, const QPoint &at, bool cursorCell = false)
{
    // The inverse of a background never equals another background in the table, so allowing it for
    // the cursor cell cannot give a wrong value.
    const QColor c = image.pixelColor(at);
    for (int v = 0; v < 16; ++v) {
        const QColor b = cellBackgrounds[v];
        if (c.rgb() == b.rgb() || (cursorCell && c.rgb() == QColor(255 - b.red(), 255 - b.green(), 255 - b.blue()).rgb()))
            return v;
    }
    return -1;
}

} // namespace

// scriptNames has to stay the first test: it expects an empty name list, and names outlive their
// forms.
class KMFormTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scriptNames();
    void pageSizes_data();
    void pageSizes();
    void gridShowsPattern();
    void firstPageOnOpen_data();
    void firstPageOnOpen();
    void openResults_data();
    void openResults();
    void writePat_data();
    void writePat();
    void cursorMoves();
    void keysAndPresses();
    void keypadEdits();
    void secondOpenWaitsForRead();
    void laterOpensAndDestruction();

private:
    // The form belongs to the scene, which deletes it in cleanup unless a test has deleted it
    // before.
    KMForm *grid(const QSizeF &size, const QSize &cell);
    QImage grab();
    QString patPath() const { return kmRootPath() + QStringLiteral("pat/ROSE.pat"); }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
};

void KMFormTest::initTestCase()
{
    home.reset(new QTemporaryDir);
    QVERIFY(home->isValid());
    qputenv("HOME", home->path().toLocal8Bit());
    // Runs after HOME has been replaced, so the file state starts out with the temporary home in
    // place.
    kmResetFileState();
}

void KMFormTest::init()
{
    scene.reset(new QGraphicsScene(0, 0, 800, 480));
    view.reset(new QGraphicsView(scene.get()));
    // No frame, no scroll bars and the size of the scene: a scene point has the same coordinates
    // in the view, which keypadEdits needs to predict where the keypad opens.
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedSize(800, 480);
    setRuntimeView(view.get());
}

void KMFormTest::cleanup()
{
    // The scene goes first and takes its forms with it while the keypad and the view still exist.
    // The keypad follows, because the view can be its parent. The runtime view is cleared before
    // the view is destroyed.
    scene.reset();
    delete EFHexKeypad::shared();
    setRuntimeView(nullptr);
    view.reset();
}

KMForm *KMFormTest::grid(const QSizeF &size, const QSize &cell)
{
    auto *form = new KMForm;
    form->setCellSize(cell);
    form->setGeometry(QRectF(QPointF(0, 0), size));
    // Needed for setFocus(): an item without this flag cannot take the keyboard focus.
    form->setFlag(QGraphicsItem::ItemIsFocusable);
    scene->addItem(form);
    return form;
}

QImage KMFormTest::grab()
{
    QImage image(800, 480, QImage::Format_ARGB32);
    // White is no cell background, so a pixel nothing was painted on reads as -1. For the cursor
    // cell it would read as 0, being the inverse of black.
    image.fill(Qt::white);
    QPainter p(&image);
    // Source and target rectangles are the same, so one scene unit is one pixel.
    scene->render(&p, QRectF(0, 0, 800, 480), QRectF(0, 0, 800, 480));
    return image;
}

void KMFormTest::scriptNames()
{
    QVERIFY(KMForm::scriptNames().isEmpty());
    KMForm a;
    KMForm b;
    {
        KMForm c;
        // The third form gets the next free number, since the first two names are taken.
        QCOMPARE(c.nameAtScript(), QStringLiteral("KMForm2"));
    }
    QCOMPARE(a.nameAtScript(), QStringLiteral("KMForm"));
    QCOMPARE(b.nameAtScript(), QStringLiteral("KMForm1"));
    b.setNameAtScript(QStringLiteral("grid"));
    // KMForm2 is still listed although its form is gone, while renaming b has taken KMForm1 off
    // the list. The names come in sorted order.
    QCOMPARE(KMForm::scriptNames(), (QStringList{"KMForm", "KMForm2", "grid"}));
}

void KMFormTest::pageSizes_data()
{
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("60 x 30") << QSize(60, 30) << 10 << 10;
    // Cells have a least size: 600 / 8 gives 75 columns and 300 / 12 gives 25 rows.
    QTest::newRow("4 x 4 uses 8 x 12") << QSize(4, 4) << 25 << 75;
}

void KMFormTest::pageSizes()
{
    QFETCH(QSize, cell);
    QFETCH(int, rows);
    QFETCH(int, columns);
    KMForm *form = grid(QSizeF(600, 300), cell);
    QCOMPARE(form->pageRowCount(), rows);
    QCOMPARE(form->pageColCount(), columns);
}

void KMFormTest::gridShowsPattern()
{
    writeFile(patPath(), smallPattern);
    // 160 / 20 and 40 / 20 make a page of 8 columns and 2 rows, the whole small pattern.
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    form->setPos(100, 100);
    QCOMPARE(form->openPat(patPath()), 0);
    QCOMPARE(form->colCount(), 8);
    QCOMPARE(form->rowCount(), 2);
    QTRY_VERIFY(!form->reader()->isReading());
    // A block is a page as hexadecimal text, one character per cell, with the lowest row first.
    QCOMPARE(form->reader()->block(0), QByteArray("12345678abcdef01"));
    const QImage image = grab();
    for (int c = 0; c < 8; ++c) {
        // Bottom row, then the row above; probed near a cell's corner, away
        // from its digit.
        QCOMPARE(valueAt(image, QPoint(100 + c * 20 + 2, 100 + 20 + 2)), c + 1);
        // The upper row counts on from a and wraps after f: column 6 gives (10 + 6) % 16 = 0 and
        // column 7 gives 1.
        QCOMPARE(valueAt(image, QPoint(100 + c * 20 + 2, 100 + 2)), (0xa + c) % 16);
    }
    // Repaints of the same page reuse its image.
    const int renders = form->pageRenderCount();
    QCOMPARE(renders, 1);
    grab();
    grab();
    QCOMPARE(form->pageRenderCount(), renders);
}

void KMFormTest::firstPageOnOpen_data()
{
    // The rows without their header, which the test adds, and the page blocks expected from them.
    QTest::addColumn<QByteArray>("rowBytes");
    QTest::addColumn<QList<QByteArray>>("blocks");

    // Pages of two rows of 8 cells.
    QTest::newRow("one page") << QByteArray::fromHex("0123456789abcdef")
                              << QList<QByteArray>{"0123456789abcdef"};
    QTest::newRow("one row") << QByteArray::fromHex("fedcba98") << QList<QByteArray>{"fedcba98"};
    // Twenty bytes are five rows, so the pages have 2, 2 and 1 rows.
    QTest::newRow("three pages, short last")
        << QByteArray::fromHex("0123456789abcdef76543210fedcba9813579bdf")
        << QList<QByteArray>{"0123456789abcdef", "76543210fedcba98", "13579bdf"};
}

void KMFormTest::firstPageOnOpen()
{
    // The first page is there when openPat returns, before the reader thread
    // has had a chance to run; the thread brings the rest.
    QFETCH(QByteArray, rowBytes);
    QFETCH(QList<QByteArray>, blocks);
    // A row of 8 cells takes four bytes.
    const int height = rowBytes.size() / 4;
    writeFile(patPath(), QByteArray::fromHex("0800") + char(height) + '\0' + rowBytes);
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    form->setPos(100, 100);
    QCOMPARE(form->openPat(patPath()), 0);
    // Read without waiting for the reader: openPat must have put the first page there itself.
    QCOMPARE(form->reader()->block(0), blocks.first());
    const QImage image = grab();
    QCOMPARE(form->pageRenderCount(), 1);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(valueAt(image, QPoint(100 + c * 20 + 2, 100 + 20 + 2)),
                 QByteArray(1, blocks.first().at(c)).toInt(nullptr, 16));
    QTRY_VERIFY(!form->reader()->isReading());
    // block() takes a row, not a page number, and returns the page that row falls in. Row 2k + 1
    // is the second row of page k, and gives the same block as the first.
    for (int k = 0; k < blocks.size(); ++k)
        QCOMPARE(form->reader()->block(2 * k + 1), blocks.at(k));
    // The first row after the last page has no block.
    QCOMPARE(form->reader()->block(2 * blocks.size()), QByteArray());
}

void KMFormTest::openResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    // Shorter than the four-byte header, which gives -2. A missing file and a path outside the
    // folders both give -1.
    QTest::newRow("three bytes") << "km/a.pat" << QByteArray::fromHex("080002") << -2 << 0 << 0;
    QTest::newRow("missing") << "km/none.pat" << QByteArray() << -1 << 0 << 0;
    QTest::newRow("outside the folders") << "elsewhere/a.pat" << smallPattern << -1 << 0 << 0;
    // An odd width does not fill whole bytes. The file still opens with its sizes, but no block is
    // read.
    QTest::newRow("odd width") << "mnt/a.pat" << QByteArray::fromHex("0700020012345678abcdef01") << 0 << 7 << 2;
    // The header promises three rows of four bytes, but eight bytes follow. The sizes are taken
    // from the header all the same.
    QTest::newRow("too short for its rows") << "km/a.pat" << QByteArray::fromHex("0800030012345678abcdef01") << 0
                                            << 8 << 3;
    QTest::newRow("height 0") << "km/a.pat" << QByteArray::fromHex("08000000aabbccdd") << 0 << 8 << 0;
}

void KMFormTest::openResults()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const QString path = home->filePath(file);
    // For the missing file its folder is still created, so that the file alone is lacking.
    if (!file.contains(QLatin1String("none")))
        writeFile(path, bytes);
    else
        QDir().mkpath(QFileInfo(path).path());
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    QCOMPARE(form->openPat(path), result);
    QCOMPARE(form->colCount(), columns);
    QCOMPARE(form->rowCount(), rows);
    // A result of 0 means that the header was read. None of these files yields a block, so there
    // is no page to render.
    if (result == 0) {
        QTRY_VERIFY(!form->reader()->isReading());
        QCOMPARE(form->reader()->block(0), QByteArray());
        grab();
        QCOMPARE(form->pageRenderCount(), 0);
    }
    // setFileName looks at the path and whether the file is there, not at its contents: the file
    // of three bytes is accepted here although openPat refused it.
    QCOMPARE(form->setFileName(path), file.startsWith(QLatin1String("elsewhere")) || file.contains("none") ? -1 : 0);
}

void KMFormTest::writePat_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("file");

    // The byte is at 4 + row * 4 + column / 2, here 4 + 4 + 1 = 9, which holds cd. An odd column
    // is the low half, so cd becomes c7.
    QTest::newRow("odd column") << 1 << 3 << "7" << 0 << QByteArray::fromHex("0800020012345678abc7ef01");
    // The same byte, but an even column is the high half: cd becomes 7d.
    QTest::newRow("even column") << 1 << 2 << "7" << 0 << QByteArray::fromHex("0800020012345678ab7def01");
    // Row 0 follows directly on the header, so byte 4 changes from 12 to f2.
    QTest::newRow("bottom row") << 0 << 0 << "f" << 0 << QByteArray::fromHex("08000200f2345678abcdef01");
    QTest::newRow("not hexadecimal") << 1 << 3 << "G" << -3 << smallPattern;
}

void KMFormTest::writePat()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QByteArray, file);
    writeFile(patPath(), smallPattern);
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    QCOMPARE(form->openPat(patPath()), 0);
    QCOMPARE(form->writePat(EFIndex{row, column}, text), result);
    QCOMPARE(readFile(patPath()), file);
    // A name outside the folders is refused and the open file kept.
    QCOMPARE(form->setFileName(home->filePath(QStringLiteral("x.pat"))), -1);
    QCOMPARE(form->getFileName(), patPath());
    // Rows run from 0 to 1 and columns from 0 to 7, so both cells lie just outside. The result is
    // -2 and the file stays as it was.
    QCOMPARE(form->writePat(EFIndex{2, 0}, QStringLiteral("1")), -2);
    QCOMPARE(form->writePat(EFIndex{0, 8}, QStringLiteral("1")), -2);
    QCOMPARE(readFile(patPath()), file);
    // A file gone since it was opened cannot be written.
    QVERIFY(QFile::remove(patPath()));
    // Holds for the "not hexadecimal" row too: the missing file is reported before the bad text.
    QCOMPARE(form->writePat(EFIndex{row, column}, text), -1);
}

void KMFormTest::cursorMoves()
{
    KMForm *form = grid(QSizeF(200, 200), QSize(20, 20));
    QSignalSpy moved(form, &KMForm::indexChanged);
    // Columns first, then rows, whereas setCursorPos takes the row first. Without a file the
    // cursor still moves within these sizes, on pages of 10 x 10 cells.
    form->setPatInfo(20, 20);
    form->setCursorPos(3, 0);
    QCOMPARE(moved.size(), 1);
    // Rows count from the bottom, so stepping left from column 0 leads to the last column of the
    // row above, from (3, 0) to (4, 19).
    QVERIFY(form->moveXIndex(-1));
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(4, 19));
    QCOMPARE(moved.size(), 2);
    form->setCursorPos(0, 19);
    // (0, 19) is the bottom right cell, the end of the reading order. The step is refused and the
    // cursor stays.
    QVERIFY(!form->moveXIndex(1));
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(0, 19));
    QVERIFY(!form->moveXPage(1) || form->pageColCount() < 20);

    form->setPatInfo(20, 25);
    form->setCursorPos(2, 5);
    // A page step keeps the place within the page: row 2 becomes 12 and then 22. The next would be
    // row 32 of 25, so it is refused.
    QVERIFY(form->moveYPage(1, false));
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(12, 5));
    QVERIFY(form->moveYPage(1));
    QCOMPARE(form->getCursorRow(), 22);
    QVERIFY(!form->moveYPage(1));
    QVERIFY(form->pageStart());
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(2, 5));
    // Goes to the last page in both directions with the offset kept: row 20 + 2 and column 10 + 5.
    QVERIFY(form->pageEnd());
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(22, 15));
    // The page is as wide as the pattern.
    form->setPatInfo(10, 25);
    QVERIFY(!form->moveXPage(1));
    QVERIFY(!form->moveYIndex(100));
}

void KMFormTest::keysAndPresses()
{
    view->show();
    KMForm *form = grid(QSizeF(200, 200), QSize(20, 20));
    form->setPatInfo(20, 20);
    form->setCursorPos(0, 0);
    QSignalSpy moved(form, &KMForm::indexChanged);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &press);
    QCoreApplication::sendEvent(scene.get(), &press);
    // Without focus the scene passes no key.
    QCOMPARE(form->getCursorColumn(), 0);
    // An item gets the focus only in an active scene. Sending the event makes this independent of
    // whether the platform activates the window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scene.get(), &activate);
    form->setFocus();
    QVERIFY(form->hasFocus());
    QApplication::sendEvent(scene.get(), &press);
    QCOMPARE(form->getCursorColumn(), 1);
    // Keys move the cursor at once but hold the signal back past the release. It arrives once,
    // later, from the event loop, which the QTRY check below keeps running.
    QCOMPARE(moved.size(), 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(scene.get(), &release);
    QCOMPARE(moved.size(), 0);
    QTRY_COMPARE(moved.size(), 1);

    // Presses: another cell moves the cursor; the cursor cell opens the
    // keypad, unless not editable or the first press after focus-in.
    auto pressAt = [this](const QPointF &at) {
        QGraphicsSceneMouseEvent e(QEvent::GraphicsSceneMousePress);
        e.setScenePos(at);
        e.setPos(at);
        e.setButton(Qt::LeftButton);
        e.setButtons(Qt::LeftButton);
        QApplication::sendEvent(scene.get(), &e);
    };
    // Column 45 / 20 = 2. Vertically 170 / 20 = 8 counts from the top, which is row 9 - 8 = 1 from
    // the bottom.
    pressAt(QPointF(45, 170));
    QCOMPARE(qMakePair(form->getCursorRow(), form->getCursorColumn()), qMakePair(1, 2));
    form->setEditMode(KMForm::NotEditable);
    pressAt(QPointF(45, 170));
    QVERIFY(!form->isEditing());
    form->setEditMode(KMForm::Editable);
    // The flag is used up by one press: the first press on the cursor cell does nothing, the
    // second opens the keypad.
    form->setFirstPressAfterFocusIn(true);
    pressAt(QPointF(45, 170));
    QVERIFY(!form->isEditing());
    pressAt(QPointF(45, 170));
    QVERIFY(form->isEditing());
    QVERIFY(EFHexKeypad::shared()->isVisible());
    // Moving the cursor cancels the edit.
    form->setCellText(QStringLiteral("5"));
    QVERIFY(form->moveXIndex(1));
    QVERIFY(!form->isEditing());
    QVERIFY(!EFHexKeypad::shared()->isVisible());
    QCOMPARE(form->cellText(), QString());
}

void KMFormTest::keypadEdits()
{
    writeFile(patPath(), smallPattern);
    view->show();
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    form->setPos(300, 200);
    QCOMPARE(form->openPat(patPath()), 0);
    QTRY_VERIFY(!form->reader()->isReading());
    grab();
    form->setCursorPos(1, 3);
    QCOMPARE(form->showKeypad(), 0);
    EFHexKeypad *pad = EFHexKeypad::shared();
    QVERIFY(pad && pad->isVisible());
    QCOMPARE(pad->size(), QSize(192, 192));
    QCOMPARE(pad->parentWidget(), view.get());
    // Beside the cursor cell: right of it, below it.
    QCOMPARE(pad->pos(), QPoint(300 + 4 * 20, 200 + 20));

    USER_CLICK(pad->button(QStringLiteral("A")));
    // A digit key changes just the pending text. The file is written on Enter, as the next lines
    // check.
    QCOMPARE(form->cellText(), QStringLiteral("A"));
    QCOMPARE(readFile(patPath()), smallPattern);
    USER_CLICK(pad->button(QStringLiteral("Enter")));
    QVERIFY(!pad->isVisible());
    QCOMPARE(readFile(patPath()), QByteArray::fromHex("0800020012345678abcaef01"));
    // Typed as a capital, but the reader's block holds lower case like the rest of its text.
    QCOMPARE(form->reader()->cellText(1, 3), QStringLiteral("a"));
    // This is the cursor cell, which may be caught in the inverted half of its blinking.
    QCOMPARE(valueAt(grab(), QPoint(300 + 3 * 20 + 2, 200 + 2), true), 10);

    // ESC leaves the file.
    QCOMPARE(form->showKeypad(), 0);
    USER_CLICK(pad->button(QStringLiteral("5")));
    USER_CLICK(pad->button(QStringLiteral("ESC")));
    QCOMPARE(form->keyPadResult(), 0);
    QCOMPARE(readFile(patPath()), QByteArray::fromHex("0800020012345678abcaef01"));

    // A refused write leaves the page as the file is.
    QVERIFY(QFile::remove(patPath()));
    form->setCursorPos(1, 0);
    QCOMPARE(form->showKeypad(), 0);
    USER_CLICK(pad->button(QStringLiteral("3")));
    USER_CLICK(pad->button(QStringLiteral("Enter")));
    QCOMPARE(form->reader()->cellText(1, 0), QStringLiteral("a"));
    QCOMPARE(valueAt(grab(), QPoint(300 + 20 + 2, 200 + 2)), 0xb);
    QCOMPARE(valueAt(grab(), QPoint(300 + 2, 200 + 2), true), 0xa);

    // At the right edge the keypad opens to the left of the cell.
    form->setPos(800 - 160, 200);
    form->setPatInfo(8, 2);
    form->setCursorPos(1, 7);
    form->showKeypad();
    // The cell starts at 780, so a keypad to its right would lie outside the view. It ends at the
    // cell's left edge instead: 780 - 192 = 588.
    QCOMPARE(pad->pos().x(), 800 - 192 - 20);
    // Hiding the form has to close its keypad as well.
    form->setDisplay(false);
    QVERIFY(!pad->isVisible());
}

void KMFormTest::secondOpenWaitsForRead()
{
    // A large pattern, then a small one: the first read stops before the
    // second starts, and the blocks are those of the second file.
    const QByteArray big = patternOf(4096, 2048, '\x11');
    writeFile(kmRootPath() + QStringLiteral("pat/BIG.pat"), big);
    writeFile(patPath(), smallPattern);
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    QCOMPARE(form->openPat(kmRootPath() + QStringLiteral("pat/BIG.pat")), 0);
    QCOMPARE(form->openPat(patPath()), 0);
    QTRY_VERIFY(!form->reader()->isReading());
    QCOMPARE(form->reader()->block(0), QByteArray("12345678abcdef01"));
    // Row 2 does not exist in the small pattern. A block here would be left over from the large
    // one.
    QCOMPARE(form->reader()->block(2), QByteArray());
    // Closing drops the blocks and the sizes, not just the file name.
    QCOMPARE(form->closePat(), 0);
    QCOMPARE(form->reader()->block(0), QByteArray());
    QCOMPARE(form->rowCount(), 0);
}

void KMFormTest::laterOpensAndDestruction()
{
    // One reader serves every open of the grid, whether the previous read
    // ended on its own or was stopped, and the grid can go mid-read.
    const int width = 4096;
    // An odd height: with two rows to a page, the last page holds row 2048 alone.
    const int height = 2049;
    QByteArray big = patternOf(width, height, '\x22');
    // Marks the last byte of the file, so the last block shows that reading reached the very end.
    big[big.size() - 1] = '\x9f';
    const QString bigPath = kmRootPath() + QStringLiteral("pat/BIG.pat");
    writeFile(bigPath, big);
    writeFile(patPath(), smallPattern);
    KMForm *form = grid(QSizeF(160, 40), QSize(20, 20));
    const QByteArray lastBlock = QByteArray(width - 2, '2') + "9f";
    // The order covers small to large, large to the same large, large to small and back again, all
    // with one reader.
    for (const QString &path : {patPath(), bigPath, bigPath, patPath(), bigPath}) {
        QCOMPARE(form->openPat(path), 0);
        const bool isBig = path == bigPath;
        // Checked before waiting: the first page, two full rows, is there as soon as openPat
        // returns.
        QCOMPARE(form->reader()->block(0), isBig ? QByteArray(2 * width, '2') : QByteArray("12345678abcdef01"));
        form->reader()->waitForRead();
        QVERIFY(!form->reader()->isReading());
        // For the small pattern row 2048 lies far beyond the end, so a block there would come from
        // the previous file.
        QCOMPARE(form->reader()->block(height - 1), isBig ? lastBlock : QByteArray());
    }
    QCOMPARE(form->openPat(bigPath), 0);
    // Deleted right after opening, when the read may still be running. The item also leaves the
    // scene, so cleanup does not delete it again.
    delete form;
}

QTEST_MAIN(KMFormTest)
#include "tst_kmform.moc"
