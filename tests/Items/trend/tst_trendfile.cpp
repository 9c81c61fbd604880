/*
 * Tests how trend records are read from their binary form, which records are kept, how the manager
 * times its sampling, and how trigger and control bits are exchanged with tags. Most tests write
 * records with ProjectWriter and read them through loaded(), which gives a manager of their own.
 * The trigger tests start a ProjectFixture and use the shared TrendManager instance, since tag
 * changes reach the trends as events sent to it. The project must be started before that instance
 * is created, and the instance must go before the project does.
 */
#include "ArrayTagValueChangeEvent.h"
#include "BufferBitTrend.h"
#include "CommRegistry.h"
#include "ProjectFixture.h"
#include "RealtimeBitTrend.h"
#include "RealtimeCycleTrend.h"
#include "SceneDamage.h"
#include "TagApi.h"
#include "Trend.h"
#include "TrendManager.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QGraphicsRectItem>
#include <QtTest>

#include <memory>

using Record = ProjectWriter::TrendRecord;
// Lets QFETCH carry a QList of records in timerInterval_data(). The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ProjectWriter::TrendRecord)

namespace {
// Slots without a given value become -1, the mark for an unused source. A plain Record leaves them
// at 0 instead, as the bytes in recordBytes() show.
Record record(int kind, std::initializer_list<int> sources)
{
    Record r;
    r.kind = kind;
    int i = 0;
    for (int v : sources)
        r.sources[i++] = v;
    for (; i < 10; ++i)
        r.sources[i] = -1;
    return r;
}

// Reads the bytes into a new manager that is separate from TrendManager::instance(). The caller
// owns it, and trend pointers taken from its list are good only as long as it lives.
std::unique_ptr<TrendManager> loaded(const QByteArray &bytes)
{
    std::unique_ptr<TrendManager> m(new TrendManager);
    QDataStream s(bytes);
    SceneDamage damage;
    m->loadFrom(s, damage);
    return m;
}

// A connection of 0 makes a tag without a driver, which a test can set directly. A tag on
// connection 1 gets its value from the memory driver, so it has none until it is read.
ProjectWriter::Tag tag(int id, int connection, int type, int length, int count, const char *address)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("t%1").arg(id);
    t.connection = connection;
    t.dataType = qint8(type);
    t.length = length;
    t.count = count;
    t.address = QString::fromLatin1(address);
    return t;
}
} // namespace

class TestTrendFile : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void recordBytes();
    void validity_data();
    void validity();
    void readingEnds_data();
    void readingEnds();
    void headerAxis_data();
    void headerAxis();
    void bufferCappedByElements_data();
    void bufferCappedByElements();
    void tickRhythm();
    void timerInterval_data();
    void timerInterval();
    void noResourceNoManager();
    void triggerWordHandshake_data();
    void triggerWordHandshake();
    void arrayTriggerWord();
    void controlBit_data();
    void controlBit();
    void registerViewByClass();
};

// A failed check leaves a test function before its own destroyInstance(), so the instance is
// dropped here too. After a test that passed this is a second call.
void TestTrendFile::cleanup()
{
    TrendManager::destroyInstance();
}

// Hand-checked: every field of one record as the editor writes it.
void TestTrendFile::recordBytes()
{
    // QDataStream writes big-endian. A text is its length in bytes followed by UTF-16, so "red" is
    // 6 plus three 2-byte characters, and a null text is the length ffffffff alone.
    const QByteArray expected = QByteArray::fromHex(
        "00000002"                 // kind 2
        "00000000" "00000001"      // key halves
        "00000003"                 // style
        "0000000000000000"         // yMin 0.0
        "4059000000000000"         // yMax 100.0
        "00000001" "00000002"      // lineType, lineWidth
        "00000064"                 // 100 points
        "00000006" "007200650064"  // "red"
        "00000000"                 // not used
        "ffffffff" "ffffffff" "ffffffff" // three null texts
        "00000005" "00000003"      // s0 tag 5, s1 cycle 3
        "00000000" "00000000" "00000000" "00000000" // s2 to s9
        "00000000" "00000000" "00000000" "00000000");
    Record r;
    r.kind = 2;
    r.keyHigh = 0;
    r.keyLow = 1;
    r.style = 3;
    r.yMax = 100;
    r.lineType = 1;
    r.lineWidth = 2;
    r.pointCount = 100;
    r.color = QStringLiteral("red");
    r.sources[0] = 5;
    r.sources[1] = 3;
    const QByteArray written = ProjectWriter::trendsDat({r});
    // 44 bytes up to the point count, 10 for the colour, 4 unused, 12 for the null texts and 40
    // for the ten sources make 110. Both sizes are checked first, so a typing slip in the hex text
    // shows up by itself.
    QCOMPARE(written.size(), 110);
    QCOMPARE(expected.size(), 110);
    QCOMPARE(written.toHex(), expected.toHex());

    auto m = loaded(written);
    QCOMPARE(m->trendList().size(), 1);
    Trend *t = m->trendList().first();
    QVERIFY(dynamic_cast<RealtimeCycleTrend *>(t));
    QCOMPARE(t->key(), 1);
    QCOMPARE(t->style(), 3);
    QCOMPARE(t->lineType(), 1);
    QCOMPARE(t->lineWidth(), 2);
    QCOMPARE(t->pointCount(), 100);
    QCOMPARE(t->color(), QColor(Qt::red));
    QCOMPARE(t->cycle(), 3);
}

void TestTrendFile::validity_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("sources");
    QTest::addColumn<bool>("kept");
    // kind 0: array, -, control, trigger, array2, trigger2, bit, second, -, count
    QTest::newRow("0 complete") << 0 << QList<int>{1, -1, 2, 3, -1, -1, 0, 0, -1, 10} << true;
    QTest::newRow("0 no array") << 0 << QList<int>{-1, -1, 2, 3, -1, -1, 0, 0, -1, 10} << false;
    QTest::newRow("0 no control") << 0 << QList<int>{1, -1, -1, 3, -1, -1, 0, 0, -1, 10} << false;
    QTest::newRow("0 no trigger") << 0 << QList<int>{1, -1, 2, -1, -1, -1, 0, 0, -1, 10} << false;
    // The flag in slot 7 asks for a second source, and then the second trigger tag in slot 5 is
    // needed as well. With the flag at 0, both second slots may be -1.
    QTest::newRow("0 second source missing") << 0 << QList<int>{1, -1, 2, 3, 4, -1, 0, 1, -1, 10} << false;
    QTest::newRow("0 second source") << 0 << QList<int>{1, -1, 2, 3, 4, 5, 0, 1, -1, 10} << true;
    QTest::newRow("0 no elements") << 0 << QList<int>{1, -1, 2, 3, -1, -1, 0, 0, -1, 0} << false;
    QTest::newRow("1 complete") << 1 << QList<int>{1, -1, 2, 3, -1, -1, 4} << true;
    QTest::newRow("1 no value") << 1 << QList<int>{-1, -1, 2, 3, -1, -1, 4} << false;
    QTest::newRow("1 no control") << 1 << QList<int>{1, -1, -1, 3, -1, -1, 4} << false;
    QTest::newRow("1 no trigger") << 1 << QList<int>{1, -1, 2, -1, -1, -1, 4} << false;
    // These kinds need just a value tag in slot 0; slot 1 is the cycle.
    for (int kind : {2, 4, 6}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 value").arg(kind))) << kind << QList<int>{1, 1} << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 no value").arg(kind))) << kind << QList<int>{-1, 1} << false;
    }
    // These kinds read from a data log, so slot 8 must name one in addition to the value tag.
    for (int kind : {3, 5}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 complete").arg(kind)))
            << kind << QList<int>{1, 1, -1, -1, -1, -1, -1, -1, 2} << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 no log").arg(kind)))
            << kind << QList<int>{1, 1, -1, -1, -1, -1, -1, -1, -1} << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 no value").arg(kind)))
            << kind << QList<int>{-1, 1, -1, -1, -1, -1, -1, -1, 2} << false;
    }
}

void TestTrendFile::validity()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, sources);
    QFETCH(bool, kept);
    // The lists in the data rows may be shorter than ten; the slots they leave out keep the -1 set
    // here.
    Record r = record(kind, {});
    for (int i = 0; i < sources.size(); ++i)
        r.sources[i] = sources[i];
    // A valid record after it shows that reading went on.
    Record after = record(2, {7, 1});
    auto m = loaded(ProjectWriter::trendsDat({r, after}));
    QCOMPARE(m->trendList().size(), kept ? 2 : 1);
    // The last trend must be the following record, whose cycle is 1. It shows that a rejected
    // record was read to its end and the stream stood at the start of the next.
    QCOMPARE(m->trendList().last()->cycle(), 1);
}

void TestTrendFile::readingEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    const QByteArray one = ProjectWriter::trendsDat({record(2, {7, 1})});
    Record unknown = record(2, {7, 1});
    unknown.kind = 9;
    // Unlike an invalid record, an unknown kind ends the reading, so the good record behind it is
    // lost too and the count stays at 1.
    QTest::newRow("unknown kind") << one + ProjectWriter::trendsDat({unknown}) + one << 1;
    // Three bytes short leaves the last source incomplete. The partial record is dropped, and the
    // whole one before it is kept.
    QTest::newRow("cut in the sources") << one + one.left(one.size() - 3) << 1;
    QTest::newRow("cut after the kind") << one + one.left(4) << 1;
    QTest::newRow("two whole") << one + one << 2;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestTrendFile::readingEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QCOMPARE(loaded(bytes)->trendList().size(), count);
}

void TestTrendFile::headerAxis_data()
{
    QTest::addColumn<double>("yMin");
    QTest::addColumn<int>("axis");
    QTest::newRow("1.7") << 1.7 << 1;
    // The fraction is cut off towards zero: rounding down would give -1 here, and rounding to the
    // nearest would give 2 for 1.7.
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("0.9") << 0.9 << 0;
    QTest::newRow("1.0") << 1.0 << 1;
}

void TestTrendFile::headerAxis()
{
    QFETCH(double, yMin);
    QFETCH(int, axis);
    Record r = record(2, {7, 1});
    r.yMin = yMin;
    auto m = loaded(ProjectWriter::trendsDat({r}));
    QCOMPARE(m->trendList().first()->yAxis(), axis);
}

void TestTrendFile::bufferCappedByElements_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("elements");
    QTest::addColumn<int>("kept");
    // The smallest of the point count, the element count and 65536 wins. Without the last limit,
    // the damaged row would ask for 2147483647 doubles of 8 bytes, about 17 GB.
    QTest::newRow("fewer elements") << 100 << 50 << 50;
    QTest::newRow("fewer points") << 20 << 50 << 20;
    // Both counts come from the file: no array is longer than 16 bits count.
    QTest::newRow("damaged counts") << 0x7FFFFFFF << 0x7FFFFFFF << 65536;
}

void TestTrendFile::bufferCappedByElements()
{
    QFETCH(int, points);
    QFETCH(int, elements);
    QFETCH(int, kept);
    // Slot 9 holds the number of array elements.
    Record r = record(0, {1, -1, 2, 3, -1, -1, 0, 0, -1, elements});
    r.pointCount = points;
    auto m = loaded(ProjectWriter::trendsDat({r}));
    auto *b = dynamic_cast<BufferBitTrend *>(m->trendList().first());
    QVERIFY(b);
    QCOMPARE(b->pointCount(), kept);
    QCOMPARE(b->buffer().size(), kept);
    QString text = QStringLiteral("x");
    b->valueText(0, &text, false, false);
    // The buffer has its full size right after loading, so its size does not tell whether data
    // arrived. Until then valueText() leaves the caller's text as it was.
    QCOMPARE(text, QStringLiteral("x")); // never filled
}

// One timer at the common divisor; each trend samples on multiples of its cycle.
void TestTrendFile::tickRhythm()
{
    Record two = record(2, {7, 2});
    two.keyLow = 1;
    Record five = record(2, {7, 5});
    five.keyLow = 2;
    auto m = loaded(ProjectWriter::trendsDat({two, five}));
    // The common divisor of 2 and 5 is 1, so the timer runs once a second.
    m->startSampling();
    QCOMPARE(m->timerInterval(), 1000);
    auto *a = static_cast<RealtimeCycleTrend *>(m->trendList().at(0));
    auto *b = static_cast<RealtimeCycleTrend *>(m->trendList().at(1));
    QList<int> sampledA, sampledB;
    // Calls the timer's slot by hand, one call per second of the schedule, so the test does not
    // wait. The count starts at 0, where both trends are due. A longer list marks a sample, which
    // works only while the list has room.
    for (int second = 0; second <= 20; ++second) {
        const int na = a->sampleList().size(), nb = b->sampleList().size();
        m->slot_update();
        if (a->sampleList().size() > na)
            sampledA << second;
        if (b->sampleList().size() > nb)
            sampledB << second;
    }
    QCOMPARE(sampledA, (QList<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    QCOMPARE(sampledB, (QList<int>{0, 5, 10, 15, 20}));
}

void TestTrendFile::timerInterval_data()
{
    QTest::addColumn<QList<Record>>("records");
    QTest::addColumn<int>("interval");
    // The divisor of 4 and 6 is 2, giving 2000 ms. A coarser timer would miss some of the due
    // times.
    QTest::newRow("cycles 4 and 6") << QList<Record>{record(2, {7, 4}), record(4, {7, 6})} << 2000;
    QTest::newRow("cycle 0 counts as 1") << QList<Record>{record(2, {7, 0})} << 1000;
    QTest::newRow("negative cycle") << QList<Record>{record(5, {7, -3, -1, -1, -1, -1, -1, -1, 1})} << 1000;
    // A bit trend has no cycle of its own but counts as 1, which pulls the divisor with 10 down to
    // 1.
    QTest::newRow("bit kind runs at 1 s") << QList<Record>{record(2, {7, 10}), record(1, {7, -1, 2, 3, -1, -1, 0})}
                                          << 1000;
    // The rejected record leaves the manager without a cycle to work from, and starting must still
    // be possible.
    QTest::newRow("only invalid") << QList<Record>{record(2, {-1, 3})} << 6553000;
}

void TestTrendFile::timerInterval()
{
    QFETCH(QList<Record>, records);
    QFETCH(int, interval);
    auto m = loaded(ProjectWriter::trendsDat(records));
    m->startSampling();
    QCOMPARE(m->timerInterval(), interval);
    for (int i = 0; i < 3; ++i)
        m->slot_update(); // no division by a zero cycle
}

void TestTrendFile::noResourceNoManager()
{
    // The test rests on this: with such a resource in the program, createInstance() would have
    // something to load.
    QVERIFY(!QFile::exists(QStringLiteral(":/trends.dat")));
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    QVERIFY(!TrendManager::instance());
}

// The controller sets trigger bits with bit 15; the runtime clears the bits
// it served and bit 15 in one write.
void TestTrendFile::triggerWordHandshake_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("after");
    // Bit 15 announces the word. The trend takes one sample, and bits 0 and 15 are cleared
    // together, leaving 0.
    QTest::newRow("bit 0 with bit 15") << 0x8001 << 1 << 0x0000;
    // No trend serves bit 1, so the word is not written back at all and even bit 15 stays.
    QTest::newRow("unused bit 1") << 0x8002 << 0 << 0x8002;
    QTest::newRow("no bit 15") << 0x0001 << 0 << 0x0001;
    // 0x8003 loses bit 0, which was served, and bit 15, but keeps the unserved bit 1: 0x0002.
    QTest::newRow("bit 0 and an unused bit") << 0x8003 << 1 << 0x0002;
}

void TestTrendFile::triggerWordHandshake()
{
    QFETCH(int, word);
    QFETCH(int, samples);
    QFETCH(int, after);
    ProjectFixture f;
    f.writer.tags << tag(10, 0, 4, 2, 1, "") << tag(11, 0, 5, 4, 1, "") << tag(12, 0, 5, 4, 1, "");
    // Value tag 11, control tag 12, trigger tag 10, bit 0.
    f.writer.trends << record(1, {11, -1, 12, 10, -1, -1, 0});
    QVERIFY(f.start());
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    TrendManager *m = TrendManager::instance();
    QVERIFY(m);
    QCOMPARE(m->trendList().size(), 1);
    auto *t = static_cast<RealtimeBitTrend *>(m->trendList().first());
    // The value must be in place before the trigger word, because the sample is taken when the
    // trigger is handled.
    QVERIFY(setTagValue(11, 42));
    // The tag service offers the word because the trend registered its tag.
    QVERIFY(setTagValue(10, word));
    // The word reaches the manager as a posted event. Without this call it would still be waiting
    // in the queue, as no event loop runs here.
    QCoreApplication::sendPostedEvents(m, 0);
    QCOMPARE(t->sampleList().size(), samples);
    if (samples)
        QCOMPARE(t->sampleList().first(), 42.0);
    QCOMPARE(getTagValue(10).toInt(), after);
    // The instance goes before the local fixture does, which is destroyed when the function
    // returns.
    TrendManager::destroyInstance();
}

void TestTrendFile::arrayTriggerWord()
{
    ProjectFixture f;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0,
                                                      {}, 0};
    f.writer.tags << tag(20, 1, 4, 8, 4, "VW 10") << tag(22, 1, 4, 8, 4, "VW 30") << tag(23, 0, 5, 4, 1, "");
    // The array is tag 22, the control tag 23 and the trigger array tag 20. Slot 6 counts bits
    // across the whole trigger array, and slot 9 gives 4 elements.
    Record r = record(0, {22, -1, 23, 20, -1, -1, 35, 0, -1, 4});
    r.pointCount = 4;
    f.writer.trends << r;
    QVERIFY(f.start());
    PlcMemoryDriver *plc = f.driver(ProtoPpiMpi);
    QVERIFY(plc);
    SceneDamage damage;
    TrendManager::createInstance(nullptr, damage);
    TrendManager *m = TrendManager::instance();
    QVERIFY(m);
    auto *b = static_cast<BufferBitTrend *>(m->trendList().first());
    // The bytes are 16-bit words, low byte first: 0x0001, 0x0000, 0x000c, 0x8002. Word 2 has bits
    // 2 and 3 set, and bit 15 is in the last word.
    plc->setBytes(ProjectFixture::variableOf(20), QByteArray::fromHex("010000000c000280"), false);
    plc->setBytes(ProjectFixture::variableOf(22), QByteArray::fromHex("0a0014001e002800"), false);
    // Reads the driver's bytes into the tags, so that both arrays have values when the event
    // arrives. The list of writes is emptied afterwards, leaving just those the event causes.
    readTagNow(20);
    readTagNow(22);
    plc->clearWrites();

    ArrayTagValueChangeEvent e(20, 4);
    QCoreApplication::sendEvent(m, &e);
    // Element 2 loses bit 3 (35 = word 2, bit 3), element 3 loses bit 15.
    QCOMPARE(plc->writes().size(), 1);
    QCOMPARE(plc->writes().last().first, ProjectFixture::variableOf(20));
    // Word 2 goes from 0x000c to 0x0004 and word 3 from 0x8002 to 0x0002, both in a single write.
    // The foreign bits, bit 0 of word 0 among them, come through unchanged.
    QCOMPARE(plc->writes().last().second.toHex(), QByteArray("0100000004000200"));
    QVERIFY(b->isFilled());
    QCOMPARE(b->buffer(), (QVector<double>{10, 20, 30, 40}));

    // A word without the trend's bit is left alone.
    plc->setBytes(ProjectFixture::variableOf(20), QByteArray::fromHex("0000000004000080"), false);
    readTagNow(20);
    plc->clearWrites();
    // Bit 15 is set this time, but word 2 is 0x0004, without bit 3. The event object can be sent
    // again because sendEvent() does not take it over.
    QCoreApplication::sendEvent(m, &e);
    QVERIFY(plc->writes().isEmpty());
    TrendManager::destroyInstance();
}

void TestTrendFile::controlBit_data()
{
    QTest::addColumn<int>("controlTag");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("after");
    // 0x0105 has bits 0, 2 and 8 set. Bit 33 is 33 - 2 × 16 = 1 within its word, which gives
    // 0x0107; clearing bit 0 gives 0x0104.
    QTest::newRow("set bit 33 is bit 1") << 12 << 33 << true << true << 0x0107;
    QTest::newRow("clear bit 0") << 12 << 0 << false << true << 0x0104;
    // Tag 30 belongs to the driver and was not read, so there is no old word to change one bit in.
    // The call is refused, and tag 12 keeps its value.
    QTest::newRow("control tag without a value") << 30 << 0 << true << false << 0x0105;
}

void TestTrendFile::controlBit()
{
    QFETCH(int, controlTag);
    QFETCH(int, bit);
    QFETCH(bool, on);
    QFETCH(bool, accepted);
    QFETCH(int, after);
    ProjectFixture f;
    f.writer.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2, QStringLiteral("SIMATIC S7 200"), 0,
                                                      {}, 0};
    f.writer.tags << tag(10, 0, 4, 2, 1, "") << tag(11, 0, 5, 4, 1, "") << tag(12, 0, 5, 4, 1, "")
                  << tag(30, 1, 5, 4, 1, "VD 100");
    QVERIFY(f.start());
    QVERIFY(setTagValue(12, 0x0105));
    auto m = loaded(ProjectWriter::trendsDat({record(1, {11, -1, controlTag, 10, -1, -1, bit})}));
    QCOMPARE(m->trendList().size(), 1);
    Trend *t = m->trendList().first();
    Record buffer = record(0, {11, -1, controlTag, 10, -1, -1, bit, 0, -1, 4});
    buffer.pointCount = 4;
    auto mb = loaded(ProjectWriter::trendsDat({buffer}));
    QCOMPARE(mb->trendList().size(), 1);
    Trend *b = mb->trendList().first();
    // Both kinds keep the control tag in slot 2 and the bit in slot 6, so they must behave alike.
    // The word is set again for the second one, which would otherwise start from the first one's
    // result.
    for (Trend *k : {t, b}) {
        QVERIFY(setTagValue(12, 0x0105));
        QCOMPARE(k->setControlBit(on), accepted);
        QCOMPARE(getTagValue(12).toInt(), after);
    }
}

namespace {
class LogChart : public QGraphicsObject
{
    Q_OBJECT
public:
    QRectF boundingRect() const override { return {0, 0, 10, 10}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    Q_INVOKABLE void addTrend(Trend *trend, int index) { received << qMakePair(trend, index); }
    QList<QPair<Trend *, int>> received;
};
// Same members as LogChart under another class name, so a difference in behaviour can come only
// from the class.
class PlainView : public QGraphicsObject
{
    Q_OBJECT
public:
    QRectF boundingRect() const override { return {0, 0, 10, 10}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    Q_INVOKABLE void addTrend(Trend *trend, int index) { received << qMakePair(trend, index); }
    QList<QPair<Trend *, int>> received;
};
} // namespace

void TestTrendFile::registerViewByClass()
{
    Record a = record(2, {7, 1});
    // The key has two halves, and the view asks for it as a point with the low half in x and the
    // high half in y: QPoint(3, 2).
    a.keyHigh = 2;
    a.keyLow = 3;
    Record other = record(2, {7, 1});
    // Shares the key of the first record, so one view has to receive two trends.
    Record b = a;
    b.style = 0;
    auto m = loaded(ProjectWriter::trendsDat({a, other, b}));
    LogChart chart;
    m->registerView(&chart, QPoint(3, 2));
    QCOMPARE(chart.received.size(), 2);
    QCOMPARE(chart.received.at(0), qMakePair(m->trendList().at(0), 0));
    // The index counts the trends given to this view, not their places in the list: the one at
    // place 2 arrives with index 1, because the record between them has another key.
    QCOMPARE(chart.received.at(1), qMakePair(m->trendList().at(2), 1));
    // A class the manager does not know gets nothing.
    PlainView plain;
    m->registerView(&plain, QPoint(3, 2));
    QVERIFY(plain.received.isEmpty());
    // This item is no QObject, so it has no class name to look up. The call has to do nothing and
    // return.
    QGraphicsRectItem notAnObject;
    m->registerView(&notAnObject, QPoint(0, 0));
}

QTEST_MAIN(TestTrendFile)
#include "tst_trendfile.moc"
