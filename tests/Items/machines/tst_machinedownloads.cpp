/*
 * Tests what WireBend and SpringMachine226 items send to the PLC when they download. An item turns
 * its table into bytes and spreads them over array tags; the memory driver of the rig records each
 * write, and the tests decode those records again. One rig with a fixed set of tags serves all
 * tests, so the tags have to be added before it starts. init() empties the record and restores the
 * write result and the script time limit before each data row.
 */
#include "ItemRig.h"
#include "MachineTestFiles.h"
#include "PlcMemoryDriver.h"
#include "SpringMachine226.h"
#include "TagApi.h"
#include "TransferTag.h"
#include "WireBend.h"

#include <QtEndian>
#include <QtTest>

using namespace MachineTestFiles;

// Downloads of both machine items reach the PLC as array tag writes.
class TestMachineDownloads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void elements_data();
    void elements();
    void wireBendDefaultRow();
    void wireBendCharAndTwoTags();
    void wireBendScriptRemovesEveryRow();
    void wireBendEndlessScriptSendsNothing();
    void wireBendTagList();
    void wireBendTagsSetBeforeTheService();
    void springChunks_data();
    void springChunks();

private:
    void addArrayTag(int id, int dataType, int count, const QString &address);
    QList<int> elementsWritten(int tagId, int width) const;
    QList<QPair<int, QByteArray>> writesTo(int tagId) const;

    ItemRig *rig = nullptr;
    // Owned by the test object from initTestCase() until wireBendTagsSetBeforeTheService() deletes
    // it, or cleanupTestCase() if that test stopped early.
    WireBend *early = nullptr;
};

// Adds a tag to the project of the rig, so it has an effect before rig->start(). The length is in
// bytes, the element width times the count: 31 elements of 2 bytes make 62.
void TestMachineDownloads::addArrayTag(int id, int dataType, int count, const QString &address)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.connection = 1;
    t.dataType = qint8(dataType);
    t.length = TransferTag::widthOf(dataType) * count;
    t.count = count;
    t.address = address;
    rig->fixture.writer.tags << t;
}

void TestMachineDownloads::initTestCase()
{
    rig = new ItemRig;
    // Tag 200 has room for exactly one default WireBend row of 31 words. Tags 210 to 212 take 250
    // words each, which gives the 500-byte chunks of springChunks().
    addArrayTag(200, 4, 31, QStringLiteral("VW 100"));
    addArrayTag(201, 1, 4, QStringLiteral("VB 300"));
    addArrayTag(202, 4, 4, QStringLiteral("VW 400"));
    addArrayTag(203, 4, 4, QStringLiteral("VW 500"));
    addArrayTag(210, 4, 250, QStringLiteral("VW 1000"));
    addArrayTag(211, 4, 250, QStringLiteral("VW 1600"));
    addArrayTag(212, 4, 250, QStringLiteral("VW 2200"));
    rig->addTag(220, 4, 1, QStringLiteral("VW 50"), 2);
    // Its tags are set while the tag service knows none of them.
    early = new WireBend;
    early->setDataTransferTag({200});
    QVERIFY(rig->start());
}

// The item goes before the rig whose runtime it used. Deleting a null pointer does nothing, so it
// does not matter whether its own test has already removed it.
void TestMachineDownloads::cleanupTestCase()
{
    delete early;
    early = nullptr;
    delete rig;
    rig = nullptr;
}

// The time limit belongs to the WbData class rather than to one item, so the short limit of the
// endless script test would otherwise stay in force.
void TestMachineDownloads::init()
{
    clearCnc();
    rig->plc()->clearWrites();
    rig->plc()->setWriteResult(0);
    WbData::setScriptTimeLimit(5000);
}

// Returns the recorded writes for one tag in the order they happened. The driver records variable
// numbers, so the tag id is translated first.
QList<QPair<int, QByteArray>> TestMachineDownloads::writesTo(int tagId) const
{
    const int var = ProjectFixture::variableOf(tagId);
    QList<QPair<int, QByteArray>> out;
    for (const auto &w : rig->plc()->writes())
        if (w.first == var)
            out << w;
    return out;
}

// The elements of the last write to an array tag, in the PLC's byte order.
QList<int> TestMachineDownloads::elementsWritten(int tagId, int width) const
{
    // Gives an empty list if the tag was not written. Width 1 is read as signed, so 200 comes back
    // as -56; any other width is read as unsigned 16-bit values, so callers pass 1 or 2.
    const auto writes = writesTo(tagId);
    if (writes.isEmpty())
        return {};
    const QByteArray bytes = writes.last().second;
    QList<int> values;
    // Stops before an incomplete element at the end.
    for (int i = 0; i + width <= bytes.size(); i += width) {
        if (width == 1)
            values << int(qint8(bytes.at(i)));
        else
            values << int(qFromLittleEndian<quint16>(bytes.constData() + i));
    }
    return values;
}

// The chunk is read high byte first, and the result has as many elements as the tag, whatever the
// chunk holds.
void TestMachineDownloads::elements_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariantList>("values");
    // An odd byte at the end counts as the low part of its element: 05 becomes 0x0005, not 0x0500.
    QTest::newRow("five bytes in three words") << QByteArray::fromHex("0102030405") << 2 << 3
                                               << QVariantList{0x0102, 0x0304, 0x0005};
    // c8 is 200 unsigned and -56 signed. The fourth element has no byte left and becomes 0.
    QTest::newRow("signed bytes") << QByteArray::fromHex("c87f80") << 1 << 4 << QVariantList{-56, 127, -128, 0};
    // The same holds for wide elements: the last three bytes 00 00 01 give 1.
    QTest::newRow("double words") << QByteArray::fromHex("ffffffff000001") << 4 << 2 << QVariantList{-1, 1};
    // The tag has one element, so 00 02 has no place and is left out.
    QTest::newRow("beyond capacity dropped") << QByteArray::fromHex("00010002") << 2 << 1 << QVariantList{1};
    QTest::newRow("empty chunk") << QByteArray() << 2 << 2 << QVariantList{0, 0};
}

void TestMachineDownloads::elements()
{
    QFETCH(QByteArray, chunk);
    QFETCH(int, width);
    QFETCH(int, count);
    QTEST(QVariantList(TransferTag::elements(chunk, width, count)), "values");
}

// Sends one row through the default columns and script, and compares first the byte stream and
// then the words that reached the tag.
void TestMachineDownloads::wireBendDefaultRow()
{
    WireBend item;
    item.setDataTransferTag({200});
    item.setLineCountTagId(220);
    WbData *d = item.data();
    QVERIFY(d->setValue(0, 0, 1));
    QVERIFY(d->setValue(0, 2, 1.5));
    QVERIFY(d->setValue(0, 13, 300));
    for (int c : {15, 16, 17, 18})
        QVERIFY(d->setValue(0, c, 1));
    // Comparing the stream on its own separates a mistake in compiling the row from one in the
    // transfer.
    QCOMPARE(d->downloadStream(d->compileProgram()).toHex(), golden(QStringLiteral("wb_default_row_stream.hex")).toHex());
    QVERIFY(item.download());
    // 1.5 is 0x3fc00000 as a 32-bit float, so it takes two words, 0x3fc0 = 16320 and 0. With 20
    // zeros and the 7 values at the end the row fills all 31 words.
    QList<int> expected{1, 0, 16320, 0};
    for (int i = 0; i < 20; ++i)
        expected << 0;
    expected << 300 << 0 << 0 << 1 << 1 << 1 << 1;
    QCOMPARE(elementsWritten(200, 2), expected);
    // The number of rows goes to its own tag, in one write.
    QCOMPARE(writesTo(220).size(), 1);
    QCOMPARE(qFromLittleEndian<quint16>(writesTo(220).last().second.constData()), quint16(1));

    // A refused last write is what the download reports.
    rig->plc()->setWriteResult(1);
    QVERIFY(!item.download());
}

// Spreads one stream over tags with different element widths, so that values are cut at tag
// borders.
void TestMachineDownloads::wireBendCharAndTwoTags()
{
    WireBend item;
    item.setColumns(QStringLiteral("name:N\ttype:Char\tmax:255\nname:V\ttype:DInt\tmin:-9\tmax:99999\n"
                                   "name:S\ttype:String"));
    item.setScript(QString());
    item.setDataTransferTag({201, 202, 203});
    QVERIFY(item.data()->setValue(0, 0, 200));
    QVERIFY(item.data()->setValue(0, 1, 70000));
    QVERIFY(item.data()->setValue(1, 2, QStringLiteral("ab")));
    // 200 | 00 01 11 70 | "0" and the second row: 0 | 00 00 00 00 | "ab".
    QVERIFY(item.download());
    // The first tag takes 4 bytes, which splits 70000 = 00 01 11 70 after 11. The next tag begins
    // with 70 and the "0" of the unset text, and the "b" of "ab" is left for the third.
    QCOMPARE(elementsWritten(201, 1), (QList<int>{-56, 0, 1, 17}));
    QCOMPARE(elementsWritten(202, 2), (QList<int>{0x7030, 0x0000, 0x0000, 0x0061}));
    QCOMPARE(elementsWritten(203, 2), (QList<int>{0x0062, 0, 0, 0}));
}

// Rows without content are removed by the default script, which leaves an empty program. It is
// still sent: the array is overwritten with zeros and the line count becomes 0.
void TestMachineDownloads::wireBendScriptRemovesEveryRow()
{
    WireBend item;
    // The entry -1 takes no data, so the stream begins at tag 202.
    item.setDataTransferTag({-1, 202, 0});
    item.setLineCountTagId(220);
    item.data()->insertRows(0, 3);
    QVERIFY(item.download());
    QCOMPARE(elementsWritten(202, 2), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(qFromLittleEndian<quint16>(writesTo(220).last().second.constData()), quint16(0));
}

// A script that does not end is stopped by the time limit. The download then fails before the
// first write, so the PLC gets neither data nor a new line count.
void TestMachineDownloads::wireBendEndlessScriptSendsNothing()
{
    WbData::setScriptTimeLimit(200);
    WireBend item;
    item.setDataTransferTag({200});
    item.setLineCountTagId(220);
    item.data()->setValue(0, 2, 1.0);
    item.setScript(QStringLiteral("function compile() { while (true) {} }"));
    // Has to be set up before the download. It also makes the test fail if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("compile script ran longer")));
    QVERIFY(!item.download());
    QVERIFY(rig->plc()->writes().isEmpty());
}

// Four entries of -1 are the default, and without a real tag there is nothing to download to. Of
// the list set next, -3 is dropped while 0 is kept.
void TestMachineDownloads::wireBendTagList()
{
    WireBend item;
    QCOMPARE(item.dataTransferTag(), (QVariantList{-1, -1, -1, -1}));
    QVERIFY(!item.download());
    item.setDataTransferTag({5, -3, 0, 7});
    QCOMPARE(item.dataTransferTag(), (QVariantList{5, 0, 7}));
    // Unknown tags take one 4-byte element each and their writes fail.
    QVERIFY(!item.download());
    QVERIFY(rig->plc()->writes().isEmpty());
}

// The item got its tag list before the rig was started, so the element size and count have to be
// looked up at download time, not when the list is set.
void TestMachineDownloads::wireBendTagsSetBeforeTheService()
{
    QVERIFY(early->data()->setValue(0, 2, 1.0));
    QVERIFY(early->download());
    // 16-bit elements, 31 of them, as the tag is now known.
    const QList<int> written = elementsWritten(200, 2);
    QCOMPARE(written.size(), 31);
    // 1.0 is 0x3f800000 as a 32-bit float, so its high word 0x3f80 comes first.
    QCOMPARE(written.mid(0, 3), (QList<int>{1, 0, 0x3f80}));
    delete early;
    early = nullptr;
}

// Each row sets the list "earlier", if there is one, and then "tags". "written" names the tags
// that must be reached, and "done" is the result of the download.
void TestMachineDownloads::springChunks_data()
{
    QTest::addColumn<QVariantList>("earlier");
    QTest::addColumn<QVariantList>("tags");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<bool>("done");
    const QVariantList none;
    QTest::newRow("three tags") << none << QVariantList{210, 211, 212} << QList<int>{210, 211, 212} << true;
    // The third chunk has no tag here, yet the download still counts as done.
    QTest::newRow("two tags") << none << QVariantList{210, 211} << QList<int>{210, 211} << true;
    // Chunks belong to places in the list. Tag 212 gets the third chunk, not the second, which is
    // sent nowhere.
    QTest::newRow("gap in the list") << none << QVariantList{210, -1, 212} << QList<int>{210, 212} << true;
    QTest::newRow("no tags") << none << QVariantList{} << QList<int>{} << false;
    // A slot given -1 later takes nothing any more.
    QTest::newRow("a tag taken out") << QVariantList{210, 211, 212} << QVariantList{210, -1, 212}
                                     << QList<int>{210, 212} << true;
    // The first chunk's tag is unknown: its write fails, the later ones do not.
    QTest::newRow("first write fails") << none << QVariantList{999, 211, 212} << QList<int>{211, 212} << false;
    // A failed write in the middle does not stop the later chunk, but the download reports false.
    QTest::newRow("middle write fails") << none << QVariantList{210, 999, 212} << QList<int>{210, 212} << false;
}

// Downloads an image that needs three chunks and checks which tags got which part of it.
void TestMachineDownloads::springChunks()
{
    QFETCH(QVariantList, earlier);
    QFETCH(QVariantList, tags);
    QFETCH(QList<int>, written);
    QFETCH(bool, done);
    SpringMachine226 item(nullptr, true);
    if (!earlier.isEmpty())
        item.setDataTransferTag(earlier);
    item.setDataTransferTag(tags);
    item.data()->insertRows(0, 51);
    for (int i = 0; i < 51; ++i)
        QVERIFY(item.data()->setCell(i, Sm226Data::X2, 0));
    const QByteArray image = item.data()->downloadImage();
    // 51 rows of 25 bytes make 1275, that is two full chunks of 500 bytes and one of 275.
    QCOMPARE(image.size(), 1275);
    QCOMPARE(item.download(), done);
    QList<int> reached;
    // The ids are tried in ascending order, so "written" has to be ascending as well.
    for (int id : {210, 211, 212})
        if (!writesTo(id).isEmpty())
            reached << id;
    QCOMPARE(reached, written);
    for (int id : written) {
        // One write per configured tag, whatever entries the list keeps.
        QCOMPARE(writesTo(id).size(), 1);
        // The place in the list gives the part of the image: tag 212 at index 2 starts at byte
        // 1000. The 275 bytes there fill 138 elements, and the rest up to 250 are zeros.
        const int i = tags.indexOf(id);
        const QByteArray chunk = image.mid(i * 500, 500);
        QList<int> expected;
        for (const QVariant &v : TransferTag::elements(chunk, 2, 250))
            expected << v.toInt();
        QCOMPARE(elementsWritten(id, 2), expected);
    }
}

QTEST_MAIN(TestMachineDownloads)
#include "tst_machinedownloads.moc"
