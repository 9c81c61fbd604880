#include "Autoupdate.h"
#include "NetworkConfig.h"
#include "NewVerInfoPage.h"
#include "ProgressDialog.h"
#include "UpdateStandinProcess.h"
#include "VersionCheck.h"

#include "../PanelAnswerer.h"
#include "UserSight.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

namespace {
const char kHost[] = "127.0.0.22";
// Serves both as the URL path and as a folder below m_root. Names are appended to it directly, so
// it has to keep its slash at both ends.
const char kBase[] = "/version_orvo_win/";

// One file element of the description, plus the bytes behind its URL. Keeping content and served
// apart lets a test describe one thing and send another.
struct Published
{
    // Relative to kBase. The last segment becomes the file's name in the temp folder: "lib/c.dll"
    // is stored there as "c.dll".
    QString url;
    // Folder below the program folder that the file is installed into; empty means the program
    // folder itself. The updater gets it as the second value of each triple.
    QString oldPath;
    // Compared with regard to case: "package" reaches the updater as 0, while "file" and also
    // "Package" reach it as 1.
    QString type;
    QByteArray content;          // what the description's size and digest describe
    // The default is a marker that makes publish() send content unchanged. An empty array is
    // different: it sends an empty file.
    QByteArray served = QByteArray("<same>");   // what the endpoint sends
};

// Creates the parent folders first, so callers can name paths in folders that do not exist yet. A
// short write counts as failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A missing file gives a text of its own, so a comparison tells it from an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Makes repeatable test data; the seed keeps files apart. The i / 97 term stops the bytes from
// repeating every 256, so a block written at a wrong offset shows up. With seed 1, byte 0 is 1,
// byte 1 is 14 and byte 97 is (1261 + 1 + 1) & 0xff = 239.
QByteArray pattern(int n, int seed)
{
    QByteArray data(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        data[i] = char((i * 13 + seed + i / 97) & 0xff);
    return data;
}

// Answers every new-version dialog with one button and records what it showed.
class DialogAnswerer : public QObject
{
public:
    // 0 presses Update, 1 the cancel button (Later, or Quit for a mandatory version), any other
    // value Never. It works from a timer, so it needs a running event loop and must exist before
    // the question appears.
    explicit DialogAnswerer(int button)
        : m_button(button)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::allWidgets()) {
                auto* page = qobject_cast<NewVerInfoPage*>(w);
                // A page can stay visible for some ticks after its click was queued; m_seen keeps
                // it from being recorded and clicked twice. The entries are QPointers, so a
                // deleted page cannot be confused with a new one at the same address.
                if (!page || !page->isVisible() || m_seen.contains(page))
                    continue;
                m_seen << page;
                QStringList texts{page->title()->text()};
                // Hidden buttons are left out, which is how the tests see that a mandatory version
                // offers no Never. The order is fixed, so whole lists can be compared.
                for (QPushButton* b : {page->updateBtn(), page->cancelBtn(), page->neverBtn()})
                    if (b->isVisible())
                        texts << b->text();
                shown << texts;
                QPushButton* b = m_button == 0 ? page->updateBtn()
                    : m_button == 1            ? page->cancelBtn()
                                               : page->neverBtn();
                // Queued, so the click runs after this loop has ended; a page that closes or is
                // deleted by it cannot disturb the walk over the widgets.
                QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            }
        });
        m_timer.start(10);
    }
    // One entry for each page: its title, then the texts of its visible buttons.
    QList<QStringList> shown;

private:
    QTimer m_timer;
    int m_button;
    QList<QPointer<NewVerInfoPage>> m_seen;
};
} // namespace

class AutoupdateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handOver_data();
    void handOver();
    void sameNamesKeepFilesOfTheirOwn_data();
    void sameNamesKeepFilesOfTheirOwn();
    void listFileAndRestart();
    void partialFileResumes();
    void damagedFileStartsNothing_data();
    void damagedFileStartsNothing();
    void updaterThatCannotStart();
    void failedDownloadResumesAtNextStart();
    void versionWithoutFiles();
    void cancelStopsSilently();
    void answers_data();
    void answers();
    void questionOutlivesItsWindow_data();
    void questionOutlivesItsWindow();
    void unsafePathOffersNothing_data();
    void unsafePathOffersNothing();
    void checkOutcomes_data();
    void checkOutcomes();
    void installedProgramIsNotOffered_data();
    void installedProgramIsNotOffered();

private:
    QString prog() const { return m_prog->path(); }
    // Ends in a slash, so names are appended directly. It is asked for on each call because the
    // program folder changes from test to test.
    QString temp() const { return Autoupdate::updateTempDir(); }
    QString endpoint() const { return m_root.path() + kBase; }
    // level 1 makes the version mandatory. With sign false the description is served without any
    // signature file.
    void publish(quint32 verNum, const QList<Published>& files, int level = 0, bool sign = true);
    void installRecorder();
    QStringList recorded() const;
    int fileRequests(const QList<Published>& files);

    // Kept for the whole run, so files of earlier tests stay in it; each publish() replaces the
    // description.
    QTemporaryDir m_root;
    // A pointer, because each test needs an empty program folder and QTemporaryDir removes its
    // folder when deleted.
    QTemporaryDir* m_prog = nullptr;
    QWidget* m_window = nullptr;
    UpdateStandinProcess m_standin;
    // Raw key bytes; init() puts the Base64 form into the configuration.
    QByteArray m_publicKey;
    QByteArray m_secretKey;
};

// sodium_init() returns 1 when the library was already set up, so only a negative result is a
// failure. It has to run before the key pair is made.
void AutoupdateTest::initTestCase()
{
    QVERIFY(sodium_init() >= 0);
    m_publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    m_secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_publicKey.data()),
                        reinterpret_cast<unsigned char*>(m_secretKey.data()));
    QVERIFY(m_root.isValid());
    QVERIFY(QDir().mkpath(endpoint()));
    QVERIFY2(m_standin.start(kHost, m_root.path()), qPrintable(m_standin.errorString()));
}

void AutoupdateTest::init()
{
    QVERIFY(m_standin.commandOk("reset"));
    m_prog = new QTemporaryDir;
    QVERIFY(m_prog->isValid());
    // Set for every test, since the folder is new each time and installedProgramIsNotOffered()
    // points it at a subfolder.
    Autoupdate::setProgramDir(prog());
    NetworkConfig::getInstance()->UpdateBaseUrl = m_standin.url(kBase);
    // Restored here each time because checkOutcomes() clears it for the row without a key.
    NetworkConfig::getInstance()->UpdatePublicKey = QString::fromLatin1(m_publicKey.toBase64());
    // The answer Never leaves a value under this key that outlives the test; answers() expects it
    // to be absent for the other answers.
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove("UpdateOnline");
    m_window = new QWidget;
    m_window->resize(400, 640);
    // The question is a child of this window, and a child widget is visible only while its window
    // is. Both answerers skip widgets that are not visible.
    m_window->show();
}

// The window goes first and takes its child pages along; then deleting the QTemporaryDir removes
// the program folder with all that was downloaded.
void AutoupdateTest::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_prog;
    m_prog = nullptr;
}

// Writes the files, then the description, then its signature. The order of the last two matters,
// as the signature covers the finished XML. A failed QVERIFY in here leaves only this helper, but
// the test still counts as failed.
void AutoupdateTest::publish(quint32 verNum, const QList<Published>& files, int level, bool sign)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versions>\n";
    qint64 total = 0;
    for (const Published& f : files)
        total += f.content.size();
    // The total is the sum of the content sizes, whatever is served: files of 1000 and 1200 bytes
    // give allfilesize 2200.
    xml += QString("<ver vernum=\"%1\" allfilesize=\"%2\" level=\"%3\">\n<desc>Release notes</desc>\n")
               .arg(verNum)
               .arg(total)
               .arg(level)
               .toUtf8();
    for (const Published& f : files) {
        // The first arg() fills the three texts at once; the next two fill %4 with the size and %5
        // with the digest, both taken from content.
        xml += QString("<file type=\"%1\" url=\"%2\" oldpath=\"%3\" size=\"%4\" sha256=\"%5\"/>\n")
                   .arg(f.type, f.url, f.oldPath)
                   .arg(f.content.size())
                   .arg(QString::fromLatin1(QCryptographicHash::hash(f.content, QCryptographicHash::Sha256).toHex()))
                   .toUtf8();
        // Only the served bytes can differ here, so a damaged file stands against a correct,
        // validly signed description.
        QVERIFY(writeFile(endpoint() + f.url, f.served == "<same>" ? f.content : f.served));
    }
    xml += "</ver>\n</versions>\n";
    QVERIFY(writeFile(endpoint() + "version.xml", xml));
    QByteArray sig(crypto_sign_BYTES, '\0');
    // A detached signature over exactly the bytes written to version.xml. Any change to xml has to
    // come before this call, or the description no longer verifies.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(xml.constData()), xml.size(),
                         reinterpret_cast<const unsigned char*>(m_secretKey.constData()));
    // m_root outlives the test, so without this an unsigned version would be served next to the
    // signature of the one before it.
    QFile::remove(endpoint() + "version.xml.sig");
    if (sign)
        QVERIFY(writeFile(endpoint() + "version.xml.sig", sig));
}

// A stand-in updater that writes its arguments, one a line, to "args.txt".
void AutoupdateTest::installRecorder()
{
    // The name and place where the update looks for its updater. The script writes to args.tmp and
    // renames it, so recorded() sees either no file or the complete list. Started without
    // arguments, it still creates an empty file.
    const QString path = prog() + "/orvoupdate";
    // Started by its full path; the folder is cut off by the shell, not by a
    // dirname process.
    QVERIFY(writeFile(path, "#!/bin/sh\nd=\"${0%/*}\"\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.tmp\"\n"
                            "mv \"$d/args.tmp\" \"$d/args.txt\"\n"));
    // writeFile() sets no execute bit, and without one the script could not be started.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Tells three cases apart: never started gives "<not started>", started without arguments gives an
// empty list, otherwise one entry for each argument.
QStringList AutoupdateTest::recorded() const
{
    QFile f(prog() + "/args.txt");
    if (!f.open(QIODevice::ReadOnly))
        return {"<not started>"};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // The last newline leaves one empty part after split(). "orvo\n\n1\n" splits into "orvo", "",
    // "1", "" and only the final part is dropped, so the empty folder in the middle stays.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Counts requests for the files alone; the description and its signature are not included. The
// counts add up over all runs within one test.
int AutoupdateTest::fileRequests(const QList<Published>& files)
{
    int n = 0;
    for (const Published& f : files)
        n += m_standin.requests(kBase + f.url);
    return n;
}

// The recording updater gets the triples; the real orvoupdate installs.
void AutoupdateTest::handOver_data()
{
    QTest::addColumn<bool>("realUpdater");
    QTest::newRow("recording stand-in") << false;
    QTest::newRow("orvoupdate") << true;
}

// Follows a complete update: question, download, check and start of the updater. The recording run
// ends at the arguments, the real one goes on to the installed files.
void AutoupdateTest::handOver()
{
    QFETCH(bool, realUpdater);
    // The three entries cover a plain file, a package that is run, and a type with a capital
    // letter, which is handled as a plain file. The script leaves its mark one folder above
    // itself, which is the program folder.
    const QList<Published> files{
        {"bin/orvo", "", "file", pattern(5000, 1)},
        {"pkg/setup.run", "", "package", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/../setup-ran\"\n"},
        {"plugins/libx.so", "plugins", "Package", pattern(3000, 2)},
    };
    publish(600, files);
    // The client being replaced is executable; so must its successor be.
    QVERIFY(writeFile(prog() + "/orvo", "old"));
    QVERIFY(QFile::setPermissions(prog() + "/orvo", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                        | QFileDevice::ExeGroup));
    if (realUpdater) {
        QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), prog() + "/orvoupdate"));
    } else {
        installRecorder();
    }

    // The first argument asks for check results to be shown; false keeps a check without a new
    // version silent.
    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    QSignalSpy checked(&update, &Autoupdate::newVersionChecked);
    // Both answerers are created before run(), so no question or notice can appear without
    // somebody to answer it.
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    // A panel ends the wait too. An error then fails at the next comparison with its text, not
    // after 90 seconds without a reason.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 || !panels.texts.isEmpty(), 90000);
    QCOMPARE(panels.texts, QStringList());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(checked.count(), 1);
    QCOMPARE(dialog.shown, (QList<QStringList>{{"Find a new version", "Update", "Later", "Never"}}));
    QVERIFY(!update.progressPanel()->isVisible());

    // Verified packages are executable; plain files carry the replaced file's bits.
    QVERIFY(QFileInfo(temp() + "setup.run").permissions() & QFileDevice::ExeOwner);
    // The old orvo was given group read and execute bits above; finding them on the download shows
    // they came from the replaced file.
    QCOMPARE(QFileInfo(temp() + "orvo").permissions(), QFileInfo(prog() + "/orvo").permissions());

    if (!realUpdater) {
        // Three values for each file: its name in the temp folder, its target folder, and 1 for a
        // plain file or 0 for a package. The updater is a process of its own, so its record can
        // appear after updateFinished.
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"orvo", "", "1", "setup.run", "", "0", "libx.so",
                                                           "plugins", "1"}),
                                  60000);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog() + "/setup-ran") && QFile::exists(prog() + "/plugins/libx.so")
                                 && readFile(prog() + "/orvo") == files.at(0).content,
                             60000);
    // The file can exist before all its bytes are written, so its content is waited for as well.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(prog() + "/plugins/libx.so"), files.at(2).content, 60000);
    QVERIFY(QFileInfo(prog() + "/orvo").permissions() & QFileDevice::ExeOwner);
}

// Files of one version whose URLs end in the same name are each kept,
// checked and installed as their own, not one over the other.
void AutoupdateTest::sameNamesKeepFilesOfTheirOwn_data()
{
    QTest::addColumn<bool>("realUpdater");
    QTest::newRow("recording stand-in") << false;
    QTest::newRow("orvoupdate") << true;
}

// Files whose last name segment occurs more than once are stored in numbered folders: here 1 and 2
// for orvo.dll, 3 and 4 for setup.run. a.txt is unique and stays directly in the temp folder.
void AutoupdateTest::sameNamesKeepFilesOfTheirOwn()
{
    QFETCH(bool, realUpdater);
    // The package scripts go up two folders, since they run from a numbered folder: from
    // updateTemp/3 that leads to the program folder.
    const QList<Published> files{
        {"v2/orvo.dll", "", "file", pattern(1000, 7)},
        {"v2/plugins/orvo.dll", "plugins", "file", pattern(1200, 8)},
        {"vc/setup.run", "", "package", "#!/bin/sh\necho a > \"${0%/*}/../../setup-vc\"\n"},
        {"drv/setup.run", "", "package", "#!/bin/sh\necho b > \"${0%/*}/../../setup-drv\"\n"},
        {"a.txt", "", "file", "single"},
    };
    publish(610, files);
    if (realUpdater)
        QVERIFY(QFile::copy(QStringLiteral(ORVOUPDATE_BINARY), prog() + "/orvoupdate"));
    else
        installRecorder();
    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 || !panels.texts.isEmpty(), 90000);
    QCOMPARE(panels.texts, QStringList());
    QCOMPARE(readFile(temp() + "1/orvo.dll"), files.at(0).content);
    QCOMPARE(readFile(temp() + "2/orvo.dll"), files.at(1).content);
    QCOMPARE(readFile(temp() + "a.txt"), QByteArray("single"));
    if (!realUpdater) {
        // The numbered folder is part of the source name only; the target stays "" or "plugins".
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"1/orvo.dll", "", "1", "2/orvo.dll", "plugins", "1",
                                                           "3/setup.run", "", "0", "4/setup.run", "", "0",
                                                           "a.txt", "", "1"}),
                                  60000);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog() + "/setup-vc") && QFile::exists(prog() + "/setup-drv")
                                 && QFile::exists(prog() + "/a.txt"),
                             60000);
    QCOMPARE(readFile(prog() + "/orvo.dll"), files.at(0).content);
    QCOMPARE(readFile(prog() + "/plugins/orvo.dll"), files.at(1).content);
    // The numbers must not reach the installed tree: 2/orvo.dll ends up as plugins/orvo.dll.
    QVERIFY(!QFile::exists(prog() + "/1") && !QFile::exists(prog() + "/plugins/2"));

    // Another version empties the numbered folders with the rest.
    publish(611, {{"b.dll", "", "file", pattern(300, 9)}});
    // Removing the copied binary gives the recorder a new file, so writing it depends neither on
    // the binary's permissions nor on its having ended.
    QFile::remove(prog() + "/orvoupdate");
    installRecorder();
    Autoupdate next(false, m_window);
    QSignalSpy nextFinished(&next, &Autoupdate::updateFinished);
    DialogAnswerer nextDialog(0);
    next.run();
    QTRY_VERIFY_WITH_TIMEOUT(nextFinished.count() > 0, 90000);
    // Folders are listed too, so a numbered folder left from version 610 would make this fail.
    QCOMPARE(QDir(temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"b.dll", "predownloadinfo"}));
}

// Pins the bytes of predownloadinfo and its use across three runs: a first download, a restart
// with nothing left to fetch, and another version.
void AutoupdateTest::listFileAndRestart()
{
    const QList<Published> files{{"orvo.exe", "", "file", pattern(4000, 3)}, {"a.dll", "", "file", pattern(700, 4)}};
    publish(523, files);
    installRecorder();
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    }
    // Created for its owner only.
    QCOMPARE(QFileInfo(prog() + "/updateTemp").permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // The list starts with the version and the number of finished files, both 32 bits with the
    // high byte first: 523 is 0x020b, followed by 2.
    QByteArray golden = QByteArray::fromHex("0000020b00000002");
    // Each name follows as QDataStream writes a QString: length in bytes, then UTF-16 with the
    // high byte first. "orvo.exe" has 8 characters, hence length 16, or 0x10. Built by hand, so
    // the check does not rest on the stream operator for strings.
    for (const QString name : {"orvo.exe", "a.dll"}) {
        QByteArray utf16;
        for (QChar c : name)
            utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
        QDataStream(&golden, QIODevice::Append) << quint32(utf16.size());
        golden += utf16;
    }
    QCOMPARE(readFile(temp() + "predownloadinfo").toHex(' '), golden.toHex(' '));
    // Checks the expected bytes themselves against a written-out start: 4 bytes version, 4 count,
    // 4 length and the first letter, 14 in all.
    QCOMPARE(golden.left(14).toHex(' '), QByteArray("00 00 02 0b 00 00 00 02 00 00 00 10 00 6f"));
    QCOMPARE(fileRequests(files), 2);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"orvo.exe", "", "1", "a.dll", "", "1"}), 60000);

    // A restart with every file present fetches none and hands them over again.
    QFile::remove(prog() + "/args.txt");
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    }
    // Still the two requests of the first run, as the counter runs on through the test.
    QCOMPARE(fileRequests(files), 2);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"orvo.exe", "", "1", "a.dll", "", "1"}), 60000);

    // The list of another version empties the folder first.
    const QList<Published> next{{"b.dll", "lib", "file", pattern(900, 5)}};
    publish(524, next);
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    }
    QCOMPARE(QDir(temp()).entryList(QDir::Files, QDir::Name), (QStringList{"b.dll", "predownloadinfo"}));
    // 524 is 0x020c, with one finished file.
    QCOMPARE(readFile(temp() + "predownloadinfo").left(8).toHex(), QByteArray("0000020c00000001"));
    // The record of the run before is still there until the script replaces it; the repeated
    // comparison waits past it.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"b.dll", "lib", "1"}), 60000);
}

// Sets up by hand what an interrupted run leaves behind and checks that only the rest is fetched.
void AutoupdateTest::partialFileResumes()
{
    const QByteArray content = pattern(20000, 6);
    publish(523, {{"big.bin", "", "file", content}});
    installRecorder();
    // An earlier run of the same version left 300 bytes and no finished file.
    QVERIFY(writeFile(temp() + "big.bin", content.left(300)));
    QByteArray list;
    // Version 523 matches the published one, so the folder is kept; a count of 0 says that no file
    // is finished, so big.bin counts as partial.
    QDataStream(&list, QIODevice::WriteOnly) << qint32(523) << qint32(0);
    QVERIFY(writeFile(temp() + "predownloadinfo", list));

    Autoupdate update(false, m_window);
    QList<int> values;
    // Connected before run(), so the first value shown is caught as well.
    connect(update.progressPanel()->progressBar(), &QProgressBar::valueChanged, this,
            [&values](int v) { values << v; });
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    DialogAnswerer dialog(0);
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);

    QCOMPARE(m_standin.ranges(QString(kBase) + "big.bin"), QStringList{"bytes=300-"});
    // 20000 - 300 = 19700 bytes; a download from the start would send all 20000.
    QCOMPARE(m_standin.bytesSent(QString(kBase) + "big.bin"), qint64(20000 - 300));
    QVERIFY(!values.isEmpty());
    // Zeros carry no progress and are dropped. The first real value has to be 300, so the bar
    // counts what is already on disk, and it ends at the full size.
    values.removeAll(0);
    QCOMPARE(values.first(), 300);
    QCOMPARE(values.last(), 20000);
    QCOMPARE(readFile(temp() + "big.bin"), content);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"big.bin", "", "1"}), 60000);
}

void AutoupdateTest::damagedFileStartsNothing_data()
{
    QTest::addColumn<bool>("earlierRun");
    QTest::newRow("served bytes differ from the description") << false;
    QTest::newRow("earlier run's copy altered") << true;
}

// Damage is found the same way whether the bytes came from the endpoint or were already in the
// folder. One bad file stops the whole hand-over.
void AutoupdateTest::damagedFileStartsNothing()
{
    QFETCH(bool, earlierRun);
    const QByteArray good = pattern(1000, 7);
    const QByteArray bad = pattern(1200, 8);
    QByteArray other = bad;
    // Flips one bit and keeps the length at 1200, so the size still fits and only the digest can
    // tell.
    other[600] = char(other.at(600) ^ 0x20);
    Published damaged{"bad.dll", "", "file", bad};
    if (!earlierRun)
        damaged.served = other;
    publish(530, {{"good.dll", "", "file", good}, damaged});
    installRecorder();
    if (earlierRun) {
        // Listed as complete by an earlier run, but not what was published.
        QVERIFY(writeFile(temp() + "bad.dll", other));
        QByteArray list;
        // Version 530 with one finished file, bad.dll, in the same layout that
        // listFileAndRestart() checks.
        QDataStream(&list, QIODevice::WriteOnly) << qint32(530) << qint32(1) << QString("bad.dll");
        QVERIFY(writeFile(temp() + "predownloadinfo", list));
    }

    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(!panels.texts.isEmpty(), 90000);
    QCOMPARE(panels.texts, QStringList{"The downloaded file bad.dll is damaged and has been deleted; it is "
                                       "downloaded again at the next start."});
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists(temp() + "bad.dll"));
    // The good file stays, so the next start has only the deleted one to fetch.
    QCOMPARE(readFile(temp() + "good.dll"), good);
    // A file listed as finished is checked without being requested, so the altered copy is found
    // with 0 requests; the served one needs its 1.
    QCOMPARE(m_standin.requests(QString(kBase) + "bad.dll"), earlierRun ? 0 : 1);
    QCOMPARE(recorded(), QStringList{"<not started>"});
}

void AutoupdateTest::updaterThatCannotStart()
{
    publish(531, {{"a.dll", "", "file", pattern(100, 9)}});
    // No updater in the program folder; one named in PATH is never used.
    const QString pathDir = m_prog->path() + "/path";
    // Leaves a trace next to itself when run, so its absence shows that PATH was not searched.
    QVERIFY(writeFile(pathDir + "/orvoupdate", "#!/bin/sh\ntouch \"$0.ran\"\n"));
    QVERIFY(QFile::setPermissions(pathDir + "/orvoupdate", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", pathDir.toUtf8() + ":" + oldPath);

    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(!panels.texts.isEmpty(), 90000);
    // Put back before the comparisons, because a failing one returns at once and would leave the
    // changed PATH to later tests.
    qputenv("PATH", oldPath);
    QCOMPARE(panels.texts, QStringList{"The updater could not be started."});
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists(pathDir + "/orvoupdate.ran"));
    // The verified file stays for the next start.
    QVERIFY(QFile::exists(temp() + "a.dll"));
}

void AutoupdateTest::failedDownloadResumesAtNextStart()
{
    const QByteArray content = pattern(30000, 12);
    publish(532, {{"lib/c.dll", "lib", "file", content}});
    installRecorder();
    const QString path = QString(kBase) + "lib/c.dll";
    QVERIFY(m_standin.commandOk("fault " + path + " drop 12000"));
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        PanelAnswerer panels;
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(!panels.texts.isEmpty(), 90000);
        // Qt's own text of the failure; the panel hides the progress.
        QVERIFY(!panels.texts.first().isEmpty());
        QVERIFY(!update.progressPanel()->isVisible());
        QCOMPARE(finished.count(), 0);
    }
    QCOMPARE(QFileInfo(temp() + "c.dll").size(), qint64(12000));
    QCOMPARE(recorded(), QStringList{"<not started>"});

    QVERIFY(m_standin.commandOk("fault " + path + " none"));
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    }
    // One entry for each request: "-" stands for the first one without a range, the second asks
    // for the rest from byte 12000.
    QCOMPARE(m_standin.ranges(path), (QStringList{"-", "bytes=12000-"}));
    QCOMPARE(readFile(temp() + "c.dll"), content);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"c.dll", "lib", "1"}), 60000);
}

void AutoupdateTest::versionWithoutFiles()
{
    publish(533, {});
    installRecorder();
    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    DialogAnswerer dialog(0);
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    // An empty list means the updater was started without arguments; had it not been started,
    // recorded() would give "<not started>".
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), QStringList(), 60000);
}

// Cancelling raises no panel and no finished signal, but keeps the partial file for the next
// start.
void AutoupdateTest::cancelStopsSilently()
{
    const QByteArray content = pattern(8 * 1024 * 1024, 13);
    publish(534, {{"big.pak", "", "file", content}});
    installRecorder();
    const QString path = QString(kBase) + "big.pak";
    // Paced, so the transfer is surely under way when the first bytes show.
    QVERIFY(m_standin.commandOk("fault " + path + " slow"));
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        PanelAnswerer panels;
        // Cancel pressed while the first bytes are shown.
        bool cancelled = false;
        connect(update.progressPanel()->progressBar(), &QProgressBar::valueChanged, this, [&](int v) {
            if (v > 0 && !cancelled) {
                // Set before the click, so a change of the value caused by the click itself cannot
                // press the button again.
                cancelled = true;
                USER_CLICK(update.progressPanel()->cancelButton());
            }
        });
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, 90000);
        // Lets queued events run, so a late panel or signal would be seen by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!update.progressPanel()->isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(panels.texts, QStringList());
    }
    const qint64 partial = QFileInfo(temp() + "big.pak").size();
    // Both limits matter: with 0 bytes or the whole file there would be nothing to resume below.
    QVERIFY(partial > 0 && partial < content.size());
    QCOMPARE(recorded(), QStringList{"<not started>"});

    // The next start continues from there.
    QVERIFY(m_standin.commandOk("fault " + path + " none"));
    {
        Autoupdate update(false, m_window);
        QSignalSpy finished(&update, &Autoupdate::updateFinished);
        DialogAnswerer dialog(0);
        update.run();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    }
    // Where the cancel falls varies from run to run, so the expected range is built from the size
    // found on disk.
    QCOMPARE(m_standin.ranges(path), (QStringList{"-", QString("bytes=%1-").arg(partial)}));
    QCOMPARE(readFile(temp() + "big.pak"), content);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"big.pak", "", "1"}), 60000);
}

void AutoupdateTest::answers_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("downloads");
    QTest::addColumn<int>("statusSignals");

    // The texts are compared in the answerer's order: title, update, cancel, never. For a
    // mandatory version the cancel button reads Quit and Never is hidden.
    const QStringList ordinary{"Find a new version", "Update", "Later", "Never"};
    QTest::newRow("Later") << 0 << 1 << ordinary << false << 0;
    QTest::newRow("Never") << 0 << 2 << ordinary << false << 1;
    QTest::newRow("mandatory: Update") << 1 << 0 << QStringList{"Find a new version", "Update", "Quit"} << true << 0;
    // 257 is 0x101, whose low byte is 1; cut down to one byte it would count as mandatory.
    QTest::newRow("level 257 is ordinary") << 257 << 1 << ordinary << false << 0;
}

// Checks the effects of each answer: what was shown, whether files were fetched, and whether the
// choice was stored.
void AutoupdateTest::answers()
{
    QFETCH(int, level);
    QFETCH(int, button);
    QFETCH(QStringList, texts);
    QFETCH(bool, downloads);
    QFETCH(int, statusSignals);

    const QList<Published> files{{"a.dll", "", "file", pattern(100, 10)}};
    publish(540, files, level);
    installRecorder();

    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    QSignalSpy status(&update, &Autoupdate::onlineUpdateStatus);
    DialogAnswerer dialog(button);
    update.run();
    if (downloads) {
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.shown.isEmpty(), 90000);
        // The answer ends the question; nothing follows.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->findChild<NewVerInfoPage*>(), 30000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!update.progressPanel()->isVisible());
    }
    QCOMPARE(dialog.shown, QList<QStringList>{texts});
    QCOMPARE(fileRequests(files), downloads ? 1 : 0);
    QCOMPARE(status.count(), statusSignals);
    const QVariant stored = QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value("UpdateOnline");
    // -1 stands for a missing key. Never stores 1 and emits onlineUpdateStatus once; the other
    // rows must leave the key unset.
    QCOMPARE(stored.isValid() ? stored.toInt() : -1, statusSignals ? 1 : -1);
    if (downloads)
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"a.dll", "", "1"}), 60000);
}

// The window under the question hidden and shown again (to the tray, or
// brought forward) leaves the question asked; a question that goes away
// without an answer installs nothing.
void AutoupdateTest::questionOutlivesItsWindow_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("destroy");   // the page goes instead of being answered
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("downloads");

    QTest::newRow("window hidden and back, then Later") << 0 << false << 1 << false;
    QTest::newRow("window hidden and back, then Update") << 0 << false << 0 << true;
    QTest::newRow("mandatory: window hidden and back, then Update") << 1 << false << 0 << true;
    // No button is pressed in the rows that destroy the page, so -1 is just a filler.
    QTest::newRow("page destroyed while asking") << 0 << true << -1 << false;
    QTest::newRow("mandatory: page destroyed while asking") << 1 << true << -1 << false;
}

void AutoupdateTest::questionOutlivesItsWindow()
{
    QFETCH(int, level);
    QFETCH(bool, destroy);
    QFETCH(int, button);
    QFETCH(bool, downloads);

    const QList<Published> files{{"a.dll", "", "file", pattern(100, 14)}};
    publish(541, files, level);
    installRecorder();

    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    // A QPointer, so it turns null when the page is deleted, by this test or after an answer. The
    // waits and the driver rely on that.
    QPointer<NewVerInfoPage> asked;
    bool stillAsked = false;
    // Moves on by at most one for each tick: 0 waits for the question and hides the window or
    // deletes the page, 1 shows the window again, 2 answers once the page is visible. With destroy
    // it stays at 1.
    int step = 0;
    QTimer driver;
    connect(&driver, &QTimer::timeout, this, [&] {
        if (step == 0) {
            asked = m_window->findChild<NewVerInfoPage*>();
            if (!asked || !asked->isVisible())
                return;
            ++step;
            if (destroy) {
                delete asked.data();
                return;
            }
            m_window->hide();
        } else if (step == 1 && !destroy) {
            // Done on a later tick than the hiding, so the event loop handles the hidden state in
            // between.
            ++step;
            m_window->show();
        } else if (step == 2 && asked && asked->isVisible()) {
            ++step;
            // Reached only if the same page is still there and visible after the window came back,
            // which is what the last comparison of stillAsked proves.
            stillAsked = true;
            QPushButton* b = button == 0 ? asked->updateBtn() : asked->cancelBtn();
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        }
    });
    driver.start(20);
    update.run();
    QTRY_VERIFY_WITH_TIMEOUT(step > 0, 90000);
    if (downloads) {
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 90000);
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), (QStringList{"a.dll", "", "1"}), 60000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!asked, 30000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!update.progressPanel()->isVisible());
        QCOMPARE(recorded(), QStringList{"<not started>"});
    }
    QCOMPARE(stillAsked, !destroy);
    QCOMPARE(fileRequests(files), downloads ? 1 : 0);
}

// A description with one file outside its folder offers nothing, mandatory
// or not: no question, nothing fetched, and so no quitting either.
void AutoupdateTest::unsafePathOffersNothing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("oldPath");
    QTest::newRow("ordinary, ../../escape") << 0 << "../../escape";
    QTest::newRow("mandatory, ../../escape") << 1 << "../../escape";
    QTest::newRow("mandatory, /tmp") << 1 << "/tmp";
}

// One bad path rejects the whole description: a.dll is harmless here, yet it must not be fetched
// either.
void AutoupdateTest::unsafePathOffersNothing()
{
    QFETCH(int, level);
    QFETCH(QString, oldPath);

    const QList<Published> files{{"a.dll", "", "file", pattern(100, 15)}, {"b.dll", oldPath, "file", pattern(50, 16)}};
    publish(542, files, level);
    installRecorder();

    Autoupdate update(false, m_window);
    QSignalSpy finished(&update, &Autoupdate::updateFinished);
    QSignalSpy checked(&update, &Autoupdate::newVersionChecked);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    // Also demands the message: Qt Test fails a test whose expected message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^update check: .*outside the program folder"));
    update.run();
    const QString sig = QString(kBase) + "version.xml.sig";
    // No signal tells that a check ended without an offer. The end is read from two signs: the
    // signature was requested, and the downloaded description is gone from the program folder.
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.requests(sig) > 0 && !QFile::exists(prog() + "/temp.xml"), 90000);
    QCoreApplication::processEvents();
    QCOMPARE(checked.count(), 0);
    QVERIFY(dialog.shown.isEmpty());
    QCOMPARE(panels.texts, QStringList());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(fileRequests(files), 0);
    QCOMPARE(recorded(), QStringList{"<not started>"});
}

// Check results are shown only when asked for; nothing is ever offered or
// fetched from an unsigned description.
void AutoupdateTest::checkOutcomes_data()
{
    QTest::addColumn<quint32>("verNum");
    QTest::addColumn<bool>("signedDescription");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("showResults");
    QTest::addColumn<QString>("panel");

    // 522 is not newer than the running program, whereas 523 is offered in other tests.
    QTest::newRow("latest, silent") << 522u << true << true << false << "";
    QTest::newRow("latest, shown") << 522u << true << true << true << "It's the latest version.";
    QTest::newRow("unsigned, silent") << 600u << false << true << false << "";
    QTest::newRow("unsigned, shown") << 600u << false << true << true << "Check Error";
    // Results are asked for here, yet no panel is expected: without a key the check does not start
    // at all.
    QTest::newRow("no key configured") << 600u << true << false << true << "";
}

void AutoupdateTest::checkOutcomes()
{
    QFETCH(quint32, verNum);
    QFETCH(bool, signedDescription);
    QFETCH(bool, configured);
    QFETCH(bool, showResults);
    QFETCH(QString, panel);

    const QList<Published> files{{"a.dll", "", "file", pattern(100, 11)}};
    publish(verNum, files, 0, signedDescription);
    // Cleared before the Autoupdate object is created, so isConfigured() below sees the empty key.
    if (!configured)
        NetworkConfig::getInstance()->UpdatePublicKey.clear();

    Autoupdate update(showResults, m_window);
    QCOMPARE(update.isConfigured(), configured);
    QSignalSpy checked(&update, &Autoupdate::newVersionChecked);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    if (!configured) {
        QCoreApplication::processEvents();
        // Not even the description may be requested without a key to verify it with.
        QCOMPARE(m_standin.requests(QString(kBase) + "version.xml"), 0);
        return;
    }
    const QString sig = QString(kBase) + "version.xml.sig";
    QTRY_VERIFY_WITH_TIMEOUT(m_standin.requests(sig) > 0 && !QFile::exists(prog() + "/temp.xml"), 90000);
    // A panel can appear after temp.xml is gone, so an expected one is waited for; the later
    // comparison then rules out extra panels.
    if (!panel.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(panels.texts, QStringList{panel}, 30000);
    QCoreApplication::processEvents();
    QCOMPARE(panels.texts, panel.isEmpty() ? QStringList() : QStringList{panel});
    QCOMPARE(checked.count(), 0);
    QVERIFY(dialog.shown.isEmpty());
    QCOMPARE(fileRequests(files), 0);
}

namespace {
// Global because a Qt message handler is a plain function pointer and cannot carry any state.
QStringList g_logged;
QtMessageHandler g_testHandler = nullptr;
// Keeps a copy and passes the message on, so Qt Test's own logging and expected messages go on
// working.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_logged << text;
    g_testHandler(type, context, text);
}
} // namespace

// A program installed system-wide is updated by the package manager: the
// check runs, but a newer version, mandatory or not, is neither offered nor
// fetched, and the client goes on.
void AutoupdateTest::installedProgramIsNotOffered_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("optional") << 0;
    QTest::newRow("mandatory") << 1;
}

void AutoupdateTest::installedProgramIsNotOffered()
{
    QFETCH(int, level);
    const QList<Published> files{{"a.dll", "", "file", pattern(100, 12)}};
    publish(600, files, level);
    // The installed tree: the program in bin, its data in share/orvo.
    const QString program = prog() + "/bin";
    // This file in share/orvo beside bin is what makes the folder count as a system-wide
    // installation; installable() then returns false.
    QVERIFY(writeFile(prog() + "/share/orvo/network.config", "<orvoSettings/>"));
    QVERIFY(QDir().mkpath(program));
    Autoupdate::setProgramDir(program);
    QVERIFY(!Autoupdate::installable());

    g_logged.clear();
    // The handler that was active is kept for passing messages on and for putting it back
    // afterwards.
    g_testHandler = qInstallMessageHandler(keepMessage);
    Autoupdate update(false, m_window);
    QSignalSpy checked(&update, &Autoupdate::newVersionChecked);
    DialogAnswerer dialog(0);
    PanelAnswerer panels;
    update.run();
    const QString line = "update check: version 600 is available; the package manager installs it";
    // This log line is the only sign that the newer version was found, as no signal or panel
    // follows.
    QTRY_VERIFY_WITH_TIMEOUT(g_logged.contains(line), 90000);
    // Put back before the comparisons, which return at once on failure and would otherwise leave
    // keepMessage installed.
    qInstallMessageHandler(g_testHandler);
    QCoreApplication::processEvents();
    QVERIFY(dialog.shown.isEmpty());
    QCOMPARE(panels.texts, QStringList());
    QCOMPARE(checked.count(), 0);
    QCOMPARE(fileRequests(files), 0);
    // The temp folder must not even be created in an installed program's folder.
    QVERIFY(!QFile::exists(program + "/updateTemp"));
}

// Creates the QApplication the widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(AutoupdateTest)
#include "tst_Autoupdate.moc"
