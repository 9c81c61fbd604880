/*
 * Drives a KnittingMachine item and its FlowerFileWidget against work and card folders below a
 * temporary HOME, then compares the files on disk, the table rows and the status tag. init() sets
 * up folders, tags and project, manager() builds the item for a given selection, and cleanup()
 * takes them down in reverse. A test that needs its files in the first listing writes them before
 * manager(). Double-click copies run in the background: the status tag reads 2 while one runs, 4
 * when it ended without failure and 12 after a failure or a cancel.
 */
#include "FMCProgressDlg.h"
#include "FileRWThread.h"
#include "FileTableWidget.h"
#include "FlowerFileWidget.h"
#include "KmFileCopier.h"
#include "KmFiles.h"
#include "KnittingMachine.h"
#include "ProjectFixture.h"
#include "TagApi.h"
#include "UserSight.h"

#include <QDataStream>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

ProjectWriter::Tag internalTag(int id, int type, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.dataType = qint8(type);
    t.length = length;
    return t;
}

// Creates missing parent folders too. copyFailures() uses this to get a folder named ROSE.cnt, and
// cardWatch() to bring the removed card folder back. A failed check leaves this helper but not the
// calling test, which goes on and is reported as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// A file that is missing or cannot be opened reads as empty, so comparing with non-empty bytes
// also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the row order, so comparisons with this list check the sorting as well as the names.
QStringList column0(const FileTableWidget *table)
{
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
        names << table->item(r, 0)->text();
    return names;
}

// Makes the first row with this text current. Without a match it returns false and the current
// cell stays as it was, so callers check the result.
bool selectRow(FileTableWidget *table, const QString &name)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == name) {
            table->setCurrentCell(r, 0);
            return true;
        }
    }
    return false;
}

// Builds widget data with one setting: the key "fileType" followed by a variant that holds the
// types as one comma-separated string, such as "cnt,pat".
QByteArray blob(const QString &types)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << QStringLiteral("fileType") << QVariant(types);
    return data;
}

// A setting whose value is a variant of `type` that announces `count`
// elements and holds none.
QByteArray forgedSetting(const QString &key, int type, quint32 count)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The version is fixed because type numbers and the layout of a variant depend on it.
    out.setVersion(QDataStream::Qt_5_12);
    // Follows the stream form of a variant: type number, null flag, then the value. Lists and maps
    // begin their value with an element count, and the data ends right after it.
    out << key << quint32(type) << quint8(0) << count;
    return data;
}

// Writes 32-bit words with the low byte first: 9 becomes 09 00 00 00, and a list of three gives 12
// bytes.
QByteArray words(const QList<quint32> &list)
{
    QByteArray bytes;
    for (quint32 w : list) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((w >> (8 * i)) & 0xff));
    }
    return bytes;
}

} // namespace

// Qt Test calls init() and cleanup() around each test and, where there is a _data function, around
// each of its rows, so no files or tag values carry over.
class FlowerFileTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backgroundCopy();
    void copyFailures_data();
    void copyFailures();
    void cancelBetweenFiles();
    void fullDisk();
    void pasteAndExport();
    void actFile_data();
    void actFile();
    void cardWatch();
    void typesAndSending();
    void damagedWidgetData_data();
    void damagedWidgetData();

private:
    // Replaces `item`; the test keeps a plain pointer to the widget that belongs to it.
    FlowerFileWidget *manager(int selection);
    QString work(const QString &name) const { return kmWorkFilePath() + name; }
    QString card(const QString &name) const { return kmStorageCardPath() + name; }

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<ProjectFixture> fixture;
    std::unique_ptr<KnittingMachine> item;
};

void FlowerFileTest::init()
{
    home.reset(new QTemporaryDir);
    QVERIFY(home->isValid());
    // HOME has to change before the file state is reset and the work and card paths are asked for,
    // or the folders would be made in the home of the previous setting.
    qputenv("HOME", home->path().toLocal8Bit());
    kmResetFileState();
    fixture.reset(new ProjectFixture);
    // Tags 1 and 2 take status numbers; tag 25 takes text, such as a file name.
    fixture->writer.tags << internalTag(1, 5, 4) << internalTag(2, 5, 4) << internalTag(25, 10, 40);
    QVERIFY(fixture->start());
    // A start value that no test expects as a status, so a later 2, 4 or 12 must have been written
    // by the code under test.
    setTagValue(1, -9);
    QDir().mkpath(kmStorageCardPath());
    QDir().mkpath(kmWorkFilePath());
}

void FlowerFileTest::cleanup()
{
    // The item goes first, while project and tags still exist. The temporary folder goes last,
    // since its destructor removes the files from disk.
    item.reset();
    fixture.reset();
    kmResetFileState();
    home.reset();
}

FlowerFileWidget *FlowerFileTest::manager(int selection)
{
    item.reset(new KnittingMachine);
    item->setWidgetSelection(selection);
    item->resize(600, 300);
    item->setDisplay(true);
    // The cast gives null if the item has no file widget or one of another class.
    return qobject_cast<FlowerFileWidget *>(item->fileWidget());
}

void FlowerFileTest::backgroundCopy()
{
    writeFile(work("ROSE.cnt"), QByteArray(10000, 'c'));
    // The hex text makes 12 bytes of binary data, zero bytes included, which the copy has to keep
    // unchanged.
    writeFile(work("ROSE.pat"), QByteArray::fromHex("0800020012345678abcdef01"));
    writeFile(work("ROSE.txt"), "text");
    FlowerFileWidget *w = manager(3);
    QVERIFY(w);
    QCOMPARE(column0(w->fileTable()), QStringList{"ROSE"});
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    item->doubleClick(1);
    QCOMPARE(getTagValue(1).toInt(), 2);
    QVERIFY(w->isCopying());
    // While a copy runs, a second double click and a copy for pasting are both refused.
    QVERIFY(!w->doubleClick());
    QVERIFY(!w->copyFile());
    QVERIFY(w->progressWindow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!w->isCopying(), 20000);
    QCOMPARE(getTagValue(1).toInt(), 4);
    // The window keeps its last text after it is hidden, which shows that the pat file was copied
    // after the cnt file.
    QCOMPARE(w->progressWindow()->text(), QStringLiteral("Copying PAT file..."));
    QVERIFY(!w->progressWindow()->isVisible());
    QCOMPARE(readFile(card("ROSE.cnt")), QByteArray(10000, 'c'));
    QCOMPARE(readFile(card("ROSE.pat")), readFile(work("ROSE.pat")));
    QVERIFY(!QFile::exists(card("ROSE.txt")));
    // Hidden files are counted too, so a leftover temporary file would make the number larger than
    // the two copies.
    QCOMPARE(QDir(kmStorageCardPath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(w->fileTable()->selectionMode(), QAbstractItemView::SingleSelection);
}

void FlowerFileTest::copyFailures_data()
{
    QTest::addColumn<bool>("blockTarget");
    QTest::addColumn<int>("status");
    // Having nothing to copy is no failure: the status ends at 4, as after a finished copy.
    QTest::newRow("no file of the types") << false << 4;
    QTest::newRow("target not removable") << true << 12;
}

void FlowerFileTest::copyFailures()
{
    QFETCH(bool, blockTarget);
    QFETCH(int, status);
    if (blockTarget) {
        // Both sources exist, so the blocked cnt target is the sole obstacle. The pat file must
        // still be absent afterwards, because the copy ends at the first failure.
        writeFile(work("ROSE.cnt"), "new");
        writeFile(work("ROSE.pat"), "new");
        // A folder in the target's place cannot be replaced.
        writeFile(card("ROSE.cnt/keep"), "old");
    } else {
        writeFile(work("ROSE.cnt"), "c");
        writeFile(work("ROSE.pat"), "p");
    }
    FlowerFileWidget *w = manager(3);
    // Asks for prm files while the folder holds just cnt and pat, so the selected row has no file
    // to copy.
    if (!blockTarget)
        w->setWidgetData(blob(QStringLiteral("prm")));
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    item->doubleClick(1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isCopying(), 20000);
    QCOMPARE(getTagValue(1).toInt(), status);
    QVERIFY(!w->progressWindow()->isVisible());
    QVERIFY(!QFile::exists(card("ROSE.pat")));
    // The file inside the blocking folder must survive. The listing below leaves folders out, so
    // it is empty in this case too.
    if (blockTarget)
        QCOMPARE(readFile(card("ROSE.cnt/keep")), QByteArray("old"));
    // No partial or temporary file is left behind.
    QCOMPARE(QDir(kmStorageCardPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void FlowerFileTest::cancelBetweenFiles()
{
    writeFile(work("ROSE.cnt"), QByteArray(4096 * 4, 'c'));
    writeFile(work("ROSE.pat"), QByteArray(4096 * 4, 'p'));
    FlowerFileWidget *w = manager(3);
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    QVERIFY(w->doubleClick());
    // Changed while the copy runs: the result of the cancel must go to tag 2, not to the tag set
    // when the copy began.
    w->setStatusTagId(2);
    auto *thread = w->findChild<FileRWThread *>();
    QVERIFY(thread);
    // The first file done; its report starts the pause before the next.
    QVERIFY(thread->wait(20000));
    // wait() blocks this thread, so the worker's report is still queued. This call delivers it
    // without entering the event loop, which leaves the copy in its pause, with the first file
    // complete and the second not begun.
    QCoreApplication::sendPostedEvents();
    QVERIFY(w->isCopying());
    QCOMPARE(readFile(card("ROSE.cnt")).size(), 4096 * 4);
    auto *cancel = w->progressWindow()->findChild<QToolButton *>();
    QVERIFY(cancel);
    USER_CLICK(cancel);
    QVERIFY(!w->isCopying());
    QCOMPARE(getTagValue(2).toInt(), 12);
    QVERIFY(!w->progressWindow()->isVisible());
    // The next file's call after the pause finds the copy ended.
    w->p_copyNextFile();
    // The thread must stay idle, otherwise the late call would have started the pat file after the
    // cancel.
    QVERIFY(!thread->isRunning());
    QVERIFY(!QFile::exists(card("ROSE.pat")));
    // A stop while nothing runs still reports the failure.
    setTagValue(2, 0);
    // Tag 2 held 12 from the cancel already; it was set to 0 so that the check below sees a fresh
    // write.
    w->p_stopCopyFile();
    QCOMPARE(getTagValue(2).toInt(), 12);
}

void FlowerFileTest::fullDisk()
{
    // A small tmpfs as the storage card, in a mount namespace of our own.
    const QByteArray mounted = qgetenv("ORVO_KM_SMALL_CARD");
    // Two roles in one test: without the variable the process starts itself again inside new
    // namespaces and judges the output; with it, the process is that child and does the real
    // checks.
    if (mounted.isEmpty()) {
        QProcess child;
        // Option -r maps the user to root in a new user namespace and -m gives a private mount
        // namespace, so the tmpfs can be mounted without real root rights. The program path after
        // the script becomes $0, which the shell then runs with this test's name.
        QStringList args{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("mkdir -p \"$HOME/mnt\" && mount -t tmpfs -o size=16k tmpfs \"$HOME/mnt\" "
                                        "&& exec \"$0\" fullDisk"),
                         QCoreApplication::applicationFilePath()};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVO_KM_SMALL_CARD"), home->path());
        env.insert(QStringLiteral("HOME"), home->path());
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("unshare"), args);
        if (!child.waitForStarted(10000))
            QSKIP("unshare is not available");
        QVERIFY(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput() + child.readAllStandardError();
        // A system that forbids the namespaces or the mount leads to a skip; other trouble in the
        // child is a failure.
        if (out.contains("unshare failed") || out.contains("Operation not permitted") || out.contains("mount:"))
            QSKIP("user and mount namespaces are refused here");
        QVERIFY2(child.exitCode() == 0, out.constData());
        // The exit code alone is not enough, as a child that skipped the test would also return 0.
        QVERIFY2(out.contains("PASS   : FlowerFileTest::fullDisk()"), out.constData());
        return;
    }
    // init() has just given the child a HOME of its own. It is switched to the parent's folder,
    // where the tmpfs is mounted, and the file state is reset to follow.
    qputenv("HOME", mounted);
    kmResetFileState();
    // 64 KiB cannot fit on the 16 KiB tmpfs, so the copy fails partway and must remove what it has
    // written.
    writeFile(work("ROSE.cnt"), QByteArray(64 * 1024, 'c'));
    writeFile(work("ROSE.pat"), "p");
    FlowerFileWidget *w = manager(3);
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    item->doubleClick(1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->isCopying(), 20000);
    QCOMPARE(getTagValue(1).toInt(), 12);
    QCOMPARE(QDir(kmStorageCardPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A paste onto the full card keeps the pattern there.
    writeFile(card("LILY.cnt"), "old");
    // The direct call shows the cause. The status tag reads 12 for this as well as for a target
    // that cannot be replaced.
    QCOMPARE(KmFileCopier::replaceFile(work("ROSE.cnt"), card("LILY.cnt")), int(KmFileCopier::TargetNotWritable));
    QCOMPARE(readFile(card("LILY.cnt")), QByteArray("old"));
}

void FlowerFileTest::pasteAndExport()
{
    writeFile(work("ROSE.cnt"), "rose cnt");
    writeFile(work("ROSE.pat"), "rose pat");
    writeFile(work("LILY.cnt"), "lily cnt");
    writeFile(work("LILY.pat"), "lily pat");
    writeFile(work("LILY.prm"), "lily prm");
    writeFile(work("LILY.txt"), "lily txt");
    writeFile(card("ROSE.cnt"), "old");
    FlowerFileWidget *w = manager(3);
    // Nothing has been copied yet, so there is nothing to paste.
    QVERIFY(!w->pasteFile());
    QCOMPARE(column0(w->fileTable()), (QStringList{"LILY", "ROSE"}));
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    QVERIFY(w->copyFile());
    QCOMPARE(w->copyFileName(), QStringLiteral("ROSE"));
    QCOMPARE(item->copyFileName(), QStringLiteral("ROSE"));
    // Onto itself: source and target are the same file.
    QVERIFY(!w->pasteFile());
    QVERIFY(selectRow(w->fileTable(), "LILY"));
    // A paste replaces the contents under the selected name: LILY gets the cnt and pat of ROSE,
    // while its prm file, which ROSE lacks, stays.
    QVERIFY(w->pasteFile());
    QCOMPARE(readFile(work("LILY.cnt")), QByteArray("rose cnt"));
    QCOMPARE(readFile(work("LILY.pat")), QByteArray("rose pat"));
    QCOMPARE(readFile(work("LILY.prm")), QByteArray("lily prm"));
    QCOMPARE(w->copyFileName(), QString());
    // One copy serves one paste.
    QVERIFY(!w->pasteFile());

    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    QCOMPARE(w->selectedFile(false), QStringLiteral("ROSE"));
    // With true the result is a full path ending in .cnt; with false it is the bare name shown in
    // the row.
    QCOMPARE(w->selectedFile(true), kmWorkFilePath() + QStringLiteral("ROSE.cnt"));
    QVERIFY(w->exportFile());
    QCOMPARE(readFile(card("ROSE.cnt")), QByteArray("rose cnt"));
    QCOMPARE(readFile(card("ROSE.pat")), QByteArray("rose pat"));
    // An exported row is marked with a green background.
    const QVariant bg = w->fileTable()->item(w->fileTable()->currentRow(), 0)->data(Qt::BackgroundRole);
    QCOMPARE(bg.value<QBrush>().color(), QColor(Qt::green));

    QVERIFY(w->deleteFile());
    QVERIFY(!QFile::exists(work("ROSE.cnt")) && !QFile::exists(work("ROSE.pat")));
    // After ROSE is deleted, emptying removes the cnt, pat and prm files of LILY but leaves the
    // txt file.
    QVERIFY(w->emptyFile());
    QCOMPARE(QDir(kmWorkFilePath()).entryList(QDir::Files), QStringList{"LILY.txt"});
}

void FlowerFileTest::actFile_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("file");
    // The file starts as the words 0, 5, 9. Adding 9 changes nothing, adding 7 makes it 16 bytes
    // long, and text that is no number is refused.
    QTest::newRow("already listed") << QVariant(9) << false << words({0, 5, 9});
    QTest::newRow("appended") << QVariant(7) << true << words({0, 5, 9, 7});
    QTest::newRow("letters") << QVariant("abc") << false << words({0, 5, 9});
}

void FlowerFileTest::actFile()
{
    QFETCH(QVariant, value);
    QFETCH(bool, result);
    QFETCH(QByteArray, file);
    writeFile(work("ROSE.act"), words({0, 5, 9}));
    FlowerFileWidget *w = manager(4);
    w->setWidgetData(blob(QStringLiteral("act")));
    QCOMPARE(column0(w->fileTable()), QStringList{"ROSE"});
    QVERIFY(selectRow(w->fileTable(), "ROSE"));
    // Text needs the string tag; the numbers go through tag 1.
    const int tag = value.type() == QVariant::String ? 25 : 1;
    setTagValue(tag, value);
    QCOMPARE(w->addToActFile(tag), result);
    QCOMPARE(readFile(work("ROSE.act")), file);
    QVERIFY(!w->addToActFile(-1));
}

void FlowerFileTest::cardWatch()
{
    // init() made the card folder, so it is removed before the widget is built to start in the
    // state without a card.
    QVERIFY(QDir(kmStorageCardPath()).removeRecursively());
    FlowerFileWidget *w = manager(2);
    QVERIFY(w->noCardWidget());
    // isVisible() is false below a hidden parent, so the item must be shown before these checks
    // mean anything.
    item->show();
    QVERIFY(w->noCardWidget()->isVisible());
    QVERIFY(!w->fileTable()->isVisible());
    auto *label = w->noCardWidget()->findChild<QLabel *>();
    QVERIFY(label && label->text().startsWith(QStringLiteral("No storage card exist!")));
    QVERIFY(w->noCardWidget()->findChild<QPushButton *>());
    writeFile(card("ROSE.cnt"), "c");
    writeFile(card("ROSE.pat"), "p");
    // The widget has to notice the new folder by itself; the loop gives its watching time to run.
    QTRY_VERIFY(w->fileTable()->isVisible());
    QVERIFY(!w->noCardWidget()->isVisible());
    QCOMPARE(column0(w->fileTable()), QStringList{"ROSE"});
    // Back to the work-file folder, then to the card again.
    QVERIFY(w->changeWorkspace(0));
    QCOMPARE(w->currentPath(), kmWorkFilePath());
    QCOMPARE(w->fileTable()->rowCount(), 0);
    QVERIFY(w->changeWorkspace(1));
    QCOMPARE(column0(w->fileTable()), QStringList{"ROSE"});
    item->setDisplay(false);
    QCOMPARE(w->fileTable()->rowCount(), 0);
}

void FlowerFileTest::typesAndSending()
{
    writeFile(work("ROSE.cnt"), "c");
    writeFile(work("ROSE.pat"), "p");
    writeFile(work("LILY.pat"), "p");
    FlowerFileWidget *w = manager(4);
    QCOMPARE(w->types(), QStringList{"cnt"});
    QCOMPARE(column0(w->fileTable()), QStringList{"ROSE"});
    w->setWidgetData(blob(QStringLiteral("cnt,pat")));
    QCOMPARE(w->types(), (QStringList{"cnt", "pat"}));
    // With two types each file has its own row with its suffix. With one type the rows carry the
    // bare name.
    QCOMPARE(column0(w->fileTable()), (QStringList{"LILY.pat", "ROSE.cnt", "ROSE.pat"}));
    // Neither an unknown type nor an empty string replaces the list, so the types set before stay
    // in force.
    for (const QString &kept : {QStringLiteral("mis"), QString()}) {
        w->setWidgetData(blob(kept));
        QCOMPARE(w->types(), (QStringList{"cnt", "pat"}));
    }
    // The item's blob is the widget's.
    QCOMPARE(item->widgetData(), blob(QString()));

    // Builds a new item and destroys the earlier one, so `w` must not be used from here on.
    FlowerFileWidget *pairs = manager(3);
    QVERIFY(selectRow(pairs->fileTable(), "ROSE"));
    QVERIFY(!pairs->sendFile(-1, 25));
    QVERIFY(pairs->sendFile(0, 25));
    QCOMPARE(getTagValue(25).toString(), QStringLiteral("ROSE"));
    item->setTagId(0);
    item->setFileNameTagId(25);
    // Overwrites the name sent above, so finding ROSE again proves that the item sent it.
    setTagValue(25, QStringLiteral("none"));
    item->sendFile(1);
    QCOMPARE(getTagValue(1).toInt(), 4);
    QCOMPARE(getTagValue(25).toString(), QStringLiteral("ROSE"));
    // With the pat half gone the pair is incomplete, and sending reports 12.
    QVERIFY(QFile::remove(work("ROSE.pat")));
    item->sendFile(1);
    QCOMPARE(getTagValue(1).toInt(), 12);
}

void FlowerFileTest::damagedWidgetData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("types");
    const QStringList before{"cnt"};
    const QStringList both{"cnt", "pat"};
    // Settings are read in order. A broken one ahead of the types leaves the default cnt, while a
    // broken one behind them comes too late to undo cnt and pat.
    QTest::newRow("list count before the types")
        << forgedSetting("other", QMetaType::QStringList, 0x7ffffff0u) + blob("cnt,pat") << before;
    QTest::newRow("list count after the types")
        << blob("cnt,pat") + forgedSetting("other", QMetaType::QVariantList, 0x7ffffff0u) << both;
    QTest::newRow("map count as the types") << forgedSetting("fileType", QMetaType::QVariantMap, 0x7ffffff0u)
                                            << before;
    QByteArray longKey = blob("cnt,pat");
    // The first four bytes are the key's length in bytes, 16 for the eight characters of
    // "fileType". The new value announces about 2 GB that the data does not hold.
    longKey.replace(0, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("key length") << longKey << before;
}

void FlowerFileTest::damagedWidgetData()
{
    writeFile(work("ROSE.cnt"), "c");
    writeFile(work("ROSE.pat"), "p");
    FlowerFileWidget *w = manager(4);
    QCOMPARE(w->types(), QStringList{"cnt"});
    QFETCH(QByteArray, data);
    item->setWidgetData(data);
    QTEST(w->types(), "types");
    // ROSE has a cnt and a pat file: one row for the single type, two rows when both types were
    // taken.
    QCOMPARE(w->fileTable()->rowCount(), w->types().size() == 1 ? 1 : 2);
}

QTEST_MAIN(FlowerFileTest)
#include "tst_flowerfile.moc"
