// The one composition of a scene's folder from the name its page gives it,
// and the files the PLC links read there.
#include "ConnectFileGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstConnectFileGuard : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QByteArray m_oldHome;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void cleanupTestCase() { qputenv("HOME", m_oldHome); }

    void folders_data()
    {
        QTest::addColumn<QString>("name");
        // Below the test's home; empty where no folder may be made.
        QTest::addColumn<QString>("folder");
        QTest::newRow("local") << "Local/Press line" << "/Documents/Projects/Local/Press line";
        QTest::newRow("cloud") << "alice/4242/Oven" << "/Documents/Projects/alice/4242/Oven";
        QTest::newRow("absolute: a folder already") << (m_home.path() + "/Documents/Projects/Local/Press line") << "";
        QTest::newRow("root") << "/" << "";
        QTest::newRow("backslash path") << "\\\\server\\share" << "";
    }

    void folders()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        if (folder.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is a path of its own"));
        QCOMPARE(ConnectFileGuard::sceneFolder(name), folder.isEmpty() ? QString() : m_home.path() + folder);
    }

    // The file in the named folder, and none for a name that is a path.
    void files()
    {
        const QString folder = m_home.path() + "/Documents/Projects/Local/Line";
        QVERIFY(QDir().mkpath(folder));
        QFile f(folder + "/connect.ini");
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("[General]\n") > 0);
        f.close();
        QCOMPARE(ConnectFileGuard::sceneFile("Local/Line"), folder + "/connect.ini");
        QCOMPARE(ConnectFileGuard::sceneFile("Local/Line", "connectForMonitor.ini"), folder + "/connectForMonitor.ini");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is a path of its own"));
        QCOMPARE(ConnectFileGuard::sceneFile(folder), QString());
    }
};

QTEST_MAIN(TstConnectFileGuard)
#include "tst_connectfileguard.moc"
