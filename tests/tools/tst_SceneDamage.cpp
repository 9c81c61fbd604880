// The scene damage tool: where it finds the records and fields of the scene
// files, checked against the files the project writer makes record by
// record; and how it sorts the end of each run, with a stand-in host that
// ends as each row says.
#include "ProjectWriter.h"
#include "RecordLayout.h"

#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QPen>
#include <QProcess>
#include <QRandomGenerator>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads four bytes, highest first, so 00 00 01 02 gives 258. Each byte goes through quint8 because
// a plain char may be signed, and 0x80 and above would then fill the higher bits. The caller sees
// to it that at + 3 is inside the array.
quint32 wordAt(const QByteArray &b, int at)
{
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) | (quint32(quint8(b[at + 2])) << 8)
           | quint32(quint8(b[at + 3]));
}

// The length runs from 0 to most inclusive, as bounded() leaves out its upper end. The characters
// run from 0x20 to 0x301F, below the surrogates, so no string holds half a pair.
QString randomText(QRandomGenerator &random, int most)
{
    QString s;
    const int n = int(random.bounded(most + 1));
    for (int i = 0; i < n; ++i)
        s += QChar(ushort(0x20 + random.bounded(0x3000)));
    return s;
}

// The caller gives the id; the rest is random. Texts may be empty, and the count goes up to 69999,
// past what 16 bits hold.
ProjectWriter::Tag randomTag(QRandomGenerator &random, int id)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = randomText(random, 20);
    t.connection = int(random.bounded(3));
    t.dataType = qint8(random.bounded(12));
    t.length = int(random.bounded(100));
    t.count = int(random.bounded(1, 70000));
    t.address = randomText(random, 12);
    t.cycle = random.bounded(10000);
    t.start = randomText(random, 8);
    return t;
}

// The type picked here matters to findsEveryScreenRecord, which names font, pen and brush
// properties after it.
QVariant randomValue(QRandomGenerator &random)
{
    switch (random.bounded(6)) {
    case 0: return QRectF(random.bounded(800), random.bounded(480), random.bounded(400), random.bounded(300));
    case 1: return randomText(random, 30);
    case 2: return int(random.bounded(100000));
    case 3: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(int(random.bounded(1, 80)));
        return f;
    }
    case 4: return QPen(QColor(int(random.bounded(256)), 0, 0), random.bounded(10));
    default: return QBrush(QColor(0, int(random.bounded(256)), 0));
    }
}

} // namespace

class TestSceneDamage : public QObject
{
    Q_OBJECT

private slots:
    void findsEveryTagRecord();
    void findsEveryScreenRecord();
    void sortsEachEnd_data();
    void sortsEachEnd();
};

// The expected offsets come from the writer alone: each shorter list of tags is written as a file
// of its own, and its size tells where the last of its records ends in the full file.
void TestSceneDamage::findsEveryTagRecord()
{
    // A fixed seed makes each run of the test see the same tags.
    QRandomGenerator random(70);
    for (int round = 0; round < 60; ++round) {
        ProjectWriter w;
        // From 0 to 11 tags, so a file without any can come up too.
        const int n = int(random.bounded(12));
        for (int i = 0; i < n; ++i)
            w.tags << randomTag(random, i + 1);
        const QByteArray file = w.variableDat();
        // The model: a record ends where the file of the tags before it ends,
        // less the empty limit and scaling tables.
        QList<int> ends{4};
        // For two tags the list becomes 4, the end of the first record, the end of the second,
        // then the ends of the two empty tables of four bytes each, the last being the file's
        // size.
        for (int k = 1; k <= n; ++k) {
            ProjectWriter first;
            first.tags = w.tags.mid(0, k);
            ends << first.variableDat().size() - 8;
        }
        ends << file.size() - 4 << file.size();
        const RecordLayout layout = RecordLayout::ofVariables(file);
        QCOMPARE(layout.boundaries, ends);
        // Each tag's name follows its id.
        QList<int> names;
        for (const RecordLayout::Field &f : layout.fields) {
            if (f.what.endsWith(QLatin1String(" name")))
                names << f.at;
        }
        // Checked before the loop, which would otherwise index past the end when a name was not
        // found.
        QCOMPARE(names.size(), n);
        // ends.at(k) is the end of what precedes tag k, and so its start; the id takes the four
        // bytes before the name. The first record starts at 4 and its name at 8.
        for (int k = 0; k < n; ++k)
            QCOMPARE(names.at(k), ends.at(k) + 4);
    }
}

void TestSceneDamage::findsEveryScreenRecord()
{
    QRandomGenerator random(71);
    for (int round = 0; round < 40; ++round) {
        ProjectWriter w;
        w.releaseVersion = 402;
        ProjectWriter::Screen screen;
        screen.objects << ProjectWriter::ScreenObject{QStringLiteral("ScreenScene"), {}};
        const int objects = int(random.bounded(8));
        // Counts one entry for each object and one for each property. The ScreenScene object has
        // no properties and gives the starting 1; two more objects with 3 and 0 properties make 1
        // + 4 + 1 = 6.
        int pairs = 1;
        const char *const names[] = {"geometry", "text", "id", "font", "pen", "brush"};
        for (int i = 0; i < objects; ++i) {
            ProjectWriter::ScreenObject o{QStringLiteral("TextField"), {}};
            const int properties = int(random.bounded(6));
            for (int p = 0; p < properties; ++p) {
                const QVariant v = randomValue(random);
                // Fonts, pens and brushes get their own names. A rectangle, text or number gets
                // any of the first three, so name and type need not match, and an object may hold
                // the same name twice.
                const int kind = v.userType() == QMetaType::QFont ? 3 : v.userType() == QMetaType::QPen ? 4
                                 : v.userType() == QMetaType::QBrush ? 5 : int(random.bounded(3));
                o.properties << qMakePair(QString::fromLatin1(names[kind]), v);
            }
            pairs += 1 + properties;
            screen.objects << o;
        }
        if (random.bounded(2))
            screen.connections << ProjectWriter::ScreenConnection{1, QStringLiteral("clicked()"), QStringLiteral("f"),
                                                                  randomText(random, 5)};
        const QByteArray file = w.screenDat(screen);
        const RecordLayout layout = RecordLayout::ofScreen(file);
        QCOMPARE(layout.values.size(), pairs);
        // The word at offset 5 is the length of the objects block, which starts right after it at
        // 9.
        QCOMPARE(layout.objectsEnd, 9 + int(wordAt(file, 5)));
        // The model: an object ends where the objects block of the objects
        // before it and itself ends.
        for (int k = 1; k <= screen.objects.size(); ++k) {
            // Only the list of objects is cut short; the connections stay, which does no harm as
            // just the block's length is read from the result.
            ProjectWriter::Screen first = screen;
            first.objects = screen.objects.mid(0, k);
            const int end = 9 + int(wordAt(w.screenDat(first), 5));
            QVERIFY2(layout.boundaries.contains(end), qPrintable(QString::number(end)));
            // Boundaries count from the start of the file, objectRecordEnds from the start of the
            // objects block, hence the 9 taken off.
            QVERIFY(layout.objectRecordEnds.contains(end - 9));
        }
        QCOMPARE(layout.boundaries.last(), file.size());
    }
}

void TestSceneDamage::sortsEachEnd_data()
{
    QTest::addColumn<QByteArray>("does");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("ran") << QByteArray("ran") << QStringLiteral("ran") << 0;
    QTest::newRow("told") << QByteArray("told") << QStringLiteral("ran and reported the damage") << 0;
    QTest::newRow("refused") << QByteArray("refused") << QStringLiteral("refused with the message") << 0;
    QTest::newRow("failed") << QByteArray("failed") << QStringLiteral("failed otherwise") << 1;
    QTest::newRow("crash") << QByteArray("crash") << QStringLiteral("crashes") << 1;
    QTest::newRow("hang") << QByteArray("hang") << QStringLiteral("hangs") << 1;
    QTest::newRow("memory") << QByteArray("memory") << QStringLiteral("over the memory bound") << 1;
    QTest::newRow("outside") << QByteArray("outside") << QStringLiteral("changed files outside") << 1;
}

void TestSceneDamage::sortsEachEnd()
{
    QFETCH(QByteArray, does);
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVO_HOST_STANDIN_DOES"), QString::fromLatin1(does));
    tool.setProcessEnvironment(env);
    // With both channels in one, the output shown on a failure holds the tool's error messages
    // too.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    // Three cases that watch the files outside, run at once; a hang is one
    // past three seconds.
    tool.start(QStringLiteral(ORVO_SCENE_DAMAGE),
               {QStringLiteral("--host"), QStringLiteral(ORVO_HOST_STANDIN), QStringLiteral("--work"), work.path(),
                QStringLiteral("--kinds"), QStringLiteral("links"), QStringLiteral("--scenes"), QStringLiteral("demo"),
                QStringLiteral("--limit"), QStringLiteral("3"), QStringLiteral("--jobs"), QStringLiteral("3"),
                QStringLiteral("--timeout"), QStringLiteral("3000"), QStringLiteral("--max-rss"), QStringLiteral("256")});
    QVERIFY(tool.waitForFinished(90000));
    const QString output = QString::fromUtf8(tool.readAll());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tool.exitCode() == exitCode, qPrintable(output));
    // The totals may stand on any line of the output, so ^ has to match at line starts. The
    // capture is the list of outcomes and their counts between the number of cases and the seed.
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("^cases 3, (.*) \\(seed 1, "), QRegularExpression::MultilineOption).match(output);
    QVERIFY2(total.hasMatch(), qPrintable(output));
    // Every case ends the one way, and no other.
    for (const QString &part : total.captured(1).split(QStringLiteral(", "))) {
        // Outcomes contain spaces themselves, so the count is split off at the last one: "refused
        // with the message 3" gives the name "refused with the message" and 3.
        const int space = part.lastIndexOf(QLatin1Char(' '));
        const QString name = part.left(space);
        QCOMPARE(part.mid(space + 1).toInt(), name == outcome ? 3 : 0);
    }
}

// The random values include fonts, which need a GUI application object, so the guiless main would
// not do here.
QTEST_MAIN(TestSceneDamage)
#include "tst_SceneDamage.moc"
