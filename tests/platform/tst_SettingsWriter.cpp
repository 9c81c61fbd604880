// Settings written on a disk with no room, or with room for Qt's lock file
// but not for the content: the change is either on disk or told failed,
// and what the program reads afterwards is what the file holds.
#include "RefusingDisk.h"
#include "SettingsWriter.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {
const int Page = 4096;

// The file as a fresh reader sees it (Qt answers a second reader of the
// same path from memory, so a copy is read).
QString onDisk(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("c.ini")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(file.readAll()) < 0)
        return QStringLiteral("<no copy>");
    copy.close();
    return QSettings(copy.fileName(), QSettings::IniFormat).value(key, QStringLiteral("<none>")).toString();
}
} // namespace

class TestSettingsWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(SettingsWriter::change(settings, {{QStringLiteral("k"), 7}, {QStringLiteral("gone"), QVariant()}}));
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("7"));
        QVERIFY(SettingsWriter::change(settings, {{QStringLiteral("k"), QVariant()}}));
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("<none>"));
    }

    void refusingDisk_data()
    {
        QTest::addColumn<int>("freePages");
        QTest::addColumn<int>("newLength");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no room at all") << 0 << 3 << false;
        // Qt's own sync puts an empty file in place here and reports no error.
        QTest::newRow("room for the lock file only") << 1 << 3 << true;
        // Qt puts a cut file in place, then an empty one on the way back.
        QTest::newRow("a value larger than the room") << 1 << 50000 << false;
    }

    void refusingDisk()
    {
        QFETCH(int, freePages);
        QFETCH(int, newLength);
        QFETCH(bool, stored);
        REFUSING_DISK_OR_SKIP();
        QTemporaryDir home;
        const QString dir = home.filePath(QStringLiteral("tiny"));
        RefusingDisk::Mount tiny(dir, 16 * Page);
        QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
        const QString path = dir + QStringLiteral("/s.ini");
        const QString old(3000, QLatin1Char('o'));
        {
            QSettings first(path, QSettings::IniFormat);
            first.setValue(QStringLiteral("kept"), old);
            first.setValue(QStringLiteral("k"), QStringLiteral("old"));
        }
        QCOMPARE(onDisk(path, QStringLiteral("k")), QStringLiteral("old"));
        const QByteArray oldBytes = RefusingDisk::contents(path);
        QVERIFY(RefusingDisk::fillUp(dir, freePages));

        const QString wanted = newLength == 3 ? QStringLiteral("new") : QString(newLength, QLatin1Char('n'));
        {
            QSettings settings(path, QSettings::IniFormat);
            QCOMPARE(SettingsWriter::change(settings, {{QStringLiteral("k"), wanted}}), stored);
        }
        if (!stored)
            QCOMPARE(RefusingDisk::contents(path), oldBytes);
        const QString now = stored ? wanted : QStringLiteral("old");
        QCOMPARE(onDisk(path, QStringLiteral("k")), now);
        QCOMPARE(onDisk(path, QStringLiteral("kept")), old);
        // A later reader in this program sees the same.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("k")).toString(), now);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("kept")).toString(), old);
    }
};

QTEST_GUILESS_MAIN(TestSettingsWriter)
#include "tst_SettingsWriter.moc"
