#include "UpdateStandinProcess.h"
#include "VersionCheck.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sodium.h>

namespace {
const char kHost[] = "127.0.0.21";
const char kXmlPath[] = "/version_orvo_win/version.xml";
const char kSigPath[] = "/version_orvo_win/version.xml.sig";

// Size and digest every file entry needs to be taken.
const char D[] = "size=\"3\" sha256=\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"";

// Each object makes a fresh random key pair, so a second KeyPair serves as the wrong key in the
// signature test.
struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
    KeyPair()
        : publicKey(crypto_sign_PUBLICKEYBYTES, '\0'), secretKey(crypto_sign_SECRETKEYBYTES, '\0')
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    // Signs exactly the bytes given and returns the bare signature without the message, in the
    // form published next to the description.
    QByteArray sign(const QByteArray& data) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return sig;
    }
};

// Creates no folders, so initTestCase has to make the update folder before anything is published.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// An attribute's text as XML must carry it: control characters as
// references, which attribute normalisation leaves as they are.
QString xmlAttribute(const QString& text)
{
    QString out;
    // Escaping comes first, so the "&" of a reference added here is not escaped again. A tab in
    // "\t../evil.sh" becomes "&#9;../evil.sh", while a raw tab would reach the check as a space.
    for (const QChar c : text.toHtmlEscaped())
        out += c.unicode() < 0x20 ? QStringLiteral("&#%1;").arg(c.unicode()) : QString(c);
    return out;
}

// Flattens an entry into one string for comparing lists, with the type as its number:
// "pkg/setup.run|sub/inner|0".
QString fileRow(const UpdateFileInfo& f)
{
    return QStringLiteral("%1|%2|%3").arg(f.url, f.oldPath).arg(f.type);
}
} // namespace

class VersionCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void versions_data();
    void versions();
    void unsafePathRefusesTheList_data();
    void unsafePathRefusesTheList();
    void generatedFileUrls();
    void signatures_data();
    void signatures();
    void opensslSignatureAccepted();

private:
    // Publishes xml with sig (none when null) and runs one check.
    enum Outcome { NewVersion, AlreadyNewest, Error };
    Outcome runCheck(const QByteArray& xml, const QByteArray* sig, const QByteArray& publicKey,
                     VersionInfo* reported = nullptr);

    QTemporaryDir m_root;
    QTemporaryDir m_local;
    UpdateStandinProcess m_standin;
    KeyPair m_key;
};

void VersionCheckTest::initTestCase()
{
    QVERIFY(sodium_init() >= 0);
    QVERIFY(m_root.isValid() && m_local.isValid());
    QVERIFY(QDir().mkpath(m_root.path() + "/version_orvo_win"));
    QVERIFY2(m_standin.start(kHost, m_root.path()), qPrintable(m_standin.errorString()));
}

VersionCheckTest::Outcome VersionCheckTest::runCheck(const QByteArray& xml, const QByteArray* sig,
                                                     const QByteArray& publicKey, VersionInfo* reported)
{
    writeFile(m_root.path() + kXmlPath, xml);
    // A signature from the run before would otherwise still be there when this one is to have
    // none.
    QFile::remove(m_root.path() + kSigPath);
    if (sig)
        writeFile(m_root.path() + kSigPath, *sig);

    // The check takes 522 for the installed version, so the version numbers in the test data are
    // to be read against it.
    VersionCheck check(m_standin.url(kXmlPath), 522);
    check.setPublicKey(publicKey);
    check.setSavePath(m_local.path() + "/temp.xml");
    QSignalSpy newer(&check, &VersionCheck::newVersion);
    QSignalSpy newest(&check, &VersionCheck::alreadyNewest);
    QSignalSpy errors(&check, &VersionCheck::error);
    check.check();
    // On a timeout the macro leaves the enclosing function with a plain return, which does not
    // compile in a function that returns a value. The lambda takes that return, and the run goes
    // on to the checks below.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(newer.count() + newest.count() + errors.count() > 0, 60000); }();
    // Nothing of the description is left behind.
    if (QFile::exists(m_local.path() + "/temp.xml") || QFile::exists(m_local.path() + "/temp.xml.sig"))
        return Outcome(-1);
    // One check must end in one signal, whichever it is; two signals from the same run do not
    // count as an answer.
    if (newer.count() + newest.count() + errors.count() != 1)
        return Outcome(-2);
    // The version is copied out of the recorded signal, so the caller can use it after check and
    // its spies are gone.
    if (newer.count() == 1) {
        if (reported)
            *reported = newer.first().first().value<VersionInfo>();
        return NewVersion;
    }
    return newest.count() == 1 ? AlreadyNewest : Error;
}

void VersionCheckTest::versions_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<uint>("verNum");
    QTest::addColumn<qulonglong>("allFileSize");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QStringList>("files");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    auto ver = [](const char* num, const char* size, const QByteArray& inner = QByteArray(),
                  const char* level = "0") {
        return QByteArray("<ver vernum=\"") + num + "\" allfilesize=\"" + size + "\" level=\"" + level + "\">"
            + inner + "</ver>";
    };
    // Each entry built here carries the size and digest from D, so a row that expects it to be
    // dropped tests the type or element name and not a missing digest.
    auto file = [](const char* type, const char* url, const char* oldpath) {
        return QByteArray("<file type=\"") + type + "\" url=\"" + url + "\" oldpath=\"" + oldpath + "\" " + D + "/>";
    };

    QTest::newRow("523 then 524") << head + "<vers>" + ver("523", "10") + ver("524", "20") + "</vers>" << true
                                  << 524u << 20ull << 0 << "" << QStringList();
    QTest::newRow("524 then 523") << head + "<vers>" + ver("524", "20") + ver("523", "10") + "</vers>" << true
                                  << 524u << 20ull << 0 << "" << QStringList();
    // The total size of 1 identifies the first entry: a later version with an equal number does
    // not replace it.
    QTest::newRow("524 twice: first wins") << head + "<vers>" + ver("524", "1") + ver("524", "2") + "</vers>"
                                           << true << 524u << 1ull << 0 << "" << QStringList();
    // The element name is matched without regard to case, and at any depth.
    QTest::newRow("VER below another element")
        << head + "<root><group><VER vernum=\"600\" allfilesize=\"5\" level=\"1\"/></group></root>" << true << 600u
        << 5ull << 1 << "" << QStringList();
    // Here case does matter: FILE is skipped although ver may be written VER, and only the exact
    // type "package" gives 0, while "Package" gives 1 like "file". An empty type is dropped, and
    // so is the last entry, which has no type at all. That one has no digest either and still does
    // not spoil the description.
    QTest::newRow("files: FILE, empty type, no url, Package")
        << head
            + ver("530", "9",
                  file("file", "bin/orvo", "") + "<FILE type=\"file\" url=\"big.dll\" oldpath=\"\" " + D + "/>"
                      + file("", "empty.dll", "") + file("Package", "plugins/libx.so", "plugins")
                      + file("package", "pkg/setup.run", "sub/inner") + "<file url=\"nourl.dll\"/>")
        << true << 530u << 9ull << 0 << ""
        << QStringList{"bin/orvo||1", "plugins/libx.so|plugins|1", "pkg/setup.run|sub/inner|0"};
    // Cut to eight bits, 257 would turn into 1, the same as a real level 1. The expected 255 shows
    // that it is capped instead.
    QTest::newRow("level 257 is not mandatory") << head + ver("531", "1", QByteArray(), "257") << true << 531u
                                                << 1ull << 255 << "" << QStringList();
    // Each desc with text adds that text and a line break, and the empty one between them adds
    // nothing.
    QTest::newRow("two desc") << head + ver("532", "1", "<desc>a</desc><desc/><desc>b</desc>") << true << 532u
                              << 1ull << 0 << "a\nb\n" << QStringList();
    // A version equal to the installed one is not new; it has to be greater.
    QTest::newRow("522 newest") << head + "<vers>" + ver("522", "1") + ver("100", "1") + "</vers>" << false
                                << 0u << 0ull << 0 << "" << QStringList();
    QTest::newRow("ver without vernum") << head + "<vers><ver allfilesize=\"1\"/></vers>" << false << 0u << 0ull
                                        << 0 << "" << QStringList();
    // The signature over these broken bytes is valid, so the check gets as far as parsing. Finding
    // no version there is reported as already newest, not as an error.
    QTest::newRow("malformed") << QByteArray("<vers><ver vernum=\"600\"") << false << 0u << 0ull << 0 << ""
                               << QStringList();
}

void VersionCheckTest::versions()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, isNew);

    const QByteArray sig = m_key.sign(xml);
    VersionInfo info;
    const Outcome outcome = runCheck(xml, &sig, m_key.publicKey, &info);
    QCOMPARE(int(outcome), int(isNew ? NewVersion : AlreadyNewest));
    // The other columns of such a row are only fillers, as no version was reported to compare them
    // with.
    if (!isNew)
        return;
    QFETCH(uint, verNum);
    QFETCH(qulonglong, allFileSize);
    QFETCH(int, level);
    QFETCH(QString, desc);
    QFETCH(QStringList, files);
    QCOMPARE(info.verNum, quint32(verNum));
    QCOMPARE(info.allFileSize, quint64(allFileSize));
    QCOMPARE(int(info.level), level);
    QCOMPARE(info.desc, desc);
    QStringList got;
    // Each file taken must carry the size and digest of D, whatever its type.
    for (const UpdateFileInfo& f : info.files) {
        got << fileRow(f);
        QCOMPARE(f.size, qint64(3));
        QCOMPARE(f.sha256.toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
    QCOMPARE(got, files);
}

// One file that would land outside its folder, beside good ones, in the
// newest version or an older one: nothing of the description is taken.
void VersionCheckTest::unsafePathRefusesTheList_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("oldpath");
    QTest::addColumn<bool>("inOlderVersion");

    // Paths are refused by their form and not only by where they end: "sub/.." leads back to the
    // folder itself and is still refused. Drive letters, network shares and backslashes count on
    // every platform.
    const QStringList folders{"../../escape", "..", "../", "a/../../b", "sub/..", "..\\x", "a\\..\\..\\b",
                              "/tmp", "/", "//server/share", "\\\\server\\share", "\\Windows",
                              "C:/Windows", "c:relative", "C:\\"};
    for (const QString& f : folders)
        QTest::newRow(qPrintable("oldpath " + f)) << "b.dll" << f << false;
    // The encoded rows depend on repeated decoding: "%252e%252e" gives "%2e%2e" after one round
    // and ".." after the second. Some rows do not climb at all, such as "lib\\a.dll" and "dir/",
    // and are refused for the backslash or for naming a folder.
    const QStringList urls{"x/..", "..", ".", "x/.", "a\\b/c\\d", "sub\\..", "dir/",
                           // climbing anywhere in the path
                           "../../evil.sh", "../evil.sh", "a/../../evil.sh", "a/b/../evil.sh", "./a.dll",
                           // absolute, or on another host
                           "/etc/evil.sh", "//evil.example/evil.sh", "http://evil.example/evil.sh",
                           "https:evil.sh", "file:///etc/passwd", "C:/evil.sh", "c:evil.sh",
                           // dots and separators percent-encoded, once or twice
                           "%2e%2e/evil.sh", "%2E%2E/evil.sh", ".%2e/evil.sh", "%2e./evil.sh",
                           "%2e%2e%2fevil.sh", "a%2F..%2F..%2Fevil.sh", "%252e%252e/evil.sh", "%2fetc/evil.sh",
                           "lib/%2e", "a.dll%2f",
                           // backslashes, plain or encoded
                           "..\\evil.sh", "a\\..\\..\\evil.sh", "lib\\a.dll", "%5c..%5cevil.sh",
                           "%2e%2e%5cevil.sh",
                           // what a parser may drop or read apart
                           "\t../evil.sh", ".\n./evil.sh", "a.dll?x=../../evil.sh", "a.dll#../evil.sh"};
    for (const QString& u : urls)
        QTest::newRow(qPrintable("url " + u)) << u << "" << false;
    // In these rows the bad entry sits in version 590, below the 600 that would be offered, and
    // must still spoil the description.
    QTest::newRow("older version, oldpath ../../escape") << "b.dll" << "../../escape" << true;
    QTest::newRow("older version, url ..") << ".." << "" << true;
}

void VersionCheckTest::unsafePathRefusesTheList()
{
    QFETCH(QString, url);
    QFETCH(QString, oldpath);
    QFETCH(bool, inOlderVersion);

    // The three texts go into one arg() call, which fills the places in a single pass. With
    // chained calls the "%2" in an address such as "%2e%2e/evil.sh" would itself be taken for a
    // place to fill.
    auto entry = [](const QString& u, const QString& p) {
        return QStringLiteral("<file type=\"file\" url=\"%1\" oldpath=\"%2\" %3/>")
            .arg(xmlAttribute(u), xmlAttribute(p), QLatin1String(D))
            .toUtf8();
    };
    const QByteArray good = entry("a.dll", "") + entry("lib/c.dll", "lib");
    const QByteArray bad = entry(url, oldpath);
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vers>";
    // The bad entry goes into either 600 or 590, beside the same two good files, so removing it
    // later gives the same list in both cases.
    xml += "<ver vernum=\"600\" allfilesize=\"9\" level=\"1\">" + good + (inOlderVersion ? "" : bad) + "</ver>";
    xml += "<ver vernum=\"590\" allfilesize=\"6\">" + good + (inOlderVersion ? bad : "") + "</ver></vers>";
    const QByteArray sig = m_key.sign(xml);
    // The warning every refused description gives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^update check: .*outside the program folder"));
    // The signature is valid here, so the refusal comes from the path.
    QCOMPARE(int(runCheck(xml, &sig, m_key.publicKey)), int(Error));

    // The same description without that entry is taken.
    xml.replace(bad, QByteArray());
    // Taking the entry out changes the signed bytes, so the old signature no longer fits.
    const QByteArray fixedSig = m_key.sign(xml);
    VersionInfo info;
    QCOMPARE(int(runCheck(xml, &fixedSig, m_key.publicKey, &info)), int(NewVersion));
    // Only the files of version 600 are reported, not those of 590 as well.
    QCOMPARE(info.files.size(), 2);
}

namespace {
// What must come out, written apart from the check: a file's address,
// taken relative to the update folder, names a file below that folder
// only when the address it resolves to keeps the folder's scheme, host and
// port and carries no query or fragment, its first segment holds no colon
// (some parser takes it for a scheme), and neither it nor any decoding of
// it a server may undo holds a backslash, a control character or a "." or
// ".." segment, or ends in a folder.
bool staysInFolder(const QString& url)
{
    // Looks at the raw text before QUrl sees it, because a parser may drop such characters and
    // hide them from the later tests.
    for (const QChar c : url) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // The base names its port, so an address like "//updates.example/x", which has the same host
    // but no port, comes out different.
    const QUrl base(QStringLiteral("http://updates.example:8080/version_orvo_win/"));
    const QUrl target = base.resolved(QUrl(url));
    // The colon is sought only in the first segment: "C:/evil.sh" is refused here, while a colon
    // further down the path is not.
    if (target.scheme() != base.scheme() || target.host() != base.host() || target.port() != base.port()
        || target.hasQuery() || target.hasFragment() || url.section('/', 0, 0).contains(':'))
        return false;
    // Each "%" and two hex digits a server may take for the byte they name.
    static const QRegularExpression escape(QStringLiteral("%([0-9A-Fa-f]{2})"));
    // Holds the address as written, followed by the result of each further decoding. Resolving has
    // already folded away the dots in target, so the segments are judged on these texts instead.
    QStringList readings{url};
    for (int i = 0; i < 12; ++i) {
        QByteArray next;
        // Reading the UTF-8 bytes as Latin-1 gives one character per byte, so the match positions
        // are also byte positions in last. With "é", which takes two bytes, they would otherwise
        // drift apart.
        const QByteArray last = readings.last().toUtf8();
        int at = 0;
        for (QRegularExpressionMatchIterator it = escape.globalMatch(QString::fromLatin1(last)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            next += last.mid(at, m.capturedStart() - at) + char(m.captured(1).toInt(nullptr, 16));
            at = m.capturedEnd();
        }
        // What follows the last escape, or the whole text when there is none. A "%zz" does not
        // match the pattern and stays as it is.
        next += last.mid(at);
        // The length is passed along, so that a zero byte decoded from "%00" stays in the text and
        // is caught below instead of ending the string.
        readings << QString::fromUtf8(next.constData(), next.size());
    }
    // Once nothing is left to decode, the last two readings are equal. An address still changing
    // after twelve rounds is refused, since its final form is unknown.
    if (readings.at(readings.size() - 1) != readings.at(readings.size() - 2))
        return false;
    // One bad reading is enough. For "a.dll%2f" the text as written passes, but the next reading
    // is "a.dll/", which names a folder.
    for (const QString& r : readings) {
        if (r.contains('\\') || r.startsWith('/') || r.endsWith('/'))
            return false;
        for (const QChar c : r) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
        }
        for (const QString& segment : r.split('/')) {
            if (segment == "." || segment == "..")
                return false;
        }
    }
    return target.path().startsWith(base.path());
}
} // namespace

// Addresses made of pieces of every kind the check must see through, each
// read from a description beside a good file: the description is refused
// exactly when the model says the address may leave the update folder.
void VersionCheckTest::generatedFileUrls()
{
    // Kept as fragments so that dangerous forms also arise where pieces meet: "." followed by
    // "%2e" reads as ".." after one decoding.
    const QStringList pieces{"a", "b.dll", "lib", "/", "//", ".", "..", "...", "%2e", "%2E", ".%2e", "%252e",
                             "%2f", "%2F", "%5c", "%5C", "\\", "%", "%zz", "%25", ":", "C:", "http:", "https://",
                             "evil.example", "?", "#", "x=1", " ", "~", "\t", "%09", "%00", "é", "%C3%A9", "_"};
    // Drawn three times out of four. They can still make a refused address, for example when "/"
    // comes first or last.
    const QStringList plain{"a", "b.dll", "lib", "/", "_", "~", " ", "é", "a.b", "...", "%41"};
    // The fixed seed gives the same addresses on each run, so a reported failure can be repeated.
    QRandomGenerator random(20260107);
    // Counted so that the run can be judged at the end: of 4000 addresses, more than 1000 and
    // fewer than 3000 must be refused. Otherwise a check that gave one answer to everything would
    // agree with the model too often.
    int refused = 0;
    const int cases = 4000;
    for (int i = 0; i < cases; ++i) {
        QString url;
        const int count = 1 + random.bounded(6);
        // Plain pieces most of the time, so that both answers come often.
        for (int p = 0; p < count; ++p)
            url += random.bounded(4) == 0 ? pieces.at(random.bounded(pieces.size())) : plain.at(random.bounded(plain.size()));
        // Neither signed nor served, as loadVersionData parses the bytes directly. That keeps
        // thousands of cases affordable.
        const QByteArray xml = "<ver vernum=\"600\" allfilesize=\"6\"><file type=\"file\" url=\"a.dll\" oldpath=\"\" "
            + QByteArray(D) + "/><file type=\"file\" url=\"" + xmlAttribute(url).toUtf8() + "\" oldpath=\"\" "
            + QByteArray(D) + "/></ver>";
        const QList<VersionInfo> versions = VersionCheck::loadVersionData(xml);
        // A bad address does not make the parser drop the version; it comes back marked, and the
        // marking is compared next.
        QCOMPARE(versions.size(), 1);
        const bool safe = staysInFolder(url);
        QVERIFY2(versions.first().unsafePaths == !safe, qPrintable(QStringLiteral("url \"%1\": model says %2")
                                                                       .arg(url, safe ? "safe" : "unsafe")));
        // The refused entry is left out of the list, while a.dll beside it stays.
        QCOMPARE(versions.first().files.size(), safe ? 2 : 1);
        refused += safe ? 0 : 1;
    }
    // Both answers are well represented.
    QVERIFY2(refused > cases / 4 && refused < cases * 3 / 4, qPrintable(QString::number(refused)));
}

void VersionCheckTest::signatures_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("tamper");   // 0 none, 1 flip a byte, 2 other key, 3 no signature file
    QTest::addColumn<int>("outcome");

    const QByteArray good = "<ver vernum=\"600\" allfilesize=\"3\"><file type=\"file\" url=\"a.dll\" oldpath=\"\" "
        + QByteArray(D) + "/></ver>";
    QTest::newRow("valid") << good << 0 << int(NewVersion);
    QTest::newRow("byte flipped") << good << 1 << int(Error);
    QTest::newRow("another key") << good << 2 << int(Error);
    QTest::newRow("no .sig") << good << 3 << int(Error);
    // This row and the next are correctly signed, so the error comes from the missing attribute: a
    // version that would be offered needs both size and digest for its files.
    QTest::newRow("entry without sha256")
        << QByteArray("<ver vernum=\"600\" allfilesize=\"3\"><file type=\"file\" url=\"a.dll\" size=\"3\"/></ver>")
        << 0 << int(Error);
    QTest::newRow("entry without size")
        << QByteArray("<ver vernum=\"600\" allfilesize=\"3\"><file type=\"file\" url=\"a.dll\" "
                      "sha256=\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"/></ver>")
        << 0 << int(Error);
    // Version 500 lies below 522 and would not be installed, so its missing size and digest do no
    // harm.
    QTest::newRow("older version without digests needs none")
        << QByteArray("<ver vernum=\"500\" allfilesize=\"3\"><file type=\"file\" url=\"a.dll\"/></ver>") << 0
        << int(AlreadyNewest);
}

void VersionCheckTest::signatures()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, tamper);
    QFETCH(int, outcome);

    // Made over the text before it is altered, so the flipped byte leaves description and
    // signature at odds.
    QByteArray sig = m_key.sign(xml);
    QByteArray published = xml;
    // Flips the lowest bit of the middle byte. Writing to published detaches it from xml, which
    // keeps its bytes.
    if (tamper == 1)
        published[published.size() / 2] = char(published.at(published.size() / 2) ^ 0x01);
    if (tamper == 2)
        sig = KeyPair().sign(xml);
    QCOMPARE(int(runCheck(published, tamper == 3 ? nullptr : &sig, m_key.publicKey)), outcome);
}

void VersionCheckTest::opensslSignatureAccepted()
{
    const QString dir = m_local.path();
    const QString key = dir + "/ed25519.pem";
    const QString xmlFile = dir + "/signed.xml";
    const QByteArray xml = "<ver vernum=\"601\" allfilesize=\"0\"><desc>openssl</desc></ver>\n";
    QVERIFY(writeFile(xmlFile, xml));

    // False when the tool cannot be started, takes longer than a minute, crashes or returns a
    // non-zero code. Its standard output is handed over only on success.
    auto openssl = [](const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.start("openssl", args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        if (out)
            *out = p.readAllStandardOutput();
        return true;
    };
    QVERIFY(openssl({"genpkey", "-algorithm", "ed25519", "-out", key}));
    QByteArray der;
    QVERIFY(openssl({"pkey", "-in", key, "-pubout", "-outform", "DER"}, &der));
    // The DER form of an Ed25519 public key is a 12-byte header followed by the 32 key bytes,
    // which is why der.right(32) below yields the raw key.
    QCOMPARE(der.size(), 44);
    // With -rawin the tool takes the file as the message itself and not as a digest made
    // beforehand, which matches what crypto_sign_detached signs.
    QVERIFY(openssl({"pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", xmlFile, "-out", dir + "/signed.sig"}));
    QFile sigFile(dir + "/signed.sig");
    QVERIFY(sigFile.open(QIODevice::ReadOnly));
    const QByteArray sig = sigFile.readAll();
    // A bare 64-byte signature, the same size as crypto_sign_BYTES, so it can be published without
    // conversion.
    QCOMPARE(sig.size(), 64);

    VersionInfo info;
    // The signature was made over signed.xml, and runCheck publishes the same bytes, including the
    // line break at the end.
    QCOMPARE(int(runCheck(xml, &sig, der.right(32), &info)), int(NewVersion));
    QCOMPARE(info.verNum, 601u);
    QCOMPARE(info.desc, QString("openssl\n"));
    // The same signature under the test's own key is refused.
    QCOMPARE(int(runCheck(xml, &sig, m_key.publicKey)), int(Error));
}

QTEST_GUILESS_MAIN(VersionCheckTest)
#include "tst_VersionCheck.moc"
