/*
 * Tests PlainPath::split() and isPlainName() against a table of fixed paths, against a plain model
 * of the rule, and against the narrower checks of its users written out in the Before functions.
 * The last two feed on random paths from generated(), drawn from a generator seeded with
 * testSeed(), so equal seeds give equal paths. The model must agree in both answer and names. The
 * Before functions bind in one direction strictly: what they refuse must be refused, while what
 * they take may be refused in the cases marked as tightened.
 */
#include "PlainPath.h"
#include "TestSeed.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

Q_DECLARE_METATYPE(PlainPath::Options)

namespace {

// The rule as it is said: split at the separators, keep the names, refuse
// the path for the first name that is none.
bool model(const QString &path, PlainPath::Options o, QStringList *names)
{
    // Emptied before any return, and filled only at the very end, so a refused path yields no
    // names at all: "a/../b" gives an empty list, not "a".
    names->clear();
    // Decided before the split, which would turn "" into one empty part and have it refused below
    // even with MayBeEmpty.
    if (path.isEmpty())
        return o.testFlag(PlainPath::MayBeEmpty);
    // Without BackslashSeparates a backslash stays inside its part and gets the path refused in
    // the loop.
    const QRegularExpression separator(o.testFlag(PlainPath::BackslashSeparates) ? QStringLiteral("[/\\\\]")
                                                                                 : QStringLiteral("/"));
    const QStringList parts = path.split(separator);
    // A leading separator is refused under all options. SkipsEmpty must not reach it, or "/a"
    // would pass as the relative "a".
    if (parts.first().isEmpty())
        return false;
    // Only the first part counts: "C:/x" is refused, "a/b:c" is not.
    if (o.testFlag(PlainPath::NoDrive) && parts.first().contains(QLatin1Char(':')))
        return false;
    QStringList out;
    for (const QString &part : parts) {
        // Skipping comes before refusing, so an empty part or "." is an error only when its option
        // is off. No option skips "..".
        if ((part.isEmpty() && o.testFlag(PlainPath::SkipsEmpty)) || (part == "." && o.testFlag(PlainPath::SkipsDot)))
            continue;
        if (part.isEmpty() || part == "." || part == ".." || part.contains('/') || part.contains('\\')
            || part.contains(QChar(0)))
            return false;
        out << part;
    }
    // Every part may have been skipped: "./" splits into "." and "", and with both skip options
    // nothing is left.
    if (out.isEmpty() && !o.testFlag(PlainPath::MayBeEmpty))
        return false;
    *names = out;
    return true;
}

// What each user of the rule accepted before it had this one, kept to see
// that nothing it refused is taken now.
bool journalBefore(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QStringList parts = path.split('/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == "." || part == ".." || part.contains('\\') || part.contains(QChar(0)))
            return false;
    }
    return !parts.first().contains(':');
}

bool folderBefore(const QString &path)
{
    if (path.startsWith('/') || path.startsWith('\\') || QDir::isAbsolutePath(path))
        return false;
    // Takes just one letter before the colon for a drive, so "ab:c" passes here; the folder entry
    // in refusalsStayRefusals() allows for that.
    if (QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(path).hasMatch())
        return false;
    // Only ".." is looked for: empty parts, "." and a NUL pass, and so does an empty path.
    return !path.split(QRegularExpression(QStringLiteral("[/\\\\]"))).contains(QStringLiteral(".."));
}

bool addressBefore(const QByteArray &path)
{
    if (path.isEmpty() || path.startsWith('/'))
        return false;
    for (const char c : path) {
        // The cast matters where char is signed: the UTF-8 bytes of U+00E9, 0xC3 and 0xA9, would
        // be negative and count as control characters.
        if (uchar(c) < 0x20 || c == 0x7f || c == '\\')
            return false;
    }
    const QList<QByteArray> segments = path.split('/');
    for (const QByteArray &segment : segments) {
        if (segment == "." || segment == "..")
            return false;
    }
    // Only an empty last segment is refused, so "a/" fails while "a//b" passes.
    return !segments.last().isEmpty();
}

bool belowFolderBefore(const QString &relative)
{
    // Empty parts are dropped at the front as well, so "/a" is taken like "a"; the scene entry
    // below allows for that.
    const QStringList parts = relative.split('/', Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        if (p == "." || p == ".." || p.contains('\\'))
            return false;
    }
    return !parts.isEmpty();
}

// The address check as its user makes it: no control character, no folder.
bool addressNow(const QByteArray &path)
{
    // An empty path passes the byte checks and is left for split() to refuse, as addressBefore()
    // does.
    for (const char c : path) {
        if (uchar(c) < 0x20 || c == 0x7f)
            return false;
    }
    return !path.endsWith('/') && PlainPath::split(QString::fromUtf8(path), PlainPath::AddressPath);
}

QString generated(QRandomGenerator &random)
{
    // Dot and slash stand in twice, 2 of 12 entries each, so that "..", "//" and "./" turn up
    // often in such short paths.
    static const QChar alphabet[] = {'a', 'b', '.', '.', '/', '/', '\\', ':', QChar(0), ' ', QChar(0xe9), 'C'};
    // 0 to 8 characters, so the empty path comes up too.
    const int length = int(random.bounded(9));
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet[random.bounded(int(sizeof alphabet / sizeof alphabet[0]))];
    return out;
}

} // namespace

class TestPlainPath : public QObject
{
    Q_OBJECT
private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PlainPath::Options>("options");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QStringList>("names");
        using P = PlainPath;
        // A cell must have exactly its column's type, so flags are made P::Options first, here by
        // the constants and further down by casts.
        const P::Options strict = P::Strict;
        const P::Options folder = P::InstallFolder;
        const P::Options below = P::BelowFolder;
        QTest::newRow("one name") << "a.dll" << strict << true << QStringList{"a.dll"};
        QTest::newRow("names") << "lib/x/a.so" << strict << true << QStringList{"lib", "x", "a.so"};
        // Dots are refused only as a whole name, not as part of one.
        QTest::newRow("a name with dots") << "..a/b.." << strict << true << QStringList{"..a", "b.."};
        QTest::newRow("empty") << "" << strict << false << QStringList();
        QTest::newRow("empty folder") << "" << folder << true << QStringList();
        QTest::newRow("climbing") << "a/../b" << strict << false << QStringList();
        QTest::newRow("climbing folder") << "a\\..\\b" << folder << false << QStringList();
        QTest::newRow("climbing below") << "../b" << below << false << QStringList();
        QTest::newRow("dot") << "./a" << strict << false << QStringList();
        QTest::newRow("dot in a folder") << "./a/." << folder << true << QStringList{"a"};
        QTest::newRow("dot below") << "a/./b" << below << false << QStringList();
        QTest::newRow("root") << "/etc/passwd" << strict << false << QStringList();
        QTest::newRow("root below") << "/etc/passwd" << below << false << QStringList();
        // Here the backslash separates, so the share starts with an empty part and is refused like
        // a root.
        QTest::newRow("share") << "\\\\server\\share" << folder << false << QStringList();
        QTest::newRow("backslash in a name") << "a\\b" << strict << false << QStringList();
        QTest::newRow("backslash separating") << "a\\b" << folder << true << QStringList{"a", "b"};
        QTest::newRow("doubled") << "a//b" << strict << false << QStringList();
        QTest::newRow("doubled below") << "a//b/" << below << true << QStringList{"a", "b"};
        QTest::newRow("drive") << "C:/Windows" << P::Options(P::InstalledFile) << false << QStringList();
        QTest::newRow("drive-relative") << "c:x" << folder << false << QStringList();
        QTest::newRow("scheme") << "http:x" << P::Options(P::InstalledFile) << false << QStringList();
        QTest::newRow("colon further in") << "a/b:c" << P::Options(P::InstalledFile) << true << QStringList{"a", "b:c"};
        // The counterpart of the scheme row: these options accept a colon in the first name.
        QTest::newRow("colon below a scene") << "b:c" << below << true << QStringList{"b:c"};
        // Joined from pieces because a string literal converted to QString would end at the NUL.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << below << false << QStringList();
        QTest::newRow("only separators") << "a//" << P::Options(P::SkipsEmpty) << true << QStringList{"a"};
        QTest::newRow("no names") << "./" << P::Options(P::SkipsEmpty | P::SkipsDot) << false << QStringList();
    }

    void cases()
    {
        QFETCH(QString, path);
        QFETCH(PlainPath::Options, options);
        QFETCH(bool, plain);
        QFETCH(QStringList, names);
        // Starts with an entry, so that a refusal which leaves the list alone is caught: split()
        // must empty it then.
        QStringList got{"untouched"};
        QCOMPARE(PlainPath::split(path, options, &got), plain);
        QCOMPARE(got, names);
    }

    // Generated paths under every combination of the options: the rule
    // answers as the model does, names included.
    void generatedPathsFollowTheModel()
    {
        QRandomGenerator random(testSeed());
        for (int i = 0; i < 20000; ++i) {
            const QString path = generated(random);
            // 0 to 31 runs through all settings of five option bits.
            const PlainPath::Options options(int(random.bounded(32)));
            QStringList want, got;
            const bool expected = model(path, options, &want);
            QVERIFY2(PlainPath::split(path, options, &got) == expected && got == want,
                     qPrintable(QStringLiteral("\"%1\" with options %2").arg(path).arg(int(options))));
            // One name alone is plain as a strict path of it is.
            if (!path.contains('/') && !path.contains('\\'))
                QCOMPARE(PlainPath::isPlainName(path), model(path, PlainPath::Strict, &want));
        }
    }

    // What each user refused before stays refused; what it took is still
    // taken, but for names that held a NUL, a folder whose first name holds
    // ':' (a drive or scheme elsewhere) and a scene path with a leading '/'.
    void refusalsStayRefusals()
    {
        QRandomGenerator random(testSeed());
        for (int i = 0; i < 20000; ++i) {
            const QString path = generated(random);
            const bool nul = path.contains(QChar(0));
            // The text before the first separator of either kind: "a" for "a\b/c", empty for "/a".
            const QString firstName = path.section(QRegularExpression(QStringLiteral("[/\\\\]")), 0, 0);
            struct Check {
                const char *user;
                bool before;
                bool now;
                // Set where a path taken before may be refused now; either answer then passes.
                bool tightened;
            } checks[] = {
                {"journal", journalBefore(path), PlainPath::split(path, PlainPath::InstalledFile), false},
                {"folder", folderBefore(path), PlainPath::split(path, PlainPath::InstallFolder),
                 nul || firstName.contains(':')},
                {"address", addressBefore(path.toUtf8()), addressNow(path.toUtf8()), false},
                {"scene", belowFolderBefore(path), PlainPath::split(path, PlainPath::BelowFolder),
                 nul || path.startsWith('/')},
            };
            for (const Check &c : checks) {
                const QString what = QStringLiteral("%1: \"%2\"").arg(c.user, path);
                // Checked even for tightened entries: the exception never lets a path through that
                // was refused before.
                if (!c.before)
                    QVERIFY2(!c.now, qPrintable("now taken, " + what));
                else if (!c.tightened)
                    QVERIFY2(c.now, qPrintable("now refused, " + what));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPlainPath)
#include "tst_PlainPath.moc"
