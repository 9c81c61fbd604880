#include <QtTest>

#include "DGroupDevInfo.h"
#include "RecordSearch.h"

#include <map>
#include <memory>
#include <vector>

namespace {
// Ids in descending order, spread apart.
QList<quint64> spreadIds()
{
    QList<quint64> ids;
    for (int i = 47; i >= 0; --i)
        ids << 5000 + 37 * quint64(i);
    return ids;
}

using Devices = std::map<quint64, std::unique_ptr<DGroupDevInfo>>;

// The devices of `ids`, inserted in that order, named "Oven <id>" where the
// id is a multiple of three and "Belt <id>" otherwise.
void fill(Devices &devices, const QList<quint64> &ids)
{
    for (quint64 id : ids) {
        auto d = std::make_unique<DGroupDevInfo>(17, id);
        d->deviceName = QStringLiteral("%1 %2").arg(id % 3 ? QStringLiteral("Belt") : QStringLiteral("Oven")).arg(id);
        d->online = quint8(id % 2);
        devices[id] = std::move(d);
    }
}

QList<quint64> idsOf(const std::vector<std::unique_ptr<DGroupDevInfo>> &copies)
{
    QList<quint64> ids;
    for (const auto &c : copies)
        ids << c->deviceId;
    return ids;
}
}

class tst_RecordSearch : public QObject
{
    Q_OBJECT

private slots:
    void inAscendingIdOrder_data();
    void inAscendingIdOrder();
    void copiesAreTheirOwn();
};

void tst_RecordSearch::inAscendingIdOrder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<quint64>>("expected");

    QList<quint64> all = spreadIds();
    std::sort(all.begin(), all.end());
    QList<quint64> ovens;
    for (quint64 id : all)
        if (id % 3 == 0)
            ovens << id;

    QTest::newRow("every record") << QString() << all.size() << all;
    QTest::newRow("the first five") << QString() << 5 << all.mid(0, 5);
    QTest::newRow("matching, any case") << QStringLiteral("oVEN") << all.size() << ovens;
    QTest::newRow("the first three matching") << QStringLiteral("Oven") << 3 << ovens.mid(0, 3);
    // The count is checked after the first record, which is taken only when
    // it matches: the lowest id, 5000, is a belt.
    QTest::newRow("count 0, first record matches") << QStringLiteral("Belt") << 0 << all.mid(0, 1);
    QTest::newRow("count 0, first record does not") << QStringLiteral("Oven") << 0 << QList<quint64>();
    QTest::newRow("nothing matches") << QStringLiteral("press") << all.size() << QList<quint64>();
}

// The search comes out in ascending id order whatever order the records
// came in, and so the same in every process.
void tst_RecordSearch::inAscendingIdOrder()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<quint64>, expected);

    Devices devices;
    fill(devices, spreadIds());
    const auto copies = matchingCopies(devices, text, count, &DGroupDevInfo::deviceName, &DGroupDevInfo::copy);
    QCOMPARE(idsOf(copies), expected);
}

void tst_RecordSearch::copiesAreTheirOwn()
{
    Devices devices;
    fill(devices, spreadIds());
    const auto copies =
        matchingCopies(devices, QStringLiteral("oven"), 100, &DGroupDevInfo::deviceName, &DGroupDevInfo::copy);
    QVERIFY(!copies.empty());
    for (const auto &c : copies) {
        const DGroupDevInfo *held = devices.at(c->deviceId).get();
        QVERIFY(held);
        QVERIFY(c.get() != held);
        QCOMPARE(c->deviceName, held->deviceName);
        QCOMPARE(c->online, held->online);
        QCOMPARE(c->groupId, quint64(17));
    }
}

QTEST_GUILESS_MAIN(tst_RecordSearch)
#include "tst_RecordSearch.moc"
