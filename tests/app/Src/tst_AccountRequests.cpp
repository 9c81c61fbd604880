#include "CloudStandinProcess.h"

#include "ClientSession.h"
#include "AssemblyData.h"
#include "InputPacket.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "PayloadCipher.h"
#include "RequestWait.h"
#include "TcpToServer.h"
#include "UserLoginProcessor.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

namespace {
QStringList g_logLines;
// The handler that was installed before captureMessages. Messages are passed on to it, so that
// they are recorded without being lost to the normal output.
QtMessageHandler g_previous = nullptr;
void captureMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    g_logLines << msg;
    if (g_previous)
        g_previous(type, ctx, msg);
}
}

// The account requests end to end against the stand-in service.
class TstAccountRequests : public QObject
{
    Q_OBJECT
private:
    // Asks the service how often it has received a command, named by its hex digits, and returns
    // the first word of the answer as a number, or -1 if the question fails. Comparing the count
    // before and after a call shows whether the call sent anything.
    int tcpCount(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }
    // Signs in from scratch and returns the user id, or 0 if connecting or signing in fails. Local
    // mode comes first because userLogin ends at once with 255 in online mode. On success the
    // session is left in online mode for the requests that follow.
    quint64 signIn(const QString& name, const QString& password)
    {
        enterLocalMode();
        QList<quint64> ids;
        if (!connectValidServer(name))
            return 0;
        const auto r = userLogin(name, password, ids, 0);
        if (r.first != 1)
            return 0;
        enterOnlineMode();
        return r.second;
    }

private slots:
    void initTestCase()
    {
        // Qt looks up the argument types of a queued connection by name, so the reference form is
        // registered under exactly this spelling.
        qRegisterMetaType<InputPacket>("InputPacket&");
        QVERIFY2(standin.start(), qPrintable(standin.errorString()));
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        // A server remembered from an earlier run would otherwise influence discovery when the
        // service lists none.
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).remove(QStringLiteral("last server"));
    }

    void registersOnce()
    {
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        QCOMPARE(userRegister(QStringLiteral("alice"), QStringLiteral("secret1"),
                              QStringLiteral("alice@example.com")), quint8(1));
        QVERIFY(sessionUserId() != 0);
        // The name alone decides: a different password and address still give 2 for a name that is
        // taken.
        QCOMPARE(userRegister(QStringLiteral("alice"), QStringLiteral("other"),
                              QStringLiteral("x@example.com")), quint8(2));
        // Too long for the cipher area: refused before anything is sent.
        const int before = tcpCount(QStringLiteral("1200"));
        QCOMPARE(userRegister(QString(300, QLatin1Char('a')), QStringLiteral("p"),
                              QStringLiteral("y@example.com")), quint8(22));
        QCOMPARE(tcpCount(QStringLiteral("1200")), before);
    }

    void signsInInTwoSteps()
    {
        enterLocalMode();
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        // The list starts with an entry so that the isEmpty check below shows that a failed
        // sign-in clears it.
        QList<quint64> ids{42};
        // Unknown account: the first step's code, no second step.
        const int seconds = tcpCount(QStringLiteral("1204"));
        auto r = userLogin(QStringLiteral("nobody"), QStringLiteral("x"), ids, 0);
        QCOMPARE(r.first, quint8(4));
        QCOMPARE(r.second, quint64(0));
        QVERIFY(ids.isEmpty());
        // Command 1204 is the second step. Its count must not move when the first step has already
        // failed.
        QCOMPARE(tcpCount(QStringLiteral("1204")), seconds);

        r = userLogin(QStringLiteral("alice"), QStringLiteral("wrong"), ids, 0);
        // The account exists, so this attempt fails on the password, with a code different from
        // the one for an unknown name.
        QCOMPARE(r.first, quint8(5));
        QCOMPARE(r.second, quint64(0));
        // registersOnce left a user id in the session, but connectValidServer clears it. The 0
        // here shows that a failed sign-in sets none.
        QCOMPARE(sessionUserId(), quint64(0));

        r = userLogin(QStringLiteral("alice"), QStringLiteral("secret1"), ids, 0);
        QCOMPARE(r.first, quint8(1));
        QVERIFY(r.second != 0);
        QCOMPARE(sessionUserId(), r.second);
        QVERIFY(TcpToServer::getInstance()->heartBeatRunning());
    }

    // A password sign-in could not reproduce is never sent, whatever the request.
    void nonAsciiPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("command");
        // The accented letter fits in one Latin-1 byte, while the Chinese characters of the next
        // row do not fit at all. Both are refused, so the limit is ASCII and not Latin-1.
        QTest::newRow("register, Latin-1 letter") << "register" << QStringLiteral("caf\u00e9123") << "1200";
        QTest::newRow("register, beyond Latin-1") << "register" << QStringLiteral("\u5bc6\u7801123") << "1200";
        QTest::newRow("sign-in, Latin-1 letter") << "login" << QStringLiteral("caf\u00e9123") << "1203";
        QTest::newRow("reset, beyond Latin-1") << "reset" << QStringLiteral("\u20acuro1234") << "1212";
        QTest::newRow("change, Latin-1 letter") << "change" << QStringLiteral("na\u00efve123") << "1213";
    }
    void nonAsciiPasswordIsRefused()
    {
        QFETCH(QString, request);
        QFETCH(QString, password);
        QFETCH(QString, command);
        const int before = tcpCount(command);
        QList<quint64> ids;
        quint8 result = 0;
        if (request == QLatin1String("register")) {
            result = userRegister(QStringLiteral("uma01"), password, QStringLiteral("uma@example.com"));
        } else if (request == QLatin1String("login")) {
            const auto r = userLogin(QStringLiteral("alice"), password, ids, 0);
            QCOMPARE(r.second, quint64(0));
            result = r.first;
        } else if (request == QLatin1String("reset")) {
            // The code and the user id are arbitrary, because the password must be refused before
            // either of them is sent.
            result = resetPwdThirdStep(QStringLiteral("123456"), password, 1);
        } else {
            // Online mode is the state in which changesTheAccount uses modifyPwd, so a 22 here
            // comes from the password and not from the mode.
            enterOnlineMode();
            result = modifyPwd(password);
            enterLocalMode();
        }
        QCOMPARE(result, quint8(22));
        QCOMPARE(tcpCount(command), before);
    }

    void waitEndsWhenStateIsNotTheExpectedOne()
    {
        // Signing in expects local mode. In the wrong mode the call must give 255 quickly instead
        // of waiting for a reply that cannot come.
        enterOnlineMode();
        QList<quint64> ids;
        QElapsedTimer t;
        t.start();
        const auto r = userLogin(QStringLiteral("alice"), QStringLiteral("secret1"), ids, 0);
        QCOMPARE(r.first, quint8(255));
        QVERIFY(t.elapsed() < 1000);
        // Online mode suits modifyNickName, so here it is the quitting flag alone that ends the
        // request.
        setQuitting(true);
        t.restart();
        QCOMPARE(modifyNickName(QStringLiteral("n")), quint8(255));
        QVERIFY(t.elapsed() < 1000);
        // If the flag stayed set, the requests of the later tests would end with 255 as well.
        setQuitting(false);
    }

    void changesTheAccount()
    {
        QVERIFY(signIn(QStringLiteral("alice"), QStringLiteral("secret1")) != 0);
        QCOMPARE(modifyNickName(QStringLiteral("Ali")), quint8(1));
        QCOMPARE(modifySignature(QStringLiteral("hello")), quint8(1));
        QCOMPARE(modifyHeadImageId(7), quint8(1));
        QCOMPARE(feedBack(QStringLiteral("works")), quint8(1));

        // Reads the account back from the service, so the nickname, signature and image set above
        // are checked where they are stored and not in the client.
        const auto found = searchUserByName(QStringLiteral("alice"));
        QCOMPARE(found.first, quint8(1));
        QCOMPARE(found.second.filled, quint8(1));
        QCOMPARE(found.second.userName, QStringLiteral("alice"));
        QCOMPARE(found.second.nickName, QStringLiteral("Ali"));
        QCOMPARE(found.second.signature, QStringLiteral("hello"));
        QCOMPARE(found.second.headImageId, quint8(7));
        QCOMPARE(found.second.userId, sessionUserId());
        const auto missing = searchUserByName(QStringLiteral("nobody"));
        QVERIFY(missing.first != 1);
        // filled tells whether the record holds a user, and stays 0 when the search finds nobody.
        QCOMPARE(missing.second.filled, quint8(0));

        QCOMPARE(modifyMailFirstStep(), quint8(1));
        QString code;
        // The code that the first step made the service issue is fetched through the control
        // channel instead of a mailbox.
        QVERIFY(standin.commandOk(QStringLiteral("code alice"), &code));
        // The wrong code is picked to differ from the real one: 000000, or 111111 if the real code
        // happens to be 000000. The real code must still work after the failed try.
        QCOMPARE(modifyMailSecondStep(QStringLiteral("000000") == code ? QStringLiteral("111111")
                                                                         : QStringLiteral("000000"),
                                      QStringLiteral("new@example.com")),
                 quint8(3));
        QCOMPARE(modifyMailSecondStep(code, QStringLiteral("new@example.com")), quint8(1));

        QCOMPARE(modifyPwd(QStringLiteral("secret2")), quint8(1));
        QCOMPARE(userLogout(sessionUserId()), quint8(1));
        // The heartbeat that started with the sign-in must stop at logout.
        QVERIFY(!TcpToServer::getInstance()->heartBeatRunning());
        QVERIFY(signIn(QStringLiteral("alice"), QStringLiteral("secret2")) != 0);
    }

    void recoversThePassword()
    {
        enterLocalMode();
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        // Recovery runs without a sign-in. The name must go with the address set by
        // changesTheAccount, and the returned user id is passed to both later steps.
        const auto first = resetPwdFirstStep(QStringLiteral("alice"), QStringLiteral("new@example.com"));
        QCOMPARE(first.first, quint8(1));
        QVERIFY(first.second != 0);
        QString code;
        QVERIFY(standin.commandOk(QStringLiteral("code alice"), &code));
        QCOMPARE(resetPwdSecondStep(first.second, code == QLatin1String("123456") ? QStringLiteral("654321")
                                                                                 : QStringLiteral("123456")),
                 quint8(3));
        QCOMPARE(resetPwdSecondStep(first.second, code), quint8(1));
        // The third step takes the code first and the user id last, while the second step takes
        // the id first.
        QCOMPARE(resetPwdThirdStep(code, QStringLiteral("secret3"), first.second), quint8(1));
        QVERIFY(signIn(QStringLiteral("alice"), QStringLiteral("secret3")) != 0);
        // The new password replaces the old one, so signing in with secret2 must fail.
        QCOMPARE(signIn(QStringLiteral("alice"), QStringLiteral("secret2")), quint64(0));
    }

    void discoveryFallsBack()
    {
        enterLocalMode();
        // Unusable entries are skipped; the usable one is taken.
        QVERIFY(standin.commandOk(QStringLiteral("servers 127.0.0.1:9:1,%1:%2")
                                      .arg(standin.host()).arg(standin.port())));
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        QCOMPARE(serverHostText(), standin.host());
        QCOMPARE(serverHostPort(), standin.port());

        // No servers listed and no last server: the configured endpoint.
        QVERIFY(standin.commandOk(QStringLiteral("servers none")));
        // A made-up id is put in so that the 0 below shows that connecting clears the session's
        // user.
        setSessionUserId(99);
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        QCOMPARE(sessionUserId(), quint64(0));
        QTRY_COMPARE(serverHostPort(), standin.port());
        // A "last server" of three parts also means the configured endpoint.
        QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
        settings.setValue(QStringLiteral("last server"), QStringLiteral("a:b:c"));
        settings.sync();
        QVERIFY(connectValidServer(QStringLiteral("alice")));
        QCOMPARE(serverHostText(), standin.host());
        // Removed again, so that the malformed value does not reach later connections.
        settings.remove(QStringLiteral("last server"));
        settings.sync();

        // In test mode an empty list is a failure.
        NetworkConfig::getInstance()->IsTestMode = 1;
        // The list is as empty as in the successful calls above, so only the mode makes the
        // difference: test mode does not fall back to the configured endpoint.
        QVERIFY(!connectValidServer(QStringLiteral("alice")));
        NetworkConfig::getInstance()->IsTestMode = 0;

        // Too old a client: false, link untouched.
        QVERIFY(standin.commandOk(QStringLiteral("discovery-result 26")));
        QVERIFY(!connectValidServer(QStringLiteral("alice")));
        QVERIFY(standin.commandOk(QStringLiteral("reset")));
        QVERIFY(standin.commandOk(QStringLiteral("servers self")));
    }

    void discoveryReplies_data()
    {
        const QByteArray key("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\xfe", 16);
        // Builds an unencrypted reply: a result byte, a 16-bit count, then for each server the
        // host, a zero byte and a 16-bit port. A count of -1 leaves the count field out, and cut
        // drops that many bytes from the end.
        const auto plain = [](quint8 result, int count, const QList<QPair<QByteArray, quint16>>& servers,
                              int cut = 0) {
            AssemblyData a;
            a.appendUInt8(result);
            if (count >= 0)
                a.appendUInt16(quint16(count));
            for (const auto& s : servers) {
                a.appendBytes(s.first + QByteArray(1, '\0'));
                a.appendUInt16(s.second);
            }
            return QByteArray(a.data(), a.length() - cut);
        };
        // Encrypts a reply with the test key. The buffer has 17 bytes more than the plain text for
        // the cipher's growth and is then shortened to the length actually written.
        const auto seal = [key](const QByteArray& p) {
            const KeyObject k(key.constData());
            QByteArray out(p.size() + 17, 0);
            out.resize(encryptPayload(p.constData(), p.size(), &k, out.data()));
            return out;
        };
        const QList<QPair<QByteArray, quint16>> two{{"127.0.0.1", 3636}, {"cloud.example", 65535}};
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("servers");
        QTest::newRow("two servers") << seal(plain(1, 2, two)) << key << 1
                                     << QStringList{"127.0.0.1:3636", "cloud.example:65535"};
        // The count is only an upper limit: with 9 announced and two present, two are read. In the
        // next row a count of 1 hides the second entry.
        QTest::newRow("count beyond the entries") << seal(plain(1, 9, two)) << key << 1
                                                  << QStringList{"127.0.0.1:3636", "cloud.example:65535"};
        QTest::newRow("count below the entries") << seal(plain(1, 1, two)) << key << 1
                                                 << QStringList{"127.0.0.1:3636"};
        // One byte less leaves half a port, so the second server is dropped and the first is kept.
        QTest::newRow("last port cut") << seal(plain(1, 2, two, 1)) << key << 1 << QStringList{"127.0.0.1:3636"};
        // Three bytes less remove the port and the zero that ends the host, so the host runs to
        // the end of the data and is not taken.
        QTest::newRow("last host without its end") << seal(plain(1, 2, two, 3)) << key << 1
                                                   << QStringList{"127.0.0.1:3636"};
        QTest::newRow("no count") << seal(plain(1, -1, {})) << key << 1 << QStringList();
        // Any servers in the reply are ignored when the result is 26.
        QTest::newRow("client too old") << seal(plain(26, 2, two)) << key << 26 << QStringList();
        // The sealed result is 26, but it cannot be read with this key. An unreadable reply counts
        // as 1 with no servers, never as a client that is too old.
        QTest::newRow("another key") << seal(plain(26, 0, {})) << QByteArray(16, 'x') << 1 << QStringList();
        QTest::newRow("time-out reply") << QByteArray(1, char(255)) << key << 1 << QStringList();
        QTest::newRow("not cipher text") << QByteArray(40, 'A') << key << 1 << QStringList();
        // The reply itself is good. A key of 8 bytes instead of 16 is enough to make it
        // unreadable.
        QTest::newRow("short key") << seal(plain(1, 2, two)) << key.left(8) << 1 << QStringList();
        QTest::newRow("over the reply area") << QByteArray(UserLoginProcessor::kMaxDiscoveryReply + 8, 'A') << key
                                             << 1 << QStringList();
    }
    void discoveryReplies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, key);
        QFETCH(int, result);
        QFETCH(QStringList, servers);
        QStringList got;
        // The cast matches the type of the result column, because QCOMPARE needs the same type on
        // both sides.
        QCOMPARE(int(UserLoginProcessor::readDiscoveryReply(raw, key, &got)), result);
        QCOMPARE(got, servers);
    }

    void secretsNeverReachTheLog()
    {
        g_logLines.clear();
        g_previous = qInstallMessageHandler(captureMessages);
        const QString password = QStringLiteral("Sup3rSecretPw");
        // The account is created through the control channel, so the password first passes through
        // the client's own requests at sign-in.
        QVERIFY(standin.commandOk(QStringLiteral("adduser carol %1 carol@example.com").arg(password)));
        QVERIFY(signIn(QStringLiteral("carol"), password) != 0);
        QCOMPARE(modifyPwd(QStringLiteral("An0therSecret")), quint8(1));
        qInstallMessageHandler(g_previous);
        const QString all = g_logLines.join(QLatin1Char('\n'));
        // Without any captured line the searches below would succeed on an empty text and prove
        // nothing.
        QVERIFY(!g_logLines.isEmpty());
        QVERIFY(!all.contains(password));
        QVERIFY(!all.contains(QStringLiteral("An0therSecret")));
        // The password's MD5 digest must not appear either, in upper or lower case hex.
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
        QVERIFY(!all.contains(digest, Qt::CaseInsensitive));
    }

    void unansweredRequestEndsWith255()
    {
        QVERIFY(signIn(QStringLiteral("alice"), QStringLiteral("secret3")) != 0);
        QVERIFY(standin.commandOk(QStringLiteral("silent 2200")));
        // Ten seconds unless a test shortens it, as this one does: the local
        // reply comes when the request's own timer runs out.
        QCOMPARE(requestTimeoutFor(0x2200), 10000);
        const int timeoutMs = 300;
        setRequestTimeoutFor(0x2200, timeoutMs);
        // The guard runs even if a check below fails and leaves the function early, so the short
        // limit does not outlast this test.
        auto restore = qScopeGuard([] { setRequestTimeoutFor(0x2200, -1); });
        QElapsedTimer t;
        t.start();
        const auto r = searchUserByName(QStringLiteral("alice"));
        QCOMPARE(r.first, quint8(255));
        QCOMPARE(r.second.filled, quint8(0));
        // The 10 ms allow for a timer that fires a little early. The wide upper limit allows for a
        // slow machine.
        QVERIFY(t.elapsed() >= timeoutMs - 10 && t.elapsed() < 15000);
        // The request is not repeated while it waits. The total includes the two searches in
        // changesTheAccount, so it holds only when that test has run before.
        QCOMPARE(tcpCount(QStringLiteral("2200")), 3); // two earlier searches, this one once
        QCOMPARE(resultCodeText(255), QStringLiteral("Communication timeout, please check the network."));
        QVERIFY(standin.commandOk(QStringLiteral("silent 2200 off")));
    }

private:
    // One process serves all the tests, which is why accounts and request counts carry over from
    // one test to the next.
    CloudStandinProcess standin;
};

QTEST_MAIN(TstAccountRequests)
#include "tst_AccountRequests.moc"
