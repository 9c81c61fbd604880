/*
 * Checks how the network settings are filled from XML, and what they hold when the file is absent,
 * broken or odd. Two tests go through load(), which looks for network.config in the current
 * directory, so they move the process into a temporary directory and back. The malformed case
 * hands loadFile() an explicit path, and the table of odd values skips files and gives parse() the
 * root element of a string. Fields the XML does not set keep their defaults, which is what most
 * expected values rest on.
 */
#include "NetworkConfig.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts from a fresh NetworkConfig, so a field the XML leaves alone shows its default. The root
// element goes to parse() whatever its name, which leaves the check of that name to parse()
// itself.
NetworkConfig parsed(const QString& xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    NetworkConfig c;
    c.parse(doc.documentElement());
    return c;
}

// Key and value go in unescaped, so neither may hold a quote, an ampersand or an angle bracket.
QString setting(const QString& key, const QString& value)
{
    return QStringLiteral("<setting key=\"%1\" value=\"%2\"/>").arg(key, value);
}

} // namespace

class TestNetworkConfig : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString old = QDir::currentPath();
        // The directory is empty, so load() cannot pick up a network.config from wherever the
        // tests were started.
        QVERIFY(QDir::setCurrent(dir.path()));
        NetworkConfig c;
        c.load();
        // Restored before the checks, because a failing QCOMPARE returns from the function and
        // would leave later tests in a directory that is about to be removed.
        QDir::setCurrent(old);
        QCOMPARE(int(c.ServerPort), 8888);
        QCOMPARE(int(c.ServerPortTest), 8888);
        QCOMPARE(int(c.MaxPacketRetryTimes), 3);
        QCOMPARE(c.MaxPacketRetryTimeInterval, quint32(2000));
        QCOMPARE(c.MaxPacketSize, quint32(512));
        QCOMPARE(int(c.MaxTimeInterval), 10);
        QCOMPARE(c.MaxHeartBeatTimeInterval, quint32(5000));
        QCOMPARE(int(c.IsTestMode), 0);
        // No update endpoint unless a deployment names one.
        QVERIFY(c.UpdateBaseUrl.isEmpty());
        QVERIFY(c.UpdatePublicKey.isEmpty());
        QVERIFY(!c.ServerName.isEmpty());
        QCOMPARE(c.ServerName, c.ServerNameTest);
        QCOMPARE(NetworkConfig::getInstance(), NetworkConfig::getInstance());
    }

    void loadsFileInCurrentDirectory()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("network.config"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<orvoSettings>\n"
                "<!-- local stand-in -->\n"
                "<setting key=\"ServerName\" value=\"127.0.0.1\"/>\n"
                "<setting key=\"ServerPort\" value=\"9999\"/>\n"
                "<setting key=\"ServerNameTest\" value=\"127.0.0.2\"/>\n"
                "<setting key=\"ServerPortTest\" value=\"7777\"/>\n"
                "<setting key=\"MaxPacketRetryTimes\" value=\"5\"/>\n"
                "<setting key=\"MaxPacketRetryTimeInterval\" value=\"100000\"/>\n"
                "<setting key=\"MaxPacketSize\" value=\"1400\"/>\n"
                "<setting key=\"MaxTimeInterval\" value=\"20\"/>\n"
                "<setting key=\"MaxHeartBeatTimeInterval\" value=\"3000\"/>\n"
                "<setting key=\"IsTestMode\" value=\"1\"/>\n"
                "<setting key=\"UpdateBaseUrl\" value=\"http://127.0.0.1:8080/version_orvo_win/\"/>\n"
                "<setting key=\"UpdatePublicKey\" value=\"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\"/>\n"
                "</orvoSettings>\n");
        // Closing flushes the buffered text to disk; load() opens the file separately and could
        // otherwise find it empty or cut short.
        f.close();
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        NetworkConfig c;
        c.load();
        QDir::setCurrent(old);
        QCOMPARE(c.ServerName, QString("127.0.0.1"));
        QCOMPARE(int(c.ServerPort), 9999);
        QCOMPARE(c.ServerNameTest, QString("127.0.0.2"));
        QCOMPARE(int(c.ServerPortTest), 7777);
        QCOMPARE(int(c.MaxPacketRetryTimes), 5);
        // 100000 does not fit in 16 bits and would come back as 34464 if this field were as narrow
        // as the port.
        QCOMPARE(c.MaxPacketRetryTimeInterval, quint32(100000));
        QCOMPARE(c.MaxPacketSize, quint32(1400));
        QCOMPARE(int(c.MaxTimeInterval), 20);
        QCOMPARE(c.MaxHeartBeatTimeInterval, quint32(3000));
        QCOMPARE(int(c.IsTestMode), 1);
        QCOMPARE(c.UpdateBaseUrl, QString("http://127.0.0.1:8080/version_orvo_win/"));
        QCOMPARE(c.UpdatePublicKey, QString("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="));
    }

    void malformedXmlKeepsDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("network.config");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Neither the setting element nor the root is closed properly. The port of 1 stands before
        // the error and still must not reach the config.
        f.write("<orvoSettings><setting key=\"ServerPort\" value=\"1\"></orvoSettings");
        f.close();
        NetworkConfig c;
        // Must come before the call that warns. It also makes the warning mandatory: the test
        // fails if no message matching the file name arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("network.config"));
        c.loadFile(path);
        QCOMPARE(int(c.ServerPort), 8888);
    }

    void values_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("testMode");
        QTest::addColumn<int>("retries");
        const QString open = "<orvoSettings>", close = "</orvoSettings>";
        QTest::newRow("root case-insensitive") << "<ORVOSETTINGS>" + setting("ServerPort", "1234") + "</ORVOSETTINGS>"
                                               << 1234 << 0 << 3;
        QTest::newRow("wrong root") << "<other>" + setting("ServerPort", "1234") + "</other>" << 8888 << 0 << 3;
        QTest::newRow("Setting capital") << open + "<Setting key=\"ServerPort\" value=\"1234\"/>" + close
                                         << 8888 << 0 << 3;
        // A value that is present but not a number overwrites the default with 0; only an empty or
        // missing one leaves 8888 in place.
        QTest::newRow("not a number") << open + setting("ServerPort", "abc") + close << 0 << 0 << 3;
        // Gives 0, not 65531, which the low 16 bits of -5 would be.
        QTest::newRow("negative") << open + setting("ServerPort", "-5") + close << 0 << 0 << 3;
        // 65537 is 65536 + 1, so cutting it to 16 bits leaves 1.
        QTest::newRow("port low 16 bits") << open + setting("ServerPort", "65537") + close << 1 << 0 << 3;
        QTest::newRow("test mode 2") << open + setting("IsTestMode", "2") + close << 8888 << 2 << 3;
        // The mode keeps the low 8 bits: 256 becomes 0, while the 2 in the row above stays 2 and
        // is not reduced to a flag.
        QTest::newRow("test mode 256") << open + setting("IsTestMode", "256") + close << 8888 << 0 << 3;
        QTest::newRow("last wins") << open + setting("ServerPort", "1") + setting("ServerPort", "2") + close
                                   << 2 << 0 << 3;
        QTest::newRow("empty value skipped") << open + setting("ServerPort", "") + close << 8888 << 0 << 3;
        QTest::newRow("missing key skipped") << open + "<setting value=\"1\"/>" + close << 8888 << 0 << 3;
        QTest::newRow("key case-sensitive") << open + setting("serverport", "1") + close << 8888 << 0 << 3;
        QTest::newRow("retries low 16 bits") << open + setting("MaxPacketRetryTimes", "65538") + close
                                             << 8888 << 0 << 2;
        // An element with another name is passed over even when it carries a valid key, and
        // neither it nor the loose text stops the setting after it from being read.
        QTest::newRow("other elements and text") << open + "<x key=\"ServerPort\" value=\"1\"/>hello" +
                                                        setting("MaxPacketRetryTimes", "4") + close
                                                 << 8888 << 0 << 4;
    }

    void values()
    {
        QFETCH(QString, xml);
        QFETCH(int, port);
        QFETCH(int, testMode);
        QFETCH(int, retries);
        const NetworkConfig c = parsed(xml);
        QCOMPARE(int(c.ServerPort), port);
        QCOMPARE(int(c.IsTestMode), testMode);
        QCOMPARE(int(c.MaxPacketRetryTimes), retries);
    }
};

QTEST_GUILESS_MAIN(TestNetworkConfig)
#include "tst_NetworkConfig.moc"
