// Settings below a folder someone else made, changed key by key: what a
// fresh reader sees afterwards is what it saw with the change applied, and
// the file is written only when that differs, so a change to the values it
// already holds waits for no disk.
#include "ConfinedSettings.h"
#include "SettingsWriter.h"
#include "TestSeed.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Gives 0 when the file can't be looked at. The test uses the number to see whether the file was
// replaced, which equal contents alone would not show.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Builds a new ConfinedSettings for each look, so the answer comes from the file and not from what
// the object that made the change still remembers.
QVariantMap readFresh(const QString &root)
{
    ConfinedSettings settings(root, QStringLiteral("runtime.ini"));
    QVariantMap out;
    for (const QString &key : settings.settings().allKeys())
        out.insert(key, settings.value(key));
    return out;
}
}

// Runs random changes against a plain map kept beside the file. After each change the file, the
// object that made it and the map must agree, and the inode must have changed exactly when the map
// did.
class TestConfinedSettings : public QObject
{
    Q_OBJECT

private slots:
    void writtenOnlyWhenAReaderWouldSeeADifference()
    {
        QRandomGenerator random(testSeed());
        // Three keys share the group SCR and one has no group, which an ini file keeps under
        // [General].
        const QStringList keys = {QStringLiteral("SCR/SCREnabled"), QStringLiteral("SCR/SCRInterval"),
                                  QStringLiteral("Language/current"), QStringLiteral("SCR/DefaultUsername"),
                                  QStringLiteral("plain")};
        const QStringList words = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("zh_CN"),
                                   QStringLiteral("alice"), QStringLiteral("a b")};
        for (int run = 0; run < 40; ++run) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("runtime.ini"));
            // The model: what a reader of the file sees.
            QVariantMap model;
            {
                // The inner block closes the file, and so flushes it, before readFresh() opens it.
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                for (const QString &key : keys) {
                    // Each key is present about half the time, so a run can also begin with an
                    // empty file.
                    if (random.bounded(2)) {
                        const QString word = words.at(random.bounded(words.size()));
                        model.insert(key, word);
                        // For "SCR/SCRInterval" the slash is at 3, which gives the section SCR and
                        // the key SCRInterval. A header is written for each key, so [SCR] can
                        // occur several times, even with [Language] between; the reader has to
                        // join them.
                        const int slash = key.indexOf(QLatin1Char('/'));
                        if (slash < 0)
                            file.write(QStringLiteral("[General]\n%1=%2\n").arg(key, word).toUtf8());
                        else
                            file.write(QStringLiteral("[%1]\n%2=%3\n")
                                           .arg(key.left(slash), key.mid(slash + 1), word)
                                           .toUtf8());
                    }
                }
            }
            // Shows that file and model agree before anything is changed, so a later difference
            // comes from a change.
            QCOMPARE(readFresh(dir.path()), model);
            for (int step = 0; step < 6; ++step) {
                QVariantMap change;
                // One or two draws; when both hit the same key, the later one replaces the
                // earlier.
                for (int n = 1 + random.bounded(2); n > 0; --n) {
                    const QString key = keys.at(random.bounded(keys.size()));
                    // 0 repeats the held value, or falls through to a random word if the key is
                    // absent. 1 removes the key, which changes nothing when it was absent. 2 and 3
                    // take a random word, which may happen to be the held one.
                    const int pick = random.bounded(4);
                    // The value it holds, another one, or none.
                    if (pick == 0 && model.contains(key))
                        change.insert(key, model.value(key));
                    else if (pick == 1)
                        change.insert(key, QVariant());
                    else
                        change.insert(key, words.at(random.bounded(words.size())));
                }
                QVariantMap wanted = model;
                for (auto it = change.cbegin(); it != change.cend(); ++it) {
                    // An invalid QVariant stands for removing the key.
                    if (it.value().isValid())
                        wanted.insert(it.key(), it.value());
                    else
                        wanted.remove(it.key());
                }
                const ino_t before = inodeOf(path);
                ConfinedSettings settings(dir.path(), QStringLiteral("runtime.ini"));
                QString why;
                QVERIFY2(settings.change(change, &why), qPrintable(why));
                const QString where = QStringLiteral("run %1 step %2").arg(run).arg(step);
                QVERIFY2(readFresh(dir.path()) == wanted, qPrintable(where));
                // The object that made the change must see it too, without being built anew.
                for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
                    QVERIFY2(settings.value(it.key()) == it.value(), qPrintable(where));
                // A rename over the file gives it a new inode.
                QVERIFY2((inodeOf(path) != before) == (wanted != model), qPrintable(where));
                model = wanted;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestConfinedSettings)
#include "tst_ConfinedSettings.moc"
