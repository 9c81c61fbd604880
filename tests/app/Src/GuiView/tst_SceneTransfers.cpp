#include "CloudStandinProcess.h"
#include "GeneratedBodyServer.h"
#include "ProjectWriter.h"
#include "RefusingDisk.h"

#include "ClientSession.h"
#include "Data/NotifyInfoIncludeHeader.h"
#include "Data/SceneInfo.h"
#include "DownLoadAndUploadScenes.h"
#include "DownloadManager.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "SceneFolder.h"
#include "SceneProcessor.h"
#include "UploadManager.h"
#include "UserLoginProcessor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

REFUSING_DISK_ISOLATE_AT_LOAD();

// The data tables below use these two enums as column types. QTest keeps each cell by its meta
// type, so addColumn and QFETCH would not compile without the declarations.
Q_DECLARE_METATYPE(GeneratedBodyServer::Content)
Q_DECLARE_METATYPE(GeneratedBodyServer::Framing)

// Scene uploads and downloads through the HTTP queues, against the
// stand-in service and its file server.
class TstSceneTransfers : public QObject
{
    Q_OBJECT

    CloudStandinProcess standin;
    // HOME for the whole run. Several tests list it before and after a transfer and expect equal
    // lists, so whatever a transfer leaves behind shows up.
    QTemporaryDir home;
    // The current directory during the run, and the place of the source folders and of the folders
    // that bare queues save into. A relative path used by mistake ends up here and not in the
    // directory the test was started from.
    QTemporaryDir work;
    // The surroundings found at the start, which cleanupTestCase puts back.
    QByteArray oldHome;
    QString oldCwd;

    // Sends one command and hands back the text of its answer. A refused command gives "<failed>",
    // which toULongLong turns into 0; that is why tests check a new scene id against 0 before they
    // use it.
    QString ok(const QString &line)
    {
        QString rest;
        if (!standin.commandOk(line, &rest))
            return QStringLiteral("<failed>");
        return rest;
    }
    // A folder of named files whose bytes tell them apart.
    QString folderWith(const QString &name, const QStringList &files, int size = 100)
    {
        // Byte i is (i * 7 + length of the name) modulo 256. "runtime.db" has 10 characters and
        // starts 10, 17, 24; "runtime.rcc" has 11 and starts 11, 18, 25. The step of 7 runs
        // through all 256 values before it repeats, so a lost or shifted piece changes the
        // content.
        const QString dir = work.filePath(name);
        QDir().mkpath(dir);
        for (const QString &f : files) {
            // WriteOnly truncates, so a second call with the same folder and file names rewrites
            // the files. Files under other names in that folder stay, and a scene made from it
            // would hold them too.
            QFile out(QDir(dir).filePath(f));
            out.open(QIODevice::WriteOnly);
            QByteArray bytes(size, '\0');
            for (int i = 0; i < size; ++i)
                bytes[i] = char((i * 7 + f.size()) & 0xFF);
            out.write(bytes);
        }
        return dir;
    }
    // Every path under HOME, the client's settings files aside.
    QStringList homeListing() const
    {
        QStringList out;
        // Hidden and system entries are included so that a partial file left under a dotted name
        // is seen as well.
        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (!p.contains(QLatin1String("/.config")))
                out.append(p);
        }
        // QDirIterator promises no order, and the callers compare two listings as whole lists.
        out.sort();
        return out;
    }
    // "URL=name" entries of a stand-in scene, in the order of `names`.
    QStringList entries(quint64 id, const QStringList &names)
    {
        // Each name is looked up as "/name?", bounded on both sides, so "a" does not match a URL
        // that ends in "/data?". The result follows the order of the names, not that of the
        // service, which lets a caller decide which file is fetched first. A name without a URL is
        // dropped silently.
        const QStringList urls = ok(QStringLiteral("sceneurls %1").arg(id)).split(QLatin1Char(' '));
        QStringList out;
        for (const QString &n : names) {
            for (const QString &u : urls) {
                if (u.contains(QLatin1Char('/') + n + QLatin1Char('?')))
                    out.append(u + QLatin1Char('=') + n);
            }
        }
        return out;
    }
    // The stand-in's requests for the file `name` since its log was cleared.
    int requestsFor(const QString &name)
    {
        // Counts log entries that contain "/name:". The log is not cleared here, so callers take
        // the count before and after a transfer and compare the two.
        int n = 0;
        for (const QString &entry : ok(QStringLiteral("http-log")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            n += entry.contains(QLatin1Char('/') + name + QLatin1Char(':')) ? 1 : 0;
        return n;
    }
    // The account folder is in lower case although initTestCase sets the user name "Alice", hence
    // "alice" here and in the cloudSceneDir calls.
    QString idDir(quint64 id) const { return SceneFolder::cloudIdDir(QStringLiteral("alice"), id); }
    static SceneInfo cloudScene(quint64 id, const QString &name)
    {
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = name;
        return scene;
    }

private slots:
    // Runs once before the other slots. The order matters: HOME moves before the settings are
    // touched, the service must run before its host and port can be copied, and the account must
    // exist before the login.
    void initTestCase()
    {
        // Registered under the spelling with "&" because Qt looks argument types up by the name
        // used in the signal, and a queued signal is dropped if that name is unknown.
        qRegisterMetaType<InputPacket>("InputPacket&");
        qRegisterMetaType<NotifyInfoIncludeHeader>("NotifyInfoIncludeHeader&");
        QVERIFY(home.isValid() && work.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig *cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
        QVERIFY(standin.commandOk(QStringLiteral("adduser alice pw-a alice@example.test")));
        // Local mode lasts until the login has been answered with 1. Only then does the client go
        // online and take the user id from the second half of the answer.
        enterLocalMode();
        QList<quint64> ids;
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(QStringLiteral("Alice"));
    }

    // The working directory goes back first, since the QTemporaryDir members delete their folders
    // when the test object is destroyed.
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCwd);
        qputenv("HOME", oldHome);
    }

    // A full round trip: a written project goes up, comes back down into the account's folder, and
    // that copy goes up again under the same id. Later steps need the id and the copy that earlier
    // ones made.
    void projectUploadsAndDownloadsByteForByte()
    {
        const QString local = SceneFolder::localSceneDir(QStringLiteral("Fixture"));
        QVERIFY(QDir().mkpath(local));
        ProjectWriter writer;
        QString error;
        QVERIFY2(writer.write(local, &error), qPrintable(error));
        // Sorted by name, because the expected listing below is joined in this order and compared
        // as one string.
        const QStringList files = QDir(local).entryList(QDir::Files, QDir::Name);
        QVERIFY(files.contains(QStringLiteral("runtime.rcc")));

        SceneInfo scene;
        scene.name = QStringLiteral("Fixture");
        DownLoadAndUploadScenes transfer;
        QSignalSpy upProgress(&transfer, &DownLoadAndUploadScenes::progressValue);
        QCOMPARE(transfer.uploadScene(&scene, QStringLiteral("Fixture")), QStringLiteral("OK"));
        const quint64 id = transfer.uploadId();
        QVERIFY(id != 0);
        QVERIFY(!upProgress.isEmpty());
        QCOMPARE(upProgress.first().first().toInt(), 0);
        // With three files the values 0, 100 and 200 must all occur and the last must be 300.
        // Values in between are free, as they depend on how the data is split on its way.
        QList<int> upValues;
        for (const QList<QVariant> &v : upProgress)
            upValues.append(v.first().toInt());
        // Each file starts at its own hundred.
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(upValues.contains(i * 100), qPrintable(QString::number(i)));
        QCOMPARE(upValues.last(), files.size() * 100);

        // One "name:size:sha256" item per file, joined by spaces, which is the form the service
        // answers in. Comparing the hash checks the content without fetching it back.
        QStringList expected;
        for (const QString &f : files) {
            const QByteArray bytes = RefusingDisk::contents(QDir(local).filePath(f));
            expected.append(QStringLiteral("%1:%2:%3")
                                .arg(f)
                                .arg(bytes.size())
                                .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())));
        }
        QCOMPARE(ok(QStringLiteral("scenefiles %1").arg(id)), expected.join(QLatin1Char(' ')));

        SceneInfo cloud;
        cloud.kind = 1;
        cloud.sceneId = id;
        cloud.name = QStringLiteral("Fixture");
        // The percent sign and the comma are deliberate. QSettings reads an unquoted comma in an
        // INI value as a list separator, and toString on such a list would not give the text back,
        // so these values show that the version file is written with proper quoting.
        cloud.remark = QStringLiteral("remark 100%");
        cloud.description = QStringLiteral("line, one");
        cloud.version = QStringLiteral("1.2");
        // A fresh spy on the same signal, so index 0 is the first value of the download and not
        // one left from the upload.
        QSignalSpy downProgress(&transfer, &DownLoadAndUploadScenes::progressValue);
        QCOMPARE(transfer.downloadScene(&cloud), QStringLiteral("OK"));
        QCOMPARE(cloud.transferState, 0);
        const QString copy = SceneFolder::cloudSceneDir(QStringLiteral("alice"), id, QStringLiteral("Fixture"));
        // Spells the layout out once: the projects folder, the account in lower case, the scene
        // id, then the scene name. The other tests build the path with cloudSceneDir alone.
        QCOMPARE(copy, home.path() + QStringLiteral("/Documents/Projects/alice/%1/Fixture").arg(id));
        for (const QString &f : files)
            QCOMPARE(RefusingDisk::contents(copy + QLatin1Char('/') + f), RefusingDisk::contents(QDir(local).filePath(f)));
        QSettings version(copy + QStringLiteral("/version.ini"), QSettings::IniFormat);
        QCOMPARE(version.value(QStringLiteral("Project Remarks")).toString(), cloud.remark);
        QCOMPARE(version.value(QStringLiteral("Project Describe")).toString(), cloud.description);
        QCOMPARE(version.value(QStringLiteral("ProjectID")).toULongLong(), id);
        QCOMPARE(version.value(QStringLiteral("Project Version")).toString(), cloud.version);

        // The range once, then 0 up to it.
        const int range = files.size() * 100;
        QVERIFY(downProgress.size() >= 3);
        QCOMPARE(downProgress.at(0).first().toInt(), range);
        QCOMPARE(downProgress.at(1).first().toInt(), 0);
        int last = 0;
        for (int i = 1; i < downProgress.size(); ++i) {
            const int v = downProgress.at(i).first().toInt();
            QVERIFY(v >= last && v <= range);
            last = v;
        }
        QCOMPARE(last, range);

        // Uploading the cloud copy again overwrites the scene.
        QCOMPARE(transfer.uploadScene(&cloud, QStringLiteral("Fixture")), QStringLiteral("OK"));
        QCOMPARE(transfer.uploadId(), id);
        QCOMPARE(getSceneInfo(id).second.version, QStringLiteral("2"));
        QVERIFY(ok(QStringLiteral("scenefiles %1").arg(id)).contains(QLatin1String("version.ini:")));
    }

    // A row names the files of a scene, the file that is served badly, how, and the answer to
    // expect. The rule behind the results: a failed version.ini is tolerated wherever it stands in
    // the list, while a failure of another file fails the scene.
    void httpFaults_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("faultOn");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");
        const QStringList scene{"runtime.db", "runtime.ini", "runtime.rcc"};
        const QString ok = QStringLiteral("OK");
        const QString network = QStringLiteral("Download file error. Network error.");
        QTest::newRow("200") << scene << QString() << QString() << ok;
        QTest::newRow("404 runtime.db") << scene << QStringLiteral("runtime.db") << QStringLiteral("404") << network;
        QTest::newRow("500 runtime.ini") << scene << QStringLiteral("runtime.ini") << QStringLiteral("500") << network;
        QTest::newRow("302 runtime.rcc") << scene << QStringLiteral("runtime.rcc") << QStringLiteral("302") << network;
        QTest::newRow("404 version.ini first")
            << QStringList{"version.ini", "x1", "x2"} << QStringLiteral("version.ini") << QStringLiteral("404") << ok;
        QTest::newRow("404 version.ini middle")
            << QStringList{"a", "version.ini", "z"} << QStringLiteral("version.ini") << QStringLiteral("404") << ok;
        QTest::newRow("404 version.ini last")
            << QStringList{"a", "b", "version.ini"} << QStringLiteral("version.ini") << QStringLiteral("404") << ok;
        // A chunked reply states no total size, so the transfer has to succeed without one.
        QTest::newRow("chunked, no total") << scene << QStringLiteral("runtime.rcc") << QStringLiteral("chunked") << ok;
        QTest::newRow("stall") << scene << QStringLiteral("runtime.db") << QStringLiteral("stall")
                               << QStringLiteral("Download file error. Network timeout.");
        // Half the announced bytes, then the connection closes.
        QTest::newRow("cut runtime.rcc") << scene << QStringLiteral("runtime.rcc") << QStringLiteral("cut") << network;
        QTest::newRow("cut version.ini")
            << QStringList{"version.ini", "x1"} << QStringLiteral("version.ini") << QStringLiteral("cut") << ok;
    }

    void httpFaults()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, faultOn);
        QFETCH(QString, fault);
        QFETCH(QString, result);
        // The row's name becomes the folder's name, as in "404_runtime.db". Spaces must go because
        // the path is a word in the space-separated addscene command below.
        const QString dir =
            folderWith(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')), files, 5000);
        const quint64 id = ok(QStringLiteral("addscene alice Faulty %1").arg(dir)).toULongLong();
        QVERIFY(id != 0);
        if (!faultOn.isEmpty())
            QVERIFY(standin.commandOk(QStringLiteral("http-fault %1 %2").arg(faultOn, fault)));
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("Faulty");
        DownLoadAndUploadScenes transfer;
        // Only a stalled transfer may run into a short no-progress limit.
        if (fault == QLatin1String("stall"))
            transfer.setTransferTimeout(300);
        const QString answer = transfer.downloadScene(&scene);
        // Cleared before the first comparison, since a failed QCOMPARE returns at once and would
        // leave the fault in place for the next rows.
        if (!faultOn.isEmpty())
            QVERIFY(standin.commandOk(QStringLiteral("http-fault %1 clear").arg(faultOn)));
        QCOMPARE(answer, result);
        const QString copy = SceneFolder::cloudSceneDir(QStringLiteral("alice"), id, QStringLiteral("Faulty"));
        if (result != QLatin1String("OK")) {
            // Not just the scene's folder but the id folder above it has to be gone.
            QVERIFY(!QFileInfo::exists(idDir(id)));
            return;
        }
        for (const QString &f : files) {
            // The client writes its own keys into this file, so its bytes need not match the
            // source. The ProjectID key is checked below instead.
            if (f == QLatin1String("version.ini"))
                continue;
            QCOMPARE(RefusingDisk::contents(copy + QLatin1Char('/') + f), RefusingDisk::contents(QDir(dir).filePath(f)));
        }
        // A missing "version.ini" is written afresh, not from an error page.
        QCOMPARE(QSettings(copy + QStringLiteral("/version.ini"), QSettings::IniFormat)
                     .value(QStringLiteral("ProjectID")).toULongLong(),
                 id);
    }

    // A download that fails for an account whose folder did not exist yet
    // leaves no folder of the account behind, empty or not.
    void refusedDownloadLeavesNoFolders_data()
    {
        // The two rows fail at different moments: "404" arrives in place of the file, "cut" after
        // part of its bytes has come.
        QTest::addColumn<QString>("fault");
        QTest::newRow("404") << QStringLiteral("404");
        QTest::newRow("cut") << QStringLiteral("cut");
    }

    void refusedDownloadLeavesNoFolders()
    {
        QFETCH(QString, fault);
        // Only runtime.rcc gets the fault. The other file is served normally, so the cleanup may
        // have a finished file to remove as well as the folders.
        const QString dir = folderWith(QStringLiteral("refused-") + fault, {"runtime.db", "runtime.rcc"}, 5000);
        const quint64 id = ok(QStringLiteral("addscene alice Refused %1").arg(dir)).toULongLong();
        QVERIFY(id != 0);
        QVERIFY(standin.commandOk(QStringLiteral("http-fault runtime.rcc ") + fault));
        // The same account under a name with no folder yet.
        const QString account = QStringLiteral("Newcomer") + fault;
        setCurrentUserName(account);
        const QStringList before = homeListing();
        SceneInfo scene = cloudScene(id, QStringLiteral("Refused"));
        DownLoadAndUploadScenes transfer;
        const QString answer = transfer.downloadScene(&scene);
        // Put back ahead of the checks, because a failed check returns early and the later tests
        // expect paths under "alice".
        setCurrentUserName(QStringLiteral("Alice"));
        QVERIFY(standin.commandOk(QStringLiteral("http-fault runtime.rcc clear")));
        QCOMPARE(answer, QStringLiteral("Download file error. Network error."));
        QCOMPARE(homeListing(), before);
        // The account folder is the name in lower case, "newcomer404" for the first row. This
        // names the folder directly, in addition to the listing above.
        QVERIFY(!QFileInfo::exists(SceneFolder::projectsDir() + account.toLower()));
    }

    void uploadFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("500") << QStringLiteral("500");
        QTest::newRow("404") << QStringLiteral("404");
        QTest::newRow("302") << QStringLiteral("302");
        QTest::newRow("stall") << QStringLiteral("stall");
    }

    void uploadFaults()
    {
        QFETCH(QString, fault);
        // The rows share this folder, and each one writes the same two files anew.
        const QString local = SceneFolder::localSceneDir(QStringLiteral("Up"));
        QDir().mkpath(local);
        for (const QString &f : {QStringLiteral("runtime.db"), QStringLiteral("runtime.rcc")}) {
            QFile out(local + QLatin1Char('/') + f);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(3000, 'u'));
        }
        QVERIFY(standin.commandOk(QStringLiteral("http-fault runtime.rcc ") + fault));
        SceneInfo scene;
        scene.name = QStringLiteral("Up");
        DownLoadAndUploadScenes transfer;
        if (fault == QLatin1String("stall"))
            transfer.setTransferTimeout(300);
        const QString answer = transfer.uploadScene(&scene, QStringLiteral("Up"));
        // As with downloads, the fault goes before anything is compared, so that a failing row
        // does not spoil the next.
        QVERIFY(standin.commandOk(QStringLiteral("http-fault runtime.rcc clear")));
        QCOMPARE(answer, QStringLiteral("Upload file error. Network error."));
        // The service hears that the upload failed, and keeps no scene.
        QVERIFY(ok(QStringLiteral("scenerequest 1c19")).endsWith(QLatin1String("0016")));
        // uploadId still holds the id given out for the failed upload, so the service can be asked
        // about that very scene. The code 11 is the answer expected for a scene it does not have.
        QCOMPARE(getSceneInfo(transfer.uploadId()).first, quint8(11));
    }

    // The column "asks" tells whether the client should send its upload request at all. A folder
    // with no files directly in it is turned down locally, and the other two rows get a prepared
    // answer from the service.
    void uploadRefusals_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("result");
        QTest::newRow("only folders") << QString() << false << QStringLiteral("The folder is empty.");
        QTest::newRow("only the upload id") << QStringLiteral("1 4d000000000000000000") << true
                                            << QStringLiteral("The url list is empty.");
        QTest::newRow("refused") << QStringLiteral("13 -") << true
                                 << QStringLiteral("Failed to upload scene because the cloud space is not enough, "
                                                   "please delete the old scene.");
    }

    void uploadRefusals()
    {
        QFETCH(QString, reply);
        QFETCH(bool, asks);
        QFETCH(QString, result);
        // The two rows whose names begin with "o" share "Refused1", the third uses "Refused2".
        // "only folders" must therefore run before "only the upload id", which puts a file into
        // the shared folder.
        const QString name = QStringLiteral("Refused%1").arg(QTest::currentDataTag()[0] == 'o' ? 1 : 2);
        const QString local = SceneFolder::localSceneDir(name);
        QVERIFY(QDir().mkpath(local + QStringLiteral("/sub")));
        if (asks) {
            // The file object ends with this block, which flushes and closes it before the upload
            // reads the folder.
            QFile f(local + QStringLiteral("/runtime.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("db");
            QVERIFY(standin.commandOk(QStringLiteral("scenereply 1c10 ") + reply));
        }
        // The first word of the answer is the number of requests so far. The total keeps growing
        // over the rows, so only the difference counts: 1 if the client asked, 0 if it gave up
        // before.
        const int before = ok(QStringLiteral("count 1c10")).section(QLatin1Char(' '), 0, 0).toInt();
        SceneInfo scene;
        scene.name = name;
        DownLoadAndUploadScenes transfer;
        QCOMPARE(transfer.uploadScene(&scene, name), result);
        QCOMPARE(ok(QStringLiteral("count 1c10")).section(QLatin1Char(' '), 0, 0).toInt(), before + (asks ? 1 : 0));
    }

    // The scene tab leaves the page while the download runs.
    void withdrawnDownloadWritesNoVersionFile()
    {
        const QString dir = folderWith(QStringLiteral("withdrawn"), {QStringLiteral("runtime.db")});
        const quint64 id = ok(QStringLiteral("addscene alice Withdrawn %1").arg(dir)).toULongLong();
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("Withdrawn");
        DownLoadAndUploadScenes transfer;
        // Moves the state from 1 to 2 at the first progress signal that finds it at 1, which
        // happens while downloadScene is still running. The lambda holds the scene by reference;
        // the scene is declared before the transfer and so outlives the connection.
        connect(&transfer, &DownLoadAndUploadScenes::progressValue, this, [&scene] {
            if (scene.transferState == 1)
                scene.transferState = 2;
        });
        QCOMPARE(transfer.downloadScene(&scene), QStringLiteral("This scene does not exist or you have no permissions."));
        // The download must leave the 2 alone. A finished one would have set the state to 0, as
        // the round trip test checks.
        QCOMPARE(scene.transferState, 2);
        const QString copy = SceneFolder::cloudSceneDir(QStringLiteral("alice"), id, scene.name);
        // The file fetched by then stays on disk, but without a version file beside it the folder
        // does not count as a complete scene.
        QCOMPARE(RefusingDisk::contents(copy + QStringLiteral("/runtime.db")), RefusingDisk::contents(dir + QStringLiteral("/runtime.db")));
        QVERIFY(!QFile::exists(copy + QStringLiteral("/version.ini")));
    }

    // Names the service might hand out for a file that are no plain file names. The last row sends
    // two quote marks, the way an empty word is written in a space-separated command.
    void hostileNamesChangeNothingOutside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << QStringLiteral("../x");
        QTest::newRow("absolute") << QStringLiteral("/etc/x");
        QTest::newRow("sub-folder") << QStringLiteral("a/b");
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("empty") << QStringLiteral("\"\"");
    }

    void hostileNamesChangeNothingOutside()
    {
        QFETCH(QString, name);
        const QString dir = folderWith(QStringLiteral("hostile"), {QStringLiteral("runtime.db")});
        const quint64 id = ok(QStringLiteral("addscene alice Hostile %1").arg(dir)).toULongLong();
        const QString url = ok(QStringLiteral("sceneurls %1").arg(id));
        QVERIFY(url.startsWith(QLatin1String("http://127.0.0.1:")));
        // The same URL is listed twice, first as "runtime.db" and then under the name being
        // tested, so a harmless file comes before the refused one. The URL and the name go through
        // a single arg call, which keeps percent signs in the URL from being taken for place
        // markers.
        QVERIFY(standin.commandOk(QStringLiteral("downloadpairs %1 %2 runtime.db %2 %3").arg(id).arg(url, name)));
        const QStringList before = homeListing();
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("Hostile");
        DownLoadAndUploadScenes transfer;
        // The two quote marks stand for an empty name, so the message is expected to have nothing
        // between its two spaces.
        const QString shown = name == QLatin1String("\"\"") ? QString() : name;
        QCOMPARE(transfer.downloadScene(&scene), QStringLiteral("Download file %1 error.").arg(shown));
        // The harmless first file must not remain either: one bad name refuses the entire scene.
        QCOMPARE(homeListing(), before);
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("x"))));
    }

    void sceneNamesStayInsideTheirIdFolder()
    {
        const QString dir = folderWith(QStringLiteral("named"), {QStringLiteral("runtime.db")});
        const quint64 id = ok(QStringLiteral("addscene alice ../../x %1").arg(dir)).toULongLong();
        const QStringList before = homeListing();
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("../../x");
        DownLoadAndUploadScenes transfer;
        QCOMPARE(transfer.downloadScene(&scene), QStringLiteral("OK"));
        QCOMPARE(scene.name, QStringLiteral("../../x"));
        // Paths that are new must be the id folder or lie below it. The added slash matters:
        // without it the folder of id 12 would also accept paths of id 123.
        for (const QString &p : homeListing()) {
            if (!before.contains(p))
                QVERIFY2(p.startsWith(idDir(id) + QLatin1Char('/')) || p == idDir(id), qPrintable(p));
        }
        // The first dot becomes %2E and each slash %2F, so "../../x" turns into the single folder
        // name "%2E.%2F..%2Fx". The second pair of dots can stay, as it no longer stands alone
        // between slashes. The record itself keeps its name unchanged.
        QVERIFY(QFile::exists(idDir(id) + QStringLiteral("/%2E.%2F..%2Fx/runtime.db")));

        // An empty name has no folder to map to, so the download is refused even though the id is
        // still valid.
        scene.name.clear();
        QCOMPARE(transfer.downloadScene(&scene), QStringLiteral("The operation failed, please retry."));
    }

    // However far a download got, the folder holds a version file only once
    // every file arrived whole: a download killed at any of these moments
    // leaves a folder the next open does not run.
    void versionFileMarksOnlyACompleteDownload()
    {
        const QString dir = folderWith(QStringLiteral("marked"), {"runtime.db", "runtime.rcc"}, 300000);
        {
            // The inner block closes the file before the folder is registered as a scene. Its keys
            // use %20 because that is how QSettings writes a space in an INI key. Version 99
            // differs from the record's 3 on purpose, to show later which of them wins.
            QFile served(dir + QStringLiteral("/version.ini"));
            QVERIFY(served.open(QIODevice::WriteOnly));
            served.write("[General]\nProject%20Version=99\nProject%20isDevice=false\nServed=yes\n");
        }
        const quint64 id = ok(QStringLiteral("addscene alice Marked %1").arg(dir)).toULongLong();
        QVERIFY(id != 0);
        // The served version file first, before the files it describes.
        QStringList pairs;
        // Splits each "URL=name" at its last "=", since the query of a URL may hold one too:
        // "x?t=1=gone.bin" gives "x?t=1" and "gone.bin".
        for (const QString &e : entries(id, {"version.ini", "runtime.db", "runtime.rcc"}))
            pairs << e.section(QLatin1Char('='), 0, -2) << e.section(QLatin1Char('='), -1);
        QVERIFY(standin.commandOk(QStringLiteral("downloadpairs %1 %2").arg(id).arg(pairs.join(QLatin1Char(' ')))));
        const QString copy = SceneFolder::cloudSceneDir(QStringLiteral("alice"), id, QStringLiteral("Marked"));
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("Marked");
        scene.version = QStringLiteral("3");
        QStringList seen;
        // Collects what it finds wrong rather than failing on the spot, because QVERIFY inside a
        // lambda would only leave the lambda and the test would go on. The list is checked after
        // the transfer.
        auto look = [&] {
            if (QFile::exists(copy + QStringLiteral("/version.ini")))
                seen << QStringLiteral("version.ini during the transfer");
            for (const QString &f : {QStringLiteral("runtime.db"), QStringLiteral("runtime.rcc")}) {
                const QString p = copy + QLatin1Char('/') + f;
                if (QFile::exists(p) && RefusingDisk::contents(p) != RefusingDisk::contents(dir + QLatin1Char('/') + f))
                    seen << f + QStringLiteral(" incomplete under its name");
            }
        };
        // The first round serves runtime.rcc only in part and holds it there. The second sends
        // "clear", which lifts the fault, and downloads the same scene in full.
        for (const char *fault : {"half", "clear"}) {
            QVERIFY(standin.commandOk(QStringLiteral("http-fault runtime.rcc ") + QLatin1String(fault)));
            DownLoadAndUploadScenes transfer;
            // Only the held transfer may run into a short no-progress limit.
            const bool half = qstrcmp(fault, "half") == 0;
            transfer.setTransferTimeout(half ? 1000 : 60000);
            int looks = 0;
            connect(&transfer, &DownLoadAndUploadScenes::progressValue, this, [&] {
                ++looks;
                look();
            });
            const QString answer = transfer.downloadScene(&scene);
            QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QStringLiteral(", "))));
            // An empty list of findings proves something only if the folder was really looked at
            // during the transfer.
            QVERIFY(looks > 3);
            if (half) {
                QCOMPARE(answer, QStringLiteral("Download file error. Network timeout."));
                QVERIFY(!QFileInfo::exists(copy));
                continue;
            }
            QCOMPARE(answer, QStringLiteral("OK"));
            for (const QString &f : {QStringLiteral("runtime.db"), QStringLiteral("runtime.rcc")})
                QCOMPARE(RefusingDisk::contents(copy + QLatin1Char('/') + f), RefusingDisk::contents(dir + QLatin1Char('/') + f));
            // The served file, completed with the record's own keys.
            const QSettings version(copy + QStringLiteral("/version.ini"), QSettings::IniFormat);
            // The served key "Served" survives, while the version is the record's 3 and not the
            // served 99: the client adds to the file it received and overrides its own keys.
            QCOMPARE(version.value(QStringLiteral("Served")).toString(), QStringLiteral("yes"));
            QCOMPARE(version.value(QStringLiteral("Project Version")).toString(), QStringLiteral("3"));
            QCOMPARE(version.value(QStringLiteral("ProjectID")).toULongLong(), id);
            // An exact list with hidden files included, so a leftover partial file would fail
            // here.
            QCOMPARE(QDir(copy).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                     (QStringList{"runtime.db", "runtime.rcc", "version.ini"}));
        }
    }

    // However a file comes, plain, packed or under a length that lies, it
    // may take no more room on disk than any scene file needs: past that it
    // is refused and gone, and the sender is not read to its end.
    void oversizedFilesAreRefused_data()
    {
        using B = GeneratedBodyServer;
        // "announced" overrides the length given in the header, and -1 leaves it as it is. "kept"
        // tells whether the file has to arrive or be refused.
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<B::Content>("content");
        QTest::addColumn<B::Framing>("framing");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("kept");
        // 600,000,000 bytes lie well over the limit and 5,000,017 well under it. Zeros pack down
        // to very little, so in the packed rows with the large size a short transfer unfolds into
        // a huge file.
        const qint64 big = qint64(600) * 1000 * 1000;
        const qint64 small = 5 * 1000 * 1000 + 17;
        QTest::newRow("plain, no length") << QByteArray() << big << B::Content::Pattern << B::Framing::Close << qint64(-1) << false;
        QTest::newRow("plain, announced") << QByteArray() << big << B::Content::Zeros << B::Framing::Length << qint64(-1) << false;
        // The server that announced 1000 bytes and sent 600 MB.
        QTest::newRow("plain, a length of 1000 before 600 MB")
            << QByteArray() << big << B::Content::Zeros << B::Framing::Length << qint64(1000) << false;
        QTest::newRow("plain, chunked under a short length")
            << QByteArray() << big << B::Content::Zeros << B::Framing::Chunked << qint64(1000) << false;
        QTest::newRow("gzip bomb, announced") << QByteArray("gzip") << big << B::Content::Zeros << B::Framing::Length << qint64(-1) << false;
        QTest::newRow("gzip bomb, chunked") << QByteArray("gzip") << big << B::Content::Zeros << B::Framing::Chunked << qint64(-1) << false;
        QTest::newRow("deflate bomb, no length") << QByteArray("deflate") << big << B::Content::Zeros << B::Framing::Close << qint64(-1) << false;
        // This one is within the size limit and is refused for another reason: the packed data
        // ends after 5000 bytes, before the stream is complete.
        QTest::newRow("gzip, cut short by its length")
            << QByteArray("gzip") << small << B::Content::Pattern << B::Framing::Length << qint64(5000) << false;
        QTest::newRow("gzip within the limit") << QByteArray("gzip") << small << B::Content::Pattern << B::Framing::Length << qint64(-1) << true;
        QTest::newRow("deflate within the limit, chunked")
            << QByteArray("deflate") << small << B::Content::Pattern << B::Framing::Chunked << qint64(-1) << true;
        QTest::newRow("plain within the limit, no length")
            << QByteArray() << small << B::Content::Pattern << B::Framing::Close << qint64(-1) << true;
    }

    // Uses a bare DownloadManager and a server that makes up the body as it sends, so neither a
    // scene nor a source file of that size is needed.
    void oversizedFilesAreRefused()
    {
        GeneratedBodyServer::Body body;
        QFETCH(QByteArray, encoding);
        QFETCH(qint64, size);
        QFETCH(GeneratedBodyServer::Content, content);
        QFETCH(GeneratedBodyServer::Framing, framing);
        QFETCH(qint64, announced);
        QFETCH(bool, kept);
        body.encoding = encoding;
        body.size = size;
        body.content = content;
        body.framing = framing;
        body.announcedLength = announced;
        GeneratedBodyServer server;
        server.setBody(body);
        QVERIFY(server.start());
        // Spaces and commas both become underscores, as in "sized-gzip_bomb__chunked/". The
        // closing slash is kept because file names are appended to this path directly.
        const QString into = work.filePath(QStringLiteral("sized-%1/").arg(QTest::currentDataTag())
                                               .replace(QLatin1Char(' '), QLatin1Char('_'))
                                               .replace(QLatin1Char(','), QLatin1Char('_')));
        QVERIFY(QDir().mkpath(into));
        DownloadManager down;
        QSignalSpy done(&down, &DownloadManager::finished);
        down.setSaveDir(into);
        down.append({server.url(QStringLiteral("runtime.db")) + QStringLiteral("=runtime.db")});
        // The long wait leaves time for rows in which hundreds of megabytes are received or
        // unpacked.
        QVERIFY(done.wait(240000));
        // "finished" may come before the last reply is over. Waiting for the idle queue makes the
        // folder listing and the count of sent bytes final.
        QTRY_VERIFY_WITH_TIMEOUT(down.isIdle(), 60000);
        if (kept) {
            QVERIFY2(down.allSucceeded(), qPrintable(down.errorText));
            QVERIFY(RefusingDisk::contents(into + QStringLiteral("runtime.db")) == GeneratedBodyServer::expected(body));
            return;
        }
        QCOMPARE(down.errorText, QStringLiteral("Download file runtime.db error."));
        QVERIFY(!down.allSucceeded());
        QCOMPARE(QDir(into).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // What the system's buffers hold besides: a few megabytes.
        QVERIFY2(server.bytesSent() < qint64(256) * 1024 * 1024 + 64 * 1000 * 1000,
                 qPrintable(QString::number(server.bytesSent())));
    }

    // The scene of such a file is refused whole, with nothing of it left.
    void oversizedSceneFileRefusesTheScene_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<GeneratedBodyServer::Framing>("framing");
        QTest::newRow("plain, no length") << QByteArray() << GeneratedBodyServer::Framing::Close;
        QTest::newRow("gzip bomb") << QByteArray("gzip") << GeneratedBodyServer::Framing::Length;
    }

    // The same kind of body as above, but reached through downloadScene, so the cleanup of the
    // scene's folders is tested and not only that of one file.
    void oversizedSceneFileRefusesTheScene()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(GeneratedBodyServer::Framing, framing);
        GeneratedBodyServer::Body body;
        body.encoding = encoding;
        body.framing = framing;
        body.size = qint64(600) * 1000 * 1000;
        GeneratedBodyServer server;
        server.setBody(body);
        QVERIFY(server.start());
        const QString dir = folderWith(QStringLiteral("huge"), {QStringLiteral("runtime.ini")});
        const quint64 id = ok(QStringLiteral("addscene alice Huge %1").arg(dir)).toULongLong();
        QVERIFY(id != 0);
        QStringList pairs;
        for (const QString &e : entries(id, {"runtime.ini"}))
            pairs << e.section(QLatin1Char('='), 0, -2) << e.section(QLatin1Char('='), -1);
        pairs << server.url(QStringLiteral("runtime.db")) << QStringLiteral("runtime.db");
        QVERIFY(standin.commandOk(QStringLiteral("downloadpairs %1 %2").arg(id).arg(pairs.join(QLatin1Char(' ')))));
        const QStringList before = homeListing();
        SceneInfo scene;
        scene.kind = 1;
        scene.sceneId = id;
        scene.name = QStringLiteral("Huge");
        DownLoadAndUploadScenes transfer;
        QCOMPARE(transfer.downloadScene(&scene), QStringLiteral("Download file runtime.db error."));
        QCOMPARE(homeListing(), before);
    }

    // A file that fails ends the list: nothing after it is asked for, and
    // a file the disk refuses is not counted as fetched.
    void failedFileStopsTheQueue_data()
    {
        // An empty fault selects the disk that runs full. An empty error means that some message
        // is required but its wording is left open.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << QStringLiteral("404") << QStringLiteral("Download file error. Network error.");
        QTest::newRow("cut") << QStringLiteral("cut") << QString();
        QTest::newRow("refusing disk") << QString() << QStringLiteral("Download file b.bin error.");
    }

    void failedFileStopsTheQueue()
    {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        // The fault hits the middle file: the first shows that finished files stay, the last that
        // nothing more is requested.
        const QStringList names{"a.bin", "b.bin", "c.bin"};
        const QString dir = folderWith(QStringLiteral("queue"), names, 20000);
        const quint64 id = ok(QStringLiteral("addscene alice Queue %1").arg(dir)).toULongLong();
        const QString into = work.filePath(QStringLiteral("queue-into-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY(QDir().mkpath(into));
        // Lives outside the branch so that the mount stays in place for the entire test and is
        // released on early returns too. It is declared before the queue, so the queue is
        // destroyed first.
        std::unique_ptr<RefusingDisk::Mount> disk;
        if (fault.isEmpty()) {
            REFUSING_DISK_OR_SKIP();
            // Room for the first file, none for the second.
            disk.reset(new RefusingDisk::Mount(into, 24576));
            QVERIFY2(disk->ok(), qPrintable(disk->error()));
        } else {
            QVERIFY(standin.commandOk(QStringLiteral("http-fault b.bin ") + fault));
        }
        // Every row asks for files of the same names and the log keeps growing, so the count is
        // taken relative to this point.
        const int before = requestsFor(QStringLiteral("c.bin"));
        DownloadManager down;
        QSignalSpy done(&down, &DownloadManager::finished);
        down.setSaveDir(into + QLatin1Char('/'));
        down.append(entries(id, names));
        QVERIFY(done.wait(20000));
        if (!fault.isEmpty())
            QVERIFY(standin.commandOk(QStringLiteral("http-fault b.bin clear")));
        QVERIFY(!down.allSucceeded());
        if (!error.isEmpty())
            QCOMPARE(down.errorText, error);
        else
            QVERIFY(!down.errorText.isEmpty());
        // Once the failed file's reply is over, a next request would have
        // started, and would keep the queue busy until the stand-in served it.
        QTRY_VERIFY_WITH_TIMEOUT(down.isIdle(), 20000);
        QCOMPARE(requestsFor(QStringLiteral("c.bin")), before);
        QCOMPARE(RefusingDisk::contents(into + QStringLiteral("/a.bin")), RefusingDisk::contents(dir + QStringLiteral("/a.bin")));
        // Beside a.bin nothing may remain, not even a hidden part of b.bin.
        QCOMPARE(QDir(into).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.bin")});
    }

    // Three cases on bare queues: a file larger than one read, a download list with no entries,
    // and an upload whose local file is missing.
    void queuesDirectly()
    {
        // A file over the read buffer arrives in bounded pieces.
        const QString dir = folderWith(QStringLiteral("big"), {QStringLiteral("big.bin")}, 3 * 1000 * 1000 + 17);
        const quint64 id = ok(QStringLiteral("addscene alice Big %1").arg(dir)).toULongLong();
        const QString url = ok(QStringLiteral("sceneurls %1").arg(id));
        const QString into = work.filePath(QStringLiteral("into/"));
        QVERIFY(QDir().mkpath(into));
        DownloadManager down;
        QSignalSpy done(&down, &DownloadManager::finished);
        down.setSaveDir(into);
        down.append({url + QStringLiteral("=big.bin")});
        QVERIFY(done.wait(20000));
        QVERIFY(down.allSucceeded());
        QCOMPARE(RefusingDisk::contents(into + QStringLiteral("big.bin")), RefusingDisk::contents(dir + QStringLiteral("/big.bin")));
        // The size of 3,000,017 bytes does not divide evenly into round pieces, so a short last
        // piece is likely to be covered too. The check above 0 makes sure that a write was
        // measured at all; the upper bound keeps memory use independent of the file's size.
        QVERIFY(down.largestWrite() > 0 && down.largestWrite() <= DownloadManager::kReadChunk);

        DownloadManager empty;
        QSignalSpy emptyDone(&empty, &DownloadManager::finished);
        // wait returns true only for a signal that arrives while it waits, so "finished" must come
        // after append has returned, not from inside it. It comes exactly once, and an empty list
        // does not count as a success.
        empty.append({});
        QVERIFY(emptyDone.wait(5000));
        QCOMPARE(emptyDone.size(), 1);
        QVERIFY(!empty.allSucceeded());

        UploadManager up;
        QSignalSpy upDone(&up, &UploadManager::finished);
        up.setLocalDir(dir + QLatin1Char('/'));
        // The name is what follows the last "=", so this entry means "gone.bin" and not
        // "1=gone.bin". No such file exists in the folder, and the expected message is about
        // opening it, not about the network.
        up.append({QStringLiteral("http://127.0.0.1:1/x?t=1=gone.bin")});
        QVERIFY(upDone.wait(5000));
        QCOMPARE(up.errorText, QStringLiteral("Failed to upload scene. Can not open file:  ") + dir +
                                   QStringLiteral("/gone.bin, please check it. "));
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc file included after the definition,
// or the program does not link.
QTEST_MAIN(TstSceneTransfers)
#include "tst_SceneTransfers.moc"
