/*
 * Feeds hand-built push payloads to AlarmMonitorNotify::parseNotify and checks the verdict, title,
 * sentence and stored fields. The data-driven test covers the wording for each message type, a
 * second test reads the fields back, and the last cuts payloads short. The tests share no parser:
 * a new one is made for every parse, so an empty title after a refusal cannot be left over from an
 * earlier row.
 */
#include "AlarmMonitorNotify.h"
#include "NotifyPayloadBuilder.h"

#include <QtTest>

#include <ctime>

// The titles and texts of the alarm monitoring pushes, in UTC and the C
// locale so that the time text is fixed.
class TstAlarmMonitorNotify : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this static hook before it builds the application object, so the locale and
    // zone are set before Qt first reads them.
    static void initMain()
    {
        qputenv("TZ", "UTC");
        qputenv("LANG", "C");
        qputenv("LC_ALL", "C");
        // Makes the C library take up the new TZ value.
        tzset();
    }

private:
    // Writes the fields in the order the parser takes them: scene id 78, alarm id 12, alarm name,
    // time, state, scene name. Only the last three vary.
    static QByteArray alarm(quint64 time, quint8 state, const QString& scene = QStringLiteral("Line 2"))
    {
        return NotifyPayloadBuilder().u64(78).u16(12).text(QStringLiteral("Overheat")).u64(time).u8(state).text(scene);
    }

private slots:
    void texts_data()
    {
        QTest::addColumn<quint16>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("built");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        using B = NotifyPayloadBuilder;
        // date -u -d @0 '+%Y.%m.%d %H:%M:%S %a'
        const QString epoch = QStringLiteral("1970.01.01 00:00:00 Thu");
        QTest::newRow("generated at 0") << quint16(0x1C0A) << alarm(0, 0) << true << "Alarm generation"
                                        << "The alarm: Overheat of scene: Line 2 has been generated at " + epoch + ".";
        QTest::newRow("released at 0") << quint16(0x1C0A) << alarm(0, 1) << true << "Alarm release"
                                       << "The alarm: Overheat of scene: Line 2 has been released at " + epoch + ".";
        QTest::newRow("state 2: nothing") << quint16(0x1C0A) << alarm(0, 2) << false << "" << "";
        // The time field is 64 bits wide, but the sentence uses its low half: 4294967296 + 3600
        // becomes 3600, one hour after the epoch.
        QTest::newRow("2^32 s + 1 h: low 32 bits")
            << quint16(0x1C0A) << alarm((Q_UINT64_C(1) << 32) + 3600, 0) << true << "Alarm generation"
            << "The alarm: Overheat of scene: Line 2 has been generated at 1970.01.01 01:00:00 Thu.";
        QTest::newRow("started") << quint16(0x1C08) << QByteArray(B().u64(78).text("Line 2")) << true
                                 << "Start alarm monitor" << "The scene: Line 2 has been started alarm monitor.";
        QTest::newRow("started, empty name") << quint16(0x1C08) << QByteArray(B().u64(78).text("")) << true
                                             << "Start alarm monitor" << "The scene:  has been started alarm monitor.";
        QTest::newRow("stopped") << quint16(0x1C09) << QByteArray(B().u64(78).text("Line 2")) << true
                                 << "Stop alarm monitor" << "The scene: Line 2 has been stoped alarm monitor.";
        QTest::newRow("another type") << quint16(0x1C0B) << alarm(0, 0) << false << "" << "";
        // The name starts after the 8-byte id and runs for 1100 bytes without a terminator, so the
        // parser has to give up at its limit although the payload has more bytes.
        QTest::newRow("name without its NUL within 1024 bytes")
            << quint16(0x1C08) << (QByteArray(B().u64(78)) + QByteArray(1100, 'n')) << false << "" << "";
    }
    void texts()
    {
        QFETCH(quint16, type);
        QFETCH(QByteArray, payload);
        QFETCH(bool, built);
        QFETCH(QString, title);
        QFETCH(QString, text);
        AlarmMonitorNotify n;
        QCOMPARE(n.parseNotify(payload.constData(), type, payload.size()), built);
        QCOMPARE(n.title, title);
        QCOMPARE(n.text, text);
    }

    void alarmFieldsAreReadInOrder()
    {
        // State 2 yields no message, so parseNotify returns false, yet the fields it read stay
        // filled in. The time keeps all its bits here, 0x100000005, unlike in the sentence.
        AlarmMonitorNotify n;
        const QByteArray p = alarm(Q_UINT64_C(0x100000005), 2, QStringLiteral("Press"));
        QVERIFY(!n.parseNotify(p.constData(), 0x1C0A, p.size()));
        QCOMPARE(n.sceneId, quint64(78));
        QCOMPARE(n.alarmId, quint16(12));
        QCOMPARE(n.alarmName, QStringLiteral("Overheat"));
        QCOMPARE(n.alarmTime, Q_UINT64_C(0x100000005));
        QCOMPARE(n.alarmState, quint8(2));
        QCOMPARE(n.sceneName, QStringLiteral("Press"));
    }

    // Every cut of a whole payload is refused and reads nothing past its end
    // (the cut copy has no bytes beyond it for the sanitizers to catch).
    void truncatedPayloadsAreRefused()
    {
        const QList<QPair<quint16, QByteArray>> whole{
            {0x1C0A, alarm(0, 0)}, {0x1C08, NotifyPayloadBuilder().u64(78).text("Line 2")}};
        for (const auto& w : whole) {
            // Runs from the empty payload up to the one that lacks just its last byte. The failure
            // message is the length of the cut.
            for (int n = 0; n < w.second.size(); ++n) {
                const QByteArray cut = w.second.left(n);
                AlarmMonitorNotify r;
                QVERIFY2(!r.parseNotify(cut.constData(), w.first, cut.size()), qPrintable(QString::number(n)));
                QVERIFY(r.title.isEmpty());
                QVERIFY(r.text.isEmpty());
            }
        }
        AlarmMonitorNotify r;
        // A null pointer is refused even when the size claims 40 bytes.
        QVERIFY(!r.parseNotify(nullptr, 0x1C0A, 40));
    }
};

QTEST_MAIN(TstAlarmMonitorNotify)
#include "tst_AlarmMonitorNotify.moc"
