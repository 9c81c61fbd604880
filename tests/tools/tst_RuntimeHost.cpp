/*
 * Runs three built programs in turn, a Modbus server, a scene writer and the runtime host, and
 * checks the picture the host saves. The registers are set and acknowledged before the other two
 * start, so the values are there whenever the host first asks. Server and scene must agree on one
 * address and port, and the scene, the picture and the host's home share a temporary folder.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The runtime host's picture of a scene served by the Modbus stand-in.
class TestRuntimeHost : public QObject
{
    Q_OBJECT
private slots:
    void grabShowsTheFirstValues();
};

namespace {
QString tool(const char *path)
{
    return qEnvironmentVariable("ORVO_BUILD_DIR") + QLatin1String(path);
}

// Pixels of the demo's red line, whose end follows holding register 1.
int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(200, 30, 30);
    return n;
}
} // namespace

void TestRuntimeHost::grabShowsTheFirstValues()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString host = QStringLiteral("127.0.31.7");
    const QString port = QStringLiteral("1502");
    QProcess standin;
    standin.start(tool("/tools/modbus-standin/orvo-modbus-standin"), {"--host", host, "--port", port});
    QVERIFY(standin.waitForStarted(5000));
    QVERIFY(standin.waitForReadyRead(10000));
    QVERIFY(standin.readLine().startsWith("listening"));
    standin.write("holding 0 1234\nholding 1 600\n");
    QByteArray answers;
    QElapsedTimer t;
    t.start();
    // The answers may arrive in pieces, so they are gathered until both are in, ten seconds pass
    // or the server ends.
    while (answers.count("ok ") < 2 && t.elapsed() < 10000 && standin.state() == QProcess::Running) {
        standin.waitForReadyRead(200);
        answers += standin.readAll();
    }
    QCOMPARE(answers, QByteArray("ok 1234\nok 600\n"));

    QProcess writer;
    writer.start(tool("/tools/scene-writer/orvo-scene-writer"),
                 {"--out", dir.filePath("demo"), "--host", host, "--port", port});
    QVERIFY(writer.waitForFinished(20000));
    QCOMPARE(writer.exitCode(), 0);

    // Asked for a picture at once, the host still waits for the values.
    QProcess runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home inside the temporary folder keeps the user's own settings out of the run.
    env.insert(QStringLiteral("HOME"), dir.filePath("home"));
    runtime.setProcessEnvironment(env);
    const QString shot = dir.filePath("shot.png");
    runtime.start(tool("/tools/runtime-host/orvo-runtime-host"), {"--grab", shot, "--after", "1", dir.filePath("demo")});
    QVERIFY(runtime.waitForFinished(30000));
    QCOMPARE(runtime.exitCode(), 0);
    QImage image(shot);
    QVERIFY(!image.isNull());
    // From x 60 to 600 and 6 wide rather than to 200 before any value.
    QVERIFY2(redPixels(image) > 2000, qPrintable(QString::number(redPixels(image))));
    QVERIFY(!runtime.readAllStandardError().contains("no PLC values"));

    standin.write("quit\n");
    // The kill is reached only when the server has not ended ten seconds after "quit".
    QVERIFY(standin.waitForFinished(10000) || (standin.kill(), standin.waitForFinished(5000)));
}

QTEST_GUILESS_MAIN(TestRuntimeHost)
#include "tst_RuntimeHost.moc"
