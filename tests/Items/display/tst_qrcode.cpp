/*
 * Checks a QR encoder module by module against two other encoders, its mask penalties against a
 * separate scorer, and its size limits and segment choices against fixed numbers. Symbols are
 * brought into one matrix form, indexed by row then column, so that they can be compared and
 * scored alike. The item that paints such symbols is then tested by reading its picture back with
 * a barcode reader, by sampling pixels, and by counting repaints in a running scene. Tests that
 * need an outside tool skip when it is not installed. One Python process is started on first use,
 * answers one request per row, and is stopped after the last test.
 */
#include "ItemRig.h"
#include "QRCode.h"
#include "QRCodeEncoder.h"
#include "QrSymbolReader.h"
#include "TagApi.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <vector>
#include <qrencode.h>

// The QR encoder against libqrencode, python3-qrcode and zbar, and the
// QR item on a shown screen of a running project.
class TestQRCode : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLibqrencode_data();
    void sameAsLibqrencode();
    void forcedMasksSameAsPythonQrcode_data();
    void forcedMasksSameAsPythonQrcode();
    void goldenPenalties();
    void automaticMaskScoresLowest_data();
    void automaticMaskScoresLowest();
    void limits_data();
    void limits();
    void segments_data();
    void segments();
    void zbarReadsItem_data();
    void zbarReadsItem();
    void zbarReadsShiftJisKanji();
    void itemGeometry();
    void tagMode();
    void noRepaintOfItsOwn();
    void cleanupTestCase();

private:
    QStringList pythonMasks(int version, const char *level, const QByteArray &text, QString *problem);

    // One python3-qrcode process serves every row: its start and import cost
    // several times what a row's eight symbols do.
    std::unique_ptr<QProcess> qrcodePython;
};

namespace {
using Matrix = QVector<QVector<bool>>; // [y][x]

// isDark takes the column first, while the matrix is indexed by row first; swapping them here
// would mirror the symbol.
Matrix ours(const QRCodeEncoder &e)
{
    Matrix m(e.moduleCount(), QVector<bool>(e.moduleCount()));
    for (int y = 0; y < e.moduleCount(); ++y)
        for (int x = 0; x < e.moduleCount(); ++x)
            m[y][x] = e.isDark(x, y);
    return m;
}

// The mask a symbol was made with, from its format information.
int formatMask(const Matrix &m)
{
    // Column and row of each format bit, lowest bit first. Row 6 and column 6 are left out because
    // the timing pattern runs there.
    const QList<QPoint> at{{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                           {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    int bits = 0;
    for (int i = 0; i < 15; ++i)
        bits |= int(m[at[i].y()][at[i].x()]) << i;
    // The exclusive or undoes the fixed pattern laid over the format bits. Of the 15 bits, the low
    // 10 are check bits, the next 3 the mask and the top 2 the level. Level L with mask 0 reads
    // 0x77C4, which gives 0x23D6, then 8 after the shift, and 0 once the level bit is cut off.
    return ((bits ^ 0x5412) >> 10) & 7;
}

// A scorer of our own over the four penalty rules, for the mask choice.
int score(const Matrix &m)
{
    const int n = m.size();
    // The rows, then the columns, as flat lines: both get the same scan.
    std::vector<char> lines(size_t(2 * n * n));
    // Line y is row y and line n + x is column x. With n = 21, column 3 starts at 24 * 21 = 504.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            lines[size_t(y * n + x)] = lines[size_t(n * n + x * n + y)] = m[y][x];
    int total = 0;
    for (int a = 0; a < 2 * n; ++a) {
        const char *line = &lines[size_t(a * n)];
        int b = 0;
        while (b < n) {
            int e = b;
            while (e < n && line[e] == line[b])
                ++e;
            // A run of 5 costs 3 and each further module 1 more, so 6 costs 4. A run is taken to
            // its full length before it is scored, so it counts once.
            if (e - b >= 5)
                total += e - b - 2;
            b = e;
        }
        // Outside the symbol counts as light, like the quiet zone around it; a finder shape
        // touching the edge is therefore scored.
        const auto lightAt = [line, n](int k) { return k < 0 || k >= n || !line[k]; };
        const char finder[7] = {1, 0, 1, 1, 1, 0, 1};
        for (int s = 0; s + 7 <= n; ++s) {
            bool match = true;
            for (int k = 0; k < 7 && match; ++k)
                match = line[s + k] == finder[k];
            // A dark neighbour would make the outer bar wider than one module and break the
            // 1:1:3:1:1 proportion.
            if (!match || !lightAt(s - 1) || !lightAt(s + 7))
                continue;
            bool before = true, after = true;
            // Needs four light modules on at least one side. The shape ends at s + 6, so k = 1
            // looks at s + 7. Both sides being light still costs 40 once, not 80.
            for (int k = 1; k <= 4; ++k) {
                before = before && lightAt(s - k);
                after = after && lightAt(s + 6 + k);
            }
            if (before || after)
                total += 40;
        }
    }
    const char *cell = lines.data();
    int light = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const char c = cell[y * n + x];
            light += c ? 0 : 1;
            // Blocks may overlap: a 3 x 3 area of one colour holds four of them and costs 12.
            if (x + 1 < n && y + 1 < n && c == cell[y * n + x + 1] && c == cell[(y + 1) * n + x]
                && c == cell[(y + 1) * n + x + 1])
                total += 3;
        }
    // Both divisions drop their remainder, so it matters that light modules are counted: 45.9 %
    // light becomes 45, which is 5 away from 50 and costs 10, while the matching 54.1 % dark would
    // become 54 and cost nothing. The encoder's penalty has to agree with this exactly.
    return total + qAbs(50 - light * 100 / (n * n)) / 5 * 10;
}

QString python()
{
    // Looks in /usr/bin first and falls back to the search path. The result is empty when neither
    // has it.
    QString p = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return p.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : p;
}

QImage scaled(const QImage &symbol, int factor)
{
    // Fast scaling repeats pixels instead of blending them, so module edges stay sharp for the
    // reader.
    return symbol.scaled(symbol.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Versions where the layout changes: alignment patterns start at 2, version information at 7, and
// the character count fields grow at 10 and 27. 1 and 40 are the ends.
const QList<int> someVersions{1, 2, 6, 7, 9, 10, 26, 27, 40};
// Indexed by the level number, 0 for L up to 3 for H.
const char *const levelNames = "LMQH";

void oneModeRows(const QList<int> &versions, const QList<int> &levels)
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    // Each text suits one mode as a whole, so encoders cannot differ in how they split it. All fit
    // version 1 even at H, where "helloqr" takes up the full 7 bytes.
    const QList<QPair<const char *, QByteArray>> texts{{"digits", "0123456789012345"},
                                                       {"capitals", "HELLO QR"},
                                                       {"lower", "helloqr"}};
    for (const auto &t : texts)
        for (int v : versions)
            for (int l : levels)
                QTest::addRow("%s v%d %c", t.first, v, levelNames[l]) << t.second << v << l;
}
} // namespace

void TestQRCode::sameAsLibqrencode_data()
{
    oneModeRows(someVersions, {0, 1, 2, 3});
}

void TestQRCode::sameAsLibqrencode()
{
    QFETCH(QByteArray, text);
    QFETCH(int, version);
    QFETCH(int, level);
    // The last argument keeps lower case as it is; without it "helloqr" would be folded to
    // capitals and coded in another mode. The result belongs to the caller and is freed below.
    QRcode *ref = QRcode_encodeString(text.constData(), version, QRecLevel(level), QR_MODE_8, 1);
    QVERIFY(ref);
    Matrix theirs(ref->width, QVector<bool>(ref->width));
    // Only the lowest bit of a cell says dark or light; the others describe what kind of module it
    // is.
    for (int y = 0; y < ref->width; ++y)
        for (int x = 0; x < ref->width; ++x)
            theirs[y][x] = ref->data[y * ref->width + x] & 1;
    // The library may move to a larger version when the text does not fit, so this makes sure the
    // row compares the version it names.
    QCOMPARE(ref->version, version);
    QRcode_free(ref);
    // Our encoder is given the mask the library chose, so a different choice of mask cannot hide
    // or cause a difference in the modules.
    const int mask = formatMask(theirs);
    auto e = std::make_unique<QRCodeEncoder>();
    QVERIFY(e->encodeData(level, version, true, mask, text));
    QCOMPARE(e->version(), version);
    QCOMPARE(e->moduleCount(), version * 4 + 17);
    QVERIFY(ours(*e) == theirs);
}

void TestQRCode::forcedMasksSameAsPythonQrcode_data()
{
    oneModeRows({1, 7, 27}, {1, 3});
}

void TestQRCode::forcedMasksSameAsPythonQrcode()
{
    QFETCH(QByteArray, text);
    QFETCH(int, version);
    QFETCH(int, level);
    // Without an interpreter there is nothing to compare with, so the row is skipped and not
    // failed.
    if (python().isEmpty())
        QSKIP("python3 is not installed");
    // python-qrcode names the levels by its own constants.
    const char *const pyLevel[] = {"ERROR_CORRECT_L", "ERROR_CORRECT_M", "ERROR_CORRECT_Q", "ERROR_CORRECT_H"};
    QString problem;
    const QStringList lines = pythonMasks(version, pyLevel[level], text, &problem);
    if (problem.contains(QLatin1String("No module named")))
        QSKIP("python3-qrcode is not installed");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(lines.size(), 8);
    QList<int> scores;
    for (int mask = 0; mask < 8; ++mask) {
        auto e = std::make_unique<QRCodeEncoder>();
        QVERIFY(e->encodeData(level, version, true, mask, text));
        const Matrix m = ours(*e);
        QByteArray flat;
        for (const auto &row : m)
            for (bool c : row)
                flat += c ? '1' : '0';
        // The script prints its matrix row by row too, so the two strings can be compared as they
        // are.
        QVERIFY2(QLatin1String(flat) == lines[mask], qPrintable(QStringLiteral("mask %1").arg(mask)));
        const int penalty = score(m);
        QCOMPARE(e->penalty(), penalty);
        scores << penalty;
    }
    auto e = std::make_unique<QRCodeEncoder>();
    QVERIFY(e->encodeData(level, version, true, -1, text));
    // min_element returns the first of equal scores, so on a tie the encoder has to choose the
    // lower mask number.
    const int best = int(std::min_element(scores.begin(), scores.end()) - scores.begin());
    QCOMPARE(e->mask(), best);
}

void TestQRCode::goldenPenalties()
{
    const QList<int> expected{1011, 1067, 1133, 1034, 1032, 1089, 1048, 1081};
    QList<int> got;
    for (int mask = 0; mask < 8; ++mask) {
        auto e = std::make_unique<QRCodeEncoder>();
        // Version 0 asks for the smallest version that fits.
        QVERIFY(e->encodeData(1, 0, true, mask, QByteArray("ABCDE 123")));
        QCOMPARE(e->version(), 1);
        got << e->penalty();
    }
    QCOMPARE(got, expected);
    auto e = std::make_unique<QRCodeEncoder>();
    QVERIFY(e->encodeData(1, 0, true, -1, QByteArray("ABCDE 123")));
    QCOMPARE(e->mask(), 0);
    QCOMPARE(e->moduleCount(), 21);
    QCOMPARE(int(e->segments().size()), 1);
    // 4 bits of mode and 9 of count, then nine characters as four pairs of 11 bits and a single
    // one of 6: 4 + 9 + 44 + 6 = 63.
    QCOMPARE(e->bitCount(), 63);
}

// Sizes on both sides of the 64- and 128-module line widths.
void TestQRCode::automaticMaskScoresLowest_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QByteArray mixed;
    // Steps through the 95 printable ASCII characters. 37 shares no factor with 95, so the first
    // 95 characters are all different: space, E, j and so on.
    for (int i = 0; i < 120; ++i)
        mixed += char(32 + (i * 37) % 95);
    // Versions 11 and 12 have 61 and 65 modules a side, 27 and 28 have 125 and 129. The text is
    // cut to what the smallest version of each group can hold at H.
    for (int v : {1, 11, 12, 27, 28, 40})
        for (int l : {0, 3})
            QTest::addRow("v%d %c", v, levelNames[l]) << (v == 1 ? mixed.left(6) : v < 27 ? mixed.left(10) : mixed) << v << l;
    QTest::newRow("v40 Q digits") << QByteArray(3000, '7') << 40 << 2;
}

void TestQRCode::automaticMaskScoresLowest()
{
    QFETCH(QByteArray, text);
    QFETCH(int, version);
    QFETCH(int, level);
    QList<int> scores;
    for (int mask = 0; mask < 8; ++mask) {
        auto e = std::make_unique<QRCodeEncoder>();
        QVERIFY(e->encodeData(level, version, true, mask, text));
        QCOMPARE(e->version(), version);
        const int expected = score(ours(*e));
        QCOMPARE(e->penalty(), expected);
        scores << expected;
    }
    auto e = std::make_unique<QRCodeEncoder>();
    QVERIFY(e->encodeData(level, version, true, -1, text));
    const int best = int(std::min_element(scores.begin(), scores.end()) - scores.begin());
    QCOMPARE(e->mask(), best);
    auto forced = std::make_unique<QRCodeEncoder>();
    // The symbol made with the automatic mask must equal one made with that mask forced, so the
    // number reported is also the mask that was applied.
    QVERIFY(forced->encodeData(level, version, true, best, text));
    QVERIFY(ours(*e) == ours(*forced));
}

void TestQRCode::limits_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("autoExtend");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("result"); // the version, 0 for false
    // These pairs straddle what version 40 can hold. At L it has 23648 data bits: 2953 bytes need
    // 4 + 16 + 23624 = 23644, and one more byte needs 23652.
    QTest::newRow("2953 bytes at L") << QByteArray(2953, 'a') << 0 << 0 << true << -1 << 40;
    QTest::newRow("2954 bytes at L") << QByteArray(2954, 'a') << 0 << 0 << true << -1 << 0;
    QTest::newRow("1273 bytes at H") << QByteArray(1273, 'a') << 3 << 0 << true << -1 << 40;
    QTest::newRow("1274 bytes at H") << QByteArray(1274, 'a') << 3 << 0 << true << -1 << 0;
    QTest::newRow("7089 digits at L") << QByteArray(7089, '7') << 0 << 0 << true << -1 << 40;
    QTest::newRow("7090 digits at L") << QByteArray(7090, '7') << 0 << 0 << true << -1 << 0;
    // A version larger than needed is kept, also with extension off: the three bytes would fit
    // version 1.
    QTest::newRow("abc at v10") << QByteArray("abc") << 1 << 10 << false << -1 << 10;
    // 80 bytes need version 5 at L.
    QTest::newRow("v3 asked, v5 needed") << QByteArray(80, 'a') << 0 << 3 << true << -1 << 5;
    QTest::newRow("v3 asked, no extend") << QByteArray(80, 'a') << 0 << 3 << false << -1 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0 << true << -1 << 0;
    QTest::newRow("version 41") << QByteArray("abc") << 0 << 41 << true << -1 << 0;
    QTest::newRow("version 40") << QByteArray("abc") << 0 << 40 << true << -1 << 40;
    QTest::newRow("level -1") << QByteArray("abc") << -1 << 0 << true << -1 << 0;
    QTest::newRow("level 4") << QByteArray("abc") << 4 << 0 << true << -1 << 0;
    // -1 means automatic, so -2 is the first mask number refused below the range, as 8 is above
    // it.
    QTest::newRow("mask -2") << QByteArray("abc") << 0 << 0 << true << -2 << 0;
    QTest::newRow("mask 8") << QByteArray("abc") << 0 << 0 << true << 8 << 0;
    QTest::newRow("mask 7") << QByteArray("abc") << 0 << 0 << true << 7 << 1;
}

void TestQRCode::limits()
{
    QFETCH(QByteArray, data);
    QFETCH(int, level);
    QFETCH(int, version);
    QFETCH(bool, autoExtend);
    QFETCH(int, mask);
    QFETCH(int, result);
    auto e = std::make_unique<QRCodeEncoder>();
    QCOMPARE(e->encodeData(level, version, autoExtend, mask, data), result != 0);
    // After a refusal nothing more is read from the encoder.
    if (result) {
        QCOMPARE(e->version(), result);
        QCOMPARE(e->moduleCount(), result * 4 + 17);
    }
}

void TestQRCode::segments_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<int>("bits");
    // mode 4 + count 8 + 13 per kanji.
    QTest::newRow("one kanji") << QByteArray::fromHex("8140") << false << QList<int>{QRCodeEncoder::Kanji} << 25;
    // 0x8140 could be a kanji, but the last 0x81 has no second byte. Splitting into byte, kanji
    // and byte would take 20 + 25 + 20 = 65 bits, against 44 as one byte segment.
    QTest::newRow("final 0x81") << QByteArray::fromHex("41814081") << false
                                << QList<int>{QRCodeEncoder::EightBit} << 4 + 8 + 32;
    // The first two bytes also form a kanji code, but 25 bits for it and 20 for the left-over byte
    // exceed the 36 of a plain byte segment.
    QTest::newRow("utf-8 pair in kanji range, raw") << QByteArray("\xe6\x97\xa5") << false
                                                    << QList<int>{QRCodeEncoder::EightBit} << 4 + 8 + 24;
    // The ECI header adds 12 bits: 4 of mode and 8 that name the character set.
    QTest::newRow("utf-8 text gets the ECI") << QByteArray("\xe6\x97\xa5") << true
                                             << QList<int>{QRCodeEncoder::EightBit} << 12 + 4 + 8 + 24;
    QTest::newRow("ascii as utf-8 has no ECI") << QByteArray("ABCDE 123") << true
                                               << QList<int>{QRCodeEncoder::Alphanumeric} << 63;
    // Three bytes take 12 + 24 bits. Thirteen digits take 14 bits of header and 44 of data, four
    // groups of three at 10 bits and a single digit at 4. That makes 94, against 140 with
    // everything as bytes.
    QTest::newRow("digits apart from bytes")
        << QByteArray("abc0123456789012") << false
        << QList<int>{QRCodeEncoder::EightBit, QRCodeEncoder::Numeric} << 12 + 24 + 14 + 44;
}

void TestQRCode::segments()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, utf8);
    auto e = std::make_unique<QRCodeEncoder>();
    e->setUtf8Input(utf8);
    QVERIFY(e->encodeData(1, 0, true, -1, data));
    QList<int> modes;
    for (const auto &s : e->segments())
        modes << s.mode;
    // QTEST compares with the column of that name in the current row, so it needs no QFETCH.
    QTEST(modes, "modes");
    QTEST(e->bitCount(), "bits");
}

void TestQRCode::zbarReadsItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    const QString mixed = QStringLiteral("Orvo display items: 0123 ABC xyz!");
    // Version 1 gets a text of six characters, because at H it holds no more than 7 bytes.
    for (int v : {1, 10, 25, 40})
        for (int l = 0; l < 4; ++l)
            QTest::addRow("v%d %c", v, levelNames[l]) << (v == 1 ? QStringLiteral("Orvo 1") : mixed) << v << l;
    QTest::newRow("chinese") << QStringLiteral("Temp 温度 25.5") << 0 << 1;
    QTest::newRow("items") << QStringLiteral("Orvo display items") << 0 << 3;
}

void TestQRCode::zbarReadsItem()
{
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(int, level);
    if (!QrSymbolReader::available())
        QSKIP("the zbar library (libzbar-dev) is not installed");
    QRCode item;
    item.setQRCodeString(text);
    item.setQRCodeVersion(version);
    item.setQRCodeLevel(level);
    const QImage symbol = item.symbolImage(text);
    QVERIFY(!symbol.isNull());
    // Three whole pixels per module, so all modules come out equally wide.
    const int side = symbol.width() * 3;
    item.setGeometry(QRectF(0, 0, side, side));
    // zbar wants a little more quiet zone than one module: the item paints
    // its own square of a white frame 12 pixels wide.
    const int margin = 12;
    QImage framed(side + 2 * margin, side + 2 * margin, QImage::Format_RGB32);
    framed.fill(Qt::white);
    {
        QPainter p(&framed);
        // The clip is given in image coordinates and must come before the translation, which would
        // otherwise shift it by another 12 pixels.
        p.setClipRect(margin, margin, side, side);
        p.translate(margin, margin);
        item.paint(&p, nullptr, nullptr);
    }
    // At three pixels a module, offset 1 lies in the one-module white border and offset 4 in the
    // dark corner of the finder.
    QCOMPARE(framed.pixel(margin + 1, margin + 1), qRgb(255, 255, 255));
    QCOMPARE(framed.pixel(margin + 4, margin + 4), qRgb(0, 0, 0));
    QCOMPARE(QString::fromUtf8(QrSymbolReader::read(framed)), text);
}

void TestQRCode::zbarReadsShiftJisKanji()
{
    if (!QrSymbolReader::available())
        QSKIP("the zbar library (libzbar-dev) is not installed");
    auto e = std::make_unique<QRCodeEncoder>();
    QVERIFY(e->encodeData(1, 0, true, -1, QByteArray::fromHex("93FA967B")));
    // Two double-byte codes must be taken as kanji; as bytes they would read back without testing
    // that mode.
    QCOMPARE(e->segments().at(0).mode, int(QRCodeEncoder::Kanji));
    // Leaves four light modules on each side as quiet zone, hence the offset of 4 when the pixels
    // are set.
    QImage symbol(e->moduleCount() + 8, e->moduleCount() + 8, QImage::Format_RGB32);
    symbol.fill(Qt::white);
    for (int x = 0; x < e->moduleCount(); ++x)
        for (int y = 0; y < e->moduleCount(); ++y)
            if (e->isDark(x, y))
                symbol.setPixel(x + 4, y + 4, qRgb(0, 0, 0));
    QCOMPARE(QString::fromUtf8(QrSymbolReader::read(scaled(symbol, 4), false)), QStringLiteral("日本"));
}

void TestQRCode::itemGeometry()
{
    QRCode item;
    QCOMPARE(item.type(), 0x10019);
    QCOMPARE(item.QRCodeLevel(), 3);
    QCOMPARE(item.QRCodeString(), QStringLiteral("Text"));
    // The square takes the shorter side, 60, and starts at (100 - 60) / 2 = 20. Columns 20 to 79
    // are painted, 19 and 80 stay transparent.
    item.setGeometry(QRectF(0, 0, 100, 60));
    QImage img(100, 60, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        item.paint(&p, nullptr, nullptr);
    }
    // Only the centred 60 x 60 square is drawn, white border then the finder.
    QCOMPARE(qAlpha(img.pixel(19, 30)), 0);
    QCOMPARE(qAlpha(img.pixel(80, 30)), 0);
    QCOMPARE(img.pixel(20, 0), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(79, 59), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(24, 4), qRgb(0, 0, 0));
    // Text that cannot be encoded: a white square.
    item.setQRCodeString(QString(3000, QLatin1Char('a')));
    // Cleared first, so that the finder pixel checked below cannot be left over from the first
    // painting.
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        item.paint(&p, nullptr, nullptr);
    }
    QCOMPARE(img.pixel(24, 4), qRgb(255, 255, 255));
    QCOMPARE(qAlpha(img.pixel(10, 30)), 0);
}

namespace {
// Counts calls and then paints as usual, so tests can tell whether the scene repainted an item.
class CountingQRCode : public QRCode
{
public:
    int paints = 0;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        ++paints;
        QRCode::paint(painter, option, widget);
    }
};

QImage grabItem(QRCode &item)
{
    QImage img(item.geometry().size().toSize(), QImage::Format_RGB32);
    // Grey is neither of the symbol's colours, so an area left unpainted differs from white.
    img.fill(Qt::gray);
    QPainter p(&img);
    // The item paints at the position in its geometry, so the painter is moved back to put its
    // corner at (0, 0).
    p.translate(-item.geometry().topLeft());
    item.paint(&p, nullptr, nullptr);
    return img;
}
} // namespace

void TestQRCode::tagMode()
{
    enum { Text = 701 };
    ItemRig rig;
    rig.addTag(Text, 10, 0, QString(), 20);
    QVERIFY(rig.start());
    auto *item = new QRCode;
    item->setGeometry(QRectF(10, 10, 99, 99));
    rig.scene.addItem(item);
    item->setQRCodeUseConstantText(false);
    // No tag: a white square.
    QImage img = grabItem(*item);
    QCOMPARE(img.pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(50, 50), qRgb(255, 255, 255));
    item->setTagId(Text);
    setTagValue(Text, QStringLiteral("first"), false);
    const QImage first = grabItem(*item);
    // Painting again without a change must give the same picture.
    QCOMPARE(first, grabItem(*item));
    // The symbol has 21 modules plus a border on each side, so 99 / 23 is about 4.3 pixels a
    // module and pixel 5 falls in the finder. It was white while there was no tag.
    QCOMPARE(first.pixel(5, 5), qRgb(0, 0, 0));
    QRCode constant;
    // A second item with constant text and the same geometry serves as the reference picture.
    constant.setGeometry(item->geometry());
    constant.setQRCodeString(QStringLiteral("first"));
    QCOMPARE(first, grabItem(constant));
    // Changing the constant text while following the tag changes nothing shown.
    item->setQRCodeString(QStringLiteral("other"));
    QCOMPARE(grabItem(*item), first);
    // An update while the screen is hidden is ignored; the next paint reads the tag.
    QEvent off(QEvent::WindowDeactivate);
    // sendEvent delivers at once, so the scene is already inactive when the tag changes.
    QApplication::sendEvent(&rig.scene, &off);
    setTagValue(Text, QStringLiteral("second"), false);
    item->slot_tagValueChanged(QStringLiteral("second"), 0);
    constant.setQRCodeString(QStringLiteral("second"));
    // The slot was called on an inactive scene, so a match here comes from the tag being read
    // while painting.
    QCOMPARE(grabItem(*item), grabItem(constant));
}

void TestQRCode::noRepaintOfItsOwn()
{
    enum { Text = 702 };
    ItemRig rig;
    rig.addTag(Text, 10, 0, QString(), 20);
    QVERIFY(rig.start());
    auto *qr = new CountingQRCode;
    qr->setGeometry(QRectF(10, 10, 100, 100));
    qr->setTagId(Text);
    qr->setQRCodeUseConstantText(false);
    rig.scene.addItem(qr);
    rig.bind(Text, qr);
    // A repaint of this item shows that the event loop has been through a round of painting, in
    // which an unwanted repaint of the other would have been seen too. It stands well apart, so
    // updating its area does not touch the QR item.
    auto *sentinel = new CountingQRCode;
    sentinel->setGeometry(QRectF(400, 10, 50, 50));
    rig.scene.addItem(sentinel);
    // Waits for the first paints, so that they are not counted as repaints later.
    QTRY_VERIFY(qr->paints > 0 && sentinel->paints > 0);
    const int shown = qr->paints;
    for (int round = 1; round <= 3; ++round) {
        const int before = sentinel->paints;
        sentinel->update();
        QTRY_VERIFY(sentinel->paints > before);
    }
    // Three rounds have passed; one extra paint of the QR item is enough to fail.
    QCOMPARE(qr->paints, shown);
    // A tag update repaints it.
    setTagValue(Text, QStringLiteral("new"), false);
    rig.deliver();
    QTRY_VERIFY(qr->paints > shown);
    // So does its screen becoming active again.
    const int updated = qr->paints;
    QEvent off(QEvent::WindowDeactivate);
    QApplication::sendEvent(&rig.scene, &off);
    rig.activate();
    // Compared with the count taken after the tag update, so that earlier paint does not satisfy
    // it.
    QTRY_VERIFY(qr->paints > updated);
}

// The eight symbols python3-qrcode makes of text, one line of 0 and 1 per
// mask, from the suite's one reference process (started on first use). On
// failure, what went wrong is in *problem.
QStringList TestQRCode::pythonMasks(int version, const char *level, const QByteArray &text, QString *problem)
{
    const int wait = 60000;
    // The text travels as hex, since spaces or line ends in it would break the split on white
    // space, and is decoded to one character per byte. The script flushes after each row because
    // output to a pipe is buffered, and the test would otherwise wait for lines already made.
    if (!qrcodePython) {
        // The coded data of a row is kept across its masks: only the masking
        // is redone.
        const QString script = QStringLiteral(
            "import sys, qrcode\n"
            "bits = bytes.maketrans(b'\\0\\1', b'01')\n"
            "print('ready', flush=True)\n"
            "for line in sys.stdin:\n"
            "    version, level, text = line.split()\n"
            "    text = bytes.fromhex(text).decode('latin-1')\n"
            "    q = qrcode.QRCode(version=int(version), error_correction=getattr(qrcode.constants, level),\n"
            "                      border=0)\n"
            "    q.add_data(text, optimize=0)\n"
            "    for m in range(8):\n"
            "        q.mask_pattern = m\n"
            "        q.make(fit=False)\n"
            "        print(b''.join(bytes(row) for row in q.get_matrix()).translate(bits).decode())\n"
            "    sys.stdout.flush()\n");
        qrcodePython = std::make_unique<QProcess>();
        qrcodePython->start(python(), {QStringLiteral("-c"), script});
    }
    QProcess &p = *qrcodePython;
    // Complete lines already received are handed out even if the process has ended. The result is
    // empty when it ended without one or sent nothing for 60 seconds.
    const auto readLine = [&p, wait]() -> QString {
        while (!p.canReadLine()) {
            if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(wait))
                return QString();
        }
        return QString::fromLatin1(p.readLine()).trimmed();
    };
    // The short wait lets a process that is ending finish writing its error text before that is
    // collected.
    const auto failed = [&p, problem](const QString &what) {
        p.waitForFinished(1000);
        *problem = what + QLatin1Char(' ') + QString::fromLocal8Bit(p.readAllStandardError());
        return QStringList();
    };
    // The start-up line is sent once per process, so a property on the process remembers that it
    // was read. Waiting for it again would swallow the first symbol of the next row.
    if (p.property("ready").isNull()) {
        if (readLine() != QLatin1String("ready"))
            return failed(QStringLiteral("python3-qrcode did not start:"));
        p.setProperty("ready", true);
    }
    // One request is one line, such as "1 ERROR_CORRECT_M 68656c6c6f7172" for "helloqr".
    p.write(QByteArray::number(version) + ' ' + level + ' ' + text.toHex() + '\n');
    QStringList lines;
    // All eight answers have to be read, or the rest would be taken for the answers to the next
    // request.
    for (int mask = 0; mask < 8; ++mask) {
        const QString line = readLine();
        if (line.isEmpty())
            return failed(QStringLiteral("python3-qrcode gave %1 of 8 symbols:").arg(mask));
        lines << line;
    }
    return lines;
}

void TestQRCode::cleanupTestCase()
{
    if (qrcodePython) {
        // Closing its input ends the script's loop, so it exits by itself. It is killed only if
        // that takes more than 10 seconds, and the second wait lets the killed process end before
        // its object is destroyed.
        qrcodePython->closeWriteChannel();
        if (!qrcodePython->waitForFinished(10000))
            qrcodePython->kill();
        qrcodePython->waitForFinished(10000);
    }
}

QTEST_MAIN(TestQRCode)
#include "tst_qrcode.moc"
