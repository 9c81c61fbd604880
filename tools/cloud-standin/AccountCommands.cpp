/*
 * Answers account requests: each method reads the payload, checks it against the account store and
 * replies with a result code, plus data where the client needs some. handle() picks the method by
 * command number. Three flows span several requests. Sign-in keeps its pending token and challenge
 * in the session between its two steps, while password reset and mail change keep their code in
 * the store under account id and purpose. Password, mail, profile, feedback and search commands
 * need a finished sign-in, because they take the account from the session and not from the
 * payload.
 */
#include "AccountCommands.h"

#include "CloudStandin.h"
#include "FrameCodec.h"
#include "PayloadReader.h"
#include "PayloadWriter.h"
#include "StandinRequest.h"
#include "StandinSession.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
// These numbers go out on the wire as the result of a reply, so a value must not be renumbered to
// close the gaps.
enum : quint8 {
    ResultOk = 1,
    ResultUsed = 2,
    ResultBadCode = 3,
    ResultNoAccount = 4,
    ResultLoginFailed = 5,
    ResultEmailError = 6,
    ResultEmailUsed = 7,
    ResultLocked = 9,
    ResultNoPermission = 21,
    ResultFailed = 22,
    ResultCodeExpired = 23,
};

// The purpose is half of the key a code is stored under, so an account can have a reset code and a
// mail code pending at once, and neither is accepted in place of the other.
const char ResetPurpose[] = "reset";
const char MailPurpose[] = "email";

QByteArray randomBytes(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::system()->bounded(256));
    return b;
}
}

AccountCommands::AccountCommands(CloudStandin *server) : m_server(server) {}

// Keep this list in step with the switch in handle(): a number listed here without a case there is
// answered with ResultFailed.
QList<quint16> AccountCommands::commands() const
{
    return {0x1200, 0x1203, 0x1204, 0x1210, 0x1211, 0x1212, 0x1213, 0x1214,
            0x1215, 0x1216, 0x1217, 0x1218, 0x1E00, 0x2200};
}

QString AccountCommands::newCode()
{
    // Padding to six digits keeps the length fixed: 42 becomes "000042". Codes are compared as
    // text, so the leading zeros count.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

void AccountCommands::handle(StandinRequest &r)
{
    switch (r.command) {
    case 0x1200: registerAccount(r); break;
    case 0x1203: loginFirstStep(r); break;
    case 0x1204: loginSecondStep(r); break;
    case 0x1210: resetFirstStep(r); break;
    case 0x1211: resetSecondStep(r); break;
    case 0x1212: resetThirdStep(r); break;
    case 0x1213: modifyPassword(r); break;
    case 0x1214: modifyMailFirstStep(r); break;
    case 0x1215: modifyMailSecondStep(r); break;
    case 0x1216:
    case 0x1217:
    case 0x1218: modifyProfile(r); break;
    case 0x1E00: feedback(r); break;
    case 0x2200: searchUser(r); break;
    default: r.reply(ResultFailed); break;
    }
}

// On 0 the reply has already been made, so the caller must return without replying again. 0 is
// free to mean "nobody" because account ids start at 100001.
quint64 AccountCommands::signedInAccount(StandinRequest &r)
{
    if (r.session && r.session->isSignedIn())
        return r.session->accountId();
    r.reply(ResultNoPermission);
    return 0;
}

// Age is tested before the digits, so an old code gives ResultCodeExpired even when the digits are
// wrong too. The code is left in the store; removing it after use is up to the caller.
quint8 AccountCommands::checkCode(quint64 accountId, const QString &purpose, const QString &code)
{
    AccountStore::Code stored;
    if (!m_server->store().code(accountId, purpose, &stored))
        return ResultBadCode;
    // A code is still accepted at exactly 1800 seconds and refused from 1801 on.
    if (QDateTime::currentSecsSinceEpoch() - stored.created > CodeLifetimeSeconds)
        return ResultCodeExpired;
    return stored.code == code ? ResultOk : ResultBadCode;
}

void AccountCommands::registerAccount(StandinRequest &r)
{
    // The payload starts with the password digest in the clear. That digest is also the key to the
    // rest, which holds the email and then the name, and it is what the new account stores.
    PayloadReader outer(r.payload);
    const QByteArray digest = outer.bytes(FrameCodec::KeySize);
    QByteArray inner;
    if (!outer.ok() || !FrameCodec::decipher(r.payload.mid(FrameCodec::KeySize), digest, &inner)) {
        r.reply(ResultFailed);
        return;
    }
    PayloadReader in(inner);
    const QString email = in.text();
    const QString name = in.text();
    if (!in.ok() || name.isEmpty() || email.isEmpty()) {
        r.reply(ResultFailed);
        return;
    }
    quint64 id = 0;
    switch (m_server->store().create(name, email, digest, &id)) {
    case AccountStore::Created:
        r.reply(ResultOk);
        r.replySrcId = id;
        break;
    // Both clashes give the same result, so the client is not told whether the name or the email
    // was taken.
    case AccountStore::NameTaken:
    case AccountStore::EmailTaken:
        r.reply(ResultUsed);
        break;
    case AccountStore::Failed:
        r.reply(ResultFailed);
        break;
    }
}

void AccountCommands::loginFirstStep(StandinRequest &r)
{
    PayloadReader in(r.payload);
    const QString name = in.text();
    AccountStore::Account account;
    if (!in.ok() || !r.session || !m_server->store().findByName(name, &account)) {
        // The condition above fails for three reasons: a payload that was read on a live session
        // means the name is unknown, and the other two count as a plain failure.
        r.reply(in.ok() && r.session ? ResultNoAccount : ResultFailed);
        return;
    }
    if (account.lockedUntil > QDateTime::currentSecsSinceEpoch()) {
        r.reply(ResultLocked);
        return;
    }
    // Draws again on 0, so a pending login always has a nonzero token.
    quint64 token = 0;
    while (token == 0)
        token = QRandomGenerator::system()->generate64();
    const QByteArray challenge = randomBytes(FrameCodec::KeySize);
    // The second step depends on these three values, which only the session holds. The client gets
    // the token and challenge, never the digest.
    r.session->startLogin(account.id, token, challenge);
    PayloadWriter w;
    w.u64(token).bytes(challenge);
    r.reply(ResultOk, w.data());
    r.replySrcId = account.id;
}

void AccountCommands::loginSecondStep(StandinRequest &r)
{
    // Without a first step there is no login key: answer plain.
    r.replyKey = StandinRequest::KeyExplicit;
    AccountStore::Account account;
    if (!r.session || r.session->loginAccountId() == 0
        || !m_server->store().findById(r.session->loginAccountId(), &account)) {
        r.reply(ResultNoAccount);
        return;
    }
    // The client can build the same key only from the password digest and this challenge, so being
    // able to encipher the token proves the password without sending it.
    const QByteArray loginKey = FrameCodec::xorKeys(account.digest, r.session->loginChallenge());
    r.replyKeyBytes = loginKey;
    const quint64 token = r.session->loginToken();
    // Cleared before any check, so each challenge serves one attempt: after a wrong password the
    // client must begin again with the first step. Token and key were copied out above for that
    // reason.
    r.session->clearLogin();

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (account.lockedUntil > now) {
        r.reply(ResultLocked);
        return;
    }
    QByteArray plain;
    const bool opened = FrameCodec::decipher(r.raw, loginKey, &plain);
    // The size check refuses a plain text that begins with the right token but carries more bytes
    // after it.
    if (!opened || PayloadReader(plain).u64() != token || plain.size() != 8) {
        // With 9 failures stored, the next one makes 10: the account is locked for 3600 seconds
        // and the count goes back to 0, so a full set of attempts is available once the lock ends.
        const int failures = account.failures + 1;
        const bool lock = failures >= MaxFailures;
        m_server->store().setFailures(account.id, lock ? 0 : failures, lock ? now + LockSeconds : 0);
        r.reply(lock ? ResultLocked : ResultLoginFailed);
        return;
    }
    // Skips the write in the usual case, where there is nothing to clear.
    if (account.failures != 0 || account.lockedUntil != 0)
        m_server->store().setFailures(account.id, 0, 0);

    // The session key is fresh for each sign-in and travels in a reply whose key was set to the
    // login key above.
    const QByteArray sessionKey = randomBytes(FrameCodec::KeySize);
    r.session->signIn(account.id, sessionKey);
    const QList<quint64> ids = m_server->store().deviceIds(account.id);
    PayloadWriter w;
    w.bytes(sessionKey).u16(quint16(ids.size()));
    for (quint64 id : ids)
        w.u64(id);
    r.reply(ResultOk, w.data());
    r.replySrcId = account.id;
}

void AccountCommands::resetFirstStep(StandinRequest &r)
{
    PayloadReader in(r.payload);
    const QString email = in.text();
    const QString name = in.text();
    AccountStore::Account account;
    if (!in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    if (!m_server->store().findByName(name, &account)) {
        r.reply(ResultNoAccount);
        return;
    }
    // Ignores case, in line with the email column of the store, which is declared NOCASE.
    if (account.email.compare(email, Qt::CaseInsensitive) != 0) {
        r.reply(ResultEmailError);
        return;
    }
    // The code would go out by mail; the control channel reads it instead.
    m_server->store().setCode(account.id, QLatin1String(ResetPurpose), newCode());
    PayloadWriter w;
    w.u64(account.id);
    r.reply(ResultOk, w.data());
    r.replySrcId = account.id;
}

// Only marks the code as verified. It stays in the store because the third step needs its digits
// as a key.
void AccountCommands::resetSecondStep(StandinRequest &r)
{
    PayloadReader in(r.payload);
    const QString code = in.text();
    const quint64 id = in.u64();
    if (!in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    const quint8 result = checkCode(id, QLatin1String(ResetPurpose), code);
    if (result == ResultOk)
        m_server->store().markCodeVerified(id, QLatin1String(ResetPurpose));
    r.reply(result);
}

void AccountCommands::resetThirdStep(StandinRequest &r)
{
    // Layout is a length byte, that many bytes of cipher text, then the account id.
    PayloadReader in(r.payload);
    const int n = in.u8();
    const QByteArray cipher = in.bytes(n);
    const quint64 id = in.u64();
    if (!in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    AccountStore::Code stored;
    // Without the verified flag a client could skip the second step.
    if (!m_server->store().code(id, QLatin1String(ResetPurpose), &stored) || !stored.verified) {
        r.reply(ResultBadCode);
        return;
    }
    // The age is tested again because time passes between the steps: a code verified after 1790
    // seconds is refused here 11 seconds later.
    if (QDateTime::currentSecsSinceEpoch() - stored.created > CodeLifetimeSeconds) {
        r.reply(ResultCodeExpired);
        return;
    }
    QByteArray digest;
    // The new digest is enciphered under the MD5 of the code's digits. The size check matters
    // because the digest later serves as a key of exactly KeySize bytes.
    if (!FrameCodec::decipher(cipher, FrameCodec::md5(stored.code.toUtf8()), &digest)
        || digest.size() != FrameCodec::KeySize) {
        r.reply(ResultFailed);
        return;
    }
    m_server->store().setDigest(id, digest);
    // A successful reset also lifts a lock, so the owner can sign in at once. Removing the code
    // then makes it good for one reset only.
    m_server->store().setFailures(id, 0, 0);
    m_server->store().removeCode(id, QLatin1String(ResetPurpose));
    r.reply(ResultOk);
}

void AccountCommands::modifyPassword(StandinRequest &r)
{
    const quint64 id = signedInAccount(r);
    if (!id)
        return;
    if (r.payload.size() != FrameCodec::KeySize) {
        r.reply(ResultFailed);
        return;
    }
    r.reply(m_server->store().setDigest(id, r.payload) ? ResultOk : ResultFailed);
}

void AccountCommands::modifyMailFirstStep(StandinRequest &r)
{
    const quint64 id = signedInAccount(r);
    if (!id)
        return;
    PayloadReader in(r.payload);
    if (in.text() != QLatin1String("QV18") || !in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    m_server->store().setCode(id, QLatin1String(MailPurpose), newCode());
    r.reply(ResultOk);
}

void AccountCommands::modifyMailSecondStep(StandinRequest &r)
{
    const quint64 id = signedInAccount(r);
    if (!id)
        return;
    PayloadReader in(r.payload);
    const QString code = in.text();
    const QString email = in.text();
    if (!in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    const quint8 result = checkCode(id, QLatin1String(MailPurpose), code);
    if (result != ResultOk) {
        r.reply(result);
        return;
    }
    if (email.isEmpty()) {
        r.reply(ResultEmailError);
        return;
    }
    // The account's own id is left out of the search, so setting the address it already has, or
    // changing just its case, is not reported as used.
    if (m_server->store().emailInUse(email, id)) {
        r.reply(ResultEmailUsed);
        return;
    }
    m_server->store().setEmail(id, email);
    // Removed only after the change. The earlier error replies leave the code in place, so the
    // client can try another address with it.
    m_server->store().removeCode(id, QLatin1String(MailPurpose));
    r.reply(ResultOk);
}

void AccountCommands::modifyProfile(StandinRequest &r)
{
    const quint64 id = signedInAccount(r);
    if (!id)
        return;
    PayloadReader in(r.payload);
    bool stored = false;
    // 0x1218 carries a single byte, the other two a text: 0x1216 sets the nickname and 0x1217 the
    // signature.
    if (r.command == 0x1218) {
        const quint8 head = in.u8();
        stored = in.ok() && m_server->store().setHeadImage(id, head);
    } else {
        const QString text = in.text();
        if (in.ok())
            stored = r.command == 0x1216 ? m_server->store().setNickName(id, text)
                                         : m_server->store().setSignature(id, text);
    }
    r.reply(stored ? ResultOk : ResultFailed);
}

void AccountCommands::feedback(StandinRequest &r)
{
    const quint64 id = signedInAccount(r);
    if (!id)
        return;
    PayloadReader in(r.payload);
    const QString text = in.text();
    r.reply(in.ok() && m_server->store().addFeedback(id, text) ? ResultOk : ResultFailed);
}

void AccountCommands::searchUser(StandinRequest &r)
{
    if (!signedInAccount(r))
        return;
    PayloadReader in(r.payload);
    const QString name = in.text();
    AccountStore::Account account;
    if (!in.ok()) {
        r.reply(ResultFailed);
        return;
    }
    if (!m_server->store().findByName(name, &account)) {
        r.reply(ResultNoAccount);
        return;
    }
    // The name must match exactly, and the reply leaves out the email address.
    PayloadWriter w;
    w.u64(account.id).text(account.name).text(account.nickName).text(account.signature)
        .u8(account.headImage).u8(0);
    r.reply(ResultOk, w.data());
}
