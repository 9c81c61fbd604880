/*
 * Checks the functions that read and write tags by id, from unknown ids up to raw bytes. Every
 * test starts a fresh project with tags on an in-memory driver and internal tags without a
 * connection; the driver supplies bytes, sets the result of a write and keeps what was written. A
 * write is judged by everything it touches: the return value, the stored value, the bytes sent,
 * the announcement to the window, the alarms and the log. Events reach the recorders only after a
 * flush, so tests flush before they clear a recorder or look into it.
 */
#include "CommRegistry.h"
#include "HMIService.h"
#include "ProjectFixture.h"
#include "RecordingLogBackend.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "ValueDistribution.h"

#include <QtTest>

// Reading and writing tags by id: neutral answers, stores, scaling,
// limits, bits, arrays, raw bytes and the write lock.
class TestTagApi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void neutralAnswers();
    void invalidUntilRead();
    void refusedWriteChangesNothing_data();
    void refusedWriteChangesNothing();
    void acceptedWriteStoresAndLogs();
    void textIsCut();
    void scaledWrite_data();
    void scaledWrite();
    void equalScalingBounds();
    void limits();
    void writesPastLimitsAreRefused_data();
    void writesPastLimitsAreRefused();
    void arrayWritesPastLimitsAreRefused_data();
    void arrayWritesPastLimitsAreRefused();
    void bits();
    void writeLock();
    void arrays();
    void rawBytes();

private:
    ProjectFixture *f = nullptr;
    PlcMemoryDriver *plc = nullptr;
};

namespace {
// Builds a tag for the project. Connection 0 makes an internal tag, and the length is that of the
// whole tag: four words give 8 bytes with a count of 4. Bit arrays differ, with length 1 for three
// bits.
ProjectWriter::Tag tag(int id, const char *name, int conn, int type, int len, int count, const char *addr)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QString::fromLatin1(name);
    t.connection = conn;
    t.dataType = qint8(type);
    t.length = len;
    t.count = count;
    t.address = QString::fromLatin1(addr);
    return t;
}
} // namespace

void TestTagApi::init()
{
    f = new ProjectFixture;
    ProjectWriter &w = f->writer;
    w.withLog = true;
    w.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    ProjectWriter::Tag logged = tag(101, "w", 1, 2, 1, 1, "VB 0");
    logged.logNumber = 4;
    w.tags << logged << tag(102, "txt", 0, 10, 4, 1, "") << tag(103, "scaled", 1, 3, 2, 1, "VW 2")
           << tag(104, "i5", 0, 5, 4, 1, "") << tag(105, "arr", 1, 4, 8, 4, "VW 10")
           << tag(106, "lim", 0, 1, 1, 1, "") << tag(107, "lim2", 0, 1, 1, 1, "")
           << tag(108, "flat", 1, 3, 2, 1, "VW 20") << tag(109, "bitarr", 1, 9, 1, 3, "V 30.0")
           << tag(110, "plcword", 1, 4, 2, 1, "VW 40") << tag(111, "i1", 0, 1, 1, 1, "")
           << tag(112, "limsrc", 1, 1, 1, 1, "VB 50") << tag(113, "plclim", 1, 3, 2, 1, "VW 60")
           << tag(114, "limarr", 1, 4, 8, 4, "VW 70");
    // PLC values 0 to 100 stand for 0 to 1000 in the project, so a written value is divided by ten
    // on its way to the PLC.
    ProjectWriter::Scaling s{103, 100, 0, 1000, 0};
    // Both ranges are empty here, which would mean a division by zero if the scaling were applied.
    ProjectWriter::Scaling flat{108, 5, 5, 10, 10};
    w.scalings << s << flat;
    ProjectWriter::Limit constHigh;
    constHigh.tagId = 107;
    // Kind 1 is a constant and kind 2 takes the limit from the tag whose id is in values. Index 0
    // holds the upper limit and index 3 the lower one.
    constHigh.kinds[0] = 1;
    constHigh.values[0] = 50;
    ProjectWriter::Limit fromTag;
    fromTag.tagId = 111;
    fromTag.kinds[0] = 2;
    fromTag.values[0] = 112;
    ProjectWriter::Limit plcHigh;
    plcHigh.tagId = 113;
    plcHigh.kinds[0] = 1;
    plcHigh.values[0] = 100;
    ProjectWriter::Limit arrayBounds;
    arrayBounds.tagId = 114;
    arrayBounds.kinds[0] = 1;
    arrayBounds.values[0] = 100;
    arrayBounds.kinds[3] = 1;
    arrayBounds.values[3] = -10;
    w.limits << constHigh << fromTag << plcHigh << arrayBounds;
    DiscreteAlarm d;
    d.id = 3;
    d.tagId = 101;
    // Bit 0 going from 0 to 1 raises this alarm, so writing 1 over 0 in tag 101 must report it.
    d.bit = 0;
    w.discreteAlarms << d;
    // Gives bit 3 of tag 110 a driver variable of its own, which bits() writes through.
    f->screenBits.insert(110, 3);
    QVERIFY(f->start());
    plc = f->driver(ProtoPpiMpi);
    QVERIFY(plc);
    // The start itself causes events. They are delivered and thrown away, so the tests count only
    // what they cause themselves.
    EventRecorder::flush();
    f->window.clear();
    f->alarms.clear();
}

void TestTagApi::cleanup()
{
    // Only the fixture is deleted; plc is a pointer obtained from it and is fetched again in the
    // next init().
    delete f;
    f = nullptr;
}

// Unknown ids and unusable arguments get a harmless answer instead of a failure, so callers need
// not check an id first.
void TestTagApi::neutralAnswers()
{
    QCOMPARE(getTagValue(999), QVariant(int(0)));
    QCOMPARE(getTagValue(999).type(), QVariant::Int);
    QCOMPARE(getTagName(999), QStringLiteral("Null"));
    QCOMPARE(getTagArrayCount(999), 1);
    QCOMPARE(getTagDataType(999), 0);
    QVERIFY(!setTagValue(999, 1));
    QVERIFY(!modifyTagBit(999, 1, true));
    double h = 7, l = 7;
    QCOMPARE(getTagLimits(999, &h, &l), 0);
    // For an unknown tag the outputs are left untouched, so a caller has to initialise them.
    QCOMPARE(h, 7.0);
    QCOMPARE(getLogIdOfTag(106), -1);
    QCOMPARE(getLogIdOfTag(101), 4);
    QCOMPARE(readTagBytes(106, &h, 1, true), -2);
    // A null buffer is refused before anything reaches the driver.
    QCOMPARE(writeTagBytes(101, nullptr, 1, true), -2);
}

void TestTagApi::invalidUntilRead()
{
    QCOMPARE(getTagValue(101), QVariant(QStringLiteral("#####")));
    // An online tag without a reading shows the placeholder; taken offline, it answers with its
    // stored value, here still zero.
    setTagOnline(101, false);
    QCOMPARE(getTagValue(101), QVariant(0.0));
}

void TestTagApi::refusedWriteChangesNothing_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("driverResult");
    QTest::addColumn<int>("writesSeen");
    // 300 does not fit into one byte, so the write is refused before it reaches the driver. In the
    // other two rows the driver sees the write and refuses it.
    QTest::newRow("out of range") << QVariant(300) << 0 << 0;
    QTest::newRow("link down") << QVariant(1) << 1 << 1;
    QTest::newRow("driver error") << QVariant(1) << 2 << 1;
}

void TestTagApi::refusedWriteChangesNothing()
{
    QFETCH(QVariant, value);
    QFETCH(int, driverResult);
    // The tag needs a valid old value first. Without this reading getTagValue() would return the
    // placeholder, and an unchanged value could not be shown.
    plc->setBytes(ProjectFixture::variableOf(101), QByteArray::fromHex("00"), false);
    readTagNow(101);
    EventRecorder::flush();
    RecordingLogBackend::current->recorder.clear();
    f->alarms.clear();
    f->window.clear();
    plc->clearWrites();
    // Set after the reading and the clearing, so it affects only the write under test.
    plc->setWriteResult(driverResult);

    QVERIFY(!setTagValue(101, value));
    EventRecorder::flush();
    QCOMPARE(getTagValue(101), QVariant(0));
    QTEST(plc->writes().size(), "writesSeen");
    const auto messages = f->alarms.ofType(1002);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().a, 100008);
    // The tag is named "w", and its name follows the word Tag without a space.
    QCOMPARE(messages.first().text, QStringLiteral("Tagw: can not write to  PLC"));
    QVERIFY(f->alarms.ofType(1001).isEmpty());
    QVERIFY(RecordingLogBackend::current->recorder.entries.isEmpty());
    // Only the old value is announced again.
    QVERIFY(!f->window.ofType(1003).isEmpty());
    for (const auto &e : f->window.ofType(1003))
        QCOMPARE(e.value, QVariant(0));
}

void TestTagApi::acceptedWriteStoresAndLogs()
{
    // Starts from a known 0, so that writing 1 is a real change for both the log and the alarm.
    plc->setBytes(ProjectFixture::variableOf(101), QByteArray::fromHex("00"), false);
    readTagNow(101);
    EventRecorder::flush();
    RecordingLogBackend::current->recorder.clear();
    QVERIFY(setTagValue(101, 1));
    EventRecorder::flush();
    QCOMPARE(plc->writes().last().second, QByteArray::fromHex("01"));
    QCOMPARE(getTagValue(101), QVariant(1));
    const auto logs = RecordingLogBackend::current->recorder.ofType(1005);
    QCOMPARE(logs.size(), 1);
    // 4 is the log number given to this tag in init().
    QCOMPARE(logs.first().a, 4);
    QCOMPARE(logs.first().text, QStringLiteral("1"));
    const auto alarms = f->alarms.ofType(1001);
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms.first().a, 7);
    QCOMPARE(alarms.first().b, 0);
    // A pending write counts as accepted.
    plc->setWriteResult(225);
    QVERIFY(setTagValue(101, 0, true));
}

void TestTagApi::textIsCut()
{
    // Too long a text is accepted and cut to the tag's length of 4, not refused.
    QVERIFY(setTagValue(102, QStringLiteral("abcdef")));
    QCOMPARE(getTagValue(102), QVariant(QStringLiteral("abcd")));
}

void TestTagApi::scaledWrite_data()
{
    QTest::addColumn<double>("hmi");
    QTest::addColumn<QByteArray>("plcBytes");
    QTest::newRow("25") << 25.0 << QByteArray::fromHex("0300");
    QTest::newRow("-25") << -25.0 << QByteArray::fromHex("fdff");
    QTest::newRow("24") << 24.0 << QByteArray::fromHex("0200");
}

void TestTagApi::scaledWrite()
{
    QFETCH(double, hmi);
    QVERIFY(setTagValue(103, hmi));
    QTEST(plc->writes().last().second, "plcBytes");
    // The tag has not been read from the PLC, so it is taken offline to see the stored value. That
    // is the 25 as written, not the 30 that the rounded PLC value 3 would give.
    setTagOnline(103, false);
    QCOMPARE(getTagValue(103).toDouble(), hmi);
}

void TestTagApi::equalScalingBounds()
{
    // With empty ranges the value passes unscaled in both directions.
    QVERIFY(setTagValue(108, 7));
    QCOMPARE(plc->writes().last().second, QByteArray::fromHex("0700"));
    plc->setBytes(ProjectFixture::variableOf(108), QByteArray::fromHex("0900"), false);
    readTagNow(108);
    QCOMPARE(getTagValue(108), QVariant(9));
}

void TestTagApi::limits()
{
    double h = 0, l = 0;
    // The result 0 says that the project sets no limit; the outputs then hold the range of the
    // type, for a signed byte -128 to 127.
    QCOMPARE(getTagLimits(106, &h, &l), 0);
    QCOMPARE(h, 127.0);
    QCOMPARE(l, -128.0);
    QCOMPARE(getTagLimits(107, &h, &l), 1);
    QCOMPARE(h, 50.0);
    // Only an upper limit is configured, so the lower one falls back to the bound of the type.
    QCOMPARE(l, -128.0);
    // The limit tag has no value yet: no limit.
    QCOMPARE(getTagLimits(111, &h, &l), 0);
    QCOMPARE(h, 127.0);

    QVERIFY(setTagValue(107, 10));
    EventRecorder::flush();
    // A changed value is announced with 0, and writing the same value again is announced with 3.
    QCOMPARE(f->window.ofType(1003).last().b, 0);
    QVERIFY(setTagValue(107, 10));
    EventRecorder::flush();
    QCOMPARE(f->window.ofType(1003).last().b, 3);
}

void TestTagApi::writesPastLimitsAreRefused_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("limitTagBytes"); // empty: the limit tag is not read
    QTest::addColumn<bool>("accepted");
    QTest::newRow("above a constant limit") << 107 << QVariant(60) << QByteArray() << false;
    QTest::newRow("on a constant limit") << 107 << QVariant(50) << QByteArray() << true;
    QTest::newRow("above as a text") << 107 << QVariant(QStringLiteral("51")) << QByteArray() << false;
    // -100 is still within the signed byte, and this tag has no lower limit of its own.
    QTest::newRow("below the type's bound only") << 107 << QVariant(-100) << QByteArray() << true;
    QTest::newRow("above a limit from a tag") << 111 << QVariant(31) << QByteArray::fromHex("1e") << false;
    QTest::newRow("on a limit from a tag") << 111 << QVariant(30) << QByteArray::fromHex("1e") << true;
    // As long as the limit tag has no reading there is no limit to apply, so 100 passes.
    QTest::newRow("limit tag without a value") << 111 << QVariant(100) << QByteArray() << true;
    QTest::newRow("PLC tag above its limit") << 113 << QVariant(101) << QByteArray() << false;
    QTest::newRow("PLC tag on its limit") << 113 << QVariant(100) << QByteArray() << true;
    // NaN is above and below nothing, so no limit would stop it.
    QTest::newRow("NaN under a constant limit") << 107 << QVariant(qQNaN()) << QByteArray() << false;
    QTest::newRow("NaN as a text") << 107 << QVariant(QStringLiteral("nan")) << QByteArray() << false;
    QTest::newRow("NaN under a limit from a tag") << 111 << QVariant(qQNaN()) << QByteArray::fromHex("1e") << false;
    QTest::newRow("NaN to a PLC tag") << 113 << QVariant(qQNaN()) << QByteArray() << false;
    // Tag 106 has no limits at all, so the refusal of NaN cannot depend on a limit check.
    QTest::newRow("NaN without limits") << 106 << QVariant(qQNaN()) << QByteArray() << false;
}

void TestTagApi::writesPastLimitsAreRefused()
{
    QFETCH(int, tagId);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, limitTagBytes);
    QFETCH(bool, accepted);
    if (!limitTagBytes.isEmpty()) {
        plc->setBytes(ProjectFixture::variableOf(112), limitTagBytes, false);
        readTagNow(112);
    }
    // Tag 113 lives in the PLC and needs a first reading before its value counts as valid.
    if (tagId == 113) {
        plc->setBytes(ProjectFixture::variableOf(113), QByteArray::fromHex("0000"), false);
        readTagNow(113);
    }
    // 5 is within every limit used in the rows, the 30 from the tag included. It is the value that
    // a refused write has to leave in place.
    QVERIFY(setTagValue(tagId, 5));
    EventRecorder::flush();
    f->window.clear();
    f->alarms.clear();
    RecordingLogBackend::current->recorder.clear();
    plc->clearWrites();

    QCOMPARE(setTagValue(tagId, value), accepted);
    EventRecorder::flush();
    const auto announced = f->window.ofType(1003);
    QVERIFY(!announced.isEmpty());
    if (accepted) {
        QCOMPARE(getTagValue(tagId).toInt(), value.toInt());
        // Tags 107 and 111 are internal, so an accepted write to them sends nothing to the driver.
        QCOMPARE(plc->writes().size(), tagId == 113 ? 1 : 0);
        return;
    }
    QVERIFY(plc->writes().isEmpty());
    // Nothing stored, nothing reported as a PLC failure, and the items see
    // the tag's own value again.
    QCOMPARE(getTagValue(tagId), QVariant(5));
    QCOMPARE(announced.last().a, tagId);
    QCOMPARE(announced.last().value, QVariant(5));
    // The same 3 as for an unchanged value, since the tag still holds what it had.
    QCOMPARE(announced.last().b, 3);
    QVERIFY(f->alarms.ofType(1002).isEmpty());
    QVERIFY(RecordingLogBackend::current->recorder.entries.isEmpty());
}

void TestTagApi::arrayWritesPastLimitsAreRefused_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("accepted");
    // The tag's limits are 100 above and -10 below.
    QTest::newRow("on both limits") << QVariantList{100, -10} << true;
    // The valid 7 comes first, so storing element by element would leave a half-written array. The
    // whole list has to be checked beforehand.
    QTest::newRow("a later element above") << QVariantList{7, 101} << false;
    QTest::newRow("the first element below") << QVariantList{-11, 3} << false;
    QTest::newRow("above as a text") << QVariantList{QStringLiteral("150"), 3} << false;
    QTest::newRow("NaN") << QVariantList{7, qQNaN()} << false;
    QTest::newRow("NaN as a text") << QVariantList{QStringLiteral("nan"), 3} << false;
}

void TestTagApi::arrayWritesPastLimitsAreRefused()
{
    QFETCH(QVariantList, values);
    QFETCH(bool, accepted);
    const int var = ProjectFixture::variableOf(114);
    plc->setBytes(var, QByteArray::fromHex("0100020003000400"), false);
    readTagNow(114);
    const QList<QVariant> before{1.0, 2.0, 3.0, 4.0};
    QList<QVariant> now;
    QVERIFY(getArrayTagValues(114, &now, 4));
    QCOMPARE(now, before);
    // Both ways of writing have to refuse, so a refused row runs through the two of them. An
    // accepted row ends after setArrayTagValues().
    for (bool forced : {false, true}) {
        plc->clearWrites();
        QList<QVariant> list = values;
        const bool r = forced ? forceArrayTagValues(114, &list, list.size(), false)
                              : setArrayTagValues(114, &list, list.size(), false);
        QCOMPARE(r, accepted);
        QVERIFY(getArrayTagValues(114, &now, 4));
        if (accepted) {
            QCOMPARE(plc->writes().size(), 1);
            // Only two of the four elements were given, so only those two are compared.
            QCOMPARE(now.mid(0, 2), (QList<QVariant>{100.0, -10.0}));
            return;
        }
        // Nothing of a refused write is kept or sent.
        QVERIFY(plc->writes().isEmpty());
        QCOMPARE(now, before);
    }
}

void TestTagApi::bits()
{
    QVERIFY(setTagValue(104, 0));
    QVERIFY(modifyTagBit(104, 31, true));
    // Bit 31 is the sign bit of a signed 32-bit value, so setting it in 0 gives the smallest
    // number.
    QCOMPARE(getTagValue(104), QVariant(qlonglong(-2147483648LL)));
    QVERIFY(setTagValue(111, 0));
    QVERIFY(modifyTagBit(111, 7, true));
    // The same with one byte: bit 7 alone is -128.
    QCOMPARE(getTagValue(111), QVariant(-128));

    // The key is the tag id and the bit number joined by "#". The default of -1 tells a missing
    // entry from variable 0.
    const int var = tagState().bitVariables.value(QStringLiteral("110#3"), -1);
    QVERIFY(var >= 0);
    QVERIFY(modifyTagBit(110, 3, true));
    // Just the bit's own variable is written, one byte, and not the word around it.
    QCOMPARE(plc->writes().last(), qMakePair(var, QByteArray::fromHex("01")));
    plc->setWriteResult(2);
    QVERIFY(!modifyTagBit(110, 3, false));
    QVERIFY(!modifyTagBit(110, 4, true)); // no screen bit 4
}

void TestTagApi::writeLock()
{
    f->scene.locked = true;
    QVERIFY(!setTagValue(103, 5));
    // The length is passed separately, so zero bytes are fine as data.
    QCOMPARE(writeTagBytes(103, "\0\0", 2, true), -1);
    EventRecorder::flush();
    // The two refused calls above leave a single message between them.
    QCOMPARE(f->alarms.ofType(1002).size(), 1);
    QVERIFY(plc->writes().isEmpty());
    f->scene.locked = false;
    // With no running scene at all, writes to the PLC are refused just as with a locked one.
    RunningScene::setCurrent(nullptr);
    QCOMPARE(writeTagBytes(103, "\0\0", 2, true), -1);
    // Internal tags are not affected.
    QVERIFY(setTagValue(106, 5));
}

void TestTagApi::arrays()
{
    const int var = ProjectFixture::variableOf(105);
    QList<QVariant> values;
    QVERIFY(!getArrayTagValues(105, &values, 4)); // not read yet
    plc->setBytes(var, QByteArray::fromHex("0100020003000400"), false);
    readTagNow(105);
    QVERIFY(getArrayTagValues(105, &values, 4));
    QCOMPARE(values, (QList<QVariant>{1.0, 2.0, 3.0, 4.0}));
    double d[5];
    QVERIFY(getArrayTagValuesAsDouble(105, d, 5));
    QCOMPARE(d[3], 4.0);
    // One element more than the tag has was asked for; the surplus place is filled with 0.
    QCOMPARE(d[4], 0.0);

    QList<QVariant> two{7, 8};
    QVERIFY(setArrayTagValues(105, &two, 2, false));
    // A short list does not keep the old rest: the array held 1, 2, 3, 4, and writing 7, 8 sends
    // zeros for the last two words.
    QCOMPARE(plc->writes().last().second, QByteArray::fromHex("0700080000000000"));
    plc->setWriteResult(1);
    QVERIFY(!setArrayTagValues(105, &two, 2, false));

    plc->setWriteResult(0);
    const int bitVar = ProjectFixture::variableOf(109);
    QList<QVariant> bits{1, 0, 1};
    QVERIFY(forceArrayTagValues(109, &bits, 3, false));
    const auto w = plc->writes();
    // Each bit goes out as a write of its own to consecutive variables. They are counted from the
    // end, because earlier writes of this test are still in the list.
    QCOMPARE(w.at(w.size() - 3), qMakePair(bitVar, QByteArray::fromHex("01")));
    QCOMPARE(w.at(w.size() - 2), qMakePair(bitVar + 1, QByteArray::fromHex("00")));
    QCOMPARE(w.at(w.size() - 1), qMakePair(bitVar + 2, QByteArray::fromHex("01")));
}

void TestTagApi::rawBytes()
{
    const int var = ProjectFixture::variableOf(110);
    char buf[2] = {0, 0};
    // Before the first reading the result is the pending code, not an error or stale bytes.
    QCOMPARE(readTagBytes(110, buf, 2, true), 225);
    plc->setBytes(var, QByteArray::fromHex("3412"), false);
    QCOMPARE(readTagBytes(110, buf, 2, true), 0);
    // The bytes arrive in PLC order, with no conversion to a number.
    QCOMPARE(QByteArray(buf, 2), QByteArray::fromHex("3412"));
    // With the last argument false the first one is a driver variable instead of a tag id.
    QCOMPARE(readTagBytes(var, buf, 2, false), 0);
    QCOMPARE(writeTagBytes(110, "\x01\x02", 2, true), 0);
    QCOMPARE(plc->writes().last(), qMakePair(var, QByteArray::fromHex("0102")));
    QVERIFY(writeTagToPlc(110, 0x0203));
    // Unlike the raw write above, a number is encoded for the tag: 0x0203 goes out with its low
    // byte first.
    QCOMPARE(plc->writes().last().second, QByteArray::fromHex("0302"));
    // 70000 is above 65535 and does not fit into the 16-bit tag.
    QVERIFY(!writeTagToPlc(110, 70000));
}

QTEST_GUILESS_MAIN(TestTagApi)
#include "tst_tagapi.moc"
