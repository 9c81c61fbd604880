/*
 * Checks the spring program table: which values a cell takes, how rows and cursor behave, how
 * programs are read and saved, and which bytes the download image holds. Cells other than the row
 * number count in hundredths, so 4500 is 45.00, and -1 marks an empty cell. File tests build their
 * input with springFile() or read golden files, and compare the table with the plain model made by
 * modelOf() and savedFileOf(). Image tests pick fields out of 25-byte big-endian records. init()
 * clears the program folder before each test and data row, since programs are numbered files
 * there.
 */
#include "MachineTestFiles.h"
#include "Sm226Data.h"

#include <QDataStream>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <limits>

using namespace MachineTestFiles;

// The spring-machine program table: ranges, files and the download image.
class TestSpringData : public QObject
{
    Q_OBJECT
private slots:
    void init() { clearCnc(); }
    void ranges_data();
    void ranges();
    void rowsAndCursor();
    void saveEmptyRowGolden();
    void saveNextFreeNumberAndRemove();
    void openFiles_data();
    void openFiles();
    void openedAndSavedReadsBack();
    void imageGolden_data();
    void imageGolden();
    void lastRowClosing_data();
    void lastRowClosing();
    void recordFields();
    void chunks_data();
    void chunks();
    void transferTagList();
};

// Row names give the value in units and the second column gives it in hundredths, so "F 300.00" is
// 30000.
void TestSpringData::ranges_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("F 300.00") << int(Sm226Data::F) << 30000 << true;
    QTest::newRow("F 301.00") << int(Sm226Data::F) << 30100 << false;
    QTest::newRow("F 0.99") << int(Sm226Data::F) << 99 << false;
    QTest::newRow("D -5.99") << int(Sm226Data::D) << -599 << true;
    QTest::newRow("D -6.00") << int(Sm226Data::D) << -600 << false;
    // J has two separate bands, 1.00 to 1.99 and 9.00 to 9.99, so both edges of the gap between
    // them are tried.
    QTest::newRow("J 1.00") << int(Sm226Data::J) << 100 << true;
    QTest::newRow("J 1.99") << int(Sm226Data::J) << 199 << true;
    QTest::newRow("J 2.00") << int(Sm226Data::J) << 200 << false;
    QTest::newRow("J 9.00") << int(Sm226Data::J) << 900 << true;
    QTest::newRow("J 9.99") << int(Sm226Data::J) << 999 << true;
    QTest::newRow("J 8.99") << int(Sm226Data::J) << 899 << false;
    QTest::newRow("Yf 999.89") << int(Sm226Data::Yf) << 99989 << true;
    QTest::newRow("Yf 999.90") << int(Sm226Data::Yf) << 99990 << false;
    QTest::newRow("X1 360.00") << int(Sm226Data::X1) << 36000 << true;
    QTest::newRow("X1 360.01") << int(Sm226Data::X1) << 36001 << false;
    QTest::newRow("X2 -360.00") << int(Sm226Data::X2) << -36000 << true;
    QTest::newRow("Y -0.01 is the empty mark") << int(Sm226Data::Y) << -1 << false;
    // X1 goes down to negative angles, yet -1 is refused because it would read back as an empty
    // cell. Its neighbour -2 is a normal value.
    QTest::newRow("X1 -0.01 is the empty mark") << int(Sm226Data::X1) << -1 << false;
    QTest::newRow("X1 -0.02") << int(Sm226Data::X1) << -2 << true;
    QTest::newRow("W 1.00") << int(Sm226Data::W) << 100 << true;
    QTest::newRow("W 2.00") << int(Sm226Data::W) << 200 << false;
    QTest::newRow("T 99.99") << int(Sm226Data::T) << 9999 << true;
    QTest::newRow("L 100") << int(Sm226Data::L) << 10000 << false;
}

void TestSpringData::ranges()
{
    QFETCH(int, column);
    QFETCH(int, value);
    QFETCH(bool, allowed);
    Sm226Data data;
    QVERIFY(data.insertRows(0, 1));
    QVERIFY(data.setCell(0, column, 100) || column == Sm226Data::F || column == Sm226Data::J);
    // Read back and not taken to be 100, since the check above lets F and J refuse that value.
    const qint32 before = data.cellValue(0, column);
    // The check and the setter must agree: a value the check refuses is not stored, and the cell
    // keeps what it had.
    QCOMPARE(data.isValueAllowed(Sm226Data::columnName(column), value), allowed);
    QCOMPARE(data.setCell(0, column, value), allowed);
    QCOMPARE(data.cellValue(0, column), allowed ? value : before);
    // A name that is no column, and the row number's name, have no range, so even the empty mark
    // passes.
    QVERIFY(data.isValueAllowed(QStringLiteral("Z"), -1));
    QVERIFY(data.isValueAllowed(QStringLiteral("N"), -1));
    // Column 0 is the row number, which setCell() does not change.
    QVERIFY(!data.setCell(0, 0, 5));
}

void TestSpringData::rowsAndCursor()
{
    Sm226Data data;
    // insertRows() fills the table up to 100 rows. One more is refused as a whole and leaves the
    // count as it was.
    QVERIFY(data.insertRows(0, 100));
    QVERIFY(!data.insertRows(50, 1));
    QCOMPARE(data.rowCount(), 100);
    QCOMPARE(data.cellValue(99, 0), 100);
    // Inserting no rows succeeds even in a full table.
    QVERIFY(data.insertRows(3, 0));
    data.removeRow(0);
    // Rows are numbered again after a removal, so the new first row is number 1 and not 2.
    QCOMPARE(data.cellValue(0, 0), 1);
    // Reading outside the table gives -1, the same as an empty cell.
    QCOMPARE(data.cellValue(200, 0), -1);
    QCOMPARE(data.cellValue(0, -1), -1);

    QSignalSpy moved(&data, &Sm226Data::indexChanged);
    // The cursor does not go to the number column, so this call sends no signal. Of the two equal
    // calls after it only the first does.
    data.setCurrentIndex(2, 0);
    QCOMPARE(moved.count(), 0);
    data.setCurrentIndex(2, 3);
    data.setCurrentIndex(2, 3);
    QCOMPARE(moved.count(), 1);
    // A negative row clears the cursor altogether: the valid column 3 is dropped as well.
    data.setCurrentIndex(-1, 3);
    QCOMPARE(data.currentRow(), -1);
    QCOMPARE(data.currentColumn(), -1);

    QVERIFY(data.setCell(1, Sm226Data::X1, 4500));
    // Copying a row onto itself is refused, and so is a source row that does not exist.
    QVERIFY(!data.copyRowCells(1, 1));
    QVERIFY(!data.copyRowCells(-1, 2));
    // A target past the end stretches the table. The 99 rows left after the removal become 121,
    // beyond the limit that insertRows() keeps, and the rows in between are empty.
    QVERIFY(data.copyRowCells(1, 120));
    QCOMPARE(data.rowCount(), 121);
    QCOMPARE(data.cellValue(120, Sm226Data::X1), 4500);
    QCOMPARE(data.cellValue(120, 0), 121);
    QVERIFY(data.isRowEmpty(119));
    // X1 was the only value in the row, so it is empty again; its row number does not count as
    // content.
    data.clearCell(120, Sm226Data::X1);
    QVERIFY(data.isRowEmpty(120));

    data.hideColumn(QStringLiteral("Y"));
    // Hiding the same column twice is undone by showing it once, so hiding is a state and not a
    // count.
    data.hideColumn(QStringLiteral("Y"));
    data.hideColumn(QStringLiteral("Q"));
    data.showColumn(QStringLiteral("Y"));
    QVERIFY(!data.isHidden(Sm226Data::Y));
}

void TestSpringData::saveEmptyRowGolden()
{
    Sm226Data data;
    data.insertRows(0, 1);
    // Both saves write the file, but the result is 0 while the only row is empty and 1 once it
    // holds a value.
    QCOMPARE(data.save(4), 0);
    QCOMPARE(read(cnc() + QStringLiteral("/4.wb")), golden(QStringLiteral("spring_empty_row.hex")));
    data.setCell(0, Sm226Data::X1, 700);
    QCOMPARE(data.save(4), 1);
    Sm226Data back;
    back.open(QStringLiteral("4"));
    QCOMPARE(back.rowCount(), 1);
    QCOMPARE(back.cellValue(0, Sm226Data::X1), 700);
    // Opening an existing program puts the cursor on the first row, at the first column after the
    // number.
    QCOMPARE(back.currentRow(), 0);
    QCOMPARE(back.currentColumn(), 1);
}

void TestSpringData::saveNextFreeNumberAndRemove()
{
    // The next free number follows the highest one, so 3 and 12 lead to 13 and not to a gap such
    // as 4. The name x is no number and does not count.
    for (const char *n : {"3", "12", "x"})
        QVERIFY(write(cnc() + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".wb"), QByteArray("?")));
    Sm226Data data;
    QCOMPARE(data.save(-1), 0);
    QVERIFY(QFile::exists(cnc() + QStringLiteral("/13.wb")));
    data.insertRows(0, 1);
    // The table now belongs to program 13, so a second save(-1) writes there again and makes no
    // 14.
    QCOMPARE(data.save(-1), 0);
    QVERIFY(!QFile::exists(cnc() + QStringLiteral("/14.wb")));
    // The results tell three cases apart: 0 for no such file, 1 for some other program, and 2 for
    // 13, the one this table has open.
    QCOMPARE(data.remove(77), 0);
    QCOMPARE(data.remove(3), 1);
    QCOMPARE(data.remove(13), 2);

    // A number without a file: one empty row, and save(-1) creates it.
    Sm226Data fresh;
    fresh.open(QStringLiteral("20"));
    QCOMPARE(fresh.rowCount(), 1);
    // Without a file to read, the cursor stays unset although there is a row.
    QCOMPARE(fresh.currentRow(), -1);
    QCOMPARE(fresh.save(-1), 0);
    QVERIFY(QFile::exists(cnc() + QStringLiteral("/20.wb")));

    data.setFileName(20, QStringLiteral("coil"));
    QCOMPARE(data.getWBFileName(20), QStringLiteral("coil"));
    data.removeFileName(20);
    QCOMPARE(data.getWBFileName(20), QString());
}

namespace {

// Writes version and count, then for each row a byte array with its length in front, holding name
// and value pairs. The count is passed on its own, so a test can give one that does not match the
// rows.
QByteArray springFile(qint32 version, qint32 count, const QList<QList<QPair<QString, qint32>>> &rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes the same whichever Qt runs the test.
    out.setVersion(QDataStream::Qt_5_12);
    out << version << count;
    for (const auto &row : rows) {
        QByteArray pairs;
        QDataStream ps(&pairs, QIODevice::WriteOnly);
        ps.setVersion(QDataStream::Qt_5_12);
        for (const auto &p : row)
            ps << p.first << p.second;
        out << pairs;
    }
    return bytes;
}

} // namespace

// For the forged count, the one row entry takes 4 bytes of length, 10 for the N pair and 12 for
// the X1 pair. These 26 bytes hold 6 whole 4-byte entries, hence the 6 rows expected, the first
// with X1 at 3.
void TestSpringData::openFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("x1");
    QTest::newRow("wire-bend file") << golden(QStringLiteral("wb_empty_row.hex")) << "8" << 0 << -1;
    // The unknown pair stands between two known ones, so X1 is found only if exactly that pair is
    // stepped over.
    QTest::newRow("unknown pair ignored")
        << springFile(0, 1, {{{"N", 1}, {"Z", 5}, {"X1", 250}}}) << "8.wb" << 1 << 250;
    // No more rows than 4-byte entries the 26 bytes after the count hold.
    QTest::newRow("forged count") << springFile(0, 0x7fffffff, {{{"N", 1}, {"X1", 3}}}) << "8" << 6 << 3;
    QList<QList<QPair<QString, qint32>>> many;
    for (int i = 0; i < 120; ++i)
        many << QList<QPair<QString, qint32>>{{"N", i + 1}, {"X1", i}};
    QTest::newRow("first 100 rows") << springFile(0, 120, many) << "8" << 100 << 0;
    QTest::newRow("not a number") << springFile(0, 1, {{{"X1", 9}}}) << "../8" << 3 << -1;
    // A length beyond the bytes there ends the reading where it stands.
    QByteArray longRow = springFile(0, 2, {{{"X1", 3}}, {{"X1", 4}}});
    // The last row entry is 4 bytes of length and a 12-byte X1 pair, so its length starts 16 bytes
    // from the end.
    longRow.replace(longRow.size() - 16, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("row length beyond the file") << longRow << "8" << 2 << 3;
    QByteArray longName = springFile(0, 1, {{{"X1", 3}, {"N", 1}}});
    // The last pair is N: 4 bytes of name length, 2 for the letter and 4 for the value. Its name
    // length therefore starts 10 bytes from the end, and the X1 before it is still read.
    longName.replace(longName.size() - 10, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("name length beyond the row") << longName << "8" << 1 << 3;
}

void TestSpringData::openFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QVERIFY(write(cnc() + QStringLiteral("/8.wb"), bytes));
    // Puts a real file where "../8" would lead, so that the row shows the name being refused and
    // not merely a file that was not found.
    QVERIFY(write(QDir::homePath() + QStringLiteral("/8.wb"), bytes));
    Sm226Data data;
    // Three rows beforehand tell the outcomes apart: the wire-bend file empties the table to 0
    // rows, while a refused name leaves the 3.
    data.insertRows(0, 3);
    data.open(name);
    QTEST(data.rowCount(), "rows");
    QTEST(data.cellValue(0, Sm226Data::X1), "x1");
}

namespace {

using Pairs = QList<QPair<QString, qint32>>;
// In the order of the table's columns, so the index is the column number; 0 is the row number.
const char *const columnNames[] = {"N", "X1", "X2", "Y", "Yf", "D", "W", "F", "T", "J", "L"};

// What a table read from a program file holds, after the file format: a
// row per row entry (no more than the count says, nor than 100), its cells
// -1 (empty) but for its number, then each pair of a column's name sets
// that cell in order; -1 is the empty mark, so for "N" it leaves the
// number as it is.
QList<QList<qint32>> modelOf(qint32 count, const QList<Pairs> &rows)
{
    QList<QList<qint32>> table;
    // The smallest of the three limits holds: a count of 2 with 12 entries gives 2 rows, and 120
    // of both gives 100.
    const int n = int(qMin<qint64>(qMin<qint64>(count, rows.size()), 100));
    for (int r = 0; r < n; ++r) {
        QList<qint32> row;
        for (int c = 0; c < 11; ++c)
            row << (c == 0 ? r + 1 : -1);
        // A later pair of the same name replaces the earlier one. Values are taken as they stand,
        // without the ranges setCell() keeps, because the model expects opening a file not to
        // check them.
        for (const auto &p : rows.at(r)) {
            for (int c = 0; c < 11; ++c) {
                if (p.first == QLatin1String(columnNames[c]) && !(c == 0 && p.second == -1))
                    row[c] = p.second;
            }
        }
        table << row;
    }
    return table;
}

QList<QList<qint32>> tableOf(const Sm226Data &data)
{
    QList<QList<qint32>> table;
    for (int r = 0; r < data.rowCount(); ++r) {
        QList<qint32> row;
        for (int c = 0; c < 11; ++c)
            row << data.cellValue(r, c);
        table << row;
    }
    return table;
}

// The file a table is saved as: each row's cells other than -1, in column
// order, as pairs.
QByteArray savedFileOf(const QList<QList<qint32>> &table)
{
    QList<Pairs> rows;
    for (const auto &row : table) {
        Pairs pairs;
        // Starts at column 0, so an empty row is still written, with its number as the only pair.
        for (int c = 0; c < 11; ++c) {
            if (row.at(c) != -1)
                pairs << qMakePair(QString::fromLatin1(columnNames[c]), row.at(c));
        }
        rows << pairs;
    }
    return springFile(0, qint32(table.size()), rows);
}

} // namespace

void TestSpringData::openedAndSavedReadsBack()
{
    // A program opened and saved reads back as it was opened, and is saved
    // in the file format: the reported file (the one-row program whose
    // number is -1, bytes 18 to 21) first, then generated ones against the
    // model above.
    QByteArray reported = golden(QStringLiteral("spring_empty_row.hex"));
    // The value of N starts at byte 18: 8 bytes of version and count, 4 of row length, 4 of name
    // length and 2 for the letter.
    qToBigEndian<quint32>(0xFFFFFFFFu, reported.data() + 18);
    QList<QPair<QByteArray, QList<QList<qint32>>>> cases;
    cases << qMakePair(reported, modelOf(1, {Pairs{{QStringLiteral("N"), -1}}}));
    // A fixed seed makes a failing round come back on the next run.
    QRandomGenerator random(226);
    // Z and the lower-case n are no columns, so pairs with these names must leave the table as it
    // is.
    const QStringList names{"N", "X1", "X2", "Y", "Yf", "D", "W", "F", "T", "J", "L", "Z", "", "n"};
    const qint32 values[] = {-1, 0, 1, 100, -100, 36000, std::numeric_limits<qint32>::max(),
                             std::numeric_limits<qint32>::min()};
    for (int round = 0; round < 400; ++round) {
        QList<Pairs> rows;
        // About one program in four has 95 to 109 rows, to fall on both sides of the 100-row
        // limit. The others have 0 to 11.
        const int rowCount = random.bounded(4) == 0 ? int(random.bounded(95, 110)) : int(random.bounded(0, 12));
        for (int r = 0; r < rowCount; ++r) {
            Pairs pairs;
            // Up to 13 pairs for 11 columns, so that a name can turn up twice in a row.
            const int n = int(random.bounded(0, 14));
            for (int i = 0; i < n; ++i) {
                const qint32 v = random.bounded(3) == 0 ? qint32(random.generate())
                                                        : values[random.bounded(int(sizeof values / sizeof *values))];
                pairs << qMakePair(names.at(int(random.bounded(names.size()))), v);
            }
            rows << pairs;
        }
        // About one count in five is drawn from 0 up to the number of entries, so that a file can
        // hold more rows than it declares.
        const qint32 count = random.bounded(5) == 0 ? qint32(random.bounded(0, rowCount + 1)) : qint32(rowCount);
        cases << qMakePair(springFile(0, count, rows), modelOf(count, rows));
    }
    for (const auto &c : cases) {
        QVERIFY(write(cnc() + QStringLiteral("/9.wb"), c.first));
        Sm226Data opened;
        opened.open(QStringLiteral("9"));
        QCOMPARE(tableOf(opened), c.second);
        QVERIFY(opened.save(10) >= 0);
        // Compared with the table as opened, so the test fails if the bytes differ even where they
        // would read back the same.
        QCOMPARE(read(cnc() + QStringLiteral("/10.wb")), savedFileOf(tableOf(opened)));
        Sm226Data again;
        again.open(QStringLiteral("10"));
        QCOMPARE(tableOf(again), tableOf(opened));
    }
}

// Each number is the X2 of one row, with -1 for a cell left empty. Two empty rows must give the
// same image as no rows at all.
void TestSpringData::imageGolden_data()
{
    QTest::addColumn<QList<int>>("x2");
    QTest::addColumn<QString>("file");
    QTest::newRow("empty table") << QList<int>{} << "spring_empty_table.hex";
    QTest::newRow("empty rows") << QList<int>{-1, -1} << "spring_empty_table.hex";
    QTest::newRow("N1 X2 90") << QList<int>{9000} << "spring_n1_x2_9000.hex";
}

void TestSpringData::imageGolden()
{
    QFETCH(QList<int>, x2);
    Sm226Data data;
    data.insertRows(0, x2.size());
    for (int i = 0; i < x2.size(); ++i)
        if (x2.at(i) != -1)
            QVERIFY(data.setCell(i, Sm226Data::X2, x2.at(i)));
    QFETCH(QString, file);
    QCOMPARE(data.downloadImage().toHex(), golden(file).toHex());
    // Empty rows are left out of the image only; the table keeps them.
    QCOMPARE(data.rowCount(), x2.size());
}

namespace {

// Turns the four bytes into the host's order first and then copies the bits, since a plain cast
// would convert the number and not its bits.
float floatAt(const QByteArray &image, int offset)
{
    const quint32 bits = qFromBigEndian<quint32>(image.constData() + offset);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

} // namespace

// An empty X2 in the last row is filled by the sign of the X2 above it: -45.00 closes at 0 and
// 45.00 closes at 360.
void TestSpringData::lastRowClosing_data()
{
    QTest::addColumn<int>("aboveX2");
    QTest::addColumn<float>("lastX2");
    QTest::newRow("negative above") << -4500 << 0.0f;
    QTest::newRow("positive above") << 4500 << 360.0f;
    QTest::newRow("zero above stays empty") << 0 << 0.0f;
}

void TestSpringData::lastRowClosing()
{
    QFETCH(int, aboveX2);
    Sm226Data data;
    data.insertRows(0, 2);
    data.setCell(0, Sm226Data::X1, 100);
    data.setCell(0, Sm226Data::X2, aboveX2);
    data.setCell(1, Sm226Data::Y, 500);
    const QByteArray image = data.downloadImage();
    QCOMPARE(image.size(), 50);
    // Start of the second record; the offsets added below count from here.
    const int r = 25;
    QTEST(floatAt(image, r + 5), "lastX2");
    // X1 comes from the X2 above; filled values carry no flag of their own.
    QCOMPARE(floatAt(image, r + 1), float(aboveX2 / 100.0));
    // Bit 0x01 is the row number, 0x02 X1, 0x04 X2 and 0x08 Y. This row was given only Y, so the
    // bits of the filled X1 and X2 stay clear, while the first row has 0x07. The 0x08 in the next
    // byte is set although T, J and L are empty here.
    QCOMPARE(quint8(image.at(r + 23)), quint8(0x01 | 0x08));
    QCOMPARE(quint8(image.at(r + 24)), quint8(0x08));
    QCOMPARE(quint8(image.at(23)), quint8(0x07));
    // The table itself is not changed.
    QCOMPARE(data.cellValue(1, Sm226Data::X2), -1);

    // A single row without X2 and nothing above keeps X2 empty.
    Sm226Data single;
    single.insertRows(0, 1);
    single.setCell(0, Sm226Data::Y, 100);
    const QByteArray one = single.downloadImage();
    QCOMPARE(one.size(), 25);
    // Bytes 1 to 8 are X1 and X2; both are zero, as nothing above supplies a value.
    QCOMPARE(one.mid(1, 8), QByteArray(8, '\0'));
    QCOMPARE(quint8(one.at(23)), quint8(0x09));
}

void TestSpringData::recordFields()
{
    Sm226Data data;
    data.insertRows(0, 1);
    const QList<QPair<int, int>> cells{{Sm226Data::X1, 36000}, {Sm226Data::X2, 36000}, {Sm226Data::Y, 1250},
                                       {Sm226Data::Yf, 12345}, {Sm226Data::D, -300}, {Sm226Data::W, 100},
                                       {Sm226Data::F, 150},    {Sm226Data::T, 500},  {Sm226Data::J, 900},
                                       {Sm226Data::L, 9900}};
    for (const auto &c : cells)
        QVERIFY(data.setCell(0, c.first, c.second));
    const QByteArray image = data.downloadImage();
    // One byte at the start, three 4-byte floats, three 2-byte numbers, four single bytes and two
    // flag bytes make 25.
    QCOMPARE(image.size(), 25);
    QCOMPARE(floatAt(image, 9), 12.5f);
    // Yf is sent in tenths with the rest cut off: 12345 hundredths become 1234.
    QCOMPARE(qFromBigEndian<qint16>(image.constData() + 13), qint16(1234));
    // D and W are sent in whole units, so -300 becomes -3 and 100 becomes 1.
    QCOMPARE(qFromBigEndian<qint16>(image.constData() + 15), qint16(-3));
    QCOMPARE(qFromBigEndian<qint16>(image.constData() + 17), qint16(1));
    // F, T, J and L take one byte each in whole units: 1.50 is cut to 1, then come 5, 9 and 99,
    // which is 0x63.
    QCOMPARE(image.mid(19, 4), QByteArray::fromHex("01050963"));
    QCOMPARE(quint8(image.at(23)), quint8(0xff));
    QCOMPARE(quint8(image.at(24)), quint8(0x0f));
}

void TestSpringData::chunks_data()
{
    QTest::addColumn<QVariantList>("tags");
    QTest::addColumn<QList<int>>("sizes");
    // The 51 records take 1275 bytes, cut after every 500, or 20 records, which leaves 275. More
    // tags than chunks do not add empty chunks.
    QTest::newRow("three tags") << QVariantList{5, 6, 7} << QList<int>{500, 500, 275};
    QTest::newRow("five tags") << QVariantList{5, 6, 7, 8, 9} << QList<int>{500, 500, 275};
    // The list keeps its four entries; the empty ones get no write.
    QTest::newRow("two tags in four entries") << QVariantList{5, 6} << QList<int>{500, 500, 275};
}

void TestSpringData::chunks()
{
    Sm226Data data;
    QFETCH(QVariantList, tags);
    data.setDataTransferTags(tags);
    // 51 records: 50 rows ending at X2 0, which needs no closing row.
    data.insertRows(0, 51);
    for (int i = 0; i < 51; ++i)
        QVERIFY(data.setCell(i, Sm226Data::X2, 0));
    // Taking the last row out and adding one at index 50, which is then the row count, shows that
    // a row can be appended at the end.
    data.removeRow(50);
    data.insertRows(50, 1);
    QVERIFY(data.setCell(50, Sm226Data::X2, 0));
    const QByteArray image = data.downloadImage();
    QCOMPARE(image.size(), 51 * 25);
    const QList<QByteArray> chunks = data.downloadChunks();
    QList<int> sizes;
    for (const QByteArray &c : chunks)
        sizes << c.size();
    QTEST(sizes, "sizes");
    // The chunks are cut from the image in order, so the first is its first 500 bytes.
    QCOMPARE(chunks.first(), image.left(500));
    // Tags the service does not know take nothing.
    QVERIFY(!data.splitDownloadChunks());
}

void TestSpringData::transferTagList()
{
    Sm226Data data;
    QCOMPARE(data.dataTransferTags(), (QVariantList{-1, -1, -1, -1}));
    // A longer list extends the four default entries to six, and a -1 inside it keeps its place,
    // so later tags do not move up.
    data.setDataTransferTags({5, -1, 7, 8, 9, -1});
    QCOMPARE(data.dataTransferTags(), (QVariantList{5, -1, 7, 8, 9, -1}));
    // A given -1 empties its slot; entries past the given list stay.
    data.setDataTransferTags({-1, 3});
    QCOMPARE(data.dataTransferTags(), (QVariantList{-1, 3, 7, 8, 9, -1}));
}

QTEST_MAIN(TestSpringData)
#include "tst_springdata.moc"
