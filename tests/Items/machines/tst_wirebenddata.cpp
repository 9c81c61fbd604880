/*
 * Runs Qt Test slots that pin the behaviour of the wire-bending table from column text up to
 * finished programs. The early tests parse column definitions and check, round and print single
 * cells through WbColumn and WbData; the middle ones save, load and number program files through
 * WireBend; the last ones run compile scripts on the rows, directly through Table or through
 * WbData. Expected values are exact texts, row counts and return codes, so a changed format or
 * code shows up here. The file tests work in the folder given by cnc(), and the script tests share
 * one static time limit.
 */
#include "MachineTestFiles.h"
#include "Table.h"
#include "WbColumn.h"
#include "WbData.h"
#include "WireBend.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace MachineTestFiles;

// The wire-bending program table: column definitions, cell storage,
// program files and numbers, and the compile script.
class TestWireBendData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Qt Test pairs the slots by name: one ending in _data fills the rows, and the slot without
    // the suffix then runs once for each row.
    void columnLine_data();
    void columnLine();
    void defaultColumnsWrittenForm();
    void checkValue_data();
    void checkValue();
    void rounding_data();
    void rounding();
    void cellText_data();
    void cellText();
    void cursor();
    void rowsAndNumbering();
    void columnsAndHiding();
    void saveEmptyRowGolden();
    void fileRoundTripByColumnName();
    void foreignAndForgedFiles_data();
    void foreignAndForgedFiles();
    void damagedProgramFiles_data();
    void damagedProgramFiles();
    void openTakesOnlyProgramNumbers_data();
    void openTakesOnlyProgramNumbers();
    void saveRemoveAndNames();
    void programNumbers();
    void findFileIdCycleEnds();
    void defaultScript();
    void scriptTableObject();
    void scriptErrors();
    void endlessScriptAborted();
};

// Qt Test calls this before every test and every data row. The script time limit is static, so
// without the reset the 200 set by endlessScriptAborted would stay in force for whatever runs
// afterwards.
void TestWireBendData::init()
{
    clearCnc();
    WbData::setScriptTimeLimit(5000);
}

// Each row gives a tab-separated definition line and the column it must yield. A key that is
// absent leaves its default: type Int, range 0 to 65535, no decimals, length 0. The length follows
// from the limits given in the line: 999 with two decimals needs 3 digits, a point and 2 digits,
// so 6.
void TestWireBendData::columnLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("relation");
    QTest::newRow("name only") << "name:K" << "K" << int(WbColumn::Int) << 0.0 << 65535.0 << 0 << 0 << "";
    // Keys match in any case and blanks around keys and values are dropped.
    QTest::newRow("capital keys") << " NAME : Q \t TYPE:Float\tDECIMALS:2\tMIN:0\tMAX:999" << "Q"
                                  << int(WbColumn::Float) << 0.0 << 999.0 << 2 << 6 << "";
    // Unlike the key, the type word must match in case: "float" is not recognised and the column
    // stays Int.
    QTest::newRow("lower-case keyword") << "name:K\ttype:float" << "K" << int(WbColumn::Int) << 0.0 << 65535.0 << 0
                                        << 0 << "";
    QTest::newRow("fraction in range") << "name:R\ttype:Float\tdecimals:3\tmin:-2.5\tmax:10" << "R"
                                       << int(WbColumn::Float) << -2.5 << 10.0 << 3 << 6 << "";
    // A part with more than one colon is skipped whole, so max keeps 65535 and the length stays 0,
    // while the next part is still read.
    QTest::newRow("two colons ignored") << "name:S\tmax:1:2\trelationCol:X" << "S" << int(WbColumn::Int) << 0.0
                                        << 65535.0 << 0 << 0 << "X";
    // Only min is given, so the length is 1 for the digit in "1", although max stands at its
    // five-digit default.
    QTest::newRow("empty relation") << "name:T\trelationCol:   \tmin:1" << "T" << int(WbColumn::Int) << 1.0 << 65535.0
                                    << 0 << 1 << "";
    // Of two name keys the second counts, and the inner run of blanks shrinks to one. The decimals
    // text is no number and reads as 0.
    QTest::newRow("later key wins, blanks collapse") << "name:a  b\tname: c   d \tdecimals:x" << "c d"
                                                     << int(WbColumn::Int) << 0.0 << 65535.0 << 0 << 0 << "";
}

void TestWireBendData::columnLine()
{
    QFETCH(QString, line);
    WbColumn c;
    // The column starts with another name, so the name check passes only if the parser really
    // writes the field.
    c.name = QStringLiteral("stale");
    WbColumn::parseColumnLine(line, c);
    QTEST(c.name, "name");
    QTEST(c.type, "type");
    QTEST(c.min, "min");
    QTEST(c.max, "max");
    QTEST(c.decimals, "decimals");
    QTEST(c.maxLength, "maxLength");
    QTEST(c.relationCol, "relation");
}

// A new WbData already holds the 19 default columns. The test fixes their written form, then feeds
// that text back to setColumns to show that writing and parsing are inverse to each other.
void TestWireBendData::defaultColumnsWrittenForm()
{
    WbData data;
    const QStringList lines = data.columnsText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 19);
    // The tab after relationCol belongs to the format: it is written even when the relation is
    // empty and the line ends there.
    QCOMPARE(lines.at(2), QStringLiteral("name:X\ttype:Float\tdecimals:2\tmin:0\tmax:999\thomemode:Liner\t"
                                         "posmode:Absolute\trelationCol:\t"));
    QCOMPARE(lines.at(0), QStringLiteral("name:N\ttype:Int\tdecimals:0\tmin:1\tmax:999\thomemode:Not\t"
                                         "posmode:Func\trelationCol:\t"));
    // Length 6 belongs to columns such as X, with three digits, a point and two decimals; 3
    // belongs to whole numbers up to 999.
    const QList<int> lengths{3, 3, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 3, 6, 3, 3, 1, 1};
    for (int i = 0; i < lengths.size(); ++i)
        QCOMPARE(data.columns().at(i).maxLength, lengths.at(i));
    // The written form parses back to itself; numbers lose trailing zeros.
    data.setColumns(data.columnsText());
    QCOMPARE(data.columnsText().split(QLatin1Char('\n')), lines);
    QCOMPARE(WbColumn::numberText(-2.25), QStringLiteral("-2.25"));
    QCOMPARE(WbColumn::numberText(0.5), QStringLiteral("0.5"));
    QCOMPARE(WbColumn::numberText(65535), QStringLiteral("65535"));
    // An empty text means no columns at all; it does not bring the default set back.
    data.setColumns(QString());
    QCOMPARE(data.columnCount(), 0);
}

// Each row gives a column, an input, whether it is accepted and the value it is turned into. Both
// limits belong to the range, as 999.0 against max 999 shows.
void TestWireBendData::checkValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("stored");
    const QString n = QStringLiteral("name:N\ttype:Int\tmin:1\tmax:999");
    QTest::newRow("int below") << n << QVariant(0) << false << QVariant();
    QTest::newRow("int above") << n << QVariant(1000) << false << QVariant();
    QTest::newRow("int text") << n << QVariant(QStringLiteral("12")) << true << QVariant(12);
    // The double is rounded, not cut, on its way to an integer: 12.7 becomes 13.
    QTest::newRow("int rounds double") << n << QVariant(12.7) << true << QVariant(13);
    // Text that is no number converts to 0, and it is refused only because this column starts at
    // 1. A column with min 0 would not stop it by range.
    QTest::newRow("int junk text is 0") << n << QVariant(QStringLiteral("x")) << false << QVariant();
    const QString f = QStringLiteral("name:X\ttype:Float\tdecimals:2\tmin:0\tmax:999");
    QTest::newRow("float edge") << f << QVariant(999.0) << true << QVariant(999.0);
    QTest::newRow("float above") << f << QVariant(999.01) << false << QVariant();
    // For a String column max is no limit on the length: six letters pass with max 3.
    QTest::newRow("string any") << "name:S\ttype:String\tmax:3" << QVariant(QStringLiteral("longer"))
                                << true << QVariant(QStringLiteral("longer"));
}

void TestWireBendData::checkValue()
{
    QFETCH(QString, line);
    QFETCH(QVariant, in);
    QFETCH(bool, accepted);
    WbColumn c;
    WbColumn::parseColumnLine(line, c);
    // checkValue takes a variable and writes the converted value back into it, so the test hands
    // over a copy and compares that copy afterwards.
    QVariant v = in;
    QCOMPARE(c.checkValue(v), accepted);
    if (accepted) {
        QFETCH(QVariant, stored);
        QCOMPARE(v, stored);
    }
    WbColumn none;
    // A column of type None refuses even a plain 1, which the default range would allow.
    none.type = WbColumn::None;
    QVariant any(1);
    QVERIFY(!none.checkValue(any));
}

// Values with a fraction are stored as text with a fixed number of decimals, so trailing zeros
// survive: 9.96 with one decimal becomes "10.0". Whole numbers and empty cells are stored as they
// came.
void TestWireBendData::rounding_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("1.26") << QVariant(1.26) << 1 << QVariant(QStringLiteral("1.3"));
    QTest::newRow("-1.26") << QVariant(-1.26) << 1 << QVariant(QStringLiteral("-1.3"));
    QTest::newRow("9.96") << QVariant(9.96) << 1 << QVariant(QStringLiteral("10.0"));
    QTest::newRow("2.5") << QVariant(2.5) << 0 << QVariant(QStringLiteral("3"));
    QTest::newRow("12.7") << QVariant(12.7) << 0 << QVariant(QStringLiteral("13."));
    // 7.125 has an exact binary form, so it is a true tie at two decimals and shows that halves
    // round away from zero, to 7.13.
    QTest::newRow("7.125") << QVariant(7.125) << 2 << QVariant(QStringLiteral("7.13"));
    QTest::newRow("3.14159") << QVariant(3.14159) << 3 << QVariant(QStringLiteral("3.142"));
    QTest::newRow("text with point") << QVariant(QStringLiteral("1234.567")) << 2 << QVariant(QStringLiteral("1234.57"));
    QTest::newRow("integer unchanged") << QVariant(7) << 2 << QVariant(7);
    QTest::newRow("whole double unchanged") << QVariant(5.0) << 2 << QVariant(5.0);
    QTest::newRow("empty stays empty") << QVariant() << 2 << QVariant();
}

void TestWireBendData::rounding()
{
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QVariant, stored);
    WbData data;
    // V is placed at index 1 behind the number column N. Its range of -99 to 9999 is wide enough
    // for every row, so rounding alone decides the result.
    data.setColumns(QStringLiteral("name:N\nname:V\ttype:Float\tdecimals:%1\tmin:-99\tmax:9999").arg(decimals));
    data.insertRows(0, 1);
    data.setCellRounded(0, 1, value);
    QCOMPARE(data.value(0, 1), stored);
}

// The display text pads a Float cell to its decimals even when the stored value is an integer: 7
// is shown as "7.00".
void TestWireBendData::cellText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    const QString f2 = QStringLiteral("name:X\ttype:Float\tdecimals:2\tmax:999");
    QTest::newRow("float integer") << f2 << QVariant(7) << "7.00";
    QTest::newRow("float whole") << f2 << QVariant(12.0) << "12.00";
    QTest::newRow("float short") << f2 << QVariant(3.5) << "3.50";
    // A Float column without decimals still shows the point, which tells it apart from an Int
    // column.
    QTest::newRow("float no decimals") << "name:X\ttype:Float\tdecimals:0\tmax:999" << QVariant(4) << "4.";
    QTest::newRow("int") << "name:I\ttype:Int" << QVariant(42) << "42";
    QTest::newRow("string") << "name:S\ttype:String" << QVariant(QStringLiteral("ab")) << "ab";
    QTest::newRow("empty") << f2 << QVariant() << "";
}

void TestWireBendData::cellText()
{
    QFETCH(QString, line);
    QFETCH(QVariant, value);
    WbData data;
    data.setColumns(QStringLiteral("name:N\n") + line);
    data.insertRows(0, 1);
    data.setCellRounded(0, 1, value);
    QTEST(data.cellText(0, 1), "text");
    // The table has one row and two columns, so row 3 and then column 7 lie outside; both must
    // give an empty text.
    QCOMPARE(data.cellText(3, 1), QString());
    QCOMPARE(data.cellText(0, 7), QString());
}

void TestWireBendData::cursor()
{
    WbData data;
    data.insertRows(0, 2);
    QSignalSpy moved(&data, &WbData::indexChanged);
    QVERIFY(data.setCurrentIndex(1, 3, true));
    QCOMPARE(moved.count(), 1);
    // Setting the same cell again and asking for a row that does not exist both return false, and
    // neither sends indexChanged.
    QVERIFY(!data.setCurrentIndex(1, 3, true));
    QVERIFY(!data.setCurrentIndex(5, 3, true));
    // Row -1 clears the cursor: the call returns true and the column becomes -1 too, whatever
    // column was passed. No signal is sent, so the count below stays at 1.
    QVERIFY(data.setCurrentIndex(-1, 3, true));
    QCOMPARE(data.currentRow(), -1);
    QCOMPARE(data.currentColumn(), -1);
    QCOMPARE(moved.count(), 1);
    // Outside the table reads as an empty text, a missing cell as no value.
    QCOMPARE(data.value(9, 0), QVariant(QString(QLatin1String(""))));
    QVERIFY(data.value(9, 0).isValid());
    // rowAt gives access to the live row. Taking off its last cell leaves 18, so column 18 exists
    // in the table but not in this row.
    data.rowAt(0)->removeLast();
    QVERIFY(!data.value(0, 18).isValid());
}

void TestWireBendData::rowsAndNumbering()
{
    WbData data;
    data.setAutoNumber(true);
    QSignalSpy written(&data, &WbData::valueChanged);
    // Writing to row 5 of an empty table first adds the rows up to it, which makes six. Numbering
    // them sends no valueChanged; the one signal counted below is for the written cell.
    QVERIFY(data.setValue(5, 2, 12.5));
    QCOMPARE(data.rowCount(), 6);
    for (int r = 0; r < 6; ++r)
        QCOMPARE(data.value(r, 0), QVariant(r + 1));
    QCOMPARE(written.count(), 1);
    // 1000 exceeds the maximum of 999, so the write is refused without a signal, yet the rows up
    // to index 7 have been added by then.
    QVERIFY(!data.setValue(7, 2, 1000.0));
    QCOMPARE(data.rowCount(), 8);
    QCOMPARE(written.count(), 1);

    WbData off;
    off.insertRows(0, 3);
    // With automatic numbering not switched on, inserting rows only notes that numbers are due and
    // leaves the number cells without a value.
    QVERIFY(off.renumberPending());
    QVERIFY(!off.value(2, 0).isValid());
    // Switching numbering off drops the pending request and writes no numbers.
    off.setAutoNumber(false);
    QVERIFY(!off.renumberPending());
    QVERIFY(!off.value(2, 0).isValid());
    // A negative position still inserts a row. Switching numbering on then numbers all four rows,
    // so the last one reads 4.
    off.insertRows(-4, 1);
    off.setAutoNumber(true);
    QCOMPARE(off.value(3, 0), QVariant(4));

    WbData copy;
    copy.setAutoNumber(true);
    copy.insertRows(0, 3);
    copy.setValue(0, 2, 4.0);
    copy.setValue(0, 13, 300);
    // A row cannot be copied onto itself, and a source row past the end is refused as well: row 4
    // does not exist among three rows.
    QVERIFY(!copy.copyRow(0, 0));
    QVERIFY(!copy.copyRow(4, 1));
    // A target past the end extends the table to eight rows. The cells are copied but the number
    // is not: the copy reads 8 where its source reads 1.
    QVERIFY(copy.copyRow(0, 7));
    QCOMPARE(copy.rowCount(), 8);
    QCOMPARE(copy.value(7, 0), QVariant(8));
    QCOMPARE(copy.value(7, 2), QVariant(4.0));
    QCOMPARE(copy.value(7, 13), QVariant(300));
    // Row 6 carries its number, 7, and still counts as empty, because the number column is not
    // content.
    QVERIFY(copy.isRowEmpty(6));
    QVERIFY(!copy.isRowEmpty(7));
    // Removing a row renumbers those behind it, so the row numbered 8 moves up and becomes 7.
    copy.removeRow(0);
    QCOMPARE(copy.rowCount(), 7);
    QCOMPARE(copy.value(6, 0), QVariant(7));
}

void TestWireBendData::columnsAndHiding()
{
    WbData data;
    data.insertRows(0, 2);
    // Blank lines in the column text are skipped, leaving three columns. Rows already in the table
    // are cut or extended to the new width.
    data.setColumns(QStringLiteral("name:N\nname:X\ttype:Float\n\n   \nname:Y"));
    QCOMPARE(data.columnCount(), 3);
    QCOMPARE(data.rowAt(0)->size(), 3);
    data.setColumns(WbColumn::defaultColumnsText());
    QCOMPARE(data.rowAt(1)->size(), 19);
    QVERIFY(!data.value(1, 18).isValid());

    data.hideColumn(QStringLiteral("nope"));
    QVERIFY(data.hiddenColumns().isEmpty());
    // Hiding Z twice must leave one entry, since a single showColumn makes it visible again. Names
    // match by case, so "z" finds no column and is ignored.
    data.hideColumn(QStringLiteral("Z"));
    data.hideColumn(QStringLiteral("Z"));
    data.hideColumn(QStringLiteral("z"));
    QVERIFY(data.isHidden(4));
    data.showColumn(QStringLiteral("Z"));
    QVERIFY(!data.isHidden(4));
    data.hideColumn(QStringLiteral("A"));
    data.showAllColumns();
    QVERIFY(data.hiddenColumns().isEmpty());
    QCOMPARE(data.columnByName(QStringLiteral("Yf")), 14);
    QCOMPARE(data.columnByName(QStringLiteral("yf")), -1);
    QCOMPARE(data.columnName(19), QString());
}

// Fixes the file format byte by byte against a stored sample, along with the results of save: 0
// for a program without content, 1 for one with content, -1 for a number that is not allowed.
void TestWireBendData::saveEmptyRowGolden()
{
    WireBend item;
    item.data()->insertRows(0, 1);
    QCOMPARE(item.save(12), 0);
    QCOMPARE(read(cnc() + QStringLiteral("/12.wb")), golden(QStringLiteral("wb_empty_row.hex")));
    QVERIFY(item.isContentEmpty(12));
    QCOMPARE(item.data()->currentFile(), cnc() + QStringLiteral("/12.wb"));
    item.data()->setValue(0, 2, 1.5);
    QCOMPARE(item.save(12), 1);
    QVERIFY(!item.isContentEmpty(12));
    // A program without a file counts as empty too.
    QVERIFY(item.isContentEmpty(13));
    QCOMPARE(item.save(65535), -1);
}

void TestWireBendData::fileRoundTripByColumnName()
{
    WireBend item;
    WbData *d = item.data();
    d->setAutoNumber(true);
    // The two writes to row 0 and the one to row 2 make three rows, with row 1 left empty between
    // them. The reader has to bring that row back as well.
    d->setValue(0, 2, 1.25);
    d->setValue(0, 3, 2.5);
    d->setValue(2, 13, 300);
    QCOMPARE(item.save(3), 1);

    WireBend other;
    other.open(3);
    QCOMPARE(other.rowCount(), 3);
    // A value with a fraction comes back as text with the column's decimals, while the whole
    // number 300 comes back as a number.
    QCOMPARE(other.data()->value(0, 2), QVariant(QStringLiteral("1.25")));
    QCOMPARE(other.data()->value(2, 13), QVariant(300));
    // Opening an existing file puts the cursor on the first row and on column 1, next to the
    // number column.
    QCOMPARE(other.getCursorRow(), 0);
    QCOMPARE(other.getCursorColumn(), 1);

    // Without column X the X values are dropped, the rest keeps its place.
    WireBend noX;
    // Cells are stored under their column names, not by position. Y was saved at index 3 and must
    // appear at index 1 here.
    noX.setColumns(QStringLiteral("name:N\tmax:999\nname:Y\ttype:Float\tdecimals:2\tmax:999"));
    noX.open(QStringLiteral("3"));
    QCOMPARE(noX.data()->value(0, 1), QVariant(QStringLiteral("2.50")));
    QCOMPARE(noX.data()->columnCount(), 2);

    // A missing file gives one empty row and keeps the cursor.
    WireBend missing;
    missing.open(44);
    QCOMPARE(missing.rowCount(), 1);
    QCOMPARE(missing.getCursorRow(), -1);
    QCOMPARE(missing.data()->currentFile(), cnc() + QStringLiteral("/44.wb"));
}

// The files begin with two 32-bit numbers, the second being the row count, followed by the rows as
// byte arrays with a length in front. The rows below give counts or lengths that do not match the
// data.
void TestWireBendData::foreignAndForgedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::newRow("spring file") << golden(QStringLiteral("spring_empty_row.hex")) << 0;
    // The count announces 2147483647 rows, but only one follows, a null byte array with length
    // ffffffff. Reading has to stop where the data ends and must not create rows by the count.
    QTest::newRow("forged count") << QByteArray::fromHex("000000017fffffffffffffff") << 1;
    QTest::newRow("negative count") << QByteArray::fromHex("00000001ffffffff") << 0;
    // The second row announces 255 bytes (000000ff) and only two follow. It stays in the table as
    // an empty row, hence two rows.
    QTest::newRow("truncated row") << QByteArray::fromHex("0000000100000002ffffffff000000ff0000") << 2;
}

void TestWireBendData::foreignAndForgedFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(write(cnc() + QStringLiteral("/7.wb"), bytes));
    WireBend item;
    item.open(7);
    QTEST(item.rowCount(), "rows");
    // The cursor is set even if the file yields no rows at all.
    QCOMPARE(item.getCursorRow(), 0);
    QCOMPARE(item.getCursorColumn(), 1);
    QVERIFY(item.isContentEmpty(7));
}

namespace {

// The helpers below fix the stream version, because the layout QDataStream writes depends on it
// and would otherwise follow the installed Qt.
QDataStream &programStream(QDataStream &out)
{
    out.setVersion(QDataStream::Qt_5_12);
    return out;
}

// A cell is its column name followed by a QVariant. Such cells can be joined by simply adding the
// byte arrays, which is how rows are built below.
QByteArray goodCell(const QString &name, const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    programStream(out) << name << value;
    return bytes;
}

// A cell whose variant of `type` announces `count` elements and holds none.
QByteArray forgedCell(const QString &name, int type, quint32 count)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writes by hand what QDataStream puts in front of a QVariant's data: the type number, a null
    // flag and, for these types, the element count.
    programStream(out) << name << quint32(type) << quint8(0) << count;
    return bytes;
}

// A cell of variant lists inside variant lists, `depth` deep.
QByteArray nestedCell(const QString &name, int depth)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    programStream(out) << name;
    // Each pass opens a list with one element, and that element is the next list; the innermost
    // one holds the number 1. Reading this by recursion would take one call for each level.
    for (int i = 0; i < depth; ++i)
        out << quint32(QMetaType::QVariantList) << quint8(0) << quint32(1);
    out << QVariant(1);
    return bytes;
}

// Each row goes out as a byte array, so its length stands in front. A reader can therefore skip
// the rest of a spoiled row and go on with the next one.
QByteArray programFile(const QList<QByteArray> &rows)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    programStream(out) << qint32(1) << qint32(rows.size());
    for (const QByteArray &cells : rows)
        out << cells;
    return bytes;
}

// A damaged cell first, a damaged cell after a good one, then a good row.
QByteArray damagedRows(const QByteArray &damaged)
{
    // The reader is expected to keep what precedes the damage: row 0 yields nothing, row 1 keeps
    // its Y of 3.00, and row 2 is read in full with Y 2.50 and X 1.50.
    return programFile({damaged, goodCell("Y", 3.0) + damaged, goodCell("Y", 2.5) + goodCell("X", 1.5)});
}

} // namespace

void TestWireBendData::damagedProgramFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("y");
    QTest::addColumn<QString>("lastX");
    QTest::addColumn<bool>("empty");
    const QStringList kept{"", "3.00", "2.50"};
    QTest::newRow("found by fuzzing")
        << QByteArray::fromBase64("AAAAAQAAAAMAAAAeAAAAAgBOAAAACwBAAAABAAAAAgBNAAAAAgAAAAAFAAAAIgAAAAIATgAAOgIAAAAA"
                                  "AgAAAAIAWAAAAAYAwNb//wb/+vcAAAAA")
        << QStringList{"", "", ""} << "" << true;
    // A date in a time zone Qt does not know, which Qt cannot write back.
    QTest::newRow("date in no known zone")
        << QByteArray::fromBase64("AAAAAQAAAAMAAAAqAAAAAgBOAAAAEAAAAAABIwIB/////////////////////////////////////////"
                                  "/////////////////////////////////////////8jAACpAgMAAAAqAAAAAAAAAAABAAAAAAM=")
        << QStringList{"", "", ""} << "" << true;
    const struct
    {
        const char *name;
        int type;
    } lists[] = {
        {"string list count", QMetaType::QStringList},   {"variant list count", QMetaType::QVariantList},
        {"variant map count", QMetaType::QVariantMap},   {"variant hash count", QMetaType::QVariantHash},
        {"byte array list count", QMetaType::QByteArrayList}, {"polygon count", QMetaType::QPolygon},
        {"float polygon count", QMetaType::QPolygonF},   {"bit array count", QMetaType::QBitArray},
    };
    for (const auto &l : lists)
        QTest::newRow(l.name) << damagedRows(forgedCell("X", l.type, 0x7ffffff0u)) << kept << "1.50" << false;
    QTest::newRow("string length") << damagedRows(forgedCell("X", QMetaType::QString, 0x7ffffff0u)) << kept
                                   << "1.50" << false;
    QTest::newRow("lists nested too deep") << damagedRows(nestedCell("X", 100000)) << kept << "1.50" << false;
    // A row whose cell bytes announce more than the file holds ends the
    // reading; the rows before it stay.
    QByteArray cut = programFile({goodCell("Y", 3.0), goodCell("Y", 2.5)});
    // The last row consists of this one cell, so the four bytes before the cell are the row's
    // length. They are replaced by a number far beyond the file size.
    cut.replace(cut.lastIndexOf(goodCell("Y", 2.5)) - 4, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("cell bytes length") << cut << QStringList{"3.00", ""} << "" << false;
}

void TestWireBendData::damagedProgramFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, y);
    QVERIFY(write(cnc() + QStringLiteral("/7.wb"), bytes));
    WireBend item;
    // The question comes before open, so the answer has to come from the file and not from the
    // loaded table.
    QTEST(item.isContentEmpty(7), "empty");
    item.open(7);
    WbData *d = item.data();
    QCOMPARE(d->rowCount(), y.size());
    QStringList column;
    for (int r = 0; r < d->rowCount(); ++r)
        column << d->cellText(r, d->columnByName("Y"));
    QCOMPARE(column, y);
    QTEST(d->cellText(d->rowCount() - 1, d->columnByName("X")), "lastX");
    // What was read saves and reads back the same.
    QVERIFY(d->saveFile(cnc() + QStringLiteral("/8.wb")));
    WireBend again;
    again.open(8);
    QCOMPARE(again.rowCount(), d->rowCount());
    for (int r = 0; r < d->rowCount(); ++r)
        for (int c = 0; c < d->columnCount(); ++c)
            QCOMPARE(again.data()->cellText(r, c), d->cellText(r, c));
}

// The name passed to open must be a program number, with or without the suffix. Paths, words and
// an empty name must not lead to any file.
void TestWireBendData::openTakesOnlyProgramNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");
    QTest::newRow("number") << "5" << true;
    QTest::newRow("number with suffix") << "5.wb" << true;
    QTest::newRow("parent folder") << "../x" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("name") << "abc" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWireBendData::openTakesOnlyProgramNumbers()
{
    QFETCH(QString, name);
    WireBend source;
    source.data()->setValue(0, 2, 3.0);
    QCOMPARE(source.save(5), 1);
    // The copy in the home folder gives "../x" a real program to hit if cnc() lies directly below
    // that folder, so the row does not pass merely for lack of a file.
    QVERIFY(write(QDir::homePath() + QStringLiteral("/x.wb"), read(cnc() + QStringLiteral("/5.wb"))));

    WireBend item;
    // Four rows tell the outcomes apart: a refused name leaves them and the empty file name
    // untouched, while loading program 5 leaves one row.
    item.data()->insertRows(0, 4);
    item.open(name);
    QFETCH(bool, loads);
    QCOMPARE(item.rowCount(), loads ? 1 : 4);
    QCOMPARE(item.data()->currentFile().isEmpty(), !loads);
}

// Follows programs through saving, naming and removing. remove returns 2 for the loaded program, 1
// for another existing file, 0 if the file is missing and -1 for a number outside the range.
void TestWireBendData::saveRemoveAndNames()
{
    WireBend item;
    item.setFileIdRange(-5, 100);
    item.data()->insertRows(0, 1);
    for (const char *n : {"3", "12"})
        QVERIFY(write(cnc() + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".wb"), QByteArray("x")));
    // -1 asks for a new number, one above the highest in use: 3 and 12 exist, so the program
    // becomes 13. The result is 0 because its only row is empty.
    QCOMPARE(item.save(-1), 0);
    QVERIFY(QFile::exists(cnc() + QStringLiteral("/13.wb")));
    // The program now has a number, so a second save with -1 writes to 13 again and creates no 14.
    QCOMPARE(item.save(-1), 0);
    QVERIFY(!QFile::exists(cnc() + QStringLiteral("/14.wb")));

    item.setFileName(13, QStringLiteral("springs"));
    QCOMPARE(item.getWBFileName(13), QStringLiteral("springs"));
    item.initFileIdList(true);
    QCOMPARE(item.fileIdListSize(), 3);
    // The list does not start with the smallest number: 12 comes before 3.
    QCOMPARE(item.getFileId(0), 12);
    // The loaded program: removed, the table reset, its text gone.
    QCOMPARE(item.remove(13), 2);
    QCOMPARE(item.rowCount(), 0);
    QCOMPARE(item.getWBFileName(13), QString());
    // The removed number is not dropped but goes to the end of the list, behind 12 and 3.
    QCOMPARE(item.getFileId(2), 13);
    QCOMPARE(item.remove(3), 1);
    // A missing file: 0, its key removed and its number moved last.
    item.setFileName(12, QStringLiteral("gone"));
    QVERIFY(QFile::remove(cnc() + QStringLiteral("/12.wb")));
    QCOMPARE(item.remove(12), 0);
    QCOMPARE(item.getWBFileName(12), QString());
    QCOMPARE(item.getFileId(item.fileIdListSize() - 1), 12);
    // Reads the index file separately to show that the new order was written to disk and not just
    // kept in memory.
    QSettings ini(cnc() + QStringLiteral("/index.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("fileIdList")).toStringList().last(), QStringLiteral("12"));
    QCOMPARE(item.remove(1000), -1);
}

void TestWireBendData::programNumbers()
{
    WireBend item;
    item.initFileIdList(true);
    QCOMPARE(item.fileIdListSize(), 0);
    QCOMPARE(item.getFileId(-1), -1);
    QCOMPARE(item.getFileId(0), 0);
    // Asking for position 3 fills the list up to there: first the number 3 itself, then the lowest
    // free ones, 1 and 2. Position 3 therefore holds 2, and the stored list reads 0, 3, 1, 2.
    QCOMPARE(item.getFileId(3), 2);
    QSettings ini(cnc() + QStringLiteral("/index.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("fileIdList")).toStringList(), (QStringList{"0", "3", "1", "2"}));

    // The limits may come in either order. A new range also empties the number list.
    item.setFileIdRange(100, 10);
    QVERIFY(item.isFileIdValid(10));
    QVERIFY(item.isFileIdValid(100));
    QVERIFY(!item.isFileIdValid(101));
    QCOMPARE(item.fileIdListSize(), 0);
    // 10 to 100 makes 91 numbers at positions 0 to 90, so position 91 does not exist.
    QCOMPARE(item.getFileId(91), -1);
    // Its own number first, then the scan from the bottom of the range.
    QCOMPARE(item.getFileId(90), 99);
    // Position 90 first claimed 10 + 90 = 100, which went to the front. The numbers 10 to 99 then
    // filled positions 1 to 90, so the last one is 99.
    QCOMPARE(item.fileIdListSize(), 91);
    QCOMPARE(item.getFileId(0), 100);
    QCOMPARE(item.getFileId(1), 10);
    // 5 lies below the range, so nothing is opened and no file name is set.
    item.open(5);
    QCOMPARE(item.data()->currentFile(), QString());

    item.setFileIdRange(0, 1);
    QCOMPARE(item.fileIdListSize(), 0);
    // The list is empty, so number 1 is added first and lands at position 0; the scan then puts 0
    // at position 1.
    QCOMPARE(item.getFileId(1), 0);
    QCOMPARE(item.getFileId(0), 1);
    item.putLastFileId(1);
    // 7 is outside the range and must not enter the list; the order stays as the call before left
    // it.
    item.putLastFileId(7);
    QCOMPARE(item.getFileId(0), 0);
    QCOMPARE(item.getFileId(1), 1);
    item.setFileIdRange(0, 65534);
}

void TestWireBendData::findFileIdCycleEnds()
{
    WireBend item;
    item.setFileIdRange(0, 65534);
    item.initFileIdList(true);
    QCOMPARE(item.findFileId(9), 9);
    // A list of 1 then 0: each leads to the other.
    QCOMPARE(item.getFileId(1), 0);
    QCOMPARE(item.getFileId(0), 1);
    // Following the entries from one number to the next would go round for ever here, so the
    // search must notice the loop. The number itself comes back, as it does for 5, which is not in
    // the list.
    QCOMPARE(item.findFileId(1), 1);
    QCOMPARE(item.findFileId(0), 0);
    QCOMPARE(item.findFileId(5), 5);
}

void TestWireBendData::defaultScript()
{
    WbData data;
    data.setAutoNumber(true);
    data.setValue(0, 2, 1.5);
    data.setValue(0, 13, 300);
    // Puts an empty row between the two filled ones, so that the compile has one to leave out.
    data.insertRows(1, 1);
    data.setValue(2, 3, 2.0);
    bool completed = false;
    const QList<WbRow> rows = data.compileProgram(&completed);
    QVERIFY(completed);
    // The empty row is gone, the remaining two are numbered 1 and 2, and cells without a value
    // have been filled, as the X of the second row shows with 0.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toInt(), 1);
    QCOMPARE(rows.at(1).at(0).toInt(), 2);
    QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("1.50"));
    QCOMPARE(rows.at(1).at(2).toDouble(), 0.0);
    QCOMPARE(rows.at(1).at(3).toDouble(), 2.0);
    for (const WbRow &r : rows)
        for (const QVariant &v : r)
            QVERIFY(v.isValid());
    // Compiling works on a copy: the table itself keeps its three rows, the empty one included.
    QCOMPARE(data.rowCount(), 3);
    QVERIFY(data.isRowEmpty(1));
}

void TestWireBendData::scriptTableObject()
{
    QList<WbRow> rows;
    const QList<WbColumn> columns = WbColumn::parseColumns(WbColumn::defaultColumnsText());
    for (int i = 0; i < 3; ++i) {
        WbRow r;
        for (int c = 0; c < columns.size(); ++c)
            r << QVariant();
        r[0] = i + 1;
        rows << r;
    }
    // Table gets pointers to the lists and changes the rows in place, as the check on rows further
    // down relies on. Both lists must outlive it.
    Table table(&rows, &columns);
    QVERIFY(!table.getValue(-1, 0).isValid());
    QVERIFY(!table.getValue(5, 0).isValid());
    QVERIFY(table.isEmptyRow(-1));
    // Only the number is set in this row, and that does not count as content.
    QVERIFY(table.isEmptyRow(0));
    QVERIFY(table.isEmptyCell(0, QStringLiteral("nope")));
    // The value is rounded to the column's two decimals but not checked against its maximum:
    // 1234.57 is stored although X ends at 999.
    table.setValue(0, QStringLiteral("X"), 1234.567);
    QCOMPARE(table.getValue(0, QStringLiteral("X")), QVariant(QStringLiteral("1234.57")));
    table.setValue(0, QStringLiteral("X"), QVariant());
    QVERIFY(table.isEmptyCell(0, 2));
    // Writing past the last column widens this one row to 26 cells instead of failing.
    table.setValue(1, 25, 3);
    QCOMPARE(rows.at(1).size(), 26);
    // Two rows are inserted, but the rows are not numbered afresh: the numbers read 1, 2, 3, 2, 3
    // and not 1 to 5.
    table.insertRowAt(1, 2);
    QCOMPARE(table.getRowCount(), 5);
    QList<int> numbers;
    for (int i = 0; i < 5; ++i)
        numbers << table.getValue(i, 0).toInt();
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 2, 3}));
    // A count of -1 removes everything from the given row to the end, here rows 3 and 4.
    table.removeRowAt(3, -1);
    QCOMPARE(table.getRowCount(), 3);
    // A removal past the end and an insertion at a negative row change nothing.
    table.removeRowAt(9, 1);
    table.insertRowAt(-1, 1);
    QCOMPARE(table.getRowCount(), 3);

    // A script that removes only the first row.
    WbData data;
    data.setAutoNumber(true);
    data.insertRows(0, 3);
    // Inside compile, "this" and "table" reach the same object. After the removal the second row
    // is at index 0 and receives the X value, still carrying its number 2.
    data.setScript(QStringLiteral("function compile() { this.removeRowAt(0, 1); table.setValue(0, 'X', 2); }"));
    const QList<WbRow> out = data.compileProgram();
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0).at(0), QVariant(2));
    QCOMPARE(out.at(0).at(2).toDouble(), 2.0);
}

void TestWireBendData::scriptErrors()
{
    WbData data;
    data.insertRows(0, 2);
    data.setScript(QStringLiteral("function compile() {\n  print('rows', table.getRowCount());\n}\nfunction ("));
    // Expected messages must be announced before the compile; Qt Test fails the test if one does
    // not arrive.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^uncaught exception at line 4 : \".*Error.*\"$")));
    bool completed = false;
    QCOMPARE(data.compileProgram(&completed).size(), 2);
    // A script error still counts as completed; only running past the time limit reports false, as
    // the last test shows.
    QVERIFY(completed);

    data.setScript(QStringLiteral("function compile() {\n  print('rows', table.getRowCount());\n  undefinedName();\n}"));
    QTest::ignoreMessage(QtDebugMsg, "\"rows 2\"");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^uncaught exception at line 3 : \"ReferenceError.*\"$")));
    QCOMPARE(data.compileProgram(&completed).size(), 2);
    QVERIFY(completed);
    // A script without a compile function is accepted and leaves the rows alone.
    data.setScript(QStringLiteral("var x = 1;"));
    QCOMPARE(data.compileProgram(&completed).size(), 2);
}

void TestWireBendData::endlessScriptAborted()
{
    WbData::setScriptTimeLimit(200);
    WbData data;
    data.insertRows(0, 1);
    // The first script hangs inside compile, the second already while its top level is evaluated,
    // before any function could be called. The limit has to cover both stages.
    for (const QString &script : {QStringLiteral("function compile() { for (;;) {} }"),
                                  QStringLiteral("while (true) { table.getRowCount(); }")}) {
        data.setScript(script);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("compile script ran longer")));
        // Starts as true, so the check below passes only if compileProgram writes false.
        bool completed = true;
        data.compileProgram(&completed);
        QVERIFY(!completed);
    }
    QCOMPARE(WbData::scriptTimeLimit(), 200);
}

// The test class is declared in this source file and not in a header, so the moc output has to be
// included at its end.
QTEST_MAIN(TestWireBendData)
#include "tst_wirebenddata.moc"
