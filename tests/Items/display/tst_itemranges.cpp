/*
 * Drives six scale items through one shared table of range writes, so they are all held to the
 * same rule for a minimum and a maximum that meet or cross. Each table row is repeated for each
 * kind; the kind name then selects both the object to create and the property names to write. The
 * writes go in through Qt properties in the listed order, and both ends are compared only after
 * the last one. A second table calls the setters of ProgressBarItem directly and also checks where
 * its value ends up.
 */
#include "Bar.h"
#include "Gauge.h"
#include "Knob.h"
#include "Meter.h"
#include "ProgressBarItem.h"
#include "Slider.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

// The range rule every scale item applies to writes of its ends.
class TestItemRanges : public QObject
{
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void progressBarValue_data();
    void progressBarValue();
};

namespace {
// Each write: whether it is the minimum, and the value.
using Writes = QList<QPair<bool, double>>;

// The caller owns the returned item. A name that matches no branch yields a Knob, so a misspelt
// kind would quietly test the wrong class.
AbstractItem *make(const QString &kind)
{
    if (kind == QLatin1String("Bar"))
        return new Bar;
    if (kind == QLatin1String("Slider"))
        return new Slider;
    if (kind == QLatin1String("ProgressBarItem"))
        return new ProgressBarItem;
    if (kind == QLatin1String("Gauge"))
        return new Gauge;
    if (kind == QLatin1String("Meter"))
        return new Meter;
    return new Knob;
}

// The pair is minimum first, maximum second; rule() relies on that order.
QPair<const char *, const char *> names(const QString &kind)
{
    if (kind == QLatin1String("Bar") || kind == QLatin1String("Slider") || kind == QLatin1String("Gauge"))
        return {"minValue", "maxValue"};
    return {"minimum", "maximum"};
}
} // namespace

void TestItemRanges::rule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("startMax");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    for (const char *kind : {"Bar", "Slider", "ProgressBarItem", "Gauge", "Meter", "Knob"}) {
        const QString k = QString::fromLatin1(kind);
        QTest::newRow(qPrintable(k + ": minimum onto the maximum"))
            << k << 100.0 << Writes{{true, 100}} << 100.0 << 101.0;
        QTest::newRow(qPrintable(k + ": minimum above the maximum"))
            << k << 100.0 << Writes{{true, 150}} << 150.0 << 151.0;
        // The end written last keeps its value and the other one gives way by 1: with the minimum
        // at 40, writing 30 as the maximum leaves 29 to 30.
        QTest::newRow(qPrintable(k + ": maximum below the minimum"))
            << k << 100.0 << Writes{{true, 40}, {false, 30}} << 29.0 << 30.0;
        QTest::newRow(qPrintable(k + ": maximum onto the minimum"))
            << k << 100.0 << Writes{{true, 40}, {false, 40}} << 39.0 << 40.0;
        QTest::newRow(qPrintable(k + ": unchanged ends"))
            << k << 100.0 << Writes{{true, 0}, {false, 100}} << 0.0 << 100.0;
        QTest::newRow(qPrintable(k + ": one end each"))
            << k << 100.0 << Writes{{true, 10}, {false, 50}} << 10.0 << 50.0;
    }
}

void TestItemRanges::rule()
{
    QFETCH(QString, kind);
    QFETCH(double, startMax);
    QFETCH(Writes, writes);
    QFETCH(double, min);
    QFETCH(double, max);
    std::unique_ptr<AbstractItem> item(make(kind));
    const auto n = names(kind);
    // Both ends are written before the row's own writes, so each row starts from 0 to startMax
    // whatever the class defaults are. setProperty() returns false for an undeclared property,
    // which catches a wrong name from names().
    QVERIFY(item->setProperty(n.second, startMax));
    QVERIFY(item->setProperty(n.first, 0));
    for (const auto &w : writes)
        QVERIFY(item->setProperty(w.first ? n.first : n.second, w.second));
    QCOMPARE(item->property(n.first).toDouble(), min);
    QCOMPARE(item->property(n.second).toDouble(), max);
}

void TestItemRanges::progressBarValue_data()
{
    QTest::addColumn<int>("tagId");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("both");
    QTest::addColumn<int>("expectMin");
    QTest::addColumn<int>("expectMax");
    QTest::addColumn<int>("expectValue");
    // Without a tag the value is expected in the middle of the new range, (20 + 100) / 2 = 60; the
    // next row has a tag and keeps 50.
    QTest::newRow("setMinimum(20) without a tag") << -1 << 20 << 100 << false << 20 << 100 << 60;
    QTest::newRow("setMinimum(20) with a tag") << 5 << 20 << 100 << false << 20 << 100 << 50;
    QTest::newRow("setRange(10, 50) sets the minimum alone") << -1 << 10 << 50 << true << 10 << 100 << 55;
    QTest::newRow("setRange with the same ends") << -1 << 0 << 100 << true << 0 << 100 << 50;
    QTest::newRow("setMaximum(0) on 0-100") << -1 << 0 << 0 << false << -1 << 0 << 0;
}

void TestItemRanges::progressBarValue()
{
    QFETCH(int, tagId);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, both);
    QFETCH(int, expectMin);
    QFETCH(int, expectMax);
    QFETCH(int, expectValue);
    ProgressBarItem bar;
    bar.setTagId(tagId);
    // With both false, a nonzero min selects setMinimum() and a zero selects setMaximum(), so the
    // table cannot express setMinimum(0).
    if (both)
        bar.setRange(min, max);
    else if (min != 0)
        bar.setMinimum(min);
    else
        bar.setMaximum(max);
    QCOMPARE(bar.minimum(), expectMin);
    QCOMPARE(bar.maximum(), expectMax);
    QCOMPARE(bar.value(), expectValue);
}

QTEST_MAIN(TestItemRanges)
#include "tst_itemranges.moc"
