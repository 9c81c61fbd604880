#include "Autoupdate.h"
#include "GroupButton.h"
#include "MainWindow.h"
#include "SystemTrayIcon.h"
#include "MorePage.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "NewVerInfoPage.h"
#include "UpdateStandinProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

namespace {
const char kHost[] = "127.0.0.23";

// Creates the missing folders first, since opening a file for writing does not.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
} // namespace

// The main window runs the update client once after start and turns
// automatic updates off through the settings tab when the user says Never.
class UpdateWiringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void neverTurnsAutomaticUpdatesOff();

private:
    QTemporaryDir m_root;
    QTemporaryDir m_prog;
    UpdateStandinProcess m_standin;
};

void UpdateWiringTest::initTestCase()
{
    // sodium_init gives 0 the first time, 1 when it has already run and -1 on failure.
    QVERIFY(sodium_init() >= 0);
    QVERIFY(m_root.isValid() && m_prog.isValid());
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));

    const QByteArray content = "library";
    // Both sizes are 7, the length of "library", and the digest is computed from the same bytes.
    // The version number has to lie above that of the running program, or there is nothing to ask.
    const QByteArray xml = "<ver vernum=\"700\" allfilesize=\"7\" level=\"0\"><file type=\"file\" url=\"a.dll\" "
                           "oldpath=\"\" size=\"7\" sha256=\""
        + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "\"/></ver>";
    // The signature covers the exact bytes of xml, so the file must be written unchanged. Its
    // length always equals crypto_sign_BYTES, so the length output is not needed.
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(xml.constData()), xml.size(),
                         reinterpret_cast<const unsigned char*>(sk.constData()));
    const QString dir = m_root.path() + "/version_orvo_win/";
    QVERIFY(writeFile(dir + "version.xml", xml));
    QVERIFY(writeFile(dir + "version.xml.sig", sig));
    QVERIFY(writeFile(dir + "a.dll", content));
    QVERIFY2(m_standin.start(kHost, m_root.path()), qPrintable(m_standin.errorString()));

    NetworkConfig::getInstance()->UpdateBaseUrl = m_standin.url("/version_orvo_win/");
    // The configuration holds text, so the raw key bytes are passed as base64.
    NetworkConfig::getInstance()->UpdatePublicKey = QString::fromLatin1(pk.toBase64());
    Autoupdate::setProgramDir(m_prog.path());
}

void UpdateWiringTest::neverTurnsAutomaticUpdatesOff()
{
    // Both settings must be in place before the window is built. Without a stored UpdateOnline the
    // row starts at YES, and the fixed language keeps a stored one from changing the texts
    // compared below.
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove("UpdateOnline");
    QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).setValue("language", 0);
    checkNetworkValid();

    MainWindow window(nullptr, 0);
    window.show();
    QSignalSpy localMessages(&window, &MainWindow::sendLocalMsg);
    QCOMPARE(window.settingsTab()->updateRow()->rightTextLabel()->text(), QString("YES"));

    // The question comes over the main window after the one-second wait; it
    // runs its own loop, so it is answered from a timer.
    QString title;
    QString never;
    bool trayAsked = false;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        // The window creates the page itself, so each tick looks it up. Once title is filled the
        // question counts as answered and later ticks return early.
        NewVerInfoPage* page = window.findChild<NewVerInfoPage*>();
        if (!page || !page->isVisible() || !title.isEmpty())
            return;
        title = page->title()->text();
        never = page->neverBtn()->text();
        // Looked up while the question is still open, so the message must have been sent by then
        // and not after the answer.
        for (const QList<QVariant>& m : localMessages)
            trayAsked = trayAsked || m.first().toUInt() == 23;
        // Queued, so the click runs after this handler has returned and not in the middle of it.
        QMetaObject::invokeMethod(page->neverBtn(), "click", Qt::QueuedConnection);
    });
    answerer.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 60000);
    QCOMPARE(title, QString("Find a new version"));
    QCOMPARE(never, QString("Never"));
    QVERIFY(trayAsked);

    QTRY_COMPARE_WITH_TIMEOUT(QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).value("UpdateOnline").toInt(),
                              0, 30000);
    QCOMPARE(window.settingsTab()->updateRow()->rightTextLabel()->text(), QString("NO"));
    // One request for the description means one check was made, and none for a.dll means that
    // Never downloaded nothing.
    QCOMPARE(m_standin.requests("/version_orvo_win/version.xml"), 1);
    QCOMPARE(m_standin.requests("/version_orvo_win/a.dll"), 0);
}

QTEST_MAIN(UpdateWiringTest)
#include "tst_UpdateWiring.moc"
