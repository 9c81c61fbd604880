/*
 * Runs symbolic list fields on a project and checks both directions: a tag value becomes the index
 * of an entry, and a chosen entry becomes a value written to the tag. init loads the text lists
 * and then starts the rig, field builds a field and binds it to a tag, and cleanup takes both
 * down. Tests set a tag or PLC bytes, call deliver to bring the value to the field, and look at
 * the index, the stored value or the open list. The kind of a list decides the mapping: 2 goes by
 * value ranges, 1 by bit numbers, 0 by the state of one bit.
 */
#include "ComboBoxListView.h"
#include "ItemRig.h"
#include "SymbolicIOField.h"
#include "TagApi.h"
#include "TextGraphData.h"
#include "TextGraphLists.h"

#include <QDataStream>
#include <QGraphicsProxyWidget>
#include <QSignalSpy>
#include <QtTest>

// Symbolic list fields on a running project with a textgraph.dat fixture.
class TestListFields : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valueToEntry_data();
    void valueToEntry();
    void updatesThroughTheService();
    void writeIndex_data();
    void writeIndex();
    void refusedWrite();
    void choiceFromTheList();
    void clickInTheListWritesOnce();
    void listPlacement_data();
    void listPlacement();
    void ownKeyList();
    void outputTextWraps();

private:
    SymbolicIOField *field(int listId, int tagId, int bitPos = 0);
    ItemRig *rig = nullptr;
};

namespace {
// The ids are plain enums and pass as int. Data rows still cast them, because QTest wants a cell
// to have exactly the type of its column.
enum Tags { Int16 = 601, UInt32 = 602, UInt16 = 603, Int8 = 604, PlcWord = 605 };
enum Lists { Values = 11, Bits = 12, OneBit = 13, Wide = 14, Byte = 15 };
}

void TestListFields::init()
{
    TextGraphData d;
    // A list is an id, a kind, its ranges and one text per range. In Values, 1 to 5 is "low" and
    // 10 alone is "ten", so 7 falls into a gap.
    d.textLists << TextGraphData::List{Values, 2, {{0, 0}, {1, 5}, {10, 10}}, {"off", "low", "ten"}}
                << TextGraphData::List{Bits, 1, {{0, 0}, {3, 3}, {5, 5}, {20, 20}}, {"b0", "b3", "b5", "b20"}}
                << TextGraphData::List{OneBit, 0, {{0, 0}, {1, 1}}, {"clear", "set"}}
                << TextGraphData::List{Wide, 2, {{0, 0}, {70000, 70000}}, {"zero", "wide"}}
                << TextGraphData::List{Byte, 2, {{0, 0}, {200, 200}}, {"zero", "two hundred"}};
    loadTextGraphLists(d.bytes());
    rig = new ItemRig;
    rig->addTag(Int16, 3);
    rig->addTag(UInt32, 6);
    rig->addTag(UInt16, 4);
    rig->addTag(Int8, 1);
    // The tag with a connection and an address: its values come in as PLC bytes, and what is
    // written to it can be read back from the PLC.
    rig->addTag(PlcWord, 3, 1, QStringLiteral("VW 0"), 2);
    QVERIFY(rig->start());
}

void TestListFields::cleanup()
{
    delete rig;
    rig = nullptr;
    // The lists are held globally and not by the rig, so they need clearing of their own.
    clearTextGraphLists();
}

// Builds a field over one tag and one list. The scene owns it from addItem on, so the tests never
// delete it. bitPos matters for lists of kind 0, where it picks the bit.
SymbolicIOField *TestListFields::field(int listId, int tagId, int bitPos)
{
    auto *f = new SymbolicIOField;
    f->setProperty("geometry", QRectF(0, 0, 120, 30));
    f->setProperty("tagId", tagId);
    f->setProperty("bitPos", bitPos);
    f->setProperty("textListId", listId);
    // Set after the other properties, when geometry, tag, bit and list are known.
    f->setProperty("initialized", true);
    rig->scene.addItem(f);
    rig->bind(tagId, f);
    return f;
}

void TestListFields::valueToEntry_data()
{
    QTest::addColumn<int>("listId");
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("bitPos");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("value 3") << int(Values) << int(Int16) << 0 << qint64(3) << 1;
    QTest::newRow("value 10") << int(Values) << int(Int16) << 0 << qint64(10) << 2;
    QTest::newRow("value 7") << int(Values) << int(Int16) << 0 << qint64(7) << -1;
    // The low 32 bits of 2^32 are all zero. Cut to 32 bits it would match "off", so -1 shows that
    // the full value is compared.
    QTest::newRow("2^32 unsigned") << int(Values) << int(UInt32) << 0 << (qint64(1) << 32) << -1;
    QTest::newRow("3 unsigned") << int(Values) << int(UInt32) << 0 << qint64(3) << 1;
    QTest::newRow("-2^31 signed") << int(Values) << int(Int16) << 0 << qint64(-2147483648LL) << -1;
    // 8 has only bit 3 set, and bit 3 is entry 1. The 9 below has bits 0 and 3 set; both are
    // listed, but no single entry fits, so the index is -1.
    QTest::newRow("bit 3 set") << int(Bits) << int(Int16) << 0 << qint64(8) << 1;
    QTest::newRow("two bits set") << int(Bits) << int(Int16) << 0 << qint64(9) << -1;
    QTest::newRow("no listed bit") << int(Bits) << int(Int16) << 0 << qint64(2) << -1;
    // The list does have an entry for bit 20, but a 16-bit tag has no such bit. On the 32-bit tag
    // in the next row the same value finds entry 3.
    QTest::newRow("bit 20 above a 16-bit tag") << int(Bits) << int(Int16) << 0 << (qint64(1) << 20) << -1;
    QTest::newRow("bit 20 on 32 bits") << int(Bits) << int(UInt32) << 0 << (qint64(1) << 20) << 3;
    // bitPos 2 picks the bit: 4 is binary 100, set, entry 1; 3 in the next row is binary 011,
    // clear, entry 0.
    QTest::newRow("bit list, bit 2 set") << int(OneBit) << int(Int16) << 2 << qint64(4) << 1;
    QTest::newRow("bit list, bit 2 clear") << int(OneBit) << int(Int16) << 2 << qint64(3) << 0;
}

void TestListFields::valueToEntry()
{
    QFETCH(int, listId);
    QFETCH(int, tagId);
    QFETCH(int, bitPos);
    QFETCH(qint64, value);
    SymbolicIOField *f = field(listId, tagId, bitPos);
    // The value 1 has an entry in each list used with an expected -1, so those rows have to lose
    // an entry that was already found.
    f->slot_tagValueChanged(QVariant(qint64(1)), 0);
    f->slot_tagValueChanged(QVariant(value), 0);
    QTEST(f->currentIndex(), "index");
    QCOMPARE(f->lastIndex(), f->currentIndex());
    // Text that does not convert changes nothing.
    f->slot_tagValueChanged(QStringLiteral("x"), 0);
    QTEST(f->currentIndex(), "index");
}

void TestListFields::updatesThroughTheService()
{
    SymbolicIOField *f = field(Values, Int16);
    QVERIFY(setTagValue(Int16, 4, false));
    rig->deliver();
    QCOMPARE(f->currentIndex(), 1);
    QCOMPARE(f->currentText(), QStringLiteral("low"));
    // The current index cannot pass the list but the field still repaints.
    f->setCurrentIndex(3);
    QCOMPARE(f->currentIndex(), 1);
    // An input field follows only the first value.
    f->setProperty("editMode", int(AbstractIOField::Input));
    // The first value after the change of mode is still taken, although the field had values
    // before. The 0 that follows is not.
    QVERIFY(setTagValue(Int16, 10, false));
    rig->deliver();
    QCOMPARE(f->currentIndex(), 2);
    QVERIFY(setTagValue(Int16, 0, false));
    rig->deliver();
    QCOMPARE(f->currentIndex(), 2);
}

void TestListFields::writeIndex_data()
{
    QTest::addColumn<int>("listId");
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("bitPos");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("written");
    QTest::addColumn<qint64>("stored");
    // Entry 1 covers 1 to 5, and the lower end of the range is what gets written.
    QTest::newRow("value list") << int(Values) << int(Int16) << 0 << qint64(0) << 1 << true << qint64(1);
    // Only bit 2 changes: 3 is binary 011 and becomes 111, which is 7. The next row takes the same
    // way back.
    QTest::newRow("bit list sets") << int(OneBit) << int(Int16) << 2 << qint64(3) << 1 << true << qint64(7);
    QTest::newRow("bit list clears") << int(OneBit) << int(Int16) << 2 << qint64(7) << 0 << true << qint64(3);
    // 0x41 has bits 0 and 6 set. Choosing bit 3 clears bit 0, which the list names, and keeps bit
    // 6, which it does not: 0x48.
    QTest::newRow("bit numbers") << int(Bits) << int(Int16) << 0 << qint64(0x41) << 1 << true << qint64(0x48);
    QTest::newRow("bit above the tag") << int(Bits) << int(Int16) << 0 << qint64(1) << 3 << false << qint64(1);
    // 200 does not fit a signed byte but is written as its bit pattern: 200 - 256 = -56.
    QTest::newRow("8-bit cast") << int(Byte) << int(Int8) << 0 << qint64(0) << 1 << true << qint64(-56);
    QTest::newRow("unsigned") << int(Values) << int(UInt32) << 0 << qint64(0) << 2 << true << qint64(10);
}

void TestListFields::writeIndex()
{
    QFETCH(int, listId);
    QFETCH(int, tagId);
    QFETCH(int, bitPos);
    QFETCH(qint64, last);
    QFETCH(int, index);
    SymbolicIOField *f = field(listId, tagId, bitPos);
    QVERIFY(setTagValue(tagId, QVariant(last), false));
    rig->deliver();
    QTEST(f->writeIndex(index), "written");
    QTEST(getTagValue(tagId).toLongLong(), "stored");
    // The flag tells that an update caused by the field's own write is still to come. It must be
    // set only if the tag really changed, or a foreign update would be taken for the echo.
    QCOMPARE(f->writeEcho(), getTagValue(tagId).toLongLong() != last);
}

void TestListFields::refusedWrite()
{
    SymbolicIOField *f = field(Wide, UInt16);
    QVERIFY(setTagValue(UInt16, 0, false));
    rig->deliver();
    QCOMPARE(f->currentIndex(), 0);
    // Puts the shown index ahead of the tag, as a choice does. Entry 1 stands for 70000, above the
    // 65535 a 16-bit tag can hold, so writeIndex refuses and brings the index back to 0.
    f->setCurrentIndex(1);
    QVERIFY(!f->writeIndex(1));
    QCOMPARE(f->currentIndex(), 0);
    QVERIFY(!f->writeEcho());
    QCOMPARE(getTagValue(UInt16).toInt(), 0);
    // The next update is not swallowed.
    QVERIFY(setTagValue(UInt16, 70000 - 69999, false));
    rig->deliver();
    QCOMPARE(f->currentIndex(), -1);
}

void TestListFields::choiceFromTheList()
{
    SymbolicIOField *f = field(Values, Int16);
    QVERIFY(setTagValue(Int16, 0, false));
    rig->deliver();
    QSignalSpy changed(f, SIGNAL(change()));
    rig->view->setFocus();
    f->setFocus();
    QTest::keyClick(rig->view, Qt::Key_Return);
    QVERIFY(f->listShown());
    // The list is a widget inside a proxy item, so it is reached through the proxy.
    auto *list = qobject_cast<ComboBoxListView *>(f->listView()->widget());
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentRow(), 0);
    list->setCurrentRow(2);
    // Takes the current row as the choice: row 2 stands for 10, which goes to the tag, and
    // change() is emitted once.
    list->setSelectedItem();
    QCOMPARE(getTagValue(Int16).toInt(), 10);
    QCOMPARE(f->currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
    // The list closes from the event loop and not inside the call, so the test has to wait for it.
    QTRY_VERIFY(!f->listShown());
    // A refused choice shows the last entry and says nothing.
    SymbolicIOField *g = field(Wide, UInt16);
    // Moved aside so that the two fields do not lie on top of each other.
    g->setPos(200, 0);
    QVERIFY(setTagValue(UInt16, 0, false));
    rig->deliver();
    QSignalSpy gChanged(g, SIGNAL(change()));
    g->showList();
    auto *gList = qobject_cast<ComboBoxListView *>(g->listView()->widget());
    gList->setCurrentRow(1);
    gList->setSelectedItem();
    QCOMPARE(g->currentIndex(), 0);
    QCOMPARE(gChanged.count(), 0);
    QVERIFY(!g->writeEcho());
}

void TestListFields::clickInTheListWritesOnce()
{
    SymbolicIOField *f = field(Values, PlcWord);
    rig->setPlcBytes(PlcWord, QByteArray::fromHex("0000"));
    rig->deliver();
    QCOMPARE(f->currentIndex(), 0);
    // Forgets writes made so far, so that the counts below start with the click.
    rig->plc()->clearWrites();
    rig->view->setFocus();
    f->setFocus();
    QTest::keyClick(rig->view, Qt::Key_Return);
    auto *list = qobject_cast<ComboBoxListView *>(f->listView()->widget());
    QVERIFY(list);
    QVERIFY(list->isVisible());
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list.
    const QPoint at = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!f->listShown());
    // A click consists of a press and a release, and the pair must lead to one write, not two.
    QCOMPARE(rig->plc()->writes().size(), 1);
    // Low byte first: entry 2 is 10, sent as 0a 00.
    QCOMPARE(rig->plc()->writes().first().second, QByteArray::fromHex("0a00"));
    // Shown again, the list takes the next choice.
    QTest::keyClick(rig->view, Qt::Key_Return);
    QVERIFY(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    QTRY_VERIFY(!f->listShown());
    QCOMPARE(rig->plc()->writes().size(), 2);
    QCOMPARE(rig->plc()->writes().last().second, QByteArray::fromHex("0100"));
}

void TestListFields::listPlacement_data()
{
    QTest::addColumn<qreal>("sceneHeight");
    QTest::addColumn<qreal>("fieldY");
    QTest::addColumn<bool>("above");
    QTest::newRow("middle of 480") << 480.0 << 100.0 << false;
    // The field is 30 high, so from 440 it ends at 470 and leaves 10 below it: too little for
    // three rows. In a scene of 600 there are 130, and the list opens below again.
    QTest::newRow("bottom of 480") << 480.0 << 440.0 << true;
    QTest::newRow("same place in 600") << 600.0 << 440.0 << false;
}

void TestListFields::listPlacement()
{
    QFETCH(qreal, sceneHeight);
    QFETCH(qreal, fieldY);
    rig->scene.setSceneRect(0, 0, 800, sceneHeight);
    SymbolicIOField *f = field(Values, Int16);
    f->setPos(10, fieldY);
    f->showList();
    QVERIFY(f->listView());
    const QRectF list = f->listView()->sceneBoundingRect();
    const QFontMetrics fm(f->font());
    // One row per entry, each as high as the font plus 2. The width is that of the field.
    QCOMPARE(int(list.height()), 3 * (fm.height() + 2));
    QCOMPARE(int(list.width()), 120);
    QTEST(list.top() < fieldY, "above");
}

void TestListFields::ownKeyList()
{
    SymbolicIOField *f = field(Values, Int16);
    // Reading the entries of a text-list field makes them its own.
    QByteArray fromList = f->getEntryItems();
    QVERIFY(f->ownEntries());
    QCOMPARE(f->listKind(), 2);
    QDataStream in(fromList);
    qint32 key = 0;
    QString text;
    in >> key >> text >> key >> text;
    // The second range, 1 to 5, has become the single key 1, its lower end.
    QCOMPARE(key, 1);
    QCOMPARE(text, QStringLiteral("low"));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The format is a qint32 key followed by a QString, pair after pair, with no count in
        // front. Keys need not be sorted or positive.
        out << qint32(7) << QStringLiteral("seven") << qint32(-3) << QStringLiteral("minus three");
    }
    f->setEntryItems(bytes);
    QCOMPARE(f->getEntryItems(), bytes);
    QCOMPARE(f->entries(), (QStringList{"seven", "minus three"}));
    QCOMPARE(f->indexOfValue(-3), 1);
    QCOMPARE(f->valueAt(0), 7);
    // Beyond the last entry the index itself is returned as the value.
    QCOMPARE(f->valueAt(5), 5);
    f->addEntryItems(9, QStringLiteral("nine"));
    // Index 2 is the entry just added behind the two set from bytes, so its key 9 goes to the tag.
    QVERIFY(f->writeIndex(2));
    QCOMPARE(getTagValue(Int16).toInt(), 9);
    f->clearItems();
    QCOMPARE(f->count(), 0);
}

void TestListFields::outputTextWraps()
{
    TextGraphData d;
    d.textLists << TextGraphData::List{20, 2, {{0, 0}}, {QStringLiteral("abcdefghijklmnopqrstuvwxyz")}};
    loadTextGraphLists(d.bytes());
    SymbolicIOField *f = field(20, Int16);
    f->slot_tagValueChanged(0, 0);
    const QFontMetrics fm(f->font());
    // The width is that of seven letters. The text has no spaces, so it can only be broken inside
    // the word.
    const QString shown = f->displayedText(fm, fm.horizontalAdvance(QStringLiteral("abcdefg")));
    const QStringList pieces = shown.split(QLatin1Char('\n'));
    QVERIFY(pieces.size() > 1);
    QCOMPARE(pieces.join(QString()), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // The last piece holds the rest and may be shorter, so the loop stops before it. The others
    // must have as many characters as the first.
    for (int i = 0; i + 1 < pieces.size(); ++i)
        QCOMPARE(pieces.at(i).size(), pieces.first().size());
}

QTEST_MAIN(TestListFields)
#include "tst_listfields.moc"
