/*
 * Checks how scene names become folders under the projects folder and which of those folders may
 * be removed, how a transfer entry splits into address and file name, and how device bindings are
 * kept in a scene's connect.ini. HOME points to a temporary folder for the whole run, since the
 * tests create and delete real files. The path tests build on each other: folderName escapes a
 * name, the scene directory calls place it, and the remover accepts only paths of that depth.
 */
#include "SceneConnectFile.h"
#include "SceneFolder.h"
#include "TransferEntry.h"

#include "ClientSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Scene folder names, the remover and the page side of "connect.ini".
class TstSceneFolders : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Value of HOME from before the run, put back by cleanupTestCase().
    QByteArray oldHome;

    // Creates a one-byte file together with its parent folders. A failing QVERIFY returns from
    // this helper only; the failure is recorded, but the calling test goes on.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    // HOME is changed before projectsDir() is first called, so the folder made here already
    // belongs to the temporary home.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QVERIFY(QDir().mkpath(SceneFolder::projectsDir()));
    }
    void cleanupTestCase() { qputenv("HOME", oldHome); }

    // Separators, the colon, control characters and the percent sign become % and two upper-case
    // hex digits, as does a dot in first place. In "../../x" only the very first dot is escaped,
    // since without slashes the later ones are harmless: "%2E.%2F..%2Fx". Escaping the percent
    // sign keeps a name such as "%2F" distinct from an escaped slash.
    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("Line 1") << QStringLiteral("Line 1");
        QTest::newRow("unicode") << QStringLiteral("产线") << QStringLiteral("产线");
        QTest::newRow("parent") << QStringLiteral("../../x") << QStringLiteral("%2E.%2F..%2Fx");
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("%2E");
        QTest::newRow("hidden") << QStringLiteral(".cfg") << QStringLiteral("%2Ecfg");
        QTest::newRow("inner dot") << QStringLiteral("a.b") << QStringLiteral("a.b");
        QTest::newRow("absolute") << QStringLiteral("/etc/x") << QStringLiteral("%2Fetc%2Fx");
        QTest::newRow("backslash, colon") << QStringLiteral("a\\b:c") << QStringLiteral("a%5Cb%3Ac");
        QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
        QTest::newRow("controls") << QStringLiteral("a\nb") + QChar(0) + QChar(0x7F)
                                  << QStringLiteral("a%0Ab%00%7F");
        QTest::newRow("empty") << QString() << QString();
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(SceneFolder::folderName(name), folder);
        // fileName() returns what follows the last slash, so equality shows that the result is a
        // single path component.
        if (!folder.isEmpty())
            QCOMPARE(QFileInfo(folder).fileName(), folder);
    }

    void transferEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mapped");
        QTest::newRow("query with =") << QStringLiteral("http://10.1.2.3:80/s/5/a%20b?t=x=y=runtime.db")
                                      << QStringLiteral("http://10.1.2.3:80/s/5/a%20b?t=x=y")
                                      << QStringLiteral("runtime.db")
                                      << QStringLiteral("http://[64:ff9b::a01:203]:80/s/5/a%20b?t=x=y=runtime.db");
        QTest::newRow("https, default port") << QStringLiteral("https://10.0.0.1/f?t=1=a.rcc")
                                             << QStringLiteral("https://10.0.0.1/f?t=1") << QStringLiteral("a.rcc")
                                             << QStringLiteral("https://[64:ff9b::a00:1]/f?t=1=a.rcc");
        QTest::newRow("host name stays") << QStringLiteral("http://files.example.test:8080/f=b.db")
                                         << QStringLiteral("http://files.example.test:8080/f")
                                         << QStringLiteral("b.db")
                                         << QStringLiteral("http://files.example.test:8080/f=b.db");
    }
    void transferEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, mapped);
        const TransferEntry e = TransferEntry::parse(entry);
        // Compared in encoded form, so that "%20" must have survived parsing.
        QCOMPARE(QString::fromLatin1(e.url.toEncoded()), url);
        QCOMPARE(e.name, name);
        setServerHostText(QStringLiteral("64:ff9b::1"));
        setServerHostProtocol(1);
        const QString out = TransferEntry::withMappedHost(entry);
        // The protocol setting outlives this call, and a failing QCOMPARE would return at once, so
        // it is reset before the result is compared.
        setServerHostProtocol(0);
        QCOMPARE(out, mapped);
    }

    void cloudSceneDirs()
    {
        const QString p = SceneFolder::projectsDir();
        // The account name is lower-cased, so "Alice" and "alice" share a folder, and the slash in
        // the scene name is escaped.
        QCOMPARE(SceneFolder::cloudSceneDir(QStringLiteral("Alice"), 42, QStringLiteral("a/b")),
                 p + QStringLiteral("alice/42/a%2Fb"));
        // A missing part gives an empty path and not the parent folder, which would hold other
        // scenes. The remover refuses an empty path in turn.
        QCOMPARE(SceneFolder::cloudSceneDir(QStringLiteral("alice"), 42, QString()), QString());
        QCOMPARE(SceneFolder::cloudSceneDir(QString(), 42, QStringLiteral("x")), QString());
        // Local names are used unescaped, the percent sign included. That is why ".." is refused
        // here, where a cloud scene name would be escaped.
        QCOMPARE(SceneFolder::localSceneDir(QStringLiteral("S 100%")), p + QStringLiteral("Local/S 100%"));
        QCOMPARE(SceneFolder::localSceneDir(QStringLiteral("..")), QString());
        QCOMPARE(SceneFolder::localSceneDir(QString()), QString());
    }

    // Removable are Local/scene, account/id and account/id/scene. The projects folder, an account
    // folder, Local itself and plain files are refused.
    void removerStaysInsideSceneFolders()
    {
        const QString p = SceneFolder::projectsDir();
        const QString outside = home.filePath(QStringLiteral("keep"));
        touch(outside + QStringLiteral("/file"));
        touch(p + QStringLiteral("Local/S/runtime.db"));
        touch(p + QStringLiteral("alice/42/Line/runtime.db"));
        touch(p + QStringLiteral("alice/notes.txt"));
        // Links inside a scene go, their targets stay.
        QVERIFY(QFile::link(outside, p + QStringLiteral("Local/S/link")));
        QVERIFY(QFile::link(outside, p + QStringLiteral("alice/99")));

        QVERIFY(!SceneFolder::remove(p));
        QVERIFY(!SceneFolder::remove(p + QStringLiteral("alice")));
        QVERIFY(!SceneFolder::remove(p + QStringLiteral("alice/notes.txt")));
        QVERIFY(!SceneFolder::remove(p + QStringLiteral("Local")));
        // Begins like a scene path but leads back up to the projects folder, so a check of the
        // leading text alone would let it through.
        QVERIFY(!SceneFolder::remove(p + QStringLiteral("Local/S/../..")));
        QVERIFY(!SceneFolder::remove(outside));
        QVERIFY(!SceneFolder::remove(QString()));
        QVERIFY(QFile::exists(p + QStringLiteral("alice/notes.txt")));

        QVERIFY(SceneFolder::remove(p + QStringLiteral("Local/S")));
        QVERIFY(!QFileInfo::exists(p + QStringLiteral("Local/S")));
        QVERIFY(SceneFolder::remove(p + QStringLiteral("alice/42/Line")));
        // Removing the last scene leaves its id folder in place.
        QVERIFY(QFileInfo(p + QStringLiteral("alice/42")).isDir());
        QVERIFY(SceneFolder::remove(p + QStringLiteral("alice/42")));
        // A link in a scene id's place is removed itself.
        QVERIFY(SceneFolder::remove(p + QStringLiteral("alice/99")));
        // exists() follows a link and would describe the target, so the link itself is asked
        // about.
        QVERIFY(!QFileInfo(p + QStringLiteral("alice/99")).isSymLink());
        QVERIFY(QFile::exists(outside + QStringLiteral("/file")));
        QVERIFY(QFile::exists(p + QStringLiteral("alice/notes.txt")));
    }

    void connectFileKeysAndDevices()
    {
        const QString folder = home.filePath(QStringLiteral("scene"));
        QVERIFY(QDir().mkpath(folder));
        {
            // What the runtime's registration writes.
            QSettings ini(folder + QStringLiteral("/connect.ini"), QSettings::IniFormat);
            // The count says 3, yet only entries 0 and 1 have keys. The settings object goes out
            // of scope before the file is opened below, which writes its values to disk.
            ini.setValue(QStringLiteral("connect count"), 3);
            ini.setValue(QStringLiteral("Connect 0"), QStringLiteral("192.168.125.1:3636"));
            ini.setValue(QStringLiteral("Connect 0 cid"), 4);
            ini.setValue(QStringLiteral("Connect 0 driverType"), QStringLiteral("DUNMARSH 100/200/300"));
            ini.setValue(QStringLiteral("Connect 1"), QStringLiteral("10.0.0.5:502"));
            // Entry 2 has no key: the walk ends before it.
        }
        SceneConnectFile file(folder);
        file.setCloudDevice(QStringLiteral("192.168.125.1:3636"), 12);
        file.setLanDevice(QStringLiteral("10.0.0.5:502"), QStringLiteral("00-11-22-33-44-55:10.0.0.5:502"),
                          QStringLiteral("Press 2"));

        // "file" is still alive here, so its setters must already have written to disk. The raw
        // bytes are read because QSettings would undo the escaping of the keys, where a colon is
        // %3A and a space %20.
        QFile raw(folder + QStringLiteral("/connect.ini"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray text = raw.readAll();
        // The stored number is 2^56 + 12, that is 72057594037927936 plus the device number 12.
        // deviceNumberOf() takes the added part off again.
        QVERIFY2(text.contains("192.168.125.1%3A3636=72057594037927948"), text.constData());
        QVERIFY(text.contains("10.0.0.5%3A502new%20IP="));

        // Read through a new object, so the values come from the file. A missing cid reads as -1
        // and a missing cloud device as 0.
        const QList<SceneConnectFile::Entry> entries = SceneConnectFile(folder).entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).key, QStringLiteral("192.168.125.1:3636"));
        QCOMPARE(entries.at(0).cid, 4);
        QCOMPARE(entries.at(0).driverType, QStringLiteral("DUNMARSH 100/200/300"));
        QCOMPARE(entries.at(0).cloudDevice, quint64(72057594037927948ULL));
        QCOMPARE(SceneConnectFile::deviceNumberOf(entries.at(0).cloudDevice), quint64(12));
        QCOMPARE(entries.at(1).cid, -1);
        QCOMPARE(entries.at(1).cloudDevice, quint64(0));
        QCOMPARE(entries.at(1).lanDevice, QStringLiteral("00-11-22-33-44-55:10.0.0.5:502"));
        QCOMPARE(entries.at(1).lanName, QStringLiteral("Press 2"));

        file.removeCloudDevice(QStringLiteral("192.168.125.1:3636"));
        QCOMPARE(SceneConnectFile(folder).cloudDevice(QStringLiteral("192.168.125.1:3636")), quint64(0));

        const QString empty = home.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(empty));
        SceneConnectFile none(empty);
        QVERIFY(none.entries().isEmpty());
        none.ensureCount();
        // The default of -1 tells a count written as 0 from a key that is still missing.
        QCOMPARE(QSettings(empty + QStringLiteral("/connect.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("connect count"), -1).toInt(),
                 0);
        // The second argument selects another file in the same folder.
        QCOMPARE(SceneConnectFile(empty, true).fileName(), empty + QStringLiteral("/connectForMonitor.ini"));
    }
};

QTEST_MAIN(TstSceneFolders)
#include "tst_SceneFolders.moc"
