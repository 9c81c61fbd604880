#include "FileDownload.h"
#include "UpdateStandinProcess.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char kHost[] = "127.0.0.21";
const char kPath[] = "/version_orvo_win/pkg.bin";
const int kSize = 20000;

// The term i / 251 shifts the pattern, so it does not simply repeat every 256 bytes: byte 0 is 0,
// byte 256 is 1 and byte 300 is 53. A tail written at the wrong offset therefore fails the
// comparison.
QByteArray served()
{
    QByteArray data(kSize, Qt::Uninitialized);
    for (int i = 0; i < kSize; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A file that cannot be opened reads as "<absent>", which keeps a missing target apart from an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}
} // namespace

class FileDownloadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void answers_data();
    void answers();
    void droppedTransferResumes();
    void abortIsSilent();

private:
    QTemporaryDir m_root;
    QTemporaryDir m_local;
    UpdateStandinProcess m_standin;
};

void FileDownloadTest::initTestCase()
{
    QVERIFY(m_root.isValid() && m_local.isValid());
    QVERIFY(QDir().mkpath(m_root.path() + "/version_orvo_win"));
    QVERIFY(writeFile(m_root.path() + kPath, served()));
    QVERIFY2(m_standin.start(kHost, m_root.path()), qPrintable(m_standin.errorString()));
}

// Qt Test calls this before each data row too. The rows compare the complete list of ranges asked
// for, so requests left over from an earlier row would break them.
void FileDownloadTest::init()
{
    QVERIFY(m_standin.commandOk("reset"));
}

// local: the bytes the target holds before the start ("<absent>" for none).
// expected: the file afterwards; finished: finishDownload rather than error.
void FileDownloadTest::answers_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("firstError");

    const QByteArray all = served();
    const QByteArray part = all.left(300);
    const QByteArray absent("<absent>");
    const QByteArray longer = all + QByteArray(10, 'x');

    QTest::newRow("fresh, no file") << "" << true << absent << "-" << true << all << "";
    QTest::newRow("fresh, empty file") << "" << true << QByteArray() << "-" << true << all << "";
    QTest::newRow("300-byte partial") << "" << true << part << "bytes=300-" << true << all << "";
    QTest::newRow("not resuming rewrites") << "" << false << part << "-" << true << all << "";
    QTest::newRow("Range ignored: 200 rewrites") << "norange" << true << part << "bytes=300-" << true << all << "";
    // The target already holds bytes 0 to 19999, so the range starts just past the end and the
    // server has nothing to send. That counts as finished, while the next row, ten bytes too long,
    // is an error and leaves the file as it was.
    QTest::newRow("416, complete") << "" << true << all << "bytes=20000-" << true << all << "";
    QTest::newRow("416, local longer") << "" << true << longer << "bytes=20010-" << false << longer << "";
    QTest::newRow("206 from elsewhere") << "range0" << true << part << "bytes=300-" << false << part << "";
    QTest::newRow("302 not followed") << "redirect" << true << part << "bytes=300-" << false << part << "";
    QTest::newRow("401") << "auth" << true << part << "bytes=300-" << false << part << "AuthenticationRequired";
    // The expected content is empty, not "<absent>": a failed fresh download leaves a file of zero
    // bytes behind.
    QTest::newRow("404, fresh") << "notfound" << true << absent << "-" << false << QByteArray() << "";
    QTest::newRow("404, partial") << "notfound" << true << part << "bytes=300-" << false << part << "";
}

void FileDownloadTest::answers()
{
    QFETCH(QString, fault);
    QFETCH(bool, resume);
    QFETCH(QByteArray, local);
    QFETCH(QString, range);
    QFETCH(bool, finished);
    QFETCH(QByteArray, expected);
    QFETCH(QString, firstError);

    const QString target = m_local.path() + "/pkg.bin";
    // The rows share one target name, so what the previous row left has to go first.
    QFile::remove(target);
    if (local != "<absent>")
        QVERIFY(writeFile(target, local));
    if (!fault.isEmpty())
        QVERIFY(m_standin.commandOk(QString("fault %1 %2").arg(kPath, fault)));

    FileDownload download(m_standin.url(kPath), target, resume);
    QSignalSpy done(&download, &FileDownload::finishDownload);
    QSignalSpy errors(&download, &FileDownload::error);
    QSignalSpy progress(&download, &FileDownload::downloadProgress);
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 || download.hasError(), 60000);

    // The list must hold exactly one entry, so a silent second request fails the row as well.
    QCOMPARE(m_standin.ranges(kPath), QStringList{range});
    QCOMPARE(done.count(), finished ? 1 : 0);
    QCOMPARE(download.hasError(), finished ? 0 : 1);
    if (finished) {
        QCOMPARE(errors.count(), 0);
    } else {
        // One failure may be reported by several error signals, so the first is compared with the
        // expected text and the others need only be non-empty.
        QVERIFY(errors.count() >= 1);
        if (!firstError.isEmpty())
            QCOMPARE(errors.first().first().toString(), firstError);
        for (const QList<QVariant>& e : errors)
            QVERIFY(!e.first().toString().isEmpty());
    }
    QCOMPARE(readFile(target), expected);
    // The size test leaves out the row that was complete from the start. A resumed 300-byte
    // partial must end at 20000 - 300 = 19700, but when the server ignores the range the whole
    // file comes again and the count is 20000. A run without progress reports is accepted.
    if (finished && expected.size() > local.size() && !progress.isEmpty()) {
        // Progress counts this request's bytes only.
        const qint64 tail = range == "bytes=300-" && fault.isEmpty() ? kSize - 300 : kSize;
        QCOMPARE(progress.last().at(0).toLongLong(), tail);
    }
}

void FileDownloadTest::droppedTransferResumes()
{
    const QString target = m_local.path() + "/dropped.bin";
    QFile::remove(target);
    QVERIFY(m_standin.commandOk(QString("fault %1 drop 5000").arg(kPath)));

    FileDownload download(m_standin.url(kPath), target, true);
    QSignalSpy done(&download, &FileDownload::finishDownload);
    QSignalSpy errors(&download, &FileDownload::error);
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(download.hasError(), 60000);
    QCOMPARE(done.count(), 0);
    QCOMPARE(errors.count(), 1);
    // The bytes that arrived before the cut stay on disk, since the next start resumes from them.
    QCOMPARE(readFile(target), served().left(5000));

    // Started again, it asks for the rest and completes the file.
    QVERIFY(m_standin.commandOk(QString("fault %1 none").arg(kPath)));
    download.start();
    // The same object and spies serve both runs, so the counts add up: a second error, not the
    // first, would mean that the resumed run failed.
    QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 || errors.count() > 1, 60000);
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_standin.ranges(kPath), (QStringList{"-", "bytes=5000-"}));
    QCOMPARE(readFile(target), served());
    // 5000 bytes in the first run and 15000 in the second make 20000, so nothing was sent twice.
    QCOMPARE(m_standin.bytesSent(kPath), qint64(kSize));
}

void FileDownloadTest::abortIsSilent()
{
    const QString target = m_local.path() + "/aborted.bin";
    QFile::remove(target);

    // Nothing under way: nothing happens.
    FileDownload idle(m_standin.url(kPath), target, true);
    idle.abort();
    QCOMPARE(idle.hasError(), 0);

    // Still under way when the first bytes are reported: sent in paced
    // pieces, since Qt reports progress at most every 100 ms and loopback
    // can carry a whole large file within that.
    const QString bigPath = "/version_orvo_win/big.bin";
    QVERIFY(writeFile(m_root.path() + bigPath, QByteArray(8 * 1024 * 1024, 'b')));
    QVERIFY(m_standin.commandOk(QString("fault %1 slow").arg(bigPath)));
    FileDownload download(m_standin.url(bigPath), target, true);
    QSignalSpy done(&download, &FileDownload::finishDownload);
    QSignalSpy errors(&download, &FileDownload::error);
    // Cancelled from the first progress report, as the progress panel does.
    bool aborted = false;
    connect(&download, &FileDownload::downloadProgress, this, [&](qint64 received, qint64) {
        // The flag is set before abort() so that a progress report arriving during the call cannot
        // abort again. The call comes from inside the download's own signal, so abort() has to
        // cope with that.
        if (received > 0 && !aborted) {
            aborted = true;
            download.abort();
        }
    });
    download.start();
    QTRY_VERIFY_WITH_TIMEOUT(aborted, 60000);
    // An abort is visible through hasError() although no error signal is sent.
    QCOMPARE(download.hasError(), 1);
    // Gives signals still queued a chance to arrive before the counts are compared.
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 0);
    QCOMPARE(errors.count(), 0);
    QVERIFY(QFileInfo(target).size() < 8 * 1024 * 1024);
    QVERIFY(m_standin.commandOk(QString("fault %1 none").arg(bigPath)));
    QFile::remove(m_root.path() + bigPath);

    // A target that cannot be opened sends nothing.
    FileDownload nowhere(m_standin.url(kPath), m_local.path() + "/missing/x.bin", true);
    QSignalSpy nowhereErrors(&nowhere, &FileDownload::error);
    nowhere.start();
    // No event loop runs between start() and this line, so the error has to be emitted from within
    // start().
    QCOMPARE(nowhereErrors.count(), 1);
    QCOMPARE(nowhereErrors.first().first().toString(),
             QString("Path %1 can not open!").arg(m_local.path() + "/missing/x.bin"));
}

QTEST_GUILESS_MAIN(FileDownloadTest)
#include "tst_FileDownload.moc"
