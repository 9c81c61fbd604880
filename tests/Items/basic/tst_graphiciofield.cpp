/*
 * Drives a picture list field on a small running project: one tag, one list of four picture names
 * and three stored pictures. init() loads the list before it starts the rig, and cleanup() undoes
 * both, so each test begins with fresh global list data. field() builds an item bound to the tag.
 * A test then either sets the tag and calls deliver() before looking at the picture, or sends keys
 * and clicks to the view and reads the tag back.
 */
#include "GraphicIOField.h"
#include "ItemRig.h"
#include "TagApi.h"
#include "TextGraphData.h"
#include "TextGraphLists.h"
#include "UserSight.h"
#include "WmfWriter.h"

#include <QBuffer>
#include <QtTest>

// Picture list fields on a project with pictures in its resources.
class TestGraphicIOField : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pictures_data();
    void pictures();
    void pagingAndWriting();
    void outputTakesNothing();
    void drawnCentred();

private:
    // The rig's scene owns the returned item, so tests must not delete it.
    GraphicIOField *field(int editMode = AbstractIOField::InOutput);
    ItemRig *rig = nullptr;
};

namespace {
enum { Tag = 701, List = 31 };

// Encodes a one-colour picture in memory; a single pixel is then enough to tell which picture was
// drawn.
QByteArray png(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}
} // namespace

void TestGraphicIOField::init()
{
    TextGraphData d;
    // Value 3 names missing.png, for which no resource is added below: that is the case of an
    // entry without a picture.
    d.graphicLists << TextGraphData::List{List, 2, {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
                                          {"small.png", "big.png", "shapes.wmf", "missing.png"}};
    loadTextGraphLists(d.bytes());
    rig = new ItemRig;
    rig->addTag(Tag, 3);
    rig->fixture.writer.resources.insert(QStringLiteral("images/small.png"), png(QSize(20, 10), Qt::red));
    rig->fixture.writer.resources.insert(QStringLiteral("images/big.png"), png(QSize(400, 400), Qt::blue));
    rig->fixture.writer.resources.insert(QStringLiteral("images/shapes.wmf"), WmfWriter::shapes());
    QVERIFY(rig->start());
}

void TestGraphicIOField::cleanup()
{
    delete rig;
    rig = nullptr;
    clearTextGraphLists();
}

GraphicIOField *TestGraphicIOField::field(int editMode)
{
    auto *f = new GraphicIOField;
    f->setGeometry(QRectF(0, 0, 264, 100));
    f->setTagId(Tag);
    f->setProperty("graphListId", int(List));
    f->setProperty("editMode", editMode);
    f->setBrush(QBrush(Qt::yellow));
    rig->scene.addItem(f);
    rig->bind(Tag, f);
    return f;
}

void TestGraphicIOField::pictures_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    // A picture larger than the field is scaled to the whole 264 x 100, a metafile to the 200 x
    // 100 picture area. Value 9 has no entry, yet gives an area-sized picture in the yellow of the
    // brush rather than a null one.
    QTest::newRow("smaller kept") << 0 << QSize(20, 10) << QColor(Qt::red);
    QTest::newRow("larger stretched") << 1 << QSize(264, 100) << QColor(Qt::blue);
    QTest::newRow("metafile played") << 2 << QSize(200, 100) << QColor(Qt::red);
    QTest::newRow("no entry") << 9 << QSize(200, 100) << QColor(Qt::yellow);
}

void TestGraphicIOField::pictures()
{
    QFETCH(int, value);
    GraphicIOField *f = field();
    QVERIFY(setTagValue(Tag, value, false));
    rig->deliver();
    QVERIFY(!f->pictureIsNull());
    QTEST(f->picture().size(), "size");
    QTEST(f->picture().toImage().pixelColor(5, 5), "colour");
    QVERIFY(setTagValue(Tag, 3, false));
    rig->deliver();
    QVERIFY(f->pictureIsNull());
}

void TestGraphicIOField::pagingAndWriting()
{
    GraphicIOField *f = field();
    QVERIFY(setTagValue(Tag, 2, false));
    rig->deliver();
    // Key events reach the item only through the view and the scene's focus item, so both need the
    // focus.
    rig->view->setFocus();
    f->setFocus();
    QVERIFY(f->handlesArrowKey(true));
    QTest::keyClick(rig->view, Qt::Key_Left);
    QCOMPARE(f->currentIndex(), 1);
    // Paging moves only the shown index, 2 to 1; the tag keeps 2 until Return writes it.
    QCOMPARE(getTagValue(Tag).toInt(), 2);
    QTest::keyClick(rig->view, Qt::Key_Return);
    QCOMPARE(getTagValue(Tag).toInt(), 1);
    QTest::keyClick(rig->view, Qt::Key_End);
    QCOMPARE(f->currentIndex(), 3);
    // At the last entry the field no longer claims the arrow key, and the index stays at 3.
    QVERIFY(!f->handlesArrowKey(true));
    QTest::keyClick(rig->view, Qt::Key_Right);
    QCOMPARE(f->currentIndex(), 3);
    // A null picture is never confirmed.
    QTest::keyClick(rig->view, Qt::Key_Return);
    QCOMPARE(getTagValue(Tag).toInt(), 1);
    // Clicks: bottom-right square forward, top-right square back, picture confirms.
    QTest::keyClick(rig->view, Qt::Key_Home);
    QCOMPARE(f->currentIndex(), 0);
    // x = 250 lies right of the 200 wide picture area, so y picks the square; 50, 50 lies on the
    // picture.
    USER_CLICK_ITEM(f, rig->view, QPointF(250, 90));
    QCOMPARE(f->currentIndex(), 1);
    USER_CLICK_ITEM(f, rig->view, QPointF(250, 10));
    QCOMPARE(f->currentIndex(), 0);
    USER_CLICK_ITEM(f, rig->view, QPointF(50, 50));
    QCOMPARE(getTagValue(Tag).toInt(), 0);
}

void TestGraphicIOField::outputTakesNothing()
{
    GraphicIOField *f = field(AbstractIOField::Output);
    QVERIFY(!(f->flags() & QGraphicsItem::ItemIsFocusable));
    QCOMPARE(f->acceptedMouseButtons(), Qt::NoButton);
    // Without paging squares the picture gets the full width, not 200 of 264.
    QCOMPARE(f->pictureArea(), f->geometry());
}

void TestGraphicIOField::drawnCentred()
{
    GraphicIOField *f = field();
    QVERIFY(setTagValue(Tag, 0, false));
    rig->deliver();
    QImage img(264, 100, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    f->paint(&p, nullptr, nullptr);
    p.end();
    // 20 x 10 red in the middle of the 200 x 100 picture area.
    QCOMPARE(img.pixelColor(100, 50), QColor(Qt::red));
    // Centred, the picture covers x 90 to 109 and y 45 to 54, so x = 89 and y = 44 are the first
    // pixels outside it.
    QCOMPARE(img.pixelColor(89, 50), QColor(Qt::yellow));
    QCOMPARE(img.pixelColor(100, 44), QColor(Qt::yellow));
}

QTEST_MAIN(TestGraphicIOField)
#include "tst_graphiciofield.moc"
