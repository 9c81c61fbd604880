/*
 * Drives a separate server process over TCP, UDP and its control lines, and checks its answers
 * down to single fields. Qt Test calls init() ahead of each case and each data row, so a case
 * begins with a server over an empty folder in m_server; a case that needs options or a folder of
 * its own starts it again. On TCP a case opens a session first, then registers or logs in, and
 * sends signed-in requests under the session key and account id that login() hands back. Control
 * lines make accounts, set rules and read counters, so a case can compare what the server took in
 * with what it answered. The helpers hand back codes or empty values, and the calling case does
 * the comparing.
 */
#include "CloudStandinProcess.h"
#include "RawCloudClient.h"
#include "RefusingDisk.h"

#include <AssemblyData.h>
#include <DispersalData.h>
#include <InputPacket.h>
#include <MD5.h>
#include <PayloadCipher.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

REFUSING_DISK_ISOLATE_AT_LOAD();

namespace {

// Passes the length explicitly because these payloads hold zero bytes, where a copy that looks for
// a terminator would stop. The result owns its bytes and outlives the AssemblyData.
QByteArray bytes(const AssemblyData &a)
{
    return QByteArray(a.data(), a.length());
}

// A heartbeat's body (0xFFFF) for the account.
QByteArray heartbeat(quint64 accountId)
{
    AssemblyData beat;
    beat.appendUInt64(accountId);
    // 0x20A is 522, the same number the discovery case sends as the last field of its request.
    beat.appendUInt16(quint16(0x20A));
    return bytes(beat);
}

// KeyObject is given a bare pointer without a length, so the key must hold all the bytes it reads.
// The keys passed in here are 16 bytes long: MD5 digests and the random discovery key.
QByteArray encipher(const QByteArray &plain, const QByteArray &key)
{
    const KeyObject k(key.constData());
    // The ciphertext can be longer than the plain text: 16 bytes come out as 32 in the recovery
    // case. The 17 spare bytes leave room for that growth, and the returned length then cuts the
    // buffer to what was written.
    QByteArray out(plain.size() + 17, '\0');
    const int n = encryptPayload(plain.constData(), plain.size(), &k, out.data());
    return out.left(n);
}

// A negative length from decryptPayload means the bytes did not decipher. Both that and an empty
// plain text come back as an empty array, so a caller that must tell them apart passes ok.
QByteArray decipher(const QByteArray &cipher, const QByteArray &key, bool *ok = nullptr)
{
    const KeyObject k(key.constData());
    // At least one byte, so that even an empty ciphertext comes with a real output buffer.
    QByteArray out(qMax(1, cipher.size()), '\0');
    const int n = decryptPayload(cipher.constData(), cipher.size(), &k, out.data());
    if (ok)
        *ok = n >= 0;
    return n >= 0 ? out.left(n) : QByteArray();
}

// Both arguments must hold at least 16 bytes, since at() does no growing and the loop runs over a
// fixed 16. Example for one byte: 0x5A with 0xFF gives 0xA5, and 0xA5 with 0xFF gives 0x5A back.
QByteArray xorBytes(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(16, '\0');
    for (int i = 0; i < 16; ++i)
        out[i] = char(a.at(i) ^ b.at(i));
    return out;
}

// Reads eight bytes, lowest first, at any alignment: 4D followed by seven zero bytes gives 77.
// There is no bounds check, so the caller makes sure that offset + 8 lies within the array.
quint64 u64At(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint64>(b.constData() + offset);
}

// Same rules as u64At() for two bytes: 02 01 gives 0x0102, and offset + 2 must lie within the
// array.
quint16 u16At(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint16>(b.constData() + offset);
}

// Takes the payload as it stands in the packet. The discovery case needs this because it decodes
// the frame without a key and then deciphers the payload itself, to learn whether that step
// worked.
QByteArray raw(InputPacket &p)
{
    return QByteArray(p.getRawData(), p.getRawDataSize());
}

// What login() found out. The result holds the code of the last step reached; the account id,
// session key and id list keep their defaults unless both steps succeed.
struct Login {
    quint8 result = 0;
    quint64 accountId = 0;
    QByteArray sessionKey;
    QList<quint64> ids;
};

} // namespace

// Qt Test runs the private slots as cases in the order they are declared; init() and
// cleanupTestCase() are its own hooks, and a slot ending in _data supplies the rows for the slot
// of the same name. A helper must stay out of the slots section, or it could be taken for a case.
class TestCloudStandin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void refusesNonLoopbackAddress();
    void sessionIdIsAssignedAndResumed();
    void garbageAndSplitFramesAreReassembled();
    void discoveryReplyDeciphersUnderClientKey_data();
    void discoveryReplyDeciphersUnderClientKey();
    void registrationRejectsUsedAccountOrEmail();
    void twoStepLogin_data();
    void twoStepLogin();
    void tenWrongPasswordsLockTheAccount();
    void passwordRecoveryChangesThePassword();
    void pushIsAcknowledged_data();
    void pushIsAcknowledged();
    void controlLinesPushTheChange_data();
    void controlLinesPushTheChange();
    void silentAndDelayRules();
    void holdRule();
    void answerRule();
    void answerAndExpireLines_data();
    void answerAndExpireLines();
    void unknownCommandGetsAnError();
    void accountsSurviveARestart();
    void onlySignedInSessionsSurviveARestart();
    void renewedServerKeepsNothingOfTheLastOne();
    void pushIdsGoOnAfterARestartAndARenewal();
    void stopsOnTerminateAndWhenControlCloses();
    void aStoreTheDiskRefusesIsAnsweredAsFailed();

private:
    QByteArray openSession(RawCloudClient &c, const QByteArray &offer = QByteArray());
    quint8 registerAccount(RawCloudClient &c, const QString &name, const QString &password,
                           const QString &email, quint64 *id = nullptr);
    Login login(RawCloudClient &c, const QString &name, const QString &password);

    // Kept between cases so that init() can renew a running server instead of starting a process
    // each time. A case may stop, kill or replace it, as init() looks at its state before using it
    // again.
    std::unique_ptr<CloudStandinProcess> m_server;
};

void TestCloudStandin::init()
{
    // Every case gets a server as just started, over an empty folder: the
    // last case's server renewed in place, or a new one where that case
    // stopped it or started it with options or a folder of its own.
    if (!m_server || !m_server->renewable())
        m_server = std::make_unique<CloudStandinProcess>();
    QVERIFY2(m_server->startFresh(), qPrintable(m_server->errorString()));
    // The cases connect to the port the server reports. A zero here stops the case at once, before
    // it runs into a connection error that says less.
    QVERIFY(m_server->port() != 0);
}

void TestCloudStandin::cleanupTestCase()
{
    // Lets go of the last server while the test run is still going, before the test object itself
    // is destroyed.
    m_server.reset();
}

// Asks for a session with one length byte followed by the id offered, and returns the id the
// server settled on. Without an offer the payload is a single zero byte, which asks for a new id;
// "unknown-id" makes 11 bytes, 0A and the ten letters. The length has one byte, so an offer may
// hold at most 255. A wrong command, sequence number, result or body length gives an empty array,
// which callers check for.
QByteArray TestCloudStandin::openSession(RawCloudClient &c, const QByteArray &offer)
{
    AssemblyData a;
    a.appendUInt8(quint8(offer.size()));
    a.appendBytes(offer);
    const quint16 seq = c.send(0x1208, bytes(a));
    auto reply = RawCloudClient::decode(c.nextFrame());
    if (reply->getCmd() != 0x1208 || reply->getSeq() != seq || reply->getResult() != 1)
        return QByteArray();
    const QByteArray body = reply->body();
    // The emptiness test must come first, as at(0) needs a byte to read. The cast keeps a length
    // above 127 from turning negative where char is signed, and the sum demands that the id fills
    // the rest of the body exactly.
    if (body.isEmpty() || body.size() != 1 + quint8(body.at(0)))
        return QByteArray();
    return body.mid(1);
}

// Registers over the wire and returns the server's result, or 0 when the reply belongs to another
// command. The payload is the password's digest as it is, then the mail address and name
// enciphered under that digest, so the receiver finds the key in the first 16 bytes. Mail goes
// before name, the reverse of the parameter order.
quint8 TestCloudStandin::registerAccount(RawCloudClient &c, const QString &name, const QString &password,
                                         const QString &email, quint64 *id)
{
    // login() hashes the UTF-8 form instead. The two digests agree as long as the password is
    // plain ASCII, as it is in these cases.
    const QByteArray digest = MD5::hash(password.toLatin1());
    AssemblyData inner;
    inner.appendString(email);
    inner.appendString(name);
    c.send(0x1200, digest + encipher(bytes(inner), digest));
    auto reply = RawCloudClient::decode(c.nextFrame());
    // Written whatever the result is, so the caller should look at the result before using the id.
    if (id)
        *id = reply->getSrcID();
    return reply->getCmd() == 0x1200 ? reply->getResult() : 0;
}

// Logs in with two exchanges, so that neither the password nor its bare digest is sent. The first
// sends the name and gets an 8-byte token and a 16-byte challenge; the second sends the token
// back, enciphered under the digest mixed with the challenge. The server has to arrive at the same
// key from what it stores. The reply is read under that key too, and its first 16 bytes are the
// session key for what follows.
Login TestCloudStandin::login(RawCloudClient &c, const QString &name, const QString &password)
{
    Login out;
    AssemblyData a;
    a.appendString(name);
    c.send(0x1203, bytes(a));
    auto first = RawCloudClient::decode(c.nextFrame());
    out.result = first->getResult();
    // A refusal at the first step ends here with its own code, before a token or challenge is
    // read. The size of 24 is 8 bytes of token plus 16 of challenge, which the slices below count
    // on.
    if (first->getCmd() != 0x1203 || out.result != 1 || first->body().size() != 24)
        return out;
    const quint64 account = first->getSrcID();
    const QByteArray token = first->body().left(8);
    const QByteArray challenge = first->body().mid(8, 16);
    const QByteArray loginKey = xorBytes(MD5::hash(password.toUtf8()), challenge);

    c.send(0x1204, token, loginKey, account);
    auto second = RawCloudClient::decode(c.nextFrame(), loginKey);
    // A reply that has another command or does not decipher under the login key is reported as 5,
    // the code the cases expect for a wrong password. A 5 therefore does not tell whether the
    // server said so or its answer could not be read with this key.
    out.result = second->getCmd() == 0x1204 && second->decodeStatus() >= 0 ? second->getResult() : 5;
    if (out.result == 1) {
        out.accountId = second->getSrcID();
        out.sessionKey = second->body().left(16);
        out.ids = second->idList;
    }
    return out;
}

// Starts a process of its own instead of m_server, because a server that refuses its address
// leaves nothing to connect to. The address given is from a block reserved for documentation, and
// port 0 leaves the choice of port to the system, so a port already in use cannot be the reason
// for the exit.
void TestCloudStandin::refusesNonLoopbackAddress()
{
    QTemporaryDir dir;
    QProcess p;
    p.start(CloudStandinProcess::executablePath(),
            {QStringLiteral("--host"), QStringLiteral("192.0.2.10"), QStringLiteral("--port"), QStringLiteral("0"),
             QStringLiteral("--data"), dir.path()});
    // A server that accepted the address would go on running, so the time-out itself is a failure.
    QVERIFY(p.waitForFinished(5000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY(!p.readAllStandardOutput().contains("listening"));
}

void TestCloudStandin::sessionIdIsAssignedAndResumed()
{
    QVERIFY(m_server->commandOk(QStringLiteral("adduser alice secret1 alice@example.test")));
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    const QByteArray id = openSession(c);
    QVERIFY(!id.isEmpty());
    const Login l = login(c, QStringLiteral("alice"), QStringLiteral("secret1"));
    QCOMPARE(l.result, quint8(1));

    // The server drops the link; the client comes back with its id and the
    // session key still works.
    QString dropped;
    // The rest of the answer is how many links were dropped: the one this case holds open.
    QVERIFY(m_server->commandOk(QStringLiteral("drop"), &dropped));
    QCOMPARE(dropped, QStringLiteral("1"));
    RawCloudClient again;
    QVERIFY(again.connectTcp(m_server->address(), m_server->port()));
    QCOMPARE(openSession(again, id), id);
    const QByteArray beat = heartbeat(l.accountId);
    // No login on the new link: the frame goes out under the key from the old one. It can be
    // answered under that key if the server kept the sign-in with the session id rather than with
    // the connection.
    const quint16 seq = again.send(0xFFFF, beat, l.sessionKey, l.accountId);
    auto reply = RawCloudClient::decode(again.nextFrame(), l.sessionKey);
    QCOMPARE(reply->getCmd(), quint16(0xFFFF));
    QCOMPARE(reply->getSeq(), seq);
    QCOMPARE(reply->decodeStatus(), 0);
    QCOMPARE(reply->getResult(), quint8(1));
    QCOMPARE(reply->getDestID(), l.accountId);

    // An id the server does not know gets a fresh one rather than a refusal.
    RawCloudClient stranger;
    QVERIFY(stranger.connectTcp(m_server->address(), m_server->port()));
    const QByteArray fresh = openSession(stranger, QByteArray("unknown-id"));
    QVERIFY(!fresh.isEmpty());
    QVERIFY(fresh != id);
    // The two numbers are frames over TCP and over UDP. Three sessions were asked for on TCP, by
    // c, again and stranger, and none by UDP; the discovery case sees the opposite, 0 and 1.
    QCOMPARE(m_server->command(QStringLiteral("count 1208")), QStringLiteral("ok 3 0"));
}

void TestCloudStandin::garbageAndSplitFramesAreReassembled()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    quint16 seq = 0;
    // sendRaw() reports no sequence number, so it is taken from here to match the replies later.
    const QByteArray f = RawCloudClient::frame(0x1208, QByteArray(1, '\0'), QByteArray(), 0, 0, &seq);
    // Six bytes that begin no frame, two control bytes and four letters, then the first ten bytes
    // of a real one. The server has to skip the first part and keep the second until the rest
    // arrives.
    c.sendRaw(QByteArray("\x01\x02junk", 6) + f.left(10));
    // Gives the first piece time to arrive alone. Without the pause both writes could reach the
    // server in one read, and the split would go untested.
    QTest::qWait(50);
    c.sendRaw(f.mid(10) + f);  // the rest, then a second frame in the same write
    auto first = RawCloudClient::decode(c.nextFrame());
    // The same bytes were sent twice, so both replies carry the same sequence number. The server
    // must answer the second copy too and not take it for a repeat.
    auto second = RawCloudClient::decode(c.nextFrame());
    QCOMPARE(first->getSeq(), seq);
    QCOMPARE(first->getResult(), quint8(1));
    QCOMPARE(second->getSeq(), seq);
    QCOMPARE(second->getResult(), quint8(1));
}

// An empty rule leaves the server unscripted. A result other than 1 comes without a list to check,
// so the last row's list stays empty.
void TestCloudStandin::discoveryReplyDeciphersUnderClientKey_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("servers");  // "self" stands for the server itself

    QTest::newRow("lists itself") << QString() << 1 << QStringList{QStringLiteral("self")};
    QTest::newRow("scripted list") << QStringLiteral("servers 127.0.0.9:7001,host.test:8888") << 1
                                   << QStringList{QStringLiteral("127.0.0.9:7001"), QStringLiteral("host.test:8888")};
    QTest::newRow("empty list") << QStringLiteral("servers none") << 1 << QStringList();
    QTest::newRow("version too low") << QStringLiteral("discovery-result 26") << 26 << QStringList();
}

void TestCloudStandin::discoveryReplyDeciphersUnderClientKey()
{
    QFETCH(QString, rule);
    QFETCH(int, result);
    QFETCH(QStringList, servers);
    if (!rule.isEmpty())
        QVERIFY(m_server->commandOk(rule));

    RawCloudClient c;
    QVERIFY(c.bindUdp());
    QByteArray key(16, '\0');
    // bounded(255) gives 0 to 254. A new key on each run makes sure that the reply is enciphered
    // under the key sent with the request and not under a fixed one.
    for (int i = 0; i < 16; ++i)
        key[i] = char(QRandomGenerator::global()->bounded(255));
    AssemblyData inner;
    inner.appendString(QStringLiteral("alice"));
    inner.appendUInt16(quint16(522));
    // The key stands in clear in front of what it enciphers, the same layout as in registration.
    // The server needs no earlier exchange to read the request.
    const quint16 seq = c.sendUdp(m_server->address(), m_server->port(), 0x1206,
                                  key + encipher(bytes(inner), key));
    // Decoded without a key on purpose, so the payload stays enciphered and decipher() below can
    // report separately whether it opens.
    auto reply = RawCloudClient::decode(c.nextDatagram());
    QCOMPARE(reply->getCmd(), quint16(0x1206));
    QCOMPARE(reply->getSeq(), seq);

    bool ok = false;
    const QByteArray plain = decipher(raw(*reply), key, &ok);
    QVERIFY(ok);
    QCOMPARE(int(quint8(plain.at(0))), result);
    if (result != 1)
        return;
    QStringList listed;
    // The deciphered reply is a result byte, a two-byte count at 1, and from 3 on that many
    // entries, each a host string and a two-byte port. An empty list is just three bytes long.
    const int count = u16At(plain, 1);
    int pos = 3;
    for (int i = 0; i < count; ++i) {
        QString host;
        pos += DispersalData::readString(host, plain.constData() + pos);
        listed << QStringLiteral("%1:%2").arg(host).arg(u16At(plain, pos));
        pos += 2;
    }
    // Ending exactly at the last byte shows that the count matches the entries and nothing trails
    // them. For an empty list both sides are 3.
    QCOMPARE(pos, plain.size());
    // Filled in now, because the port is known once the server runs and not when the data rows are
    // built.
    if (servers == QStringList{QStringLiteral("self")})
        servers = QStringList{QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port())};
    QCOMPARE(listed, servers);
    QCOMPARE(m_server->command(QStringLiteral("count 1206")), QStringLiteral("ok 0 1"));
}

// A name or a mail address already in use is refused with 2, each tried with the other one new.
void TestCloudStandin::registrationRejectsUsedAccountOrEmail()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    quint64 id = 0;
    QCOMPARE(registerAccount(c, QStringLiteral("bob"), QStringLiteral("pw-bob"), QStringLiteral("bob@example.test"), &id),
             quint8(1));
    QVERIFY(id != 0);
    QCOMPARE(registerAccount(c, QStringLiteral("bob"), QStringLiteral("other"), QStringLiteral("new@example.test")),
             quint8(2));
    // The name is new and the address differs from the first just in its capitals, so addresses
    // have to be compared without regard to case.
    QCOMPARE(registerAccount(c, QStringLiteral("bobby"), QStringLiteral("other"), QStringLiteral("BOB@example.test")),
             quint8(2));
    QCOMPARE(m_server->command(QStringLiteral("adduser bob x y@example.test")), QStringLiteral("err account used"));
    // The old password and the first id still hold, which shows that the refused attempts changed
    // nothing in the account.
    const Login l = login(c, QStringLiteral("bob"), QStringLiteral("pw-bob"));
    QCOMPARE(l.result, quint8(1));
    QCOMPARE(l.accountId, id);
}

// The wrong password differs from the right one just in its capitals, so a comparison that ignores
// case would fail the second row.
void TestCloudStandin::twoStepLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");

    QTest::newRow("right password") << "carol" << "Open Sesame" << 1;
    QTest::newRow("wrong password") << "carol" << "open sesame" << 5;
    QTest::newRow("unknown account") << "nobody" << "Open Sesame" << 4;
}

void TestCloudStandin::twoStepLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, result);
    // A password with a space cannot go through the control line: register over the wire.
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    quint64 carol = 0;
    QCOMPARE(registerAccount(c, QStringLiteral("carol"), QStringLiteral("Open Sesame"),
                             QStringLiteral("carol@example.test"), &carol), quint8(1));

    const Login l = login(c, name, password);
    QCOMPARE(int(l.result), result);
    if (result != 1)
        return;
    QCOMPARE(l.accountId, carol);
    QCOMPARE(l.sessionKey.size(), 16);
    // An account registered a moment ago has nothing in the id list that comes with the login.
    QVERIFY(l.ids.isEmpty());

    // Signed-in requests now travel under the fresh session key.
    AssemblyData nick;
    nick.appendString(QStringLiteral("Caro"));
    c.send(0x1216, bytes(nick), l.sessionKey, carol);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(), l.sessionKey)->getResult(), quint8(1));
    AssemblyData search;
    search.appendString(QStringLiteral("carol"));
    // Searching for the account itself reads back the nickname set just before, which shows that
    // the change was stored and not merely acknowledged.
    c.send(0x2200, bytes(search), l.sessionKey, carol);
    auto found = RawCloudClient::decode(c.nextFrame(), l.sessionKey);
    QCOMPARE(found->getResult(), quint8(1));
    QCOMPARE(found->getDestID(), carol);
    const QByteArray body = found->body();
    QCOMPARE(u64At(body, 0), carol);
    QString userName, nickName, signature;
    // The strings start behind the 8-byte id and have no fixed length, so each read moves pos on
    // by what it consumed and the order of the three calls is the order on the wire.
    int pos = 8;
    pos += DispersalData::readString(userName, body.constData() + pos);
    pos += DispersalData::readString(nickName, body.constData() + pos);
    pos += DispersalData::readString(signature, body.constData() + pos);
    QCOMPARE(userName, QStringLiteral("carol"));
    QCOMPARE(nickName, QStringLiteral("Caro"));
    QCOMPARE(signature, QString());
    // Two more bytes follow the strings. Their values are not checked, just that nothing else is
    // there.
    QCOMPARE(body.size(), pos + 2);
}

void TestCloudStandin::tenWrongPasswordsLockTheAccount()
{
    QVERIFY(m_server->commandOk(QStringLiteral("adduser dave right-one dave@example.test")));
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    // Nine tries, i from 1 to 9, each still answered as a wrong password. A lock that came too
    // early would show here as another code.
    for (int i = 1; i < 10; ++i)
        QCOMPARE(login(c, QStringLiteral("dave"), QStringLiteral("wrong")).result, quint8(5));
    // The tenth wrong password locks it; from then on even the right one is refused.
    QCOMPARE(login(c, QStringLiteral("dave"), QStringLiteral("wrong")).result, quint8(5));
    QCOMPARE(login(c, QStringLiteral("dave"), QStringLiteral("right-one")).result, quint8(9));
}

// Walks through the three steps of a recovery: name the account and its mail address, give the
// code, send the new password. The code is read through the control line, so no mail has to be
// received.
void TestCloudStandin::passwordRecoveryChangesThePassword()
{
    QString idText;
    QVERIFY(m_server->commandOk(QStringLiteral("adduser erin old-pass erin@example.test"), &idText));
    const quint64 id = idText.toULongLong();
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());

    AssemblyData wrongMail;
    wrongMail.appendString(QStringLiteral("other@example.test"));
    wrongMail.appendString(QStringLiteral("erin"));
    c.send(0x1210, bytes(wrongMail));
    // The account exists but the address is not its own, which has a code separate from an unknown
    // account's 4 at login.
    QCOMPARE(RawCloudClient::decode(c.nextFrame())->getResult(), quint8(6));

    AssemblyData first;
    first.appendString(QStringLiteral("erin@example.test"));
    first.appendString(QStringLiteral("erin"));
    c.send(0x1210, bytes(first));
    auto firstReply = RawCloudClient::decode(c.nextFrame());
    QCOMPARE(firstReply->getResult(), quint8(1));
    QCOMPARE(firstReply->getSrcID(), id);
    QCOMPARE(u64At(firstReply->body(), 0), id);

    QString code;
    QVERIFY(m_server->commandOk(QStringLiteral("code erin"), &code));
    QCOMPARE(code.size(), 6);

    // Sends a code for the second step and returns the result. It uses c and id by reference, so
    // it must not outlive this case.
    const auto second = [&](const QString &typed) {
        AssemblyData a;
        a.appendString(typed);
        a.appendUInt64(id);
        c.send(0x1211, bytes(a));
        return RawCloudClient::decode(c.nextFrame())->getResult();
    };
    // Must be a wrong code for certain: it is 000000 unless the server happened to pick just that,
    // and then 111111.
    QCOMPARE(second(code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000")),
             quint8(3));
    // The right code still works after one wrong try, so a single mistake must not use it up.
    QCOMPARE(second(code), quint8(1));

    // The new password travels as its digest, enciphered under the digest of the code. Just
    // someone who has the code can build this, which ties the third step to the second.
    const QByteArray cipher = encipher(MD5::hash("new-pass"), MD5::hash(code.toUtf8()));
    QCOMPARE(cipher.size(), 32);
    AssemblyData third;
    third.appendUInt8(quint8(cipher.size()));
    third.appendBytes(cipher);
    third.appendUInt64(id);
    // One length byte, 32 bytes of ciphertext and an 8-byte account id make 41.
    QCOMPARE(int(third.length()), 41);
    c.send(0x1212, bytes(third));
    QCOMPARE(RawCloudClient::decode(c.nextFrame())->getResult(), quint8(1));

    QCOMPARE(login(c, QStringLiteral("erin"), QStringLiteral("old-pass")).result, quint8(5));
    QCOMPARE(login(c, QStringLiteral("erin"), QStringLiteral("new-pass")).result, quint8(1));
}

// The recorded column is the whole answer to the acks line: how many were taken, then push id,
// type, which key opened it, and the message id or a dash. In the last row the payload 09 and
// seven zero bytes reads as 9, lowest byte first, and so the entry ends in 9. An acknowledgement
// under a key that is not accepted leaves no entry, hence "ok 0".
void TestCloudStandin::pushIsAcknowledged_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("kindPayload");
    QTest::addColumn<QByteArray>("ackKey");  // empty: the session key
    QTest::addColumn<QByteArray>("serverAckKey");  // empty: the default setting
    QTest::addColumn<QString>("recorded");

    QTest::newRow("group dissolved") << "1a01" << QByteArray::fromHex("0102") << QByteArray() << QByteArray()
                                     << "ok 1 77:1a01:session:-";
    QTest::newRow("signed in elsewhere") << "1207" << QByteArray() << QByteArray("dunmarshOrvoAck!")
                                         << QByteArray() << "ok 1 77:1207:ack:-";
    QTest::newRow("ack key from the command line")
        << "1207" << QByteArray() << QByteArray("0123456789abcdef") << QByteArray("0123456789abcdef")
        << "ok 1 77:1207:ack:-";
    QTest::newRow("default ack key no longer valid")
        << "1207" << QByteArray() << QByteArray("dunmarshOrvoAck!") << QByteArray("0123456789abcdef") << "ok 0";
    QTest::newRow("system message") << "2003" << QByteArray::fromHex("0900000000000000") << QByteArray()
                                    << QByteArray() << "ok 1 77:2003:session:9";
}

void TestCloudStandin::pushIsAcknowledged()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, kindPayload);
    QFETCH(QByteArray, ackKey);
    QFETCH(QByteArray, serverAckKey);
    QFETCH(QString, recorded);
    // The key is an option of the process, so the server from init() is started anew with it. This
    // has to come before the account is made, as the new start does not carry on with the old
    // one's data.
    if (!serverAckKey.isEmpty())
        QVERIFY(m_server->start(QString(), {QStringLiteral("--ack-key"), QString::fromLatin1(serverAckKey)}));

    QVERIFY(m_server->commandOk(QStringLiteral("adduser frank pw frank@example.test")));
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const Login l = login(c, QStringLiteral("frank"), QStringLiteral("pw"));
    QCOMPARE(l.result, quint8(1));

    // A dash stands for an empty payload, because an empty word would be lost between the spaces
    // of the control line.
    const QString hex = kindPayload.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(kindPayload.toHex());
    // The answer gives the push id and a second number, 1 here with frank signed in and 0 in the
    // later case where gina is not.
    QCOMPARE(m_server->command(QStringLiteral("push frank %1 %2 77").arg(type, hex)), QStringLiteral("ok 77 1"));
    auto push = RawCloudClient::decode(c.nextFrame(), l.sessionKey);
    QCOMPARE(push->getCmd(), quint16(0xFFFE));
    QCOMPARE(push->getDestID(), l.accountId);
    QVERIFY(push->decodeStatus() >= 0);
    const QByteArray body = push->body();
    // An 8-byte push id and a 2-byte type come first, so the payload of the kind begins at 10.
    QCOMPARE(body.size(), 10 + kindPayload.size());
    QCOMPARE(u64At(body, 0), quint64(77));
    QCOMPARE(u16At(body, 8), quint16(type.toUInt(nullptr, 16)));
    QCOMPARE(body.mid(10), kindPayload);

    AssemblyData ack;
    ack.appendUInt64(quint64(77));
    ack.appendUInt16(u16At(body, 8));
    // For this type the acknowledgement also repeats the first 8 bytes of the payload, the message
    // id that the acks line then shows.
    if (type == QLatin1String("2003"))
        ack.appendBytes(kindPayload.left(8));
    // Source and destination are those of the push, swapped, as the frame goes back the way it
    // came.
    c.send(0xFFFD, bytes(ack), ackKey.isEmpty() ? l.sessionKey : ackKey, push->getDestID(), push->getSrcID());
    // Acknowledgements get no answer: a heartbeat behind it shows it was handled.
    const QByteArray beat = heartbeat(l.accountId);
    c.send(0xFFFF, beat, l.sessionKey, l.accountId);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(), l.sessionKey)->getCmd(), quint16(0xFFFF));
    QCOMPARE(m_server->command(QStringLiteral("acks")), recorded);
}

void TestCloudStandin::controlLinesPushTheChange_data()
{
    // Lines with %F (frank), %O (olga), %G (olga's group), %S (her scene),
    // %D (the device the set-up gave frank) and, in the payload, %A (the
    // first word of the line's own answer). Payload fields: q a u64,
    // b a byte, s a text.
    QTest::addColumn<QStringList>("setup");  // before frank signs in
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("payload");

    QTest::newRow("own device added") << QStringList() << "adddevice frank 02-00-00-00-70-01 Press 1" << "2000"
                                      << QStringList{"q0", "q%A", "b1"};
    QTest::newRow("device added to a group of his")
        << QStringList{"addmember %G frank 3"} << "adddevice olga 02-00-00-00-70-02 Lathe 2 %G" << "2000"
        << QStringList{"q%G", "q%A", "b2"};
    QTest::newRow("device goes offline") << QStringList{"adddevice frank 02-00-00-00-70-03 Mill 1"}
                                         << "deviceonline %D 2" << "2000" << QStringList{"q0", "q%D", "b2"};
    QTest::newRow("put into a group") << QStringList() << "addmember %G frank 3" << "1a0b"
                                      << QStringList{"q%G", "shall", "q%F", "sfrank"};
    QTest::newRow("scene shared") << QStringList() << "share %S frank 1" << "1c12"
                                  << QStringList{"q%O", "solga", "q%S", "sdemo", "b1"};
    QTest::newRow("share access changed") << QStringList{"share %S frank 1"} << "share %S frank 2" << "1c16"
                                          << QStringList{"q%O", "solga", "q%S", "sdemo", "b2"};
}

// A change the service tells its clients about is pushed when a control
// line makes it too, so a signed-in client sees it without signing in again.
void TestCloudStandin::controlLinesPushTheChange()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, line);
    QFETCH(QString, type);
    QFETCH(QStringList, payload);

    // Maps each placeholder to the id the server gave out, so the rows can name things that do not
    // exist until the case runs.
    QHash<QString, QString> ids;
    QString rest;
    QVERIFY(m_server->commandOk(QStringLiteral("adduser frank pw frank@example.test"), &rest));
    ids.insert(QStringLiteral("%F"), rest);
    QVERIFY(m_server->commandOk(QStringLiteral("adduser olga pw olga@example.test"), &rest));
    ids.insert(QStringLiteral("%O"), rest);
    QVERIFY(m_server->commandOk(QStringLiteral("addgroup olga hall"), &rest));
    ids.insert(QStringLiteral("%G"), rest);
    QTemporaryDir files;
    QFile file(files.filePath(QStringLiteral("runtime.rcc")));
    // The scene is made from a folder, so it gets one with a single one-byte file. The close below
    // makes sure the byte is on disk before the server reads it.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    file.close();
    QVERIFY(m_server->commandOk(QStringLiteral("addscene olga demo %1").arg(files.path()), &rest));
    ids.insert(QStringLiteral("%S"), rest);
    // Holds ids by reference, so placeholders added later, %D from the set-up and %A from the
    // line's answer, are filled in too. The order of replacement does not matter: the values are
    // ids and contain no placeholder.
    auto fill = [&ids](QString text) {
        for (auto it = ids.constBegin(); it != ids.constEnd(); ++it)
            text.replace(it.key(), it.value());
        return text;
    };
    // Runs before frank signs in, so whatever these lines change is not pushed to his link. The
    // first frame after the login is then the push for the line under test.
    for (const QString &l : qAsConst(setup)) {
        QVERIFY2(m_server->commandOk(fill(l), &rest), qPrintable(l));
        if (l.startsWith(QLatin1String("adddevice")))
            ids.insert(QStringLiteral("%D"), rest);
    }

    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const Login l = login(c, QStringLiteral("frank"), QStringLiteral("pw"));
    QCOMPARE(l.result, quint8(1));
    QVERIFY2(m_server->commandOk(fill(line), &rest), qPrintable(line));
    // Known just after the line has run, which is why the expected payload is built below and not
    // with the rows. Any further words of the answer are left out.
    ids.insert(QStringLiteral("%A"), rest.section(QLatin1Char(' '), 0, 0));

    // Builds the payload field by field from the row. With %A as 5, the fields q0, q%A and b1 give
    // eight zero bytes, then 05 and seven zero bytes, then 01: 17 bytes in all.
    AssemblyData expected;
    for (const QString &field : qAsConst(payload)) {
        const QString value = fill(field.mid(1));
        switch (field.at(0).toLatin1()) {
        case 'q': expected.appendUInt64(value.toULongLong()); break;
        case 'b': expected.appendUInt8(quint8(value.toUInt())); break;
        default: expected.appendString(value); break;
        }
    }
    auto push = RawCloudClient::decode(c.nextFrame(), l.sessionKey);
    QVERIFY(push);
    QCOMPARE(push->getCmd(), quint16(0xFFFE));
    QCOMPARE(push->getDestID(), l.accountId);
    const QByteArray body = push->body();
    QCOMPARE(u16At(body, 8), quint16(type.toUInt(nullptr, 16)));
    // Compared as hex so that a mismatch prints readable bytes.
    QCOMPARE(body.mid(10).toHex(), bytes(expected).toHex());
    // One push per change: the answer to a heartbeat sent now comes next.
    c.send(0xFFFF, heartbeat(l.accountId), l.sessionKey, l.accountId);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(), l.sessionKey)->getCmd(), quint16(0xFFFF));
}

// Scripted rules change how a command is answered, not whether it is counted. The session is not
// signed in, which a heartbeat for account 0 does not need.
void TestCloudStandin::silentAndDelayRules()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const QByteArray beat = heartbeat(quint64(0));

    QVERIFY(m_server->commandOk(QStringLiteral("silent ffff")));
    c.send(0xFFFF, beat);
    // The wait is short because silence is the expected outcome and costs the full time each run.
    QVERIFY(c.nextFrame(300).isEmpty());

    // The command may be written with or without 0x and in either case, and both forms must reach
    // the same rule.
    QVERIFY(m_server->commandOk(QStringLiteral("silent 0xFFFF off")));
    QVERIFY(m_server->commandOk(QStringLiteral("delay ffff 400")));
    QElapsedTimer clock;
    clock.start();
    const quint16 seq = c.send(0xFFFF, beat);
    auto late = RawCloudClient::decode(c.nextFrame(3000));
    QCOMPARE(late->getSeq(), seq);
    // The limit lies below the 400 ms that were set, so that coarse timers on either side do not
    // fail the case.
    QVERIFY2(clock.elapsed() >= 350, qPrintable(QString::number(clock.elapsed())));

    QVERIFY(m_server->commandOk(QStringLiteral("reset")));
    clock.restart();
    c.send(0xFFFF, beat);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(3000))->getResult(), quint8(1));
    // Below the limit used above, so the same bound separates a delayed answer from a prompt one.
    QVERIFY(clock.elapsed() < 350);

    // Three heartbeats were sent: the one left unanswered, the late one and the one after the
    // reset. The first is counted although it got no reply.
    QCOMPARE(m_server->command(QStringLiteral("count ffff")), QStringLiteral("ok 3 0"));
    const QStringList times = m_server->command(QStringLiteral("times ffff")).split(QLatin1Char(' '));
    // Five words: ok, the count 3, and one time for each heartbeat.
    QCOMPARE(times.size(), 5);
    QCOMPARE(times.at(1), QStringLiteral("3"));
    QVERIFY(times.at(2).toLongLong() <= times.at(3).toLongLong());
    QCOMPARE(m_server->command(QStringLiteral("silent zz")).left(4), QStringLiteral("err "));
}

// Held replies wait for the release and then go in the order they were
// made; reset releases them too.
void TestCloudStandin::holdRule()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const QByteArray beat = heartbeat(quint64(0));
    // Picks the TCP number out of the answer: from "ok 3 0" word 1 is 3.
    auto beats = [this] {
        return m_server->command(QStringLiteral("count ffff")).section(QLatin1Char(' '), 1, 1).toInt();
    };
    const int before = beats();

    QVERIFY(m_server->commandOk(QStringLiteral("hold ffff")));
    const quint16 first = c.send(0xFFFF, beat);
    const quint16 second = c.send(0xFFFF, beat);
    // Frames and control lines travel on separate channels, so the release could overtake the
    // heartbeats. Waiting until both are counted makes sure that two replies are held when it
    // comes.
    QTRY_COMPARE(beats(), before + 2);
    // The number is how many held replies were let go, so the later release with nothing waiting
    // answers 0.
    QCOMPARE(m_server->command(QStringLiteral("hold 0xFFFF off")), QStringLiteral("ok 2"));
    QCOMPARE(RawCloudClient::decode(c.nextFrame(3000))->getSeq(), first);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(3000))->getSeq(), second);
    // No longer held: the next one is answered at once.
    const quint16 third = c.send(0xFFFF, beat);
    QCOMPARE(RawCloudClient::decode(c.nextFrame(3000))->getSeq(), third);
    QCOMPARE(m_server->command(QStringLiteral("hold ffff off")), QStringLiteral("ok 0"));

    QVERIFY(m_server->commandOk(QStringLiteral("hold ffff on")));
    const quint16 fourth = c.send(0xFFFF, beat);
    // Four since the start: the two held first, the one answered at once and this one.
    QTRY_COMPARE(beats(), before + 4);
    QVERIFY(m_server->commandOk(QStringLiteral("reset")));
    QCOMPARE(RawCloudClient::decode(c.nextFrame(3000))->getSeq(), fourth);
    QCOMPARE(m_server->command(QStringLiteral("hold ffff maybe")).left(4), QStringLiteral("err "));
}

void TestCloudStandin::answerRule()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const QByteArray beat = heartbeat(quint64(0));
    // Sends one heartbeat and returns its result. A reply to another frame or one with a body
    // gives -1, which no result byte can equal, so it fails against any expected value.
    auto beatResult = [&]() {
        const quint16 seq = c.send(0xFFFF, beat);
        auto reply = RawCloudClient::decode(c.nextFrame(3000));
        return reply->getSeq() == seq && reply->body().isEmpty() ? int(reply->getResult()) : -1;
    };
    QVERIFY(m_server->commandOk(QStringLiteral("answer ffff 9")));
    QCOMPARE(beatResult(), 9);
    QVERIFY(m_server->commandOk(QStringLiteral("answer 0xffff off")));
    QCOMPARE(beatResult(), 1);
    // Reset ends the rule too.
    QVERIFY(m_server->commandOk(QStringLiteral("answer ffff 200")));
    QCOMPARE(beatResult(), 200);
    QVERIFY(m_server->commandOk(QStringLiteral("reset")));
    QCOMPARE(beatResult(), 1);
}

// A result has to fit one byte, so 255 is the last value taken and 256 gets the usage text. The
// lines are checked for their answer alone; what the rule does is tested in answerRule().
void TestCloudStandin::answerAndExpireLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::newRow("answer") << "answer 1215 7" << "ok";
    QTest::newRow("answer 255") << "answer 0x1215 255" << "ok";
    QTest::newRow("answer off") << "answer 1215 off" << "ok";
    QTest::newRow("answer too big") << "answer 1215 256" << "err usage: answer <cmd-hex> <result|off>";
    QTest::newRow("answer bad command") << "answer zz 1" << "err usage: answer <cmd-hex> <result|off>";
    QTest::newRow("answer without result") << "answer 1215" << "err usage: answer <cmd-hex> <result|off>";
    QTest::newRow("expire") << "expire carl" << "ok";
    QTest::newRow("expire by id") << "expire ID" << "ok";
    QTest::newRow("expire unknown") << "expire nobody" << "err unknown account";
    QTest::newRow("expire without account") << "expire" << "err usage: expire <account>";
}

void TestCloudStandin::answerAndExpireLines()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QString id;
    QVERIFY(m_server->commandOk(QStringLiteral("adduser carl secret1 carl@example.test"), &id));
    // Puts in the real account number, so the same line is tried by name and by id. The match is
    // case-sensitive, and no other row contains the two capitals.
    line.replace(QLatin1String("ID"), id.trimmed());
    QCOMPARE(m_server->command(line), answer);
}

void TestCloudStandin::unknownCommandGetsAnError()
{
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    // A command the server does not know is still answered, with the same command and sequence
    // number, so a client can match the refusal to its request.
    const quint16 seq = c.send(0x3333, QByteArray("x", 1));
    auto reply = RawCloudClient::decode(c.nextFrame());
    QCOMPARE(reply->getCmd(), quint16(0x3333));
    QCOMPARE(reply->getSeq(), seq);
    QCOMPARE(reply->getResult(), quint8(22));

    // Signed-in commands need a signed-in session.
    AssemblyData nick;
    nick.appendString(QStringLiteral("x"));
    // Sent without a key on a session that never logged in. The code is 21 and not 22: the command
    // is known, but needs a sign-in.
    c.send(0x1216, bytes(nick));
    QCOMPARE(RawCloudClient::decode(c.nextFrame())->getResult(), quint8(21));
}

void TestCloudStandin::accountsSurviveARestart()
{
    QTemporaryDir dir;
    // A folder owned by the case, so that the second start below finds what the first one wrote.
    QVERIFY(m_server->start(dir.path()));
    QVERIFY(m_server->commandOk(QStringLiteral("adduser gina pw-g gina@example.test")));
    // The account file is readable by its owner only.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask holds the group and other bits, so the owner's own bits may be anything while a
    // single bit for anyone else fails the comparison.
    QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("standin.sqlite"))) & others, QFileDevice::Permissions());
    m_server->stop();
    QVERIFY(!m_server->isRunning());
    QVERIFY(m_server->stoppedCleanly());
    QVERIFY(m_server->start(dir.path()));
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    QCOMPARE(login(c, QStringLiteral("gina"), QStringLiteral("pw-g")).result, quint8(1));
}

// The same account signs in on two sessions and signs out on one. After the restart the session
// left signed in is resumed under its id, and the other id counts as unknown and is replaced.
void TestCloudStandin::onlySignedInSessionsSurviveARestart()
{
    QTemporaryDir dir;
    QVERIFY(m_server->start(dir.path()));
    QVERIFY(m_server->commandOk(QStringLiteral("adduser gina pw-g gina@example.test")));
    RawCloudClient staying, leaving;
    QVERIFY(staying.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(leaving.connectTcp(m_server->address(), m_server->port()));
    const QByteArray stayingId = openSession(staying);
    const QByteArray leavingId = openSession(leaving);
    QVERIFY(!stayingId.isEmpty() && !leavingId.isEmpty());
    QCOMPARE(login(staying, QStringLiteral("gina"), QStringLiteral("pw-g")).result, quint8(1));
    const Login l = login(leaving, QStringLiteral("gina"), QStringLiteral("pw-g"));
    QCOMPARE(l.result, quint8(1));
    // Signing out has no answer: the server's count says when it was taken.
    AssemblyData out;
    out.appendUInt64(l.accountId);
    leaving.send(0x1205, bytes(out), l.sessionKey, l.accountId);
    // Stopping at once could end the server before it has read the sign-out, and the session would
    // then be kept as signed in.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->command(QStringLiteral("count 1205")).section(QLatin1Char(' '), 1, 1),
                              QStringLiteral("1"), 5000);
    m_server->stop();
    QVERIFY(m_server->stoppedCleanly());

    QVERIFY(m_server->start(dir.path()));
    RawCloudClient back, backAgain;
    QVERIFY(back.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(backAgain.connectTcp(m_server->address(), m_server->port()));
    QCOMPARE(openSession(back, stayingId), stayingId);
    const QByteArray renewed = openSession(backAgain, leavingId);
    QVERIFY(!renewed.isEmpty());
    QVERIFY(renewed != leavingId);
}

// What every case here relies on: a server renewed in place is one as just
// started, with no account, session, rule, held reply or count of the last.
void TestCloudStandin::renewedServerKeepsNothingOfTheLastOne()
{
    QString firstId;
    QVERIFY(m_server->commandOk(QStringLiteral("adduser alice secret1 alice@example.test"), &firstId));
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    const QByteArray id = openSession(c);
    QVERIFY(!id.isEmpty());
    QCOMPARE(login(c, QStringLiteral("alice"), QStringLiteral("secret1")).result, quint8(1));
    // Both rules are left in force on purpose. If the renewal carried them over, the session or
    // the heartbeat at the end would wait in vain.
    QVERIFY(m_server->commandOk(QStringLiteral("silent ffff")));
    QVERIFY(m_server->commandOk(QStringLiteral("hold 1208")));
    const QString oldDir = m_server->dataDir();

    QVERIFY(m_server->renewable());
    QVERIFY2(m_server->startFresh(), qPrintable(m_server->errorString()));
    QVERIFY(m_server->isRunning());
    QVERIFY(m_server->dataDir() != oldDir);
    QVERIFY(QFileInfo::exists(QDir(m_server->dataDir()).filePath(QStringLiteral("standin.sqlite"))));

    QCOMPARE(m_server->command(QStringLiteral("count 1208")), QStringLiteral("ok 0 0"));
    QCOMPARE(m_server->command(QStringLiteral("times ffff")), QStringLiteral("ok 0"));
    QCOMPARE(m_server->command(QStringLiteral("code alice")), QStringLiteral("err unknown account"));
    // The same name is free again and gets the same number as before, so the accounts are counted
    // from the start in the new folder.
    QCOMPARE(m_server->command(QStringLiteral("adduser alice other alice@example.test")),
             QStringLiteral("ok ") + firstId);
    RawCloudClient again;
    QVERIFY(again.connectTcp(m_server->address(), m_server->port()));
    // Not held any more, and the old id is unknown here.
    const QByteArray second = openSession(again, id);
    QVERIFY(!second.isEmpty());
    QVERIFY(second != id);
    // Not silent any more.
    const quint16 seq = again.send(0xFFFF, heartbeat(quint64(0)));
    auto beat = RawCloudClient::decode(again.nextFrame(3000));
    QCOMPARE(beat->getSeq(), seq);
    QCOMPARE(beat->getResult(), quint8(1));
}

// A client keeps the ids of the pushes it holds and drops a push whose id
// it has seen: ids handed out again after a restart would never show.
void TestCloudStandin::pushIdsGoOnAfterARestartAndARenewal()
{
    QTemporaryDir dir;
    QVERIFY(m_server->start(dir.path()));
    QVERIFY(m_server->commandOk(QStringLiteral("adduser gina pw-g gina@example.test")));
    // Pushes without naming an id and returns the one the server chose, or 0 when the line failed.
    // The account need not be signed in.
    auto pushId = [this]() -> quint64 {
        QString rest;
        if (!m_server->commandOk(QStringLiteral("push gina 2003 -"), &rest))
            return 0;
        return rest.section(QLatin1Char(' '), 0, 0).toULongLong();
    };
    const quint64 first = pushId();
    QVERIFY(first != 0);
    QCOMPARE(pushId(), first + 1);
    // One given its own id moves the count past it.
    QCOMPARE(m_server->command(QStringLiteral("push gina 2003 - 40")), QStringLiteral("ok 40 0"));
    QCOMPARE(pushId(), quint64(41));
    // A burst takes the next five ids, kept before the first is sent.
    QCOMPARE(m_server->command(QStringLiteral("push-bulk gina 2003 - 5")), QStringLiteral("ok 42 0"));
    // Killed, the server gets no chance to write anything on its way out, so the next id depends
    // on what it had stored by then. The answer 42 names the first of five, 42 to 46, which makes
    // 47 the next.
    m_server->kill();
    QVERIFY(m_server->start(dir.path(), {QStringLiteral("--port"), QString::number(m_server->port())}));
    QCOMPARE(pushId(), quint64(47));

    m_server->stop();
    QVERIFY(m_server->stoppedCleanly());
    QVERIFY(m_server->start(dir.path()));
    QCOMPARE(pushId(), quint64(48));
    m_server->kill();
    QVERIFY(m_server->start(dir.path(), {QStringLiteral("--port"), QString::number(m_server->port())}));
    QCOMPARE(pushId(), quint64(49));

    // A service renewed over an empty folder goes on too: the client that
    // held the ids may still be running.
    m_server->stop();
    // The server used so far ran on a folder of the case's own. The renewal is tested on a new one
    // started by startFresh(), as init() would have it.
    m_server = std::make_unique<CloudStandinProcess>();
    QVERIFY(m_server->startFresh());
    QVERIFY(m_server->commandOk(QStringLiteral("adduser gina pw-g gina@example.test")));
    const quint64 beforeRenewal = pushId();
    QVERIFY(m_server->renewable());
    QVERIFY(m_server->startFresh());
    QVERIFY(m_server->commandOk(QStringLiteral("adduser gina pw-g gina@example.test")));
    // Unlike account numbers, which begin again over an empty folder, push ids must carry on from
    // the last one.
    QCOMPARE(pushId(), beforeRenewal + 1);
}

// Nothing asks the process to stop here: closing the channel alone has to bring it to a clean end.
void TestCloudStandin::stopsOnTerminateAndWhenControlCloses()
{
    // Whoever drives the server is gone when its control channel closes.
    QVERIFY(m_server->closeControl());
    QVERIFY(m_server->stoppedCleanly());
    QVERIFY(!m_server->isRunning());
}

// Runs on QCoreApplication, so no display is needed. The moc output is included next because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCloudStandin)
#include "tst_CloudStandin.moc"

namespace {

// Reads the remark of the one scene expected in the store. Other outcomes come back in angle
// brackets, so a failed comparison prints the reason: two scenes give "<2 scenes>", and content
// that does not parse gives "<0 scenes>".
QString remarkInFile(const QString &scenesJson)
{
    QFile f(scenesJson);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QJsonArray scenes = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("scenes")).toArray();
    return scenes.size() == 1 ? scenes.at(0).toObject().value(QStringLiteral("remark")).toString()
                              : QStringLiteral("<%1 scenes>").arg(scenes.size());
}

} // namespace

// The scene store on a disk with no room: every change the service cannot
// write is answered with its failure code (22), the client's "upload file
// error" for an HTTP body (500), and what the service keeps and tells stays
// as before.
void TestCloudStandin::aStoreTheDiskRefusesIsAnsweredAsFailed()
{
    REFUSING_DISK_OR_SKIP();
    QTemporaryDir dir;
    const QString scenes = dir.filePath(QStringLiteral("scenes"));
    // Just the scenes folder gets the small disk of 262144 bytes; the rest of dir keeps its room,
    // so accounts can still be written. It has to be in place before the server starts, and being
    // declared after dir it goes away before that folder is removed.
    RefusingDisk::Mount tiny(scenes, 256 * 1024);
    QVERIFY2(tiny.ok(), qPrintable(tiny.error()));
    QVERIFY(m_server->start(dir.path()));
    QVERIFY(m_server->commandOk(QStringLiteral("adduser olga pw olga@example.test")));
    QTemporaryDir files;
    QFile file(files.filePath(QStringLiteral("runtime.rcc")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    file.close();
    QString rest;
    QVERIFY(m_server->commandOk(QStringLiteral("addscene olga demo %1").arg(files.path()), &rest));
    const quint64 sceneId = rest.toULongLong();
    RawCloudClient c;
    QVERIFY(c.connectTcp(m_server->address(), m_server->port()));
    QVERIFY(!openSession(c).isEmpty());
    const Login l = login(c, QStringLiteral("olga"), QStringLiteral("pw"));
    QCOMPARE(l.result, quint8(1));
    // Sends a request as olga and returns the reply to it. One request is open at a time, so the
    // next frame is taken as the answer.
    auto ask = [&](quint16 command, const AssemblyData &payload) {
        c.send(command, bytes(payload), l.sessionKey, l.accountId);
        return RawCloudClient::decode(c.nextFrame(), l.sessionKey);
    };
    // Returns the result of changing the scene's remark, or 0 for a reply to another command,
    // which matches neither the 1 nor the 22 expected below.
    auto setRemark = [&](const QString &remark) {
        AssemblyData a;
        a.appendUInt64(sceneId);
        a.appendString(remark);
        auto reply = ask(0x1C24, a);
        return reply->getCmd() == 0x1C24 ? reply->getResult() : quint8(0);
    };
    QCOMPARE(setRemark(QStringLiteral("kept")), quint8(1));
    // An upload over the scene, asked for while there was room.
    AssemblyData up;
    // The name, the scene to replace, the number of files, then size and name of the one file. The
    // 20000 is the length of the body posted further down.
    up.appendString(QStringLiteral("demo"));
    up.appendUInt64(sceneId);
    up.appendUInt16(quint16(1));
    up.appendUInt32(quint32(20000));
    up.appendString(QStringLiteral("runtime.rcc"));
    auto upload = ask(0x1C10, up);
    QCOMPARE(upload->getResult(), quint8(1));
    const QByteArray urls = upload->body();
    // The reply has 8 bytes, a two-byte count at 8 and the first address from 10 on, so anything
    // up to 10 bytes holds no address to read.
    QVERIFY(urls.size() > 10);
    QCOMPARE(u16At(urls, 8), quint16(1));
    QString url;
    DispersalData::readString(url, urls.constData() + 10, urls.size() - 10);
    const QUrl postUrl(url);
    QVERIFY2(postUrl.isValid() && postUrl.scheme() == QLatin1String("http"), qPrintable(url));

    // From here on writes to the scenes folder find no room. The remark and the upload address
    // above had to come first, as they need a working store.
    QVERIFY(RefusingDisk::fillUp(scenes));
    QCOMPARE(setRemark(QStringLiteral("a remark the disk has no room for")), quint8(22));
    // Asks for a scene that does not exist yet, with id 0 and no files. Even so it needs an entry
    // in the store, so it fails like the changed remark.
    AssemblyData fresh;
    fresh.appendString(QStringLiteral("second"));
    fresh.appendUInt64(quint64(0));
    fresh.appendUInt16(quint16(0));
    QCOMPARE(ask(0x1C10, fresh)->getResult(), quint8(22));
    QNetworkAccessManager http;
    // Keeps a proxy set on the machine from taking a request meant for the local server.
    http.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest post(postUrl);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // The caller owns the reply that post() returns. Being declared after the manager, it is
    // destroyed before it.
    std::unique_ptr<QNetworkReply> body(http.post(post, QByteArray(20000, 'n')));
    // The signal is delivered from the event loop, which wait() runs, so it cannot be missed
    // between the post and this line.
    QSignalSpy done(body.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(10000));
    QCOMPARE(body->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
    AssemblyData end;
    // Ends the upload whose body was refused. It has to fail as well, or the scene would pass for
    // replaced without its new file.
    end.appendUInt64(sceneId);
    end.appendUInt8(quint8(0));
    end.appendUInt8(quint8(1));
    QCOMPARE(ask(0x1C19, end)->getResult(), quint8(22));

    // The service still tells the old remark, its file still holds it, and
    // the scene keeps its files.
    AssemblyData info;
    info.appendUInt64(sceneId);
    auto shown = ask(0x1C25, info);
    QCOMPARE(shown->getResult(), quint8(1));
    const QByteArray fields = shown->body();
    QString remark;
    // The remark begins at 9, so the body must be longer than that. The remaining length passed to
    // readString() keeps the read within the body.
    QVERIFY(fields.size() > 9);
    DispersalData::readString(remark, fields.constData() + 9, fields.size() - 9);
    QCOMPARE(remark, QStringLiteral("kept"));
    QCOMPARE(remarkInFile(QDir(scenes).filePath(QStringLiteral("scenes.json"))), QStringLiteral("kept"));
    QFile stored(QDir(scenes).filePath(QString::number(sceneId) + QStringLiteral("/runtime.rcc")));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The bytes from the set-up, not the posted ones: the refused upload must leave the stored
    // file whole.
    QCOMPARE(stored.readAll(), QByteArray("old"));

    // With room again, the same change is taken.
    QVERIFY(RefusingDisk::makeRoom(scenes));
    // The very text refused before, so the earlier 22 came from the lack of room and not from the
    // remark. It also shows that the server recovers without a restart.
    QCOMPARE(setRemark(QStringLiteral("a remark the disk has no room for")), quint8(1));
    QCOMPARE(remarkInFile(QDir(scenes).filePath(QStringLiteral("scenes.json"))),
             QStringLiteral("a remark the disk has no room for"));
    // Stopped here so that the server no longer uses the small disk when tiny goes out of scope.
    m_server->stop();
}
