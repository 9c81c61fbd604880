/*
 * Runs a GCode item against the simulated PLC of an ItemRig and checks the blocks it writes and
 * the path it draws. A download compiles the editor's text in segments of 69 records and writes
 * the first one to the data tag. Each change of the flag tag then reaches slot_flagValueChanged,
 * which may send the next segment. Simulation and monitoring feed records to an OpenGLItem by
 * timer and exclude each other. init builds a new rig and item for each test, and cleanup deletes
 * them again.
 */
#include "GCode.h"
#include "GCodeCompiler.h"
#include "GCodeEditer.h"
#include "GMainWindow.h"
#include "ItemRig.h"
#include "MessageOut.h"
#include "OpenGLItem.h"
#include "RuleFiles.h"
#include "TagApi.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// setGCodeDataTag takes its ids in this order without the small tag: data, flag, X, Y, Z.
enum { DataTag = 201, SmallDataTag = 202, FlagTag = 203, XTag = 204, YTag = 205, ZTag = 206 };

// badLine counts from 1, and 0 means none. The bad line has a feed but no axis, so the segment
// containing it does not compile. Other lines hold X = i, Y = i % 5 and Z = 1.
QString program(int lines, int badLine = 0)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << (i == badLine ? QStringLiteral("G1 F5") : QStringLiteral("G1 X%1 Y%2 Z1").arg(i).arg(i % 5));
    return out.join(QLatin1Char('\n'));
}

// Lowest byte first whatever the host: 0x10000 becomes 00 00 01 00.
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

class TestGCodeItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The first simulation of the process meets fresh burst counters.
    void simulationDrawsInBurstsAndPauses();
    void blocksOfSixtyNineRecords();
    void handshake_data();
    void handshake();
    void smallTagTakesItsShare();
    void failedSegmentStopsTheDownload();
    void noDataTagWritesNothing();
    void monitoredDownloadKeepsItsHandshake();
    void simulationExcludesMonitoring();
    void tagPropertyKeepsUnreachedEntries();

private:
    // What the PLC holds of a tag once the item has written it.
    QByteArray lastBlock(int tagId) const;
    void flag(quint32 value);

    QTemporaryDir home;
    // Both objects are made in init and deleted in cleanup, so no test sees the segment count or
    // tag ids of another.
    ItemRig *rig = nullptr;
    GCode *item = nullptr;
};

void TestGCodeItem::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    QVERIFY(RuleFiles::writeAll());
}

void TestGCodeItem::init()
{
    rig = new ItemRig;
    ProjectWriter::Tag data;
    data.id = DataTag;
    data.name = QStringLiteral("gdata");
    data.connection = 1;
    data.dataType = 4;
    // 3080 elements of two bytes each: 69 records of 88 bytes fill 6072 bytes, and 88 bytes remain
    // for the record count and what follows it.
    data.length = 6160;
    data.count = 3080;
    data.address = QStringLiteral("VW 100");
    // Copies the large tag and changes what differs. Its 200 bytes hold little more than two
    // records.
    ProjectWriter::Tag small = data;
    small.id = SmallDataTag;
    small.name = QStringLiteral("gsmall");
    small.count = 100;
    small.length = 200;
    small.address = QStringLiteral("VW 8000");
    rig->fixture.writer.tags << data << small;
    rig->addTag(FlagTag, 6, 1, QStringLiteral("VD 9000"), 4);
    rig->addTag(XTag, 8);
    rig->addTag(YTag, 8);
    rig->addTag(ZTag, 8);
    // The tags have to be declared before the rig starts, and the item is created and bound once
    // it runs.
    QVERIFY(rig->start());
    item = new GCode;
    item->setGCodeDataTag({DataTag, FlagTag, XTag, YTag, ZTag});
    rig->bind(FlagTag, item, SLOT(slot_flagValueChanged(QVariant, int)));
    // Forgets what was written during setup, so the tests see just their own writes.
    rig->plc()->clearWrites();
}

void TestGCodeItem::cleanup()
{
    // The item goes first, because it is bound to a tag of the rig.
    delete item;
    item = nullptr;
    delete rig;
    rig = nullptr;
}

// Empty unless the tag was written since the last clearWrites(). This way a test can tell "nothing
// sent" from bytes left by an earlier block.
QByteArray TestGCodeItem::lastBlock(int tagId) const
{
    const int var = ProjectFixture::variableOf(tagId);
    for (const auto &w : rig->plc()->writes()) {
        if (w.first == var)
            return rig->plc()->bytes(var);
    }
    return QByteArray();
}

// Puts the value into the PLC and delivers it, so the item has handled the flag when this returns.
void TestGCodeItem::flag(quint32 value)
{
    rig->setPlcBytes(FlagTag, le32(value));
    rig->deliver();
}

void TestGCodeItem::blocksOfSixtyNineRecords()
{
    // One line more than a block holds, so the second segment has a single record.
    item->editorWindow()->editor()->setPlainText(program(70));
    QVERIFY(item->download());
    QTRY_COMPARE(lastBlock(DataTag).size(), 6160);
    QByteArray block = lastBlock(DataTag);
    QCOMPARE(item->blockRecordCount(), 69);
    QCOMPARE(item->segmentCount(), 1);
    // The first byte behind the 69 record places is the number of records in the block: 0x45 is
    // 69. Later blocks show 01 and 00 there.
    QCOMPARE(block.mid(6072, 4).toHex(), QByteArray("45010000"));
    GCodeCompiler reference;
    QVERIFY(reference.compile(program(69)));
    QCOMPARE(block.left(6072).toHex(), reference.output.toHex());

    rig->plc()->clearWrites();
    // The high half is 1, equal to the segments sent so far, and so calls for the next one.
    flag(0x10000);
    QTRY_COMPARE(lastBlock(DataTag).size(), 6160);
    block = lastBlock(DataTag);
    QCOMPARE(MotionRecord::readFrom(block, 0).x, 70.0f);
    // The unused 68 places, 6072 - 88 = 5984 bytes, are filled with spaces, so nothing of the
    // previous block remains.
    QCOMPARE(block.mid(88, 5984), QByteArray(5984, 0x20));
    QCOMPARE(block.mid(6072, 4).toHex(), QByteArray("01010000"));
    QCOMPARE(item->segmentCount(), 2);

    // After the last block the PLC's next call gets the empty end block.
    rig->plc()->clearWrites();
    flag(0x20000);
    QTRY_COMPARE(lastBlock(DataTag).size(), 6160);
    block = lastBlock(DataTag);
    QCOMPARE(block.left(6072), QByteArray(6072, 0x20));
    QCOMPARE(block.mid(6072, 4).toHex(), QByteArray("00010000"));

    // A new download starts at segment 0 again.
    rig->plc()->clearWrites();
    QVERIFY(item->download());
    QCOMPARE(item->segmentCount(), 1);
    QTRY_COMPARE(lastBlock(DataTag).mid(6072, 4).toHex(), QByteArray("45010000"));
}

void TestGCodeItem::handshake_data()
{
    QTest::addColumn<quint32>("flagValue");
    QTest::addColumn<bool>("sends");
    QTest::newRow("high half 1") << quint32(65536) << true;
    // 65543 is 65536 + 7. The high half alone is compared with the segment count, which is 1 after
    // the download.
    QTest::newRow("high half 1, low half 7") << quint32(65543) << true;
    // 131072 has 2 in its high half, ahead of the one segment sent, so it is not an
    // acknowledgement.
    QTest::newRow("high half 2") << quint32(131072) << false;
    QTest::newRow("high half 0") << quint32(7) << false;
}

void TestGCodeItem::handshake()
{
    QFETCH(quint32, flagValue);
    QFETCH(bool, sends);
    item->editorWindow()->editor()->setPlainText(program(70));
    QVERIFY(item->download());
    QTRY_VERIFY(!lastBlock(DataTag).isEmpty());
    rig->plc()->clearWrites();
    flag(flagValue);
    QCOMPARE(item->segmentCount(), sends ? 2 : 1);
    if (sends)
        QTRY_COMPARE(lastBlock(DataTag).mid(6072, 4).toHex(), QByteArray("01010000"));
    else
        QVERIFY(lastBlock(DataTag).isEmpty());
    // Not a number: ignored.
    item->slot_flagValueChanged(QVariant(QStringLiteral("#####")), 0);
    QCOMPARE(item->segmentCount(), sends ? 2 : 1);
}

void TestGCodeItem::smallTagTakesItsShare()
{
    // A list with one entry replaces the data tag and leaves the other four ids as they were.
    item->setGCodeDataTag({SmallDataTag});
    item->editorWindow()->editor()->setPlainText(program(3));
    QVERIFY(item->download());
    QTRY_COMPARE(lastBlock(SmallDataTag).size(), 200);
    GCodeCompiler reference;
    QVERIFY(reference.compile(program(3)));
    // Three records take 264 bytes, but the tag has 200. It gets the beginning of the output: two
    // whole records and 24 bytes of the third.
    QCOMPARE(lastBlock(SmallDataTag).left(200), reference.output.left(200));
}

void TestGCodeItem::failedSegmentStopsTheDownload()
{
    item->editorWindow()->editor()->setPlainText(program(100, 75));
    QVERIFY(item->download());
    QTRY_VERIFY(!lastBlock(DataTag).isEmpty());
    rig->plc()->clearWrites();
    flag(0x10000);
    // 0 means that no download is running, so a later flag finds nothing to continue.
    QCOMPARE(item->segmentCount(), 0);
    // Nothing else arrives: neither now nor on a later acknowledgement.
    flag(0x20000);
    // One more delivery gives a late write the chance to show up before the check for none.
    rig->deliver();
    QVERIFY(lastBlock(DataTag).isEmpty());
    QVERIFY(item->editorWindow()->messagePane()->toPlainText().contains(QLatin1String("ERROR02:")));
}

void TestGCodeItem::noDataTagWritesNothing()
{
    // An id of -1 means no tag, so download() refuses before anything is written.
    item->setGCodeDataTag({-1});
    item->editorWindow()->editor()->setPlainText(program(3));
    QVERIFY(!item->download());
    rig->deliver();
    QVERIFY(rig->plc()->writes().isEmpty());
}

void TestGCodeItem::simulationDrawsInBurstsAndPauses()
{
    OpenGLItem view;
    item->setPathView(&view);
    item->editorWindow()->editor()->setPlainText(program(300));
    item->simulator(1);
    QCOMPARE(item->simulationState(), 1);
    // A simulation takes the whole program at once, not 69 lines at a time.
    QCOMPARE(item->pendingRecords(), 300);
    // Nothing loaded: no extents, so the path is drawn unscaled.
    QCOMPARE(item->pathScale(), 1.0);
    // With the timer stopped, each tick is the explicit call below and the counts do not depend on
    // timing.
    item->drawTimer()->stop();
    QSignalSpy updates(item, &GCode::signal_viewportUpdate);
    for (int burst = 1; burst <= 10; ++burst) {
        item->slot_timeout();
        // Each tick adds 26 points. The position tags stay at 0 for nine ticks and take the last
        // point, X 260, on the tenth.
        QCOMPARE(view.path()->vertices.size(), 26 * burst);
        if (burst == 9)
            QCOMPARE(getTagValue(XTag).toDouble(), 0.0);
    }
    // One update per point, not one per tick.
    QCOMPARE(updates.size(), 260);
    QCOMPARE(getTagValue(XTag).toDouble(), 260.0);
    QCOMPARE(getTagValue(YTag).toDouble(), 0.0);
    QCOMPARE(getTagValue(ZTag).toDouble(), 1.0);

    // 2 pauses. The last drawn point is kept as the pause point, and a tick during the pause adds
    // nothing.
    item->simulator(2);
    QCOMPARE(item->simulationState(), 2);
    QCOMPARE(item->pausePoint(), QVector3D(260, 0, 1));
    item->slot_timeout();
    QCOMPARE(view.path()->vertices.size(), 260);
    // 1 resumes where the path stopped and runs the timer again. The remaining 40 points are drawn
    // without help, and the state returns to 0 at the end.
    item->simulator(1);
    QCOMPARE(item->simulationState(), 1);
    QTRY_COMPARE(item->simulationState(), 0);
    QCOMPARE(view.path()->vertices.size(), 300);
    QCOMPARE(view.path()->vertices.last(), QVector3D(300, 0, 1));
    QCOMPARE(item->segmentCount(), 0);
    QCOMPARE(item->pendingRecords(), 0);
}

void TestGCodeItem::monitoredDownloadKeepsItsHandshake()
{
    OpenGLItem view;
    item->setPathView(&view);
    item->editorWindow()->editor()->setPlainText(program(70));
    // One record per tick: a short one here.
    item->setMonitorTick(5);
    QVERIFY(item->download());
    QCOMPARE(item->monitorState(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(view.path()->vertices.size(), 69, 60000);
    // The first segment is drawn; the download still waits for the PLC.
    QTRY_VERIFY(!item->drawTimer()->isActive());
    QCOMPARE(item->segmentCount(), 1);
    rig->plc()->clearWrites();
    flag(0x10000);
    QTRY_COMPARE(lastBlock(DataTag).mid(6072, 4).toHex(), QByteArray("01010000"));
    QTRY_COMPARE_WITH_TIMEOUT(view.path()->vertices.size(), 70, 60000);

    item->operation(2);
    QCOMPARE(item->monitorState(), 2);
    QCOMPARE(item->pausePoint(), QVector3D(70, 0, 1));
    item->operation(0);
    QCOMPARE(item->monitorState(), 0);
    QCOMPARE(item->pendingRecords(), 0);
}

void TestGCodeItem::simulationExcludesMonitoring()
{
    item->editorWindow()->editor()->setPlainText(program(5));
    item->simulator(1);
    QCOMPARE(item->simulationState(), 0); // no path view
    OpenGLItem view;
    item->setPathView(&view);
    item->operation(1);
    QCOMPARE(item->monitorState(), 1);
    // Refused while monitoring is on; further down operation(1) is refused in the same way during
    // a simulation.
    item->simulator(1);
    QCOMPARE(item->simulationState(), 0);
    item->operation(0);
    item->simulator(1);
    QCOMPARE(item->simulationState(), 1);
    item->operation(1);
    QCOMPARE(item->monitorState(), 0);
    item->simulator(0);
    QCOMPARE(item->simulationState(), 0);
    QCOMPARE(item->segmentCount(), 0);
}

void TestGCodeItem::tagPropertyKeepsUnreachedEntries()
{
    // A short list changes just the entries it reaches, and -5 leaves its entry alone, so the flag
    // tag stays. Unlike -5, the -1 below is stored.
    item->setGCodeDataTag({7, -5, 9});
    QCOMPARE(item->gCodeDataTag(), (QVariantList{7, FlagTag, 9, YTag, ZTag}));
    // There are five entries; the sixth value is dropped.
    item->setGCodeDataTag({1, 2, 3, 4, 5, 6});
    QCOMPARE(item->gCodeDataTag(), (QVariantList{1, 2, 3, 4, 5}));
    QVERIFY(item->setProperty("gCodeDataTag", QVariantList{-1}));
    QCOMPARE(item->property("gCodeDataTag").toList().first().toInt(), -1);
}

QTEST_MAIN(TestGCodeItem)
#include "tst_gcodeitem.moc"
