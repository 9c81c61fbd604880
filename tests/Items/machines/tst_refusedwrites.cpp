// Program files saved onto a disk that refuses the bytes: the old file
// stays as it was and the save says it failed.
#include "GCodeFileDialog.h"
#include "GCodeUtils.h"
#include "KmFileCopier.h"
#include "MonoPngWriter.h"
#include "PerLinePrependLineNumThread.h"
#include "GMainWindow.h"
#include "GCodeEditer.h"
#include "KmFiles.h"
#include "KmLines.h"
#include "ModalAnswer.h"
#include "RefusingDisk.h"
#include "RuntimeGlobals.h"
#include "Sm226Data.h"
#include "WFileDialog.h"
#include "WGCodeEditer.h"
#include "WMMainWindow.h"
#include "WbData.h"

#include <QImage>
#include <QLabel>
#include <QRandomGenerator>
#include <QSettings>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {


// Builds 2000 lines of at least 11 characters each, the first being "G1 X1 Y2 Z1". That is over
// 22000 bytes, well past the 8192 that the working-disk test asks for.
QString longProgram()
{
    QStringList lines;
    for (int i = 1; i <= 2000; ++i)
        lines << QStringLiteral("G1 X%1 Y%2 Z%3").arg(i).arg(i * 2).arg(i % 7);
    return lines.join(QLatin1Char('\n'));
}

// One writer: the folder it writes into, the file it replaces, and the save
// itself, which tells whether it reported success (and any message shown).
struct Writer
{
    // Becomes the name of the test row in table().
    const char *name;
    // Called by the tests and not while the list is built, because the path depends on the HOME
    // that initTestCase() sets.
    std::function<QString()> folder;
    QString file;
    // True when a refused save has to tell the user in a message box. For the other writers only
    // the result and the files are checked.
    bool showsBox;
    // refused: the disk will refuse, so a message box is to be answered.
    std::function<bool(const QString &path, bool refused, QString *shown)> save;
};

// Builds the list afresh on each call. Tests pick an entry by its index, so the order must be the
// same in each call.
QList<Writer> writers()
{
    return {
        {"spring program", [] { return QDir::homePath() + QStringLiteral("/cnc"); }, QStringLiteral("5.wb"), false,
         [](const QString &, bool, QString *) {
             // The path is not used here: save(5) works out its own file, which must be the folder
             // and name given above.
             Sm226Data data;
             data.insertRows(0, 2);
             data.setCell(1, Sm226Data::X1, 4500);
             // Copying to row 700 stretches the table to 701 rows. A row with only its number
             // takes 14 bytes in the file and the two with X1 take 26, which with the 8-byte head
             // makes 9846 bytes, enough to pass the 8192 limit.
             data.copyRowCells(1, 700);
             // A result of -1 means the save failed; 0 and above count as saved.
             return data.save(5) != -1;
         }},
        {"wire-bend program", [] { return QDir::homePath() + QStringLiteral("/wb"); }, QStringLiteral("7.wb"), false,
         [](const QString &path, bool, QString *) {
             WbData data;
             data.setAutoNumber(true);
             data.insertRows(0, 1500);
             return data.saveFile(path);
         }},
        {"g-code editor", [] { return RunningScene::folder(); }, QStringLiteral("part.nc"), true,
         [](const QString &, bool refused, QString *shown) {
             GMainWindow window;
             window.editor()->setPlainText(longProgram());
             // saveAs() blocks in its file dialog, so the answer is set up before the call: it
             // types the name and presses the apply button.
             onNextModal<GCodeFileDialog>([](GCodeFileDialog *d) {
                 d->nameEdit()->setText(QStringLiteral("part.nc"));
                 d->applyButton()->click();
             });
             // The box is expected only on the refusing disk, so no answer is left waiting when
             // the save works.
             if (refused)
                 answerNextBox(QMessageBox::Ok, shown);
             const bool saved = window.saveAs();
             // The status text is added to the shown text, so that the refused test also catches a
             // window that returns false and still claims "File saved".
             if (window.statusBar()->currentMessage() == QLatin1String("File saved"))
                 shown->append(QStringLiteral(" | File saved"));
             return saved;
         }},
        {"winding editor", [] { return cncFolderPath(); }, QStringLiteral("coil.cnc"), true,
         [](const QString &, bool refused, QString *shown) {
             WMMainWindow window;
             window.editor()->setPlainText(longProgram());
             onNextModal<WFileDialog>([](WFileDialog *d) {
                 d->nameEdit()->setText(QStringLiteral("coil.cnc"));
                 d->applyButton()->click();
             });
             if (refused)
                 answerNextBox(QMessageBox::Ok, shown);
             return window.saveAs();
         }},
        {"knitting file copy", [] { return QDir::homePath() + QStringLiteral("/km"); }, QStringLiteral("a.km"), false,
         [](const QString &path, bool, QString *) {
             // The source lies in the home folder, beside the target folder and not in it, so it
             // can be written even when the target's disk refuses.
             const QString source = QDir::homePath() + QStringLiteral("/source.km");
             QByteArray bytes(10000, '\0');
             // The bytes run through a pattern that wraps at 256: i = 9 gives 279, which is stored
             // as 23.
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char(i * 31);
             return RefusingDisk::writePlain(source, bytes) && KmFileCopier::replaceFile(source, path) == KmFileCopier::Copied;
         }},
        {"pattern picture", [] { return QDir::homePath() + QStringLiteral("/png"); }, QStringLiteral("p.png"), false,
         [](const QString &path, bool, QString *) {
             // Noise does not compress: some 11 KB of picture.
             QImage image(300, 300, QImage::Format_Mono);
             // The fixed seed gives the same picture, and so the same file size, on each run.
             QRandomGenerator rng(7);
             for (int y = 0; y < image.height(); ++y)
                 for (int x = 0; x < image.width(); ++x)
                     image.setPixel(x, y, rng.bounded(2));
             return MonoPngWriter::save(image, path);
         }},
        // The copy sent to the winding machine: none at all rather than a
        // short one. The program itself is the file that stays.
        {"numbered winding copy", [] { return QDir::homePath() + QStringLiteral("/wind"); }, QStringLiteral("w.cnc"),
         false,
         [](const QString &path, bool refused, QString *) {
             // On the working disk the program is written here. On the refusing disk the test has
             // already put the old file at this path, and that file must stay.
             if (!refused)
                 RefusingDisk::writePlain(path, longProgram().toUtf8());
             PerLinePrependLineNumThread thread;
             thread.startPrepend(path);
             // The copy is made in the thread, so its existence says nothing until the thread has
             // ended.
             thread.wait();
             const QString copy = PerLinePrependLineNumThread::copyPathOf(path);
             const bool made = QFile::exists(copy);
             if (!refused)
                 QFile::rename(copy, path);
             return made;
         }},
    };
}

} // namespace

class TestRefusedWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // QDir::homePath() follows HOME on Unix, so from here on the writers' folders lie inside
        // the temporary directory.
        qputenv("HOME", home.path().toLocal8Bit());
        QDir().mkpath(home.path() + QStringLiteral("/project"));
        setProjectPath(home.path() + QStringLiteral("/project"));
        scene.reset(new MachinesScene);
    }

    void savesOnAWorkingDisk_data() { table(); }
    // The same saves where there is room: they succeed, and write more
    // than the refusing disk can hold, so that it is the disk that refuses.
    void savesOnAWorkingDisk()
    {
        QFETCH(int, index);
        const Writer w = writers().at(index);
        const QString folder = w.folder();
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + w.file;
        QString shown;
        QVERIFY(w.save(path, false, &shown));
        QVERIFY2(QFileInfo(path).size() > 8192, qPrintable(QString::number(QFileInfo(path).size())));
        QVERIFY(QFile::remove(path));
    }

    void refusedSaveKeepsTheOldFile_data() { table(); }
    void refusedSaveKeepsTheOldFile()
    {
        REFUSING_DISK_OR_SKIP();
        QFETCH(int, index);
        const Writer w = writers().at(index);
        const QString folder = w.folder();
        // Mounted before the old file is written, so that the old file lies on the refusing disk
        // too.
        RefusingDisk::Mount disk(folder);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        const QString path = folder + QLatin1Char('/') + w.file;
        // At 15 bytes the old content is small enough to be written to the disk that refuses the
        // longer programs.
        const QByteArray old("the old program");
        QVERIFY(RefusingDisk::writePlain(path, old));
        QString shown;
        QVERIFY(!w.save(path, true, &shown));
        QCOMPARE(RefusingDisk::contents(path), old);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{w.file});
        if (w.showsBox)
            QVERIFY2(shown.startsWith(QLatin1String("Cannot write file ")) && !shown.contains(QLatin1String("File saved")),
                     qPrintable(shown));
    }

    void refusedSettingsKeepEveryKey_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("g-code window place") << "gcode";
        QTest::newRow("winding window place") << "winding";
        QTest::newRow("knitting tag map") << "knitting";
    }

    // Settings files these items write, on a disk with room for Qt's lock
    // file but not for the content: every key the file held is still there
    // afterwards (with the new values, or the old ones).
    void refusedSettingsKeepEveryKey()
    {
        REFUSING_DISK_OR_SKIP();
        QFETCH(QString, which);
        // setPath() affects only QSettings objects made after it, so it has to run before a window
        // is created.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
        const bool knitting = which == QLatin1String("knitting");
        const QString folder = knitting ? kmRootPath() : home.path() + QStringLiteral("/.config/Dunmarsh Soft");
        // Asks for 65536 bytes, so that the old settings fit first. fillUp() then takes up the
        // space, which is why it must come after the write.
        RefusingDisk::Mount disk(folder, 16 * 4096);
        QVERIFY2(disk.ok(), qPrintable(disk.error()));
        const QString path = folder + (knitting ? QStringLiteral("/cnt.ini") : QStringLiteral("/G Code.conf"));
        // Holds the sections of all three cases, so the same checks at the end serve each of them.
        // The long "kept" value belongs to none of the writers and would be lost if a file were
        // rebuilt from their own keys alone.
        const QByteArray old = "[General]\nkept=" + QByteArray(3000, 'k') + "\n\n[MainWindow]\npos=@Point(1 2)\n"
                               + "size=@Size(300 200)\n\n[cnt_TagId_Info]\n7=\"1,2\"\n";
        QVERIFY(RefusingDisk::writePlain(path, old));
        QVERIFY(RefusingDisk::fillUp(folder, 1));
        if (which == QLatin1String("gcode")) {
            // The window lives only for this block, so what it saves when created or destroyed has
            // been tried by the time the file is read.
            GMainWindow window;
        } else if (which == QLatin1String("winding")) {
            WMMainWindow window;
        } else {
            // Writes the same value that the old file holds, so the final check is right whether
            // the write went through or not.
            kmToConfigTag(QStringLiteral("cnt"), 7, QStringLiteral("1,2"));
            kmFinishConfig(QStringLiteral("cnt"), QStringLiteral("128"));
        }
        // A copy under another path is read, so the values come from the bytes on the disk and not
        // from what QSettings may still keep in memory for the original.
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("c.ini"));
        QVERIFY(RefusingDisk::writePlain(copy, RefusingDisk::contents(path)));
        QSettings now(copy, QSettings::IniFormat);
        QCOMPARE(now.value(QStringLiteral("kept")).toString(), QString(3000, QLatin1Char('k')));
        // Only asks for a valid size, because a window may have put its own size in place of 300
        // by 200.
        QVERIFY(now.value(QStringLiteral("MainWindow/size")).toSize().isValid());
        QCOMPARE(now.value(QStringLiteral("cnt_TagId_Info/7")).toString(), QStringLiteral("1,2"));
    }

private:
    // Passes an index instead of the Writer itself, which spares making that type known to Qt's
    // meta-type system.
    void table()
    {
        QTest::addColumn<int>("index");
        const QList<Writer> all = writers();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all.at(i).name) << i;
    }

    QTemporaryDir home;
    // Declared after home, so it is destroyed first, while the temporary directory still exists.
    std::unique_ptr<MachinesScene> scene;
};

QTEST_MAIN(TestRefusedWrites)
#include "tst_refusedwrites.moc"
