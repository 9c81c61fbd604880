#include "UserLoginProcessor.h"

#include "AssemblyData.h"
#include "ClientVersion.h"
#include "DispersalData.h"
#include "InputPacket.h"
#include "MD5.h"
#include "NetworkConfig.h"
#include "NetworkState.h"
#include "PayloadCipher.h"
#include "RequestWait.h"
#include "TcpL1Processor.h"
#include "TcpL2Processor.h"
#include "TcpOperator.h"
#include "TcpToServer.h"
#include "UdpL2Processor.h"
#include "UdpOperator.h"
#include "UdpToServer.h"

#include <QSettings>
#include <QtEndian>

namespace {
const int kSteps = 4800;
// Result used when input is refused locally before anything is sent.
const quint8 kRefused = 22;

QByteArray md5Of(const QByteArray& bytes)
{
    return MD5::hash(bytes);
}

KeyObject keyFrom(const QByteArray& sixteen)
{
    return KeyObject(sixteen.constData());
}

// Cipher text of an inner block under a key, or empty when the block does
// not fit the 255-byte cipher area.
QByteArray encipherInner(const QByteArray& inner, const QByteArray& key16)
{
    if (inner.isEmpty() || inner.size() > UserLoginProcessor::kMaxInnerBlock)
        return QByteArray();
    const KeyObject key = keyFrom(key16);
    char out[255];
    const int n = encryptPayload(inner.constData(), inner.size(), &key, out);
    if (n <= 0 || n > 255)
        return QByteArray();
    return QByteArray(out, n);
}

QByteArray assembled(const AssemblyData& a)
{
    return QByteArray(a.data(), a.length());
}

// The UTF-8 form cut to as many bytes as the text has characters.
QByteArray cutUtf8(const QString& text)
{
    return text.toUtf8().left(text.size());
}

// The requests hash a password in different encodings; only for ASCII do
// they all give the same bytes, so only ASCII can sign in as it was set.
bool isAsciiPassword(const QString& password)
{
    for (const QChar c : password)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}
}

UserLoginProcessor::UserLoginProcessor(QObject* parent)
    : QObject(parent), m_operator(new TcpOperator()), m_udpOperator(new UdpOperator())
{
}

UserLoginProcessor::~UserLoginProcessor()
{
    delete m_operator;
    delete m_udpOperator;
    m_password.fill(QChar(0));
    m_discoveryKey.fill(0);
}

QList<quint64> UserLoginProcessor::takeIdList()
{
    QList<quint64> ids;
    ids.swap(m_idList);
    return ids;
}

quint8 UserLoginProcessor::requestResult(quint16 command, const char* slot,
                                         const QByteArray& payload, quint8 expectedState)
{
    m_done = 0;
    m_result = 255;
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_operator->send(command, payload.constData(), static_cast<quint16>(payload.size()));
    waitForReply(kSteps, &m_done, expectedState);
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    return m_result;
}

void UserLoginProcessor::takeResult(InputPacket& packet, const char* slot)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this, slot);
    m_result = packet.getResult();
    m_done = 1;
}

// --- registration -------------------------------------------------------

quint8 UserLoginProcessor::sendUserRegister(const QString& account, const QString& password,
                                            const QString& email)
{
    if (!isAsciiPassword(password))
        return m_result = kRefused;
    const QByteArray d = md5Of(password.toLatin1());
    AssemblyData inner;
    inner.appendString(email);
    inner.appendString(account);
    const QByteArray c = encipherInner(assembled(inner), d);
    if (c.isEmpty())
        return m_result = kRefused;
    return requestResult(0x1200, SLOT(recvUserRegister(InputPacket&)), d + c, 0);
}

void UserLoginProcessor::recvUserRegister(InputPacket& p)
{
    takeResult(p, SLOT(recvUserRegister(InputPacket&)));
}

// --- sign-in ------------------------------------------------------------

QPair<quint8, quint64> UserLoginProcessor::sendLoginFirstStep(const QString& name,
                                                               const QString& password,
                                                               quint8 expectedState)
{
    m_done = 0;
    m_accountId = 0;
    if (!isAsciiPassword(password))
        return qMakePair(m_loginResult = kRefused, m_accountId);
    m_password = password;
    m_loginResult = 255;
    AssemblyData payload;
    payload.appendString(name);
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
            SLOT(recvLoginFirstStep(InputPacket&)));
    m_operator->send(0x1203, payload.data(), payload.length());
    waitForReply(kSteps, &m_done, expectedState);
    m_operator->disconnect(this);
    return qMakePair(m_loginResult, m_accountId);
}

void UserLoginProcessor::recvLoginFirstStep(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
               SLOT(recvLoginFirstStep(InputPacket&)));
    const quint8 r = p.getResult();
    if (r != 1) {
        m_loginResult = r;
        m_done = 1;
        return;
    }
    sendLoginSecondStep();
}

void UserLoginProcessor::sendLoginSecondStep()
{
    m_idList.clear();
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
            SLOT(recvLoginSecondStep(InputPacket&)));
    QByteArray pwd = m_password.toUtf8();
    m_operator->send(0x1204, pwd.constData(), static_cast<quint16>(pwd.size()));
    pwd.fill(0);
}

void UserLoginProcessor::recvLoginSecondStep(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
               SLOT(recvLoginSecondStep(InputPacket&)));
    m_loginResult = p.getResult();
    m_idList = p.idList;
    if (m_loginResult == 1)
        m_accountId = p.getSrcID();
    m_done = 1;
}

quint8 UserLoginProcessor::sendLogout(quint64 accountId)
{
    m_result = 1;
    AssemblyData payload;
    payload.appendUInt64(accountId);
    m_operator->send(0x1205, payload.data(), payload.length());
    return 1;
}

// --- server discovery ---------------------------------------------------

QPair<quint8, QStringList> UserLoginProcessor::sendGetValidServer(const QString& name)
{
    UdpToServer::getInstance()->l2()->setServerFromConfig();
    m_done = 0;
    m_discoveryResult = 1;
    m_discoveryList.clear();
    m_discoveryKey.resize(16);
    for (int i = 0; i < 16; ++i)
        m_discoveryKey[i] = static_cast<char>(qrand() % 255);
    AssemblyData inner;
    inner.appendString(name);
    inner.appendUInt16(static_cast<quint16>(getClientVersionCode()));
    const QByteArray c = encipherInner(assembled(inner), m_discoveryKey);
    if (c.isEmpty()) // a name too long for the cipher area: no discovery
        return qMakePair(m_discoveryResult, m_discoveryList);
    const QByteArray payload = m_discoveryKey + c;
    connect(m_udpOperator, SIGNAL(readyRead(InputPacket&)), this,
            SLOT(recvGetValidServer(InputPacket&)));
    m_udpOperator->send(0x1206, payload.constData(), static_cast<quint16>(payload.size()));
    waitForReply(kSteps, &m_done, 0);
    m_udpOperator->disconnect(this);
    return qMakePair(m_discoveryResult, m_discoveryList);
}

void UserLoginProcessor::recvGetValidServer(InputPacket& p)
{
    disconnect(m_udpOperator, SIGNAL(readyRead(InputPacket&)), this,
               SLOT(recvGetValidServer(InputPacket&)));
    m_done = 1;
    if (p.getCmd() != 0x1206)
        return;
    // The link's own answer: the name server says the service's name does
    // not exist.
    if (p.getRawDataSize() <= 1 && p.getResult() == UdpL2Processor::kNameNotFoundResult) {
        m_discoveryResult = UdpL2Processor::kNameNotFoundResult;
        return;
    }
    const char* raw = p.getRawData();
    m_discoveryResult = readDiscoveryReply(QByteArray(raw, p.getRawDataSize()), m_discoveryKey,
                                           &m_discoveryList);
}

quint8 UserLoginProcessor::readDiscoveryReply(const QByteArray& raw, const QByteArray& key16,
                                              QStringList* servers)
{
    if (raw.isEmpty() || raw.size() > kMaxDiscoveryReply || key16.size() != KeyObject::Size)
        return 1;
    const KeyObject key = keyFrom(key16);
    QByteArray plain(kMaxDiscoveryReply, 0);
    const int n = decryptPayload(raw.constData(), raw.size(), &key, plain.data());
    if (n <= 0)
        return 1;
    const quint8 result = static_cast<quint8>(plain.at(0));
    if (result != 1 || n < 3)
        return result;
    const char* base = plain.constData();
    const int count = qFromLittleEndian<quint16>(base + 1);
    int pos = 3;
    for (int i = 0; i < count && pos < n; ++i) {
        QString host;
        const int used = DispersalData::readString(host, base + pos, n - pos);
        if (used <= 0 || pos + used + 2 > n)
            break;
        pos += used;
        const quint16 port = qFromLittleEndian<quint16>(base + pos);
        pos += 2;
        servers->append(QStringLiteral("%1:%2").arg(host).arg(port));
    }
    return result;
}

// --- password recovery --------------------------------------------------

QPair<quint8, quint64> UserLoginProcessor::sendResetPwdFirstStep(const QString& account,
                                                                  const QString& email)
{
    m_recoveryResult = 255;
    m_recoveryAccountId = 0;
    AssemblyData payload;
    payload.appendString(email);
    payload.appendString(account);
    m_done = 0;
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
            SLOT(recvResetPwdFirstStep(InputPacket&)));
    m_operator->send(0x1210, payload.data(), payload.length());
    waitForReply(kSteps, &m_done, 0);
    m_operator->disconnect(this);
    return qMakePair(m_recoveryResult, m_recoveryAccountId);
}

void UserLoginProcessor::recvResetPwdFirstStep(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
               SLOT(recvResetPwdFirstStep(InputPacket&)));
    m_recoveryResult = p.getResult();
    if (m_recoveryResult == 1) {
        const char* body = reinterpret_cast<const char*>(p.getData());
        m_recoveryAccountId = (body && p.getDataSize() >= 8) ? qFromLittleEndian<quint64>(body) : 0;
    }
    m_done = 1;
}

quint8 UserLoginProcessor::sendResetPwdSecondStep(quint64 accountId, const QString& code)
{
    AssemblyData payload;
    payload.appendString(code);
    payload.appendUInt64(accountId);
    return requestResult(0x1211, SLOT(recvResetPwdSecondStep(InputPacket&)), assembled(payload), 0);
}

void UserLoginProcessor::recvResetPwdSecondStep(InputPacket& p)
{
    takeResult(p, SLOT(recvResetPwdSecondStep(InputPacket&)));
}

quint8 UserLoginProcessor::sendResetPwdThirdStep(const QString& code, const QString& newPassword,
                                                 quint64 accountId)
{
    if (!isAsciiPassword(newPassword))
        return m_result = kRefused;
    const QByteArray a = md5Of(cutUtf8(code));
    const QByteArray b = md5Of(cutUtf8(newPassword));
    const KeyObject key = keyFrom(a);
    char c[64];
    const int n = encryptPayload(b.constData(), 16, &key, c);
    if (n != 32)
        return m_result = kRefused;
    AssemblyData payload;
    payload.appendUInt8(static_cast<quint8>(n));
    payload.appendBytes(c, n);
    payload.appendUInt64(accountId);
    return requestResult(0x1212, SLOT(recvResetPwdThirdStep(InputPacket&)), assembled(payload), 0);
}

void UserLoginProcessor::recvResetPwdThirdStep(InputPacket& p)
{
    takeResult(p, SLOT(recvResetPwdThirdStep(InputPacket&)));
}

// --- account changes ----------------------------------------------------

quint8 UserLoginProcessor::sendModifyPwd(const QString& newPassword)
{
    if (!isAsciiPassword(newPassword))
        return m_result = kRefused;
    return requestResult(0x1213, SLOT(recvModifyPwd(InputPacket&)), md5Of(newPassword.toLatin1()), 1);
}

void UserLoginProcessor::recvModifyPwd(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyPwd(InputPacket&)));
}

quint8 UserLoginProcessor::sendModifyMailFirstStep()
{
    AssemblyData payload;
    payload.appendString(QStringLiteral("QV18"));
    return requestResult(0x1214, SLOT(recvModifyMailFirstStep(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvModifyMailFirstStep(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyMailFirstStep(InputPacket&)));
}

quint8 UserLoginProcessor::sendModifyMailSecondStep(const QString& code, const QString& email)
{
    AssemblyData payload;
    payload.appendString(code);
    payload.appendString(email);
    return requestResult(0x1215, SLOT(recvModifyMailSecondStep(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvModifyMailSecondStep(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyMailSecondStep(InputPacket&)));
}

quint8 UserLoginProcessor::sendModifyNickName(const QString& nickName)
{
    AssemblyData payload;
    payload.appendString(nickName);
    return requestResult(0x1216, SLOT(recvModifyNickName(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvModifyNickName(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyNickName(InputPacket&)));
}

quint8 UserLoginProcessor::sendModifySignature(const QString& signature)
{
    AssemblyData payload;
    payload.appendString(signature);
    return requestResult(0x1217, SLOT(recvModifySignature(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvModifySignature(InputPacket& p)
{
    takeResult(p, SLOT(recvModifySignature(InputPacket&)));
}

quint8 UserLoginProcessor::sendModifyHeadImageId(quint8 id)
{
    AssemblyData payload;
    payload.appendUInt8(id);
    return requestResult(0x1218, SLOT(recvModifyHeadImageId(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvModifyHeadImageId(InputPacket& p)
{
    takeResult(p, SLOT(recvModifyHeadImageId(InputPacket&)));
}

quint8 UserLoginProcessor::sendFeedBack(const QString& text)
{
    AssemblyData payload;
    payload.appendString(text);
    return requestResult(0x1E00, SLOT(recvFeedBack(InputPacket&)), assembled(payload), 1);
}

void UserLoginProcessor::recvFeedBack(InputPacket& p)
{
    takeResult(p, SLOT(recvFeedBack(InputPacket&)));
}

// --- user search --------------------------------------------------------

QPair<quint8, FoundUser> UserLoginProcessor::sendSearchUserByName(const QString& name)
{
    m_searchResult = 255;
    m_foundUser = FoundUser();
    AssemblyData payload;
    payload.appendString(name);
    m_done = 0;
    connect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
            SLOT(recvSearchUserByName(InputPacket&)));
    m_operator->send(0x2200, payload.data(), payload.length());
    waitForReply(kSteps, &m_done, 1);
    m_operator->disconnect(this);
    return qMakePair(m_searchResult, m_foundUser);
}

void UserLoginProcessor::recvSearchUserByName(InputPacket& p)
{
    disconnect(m_operator, SIGNAL(readyRead(InputPacket&)), this,
               SLOT(recvSearchUserByName(InputPacket&)));
    m_done = 1;
    const quint8 r = p.getResult();
    const char* body = reinterpret_cast<const char*>(p.getData());
    const int size = p.getDataSize();
    if (r != 1) {
        m_searchResult = r;
        m_foundUser = FoundUser();
        return;
    }
    if (!body || size <= 0)
        return; // stays 255
    FoundUser u;
    if (size >= 8) {
        u.userId = qFromLittleEndian<quint64>(body);
        int pos = 8;
        QString* texts[] = {&u.userName, &u.nickName, &u.signature};
        for (QString* t : texts) {
            if (pos >= size)
                break;
            pos += DispersalData::readString(*t, body + pos, size - pos);
        }
        if (pos < size)
            u.headImageId = static_cast<quint8>(body[pos++]);
        if (pos < size)
            u.trailing = static_cast<quint8>(body[pos]);
    }
    u.filled = 1;
    m_searchResult = r;
    m_foundUser = u;
}

// --- free functions -----------------------------------------------------

quint8 userRegister(const QString& account, const QString& password, const QString& email)
{
    UserLoginProcessor p;
    return p.sendUserRegister(account, password, email);
}

QPair<quint8, quint64> userLogin(const QString& name, const QString& password,
                                 QList<quint64>& idList, quint8 expectedState)
{
    UserLoginProcessor p;
    const auto r = p.sendLoginFirstStep(name, password, expectedState);
    idList = p.takeIdList();
    return r;
}

quint8 userLogout(quint64 accountId)
{
    UserLoginProcessor p;
    return p.sendLogout(accountId);
}

QPair<quint8, QStringList> getValidServer(const QString& name)
{
    UserLoginProcessor p;
    return p.sendGetValidServer(name);
}

bool connectValidServer(const QString& name, quint8* failure)
{
    const auto discovery = getValidServer(name);
    if (discovery.first == 26) {
        if (failure)
            *failure = 26;
        return false;
    }
    QList<QPair<QString, quint16>> hosts;
    for (const QString& entry : discovery.second) {
        const QStringList parts = entry.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (parts.size() != 2)
            continue;
        hosts.append(qMakePair(parts[0], static_cast<quint16>(parts[1].toUInt())));
    }
    TcpL2Processor* l2 = TcpToServer::getInstance()->l2();
    if (TcpL1Processor* l1 = l2->l1())
        l1->resetSocket();
    setSessionUserId(0);
    if (!hosts.isEmpty()) {
        const auto& h = hosts.at(qrand() % hosts.size());
        l2->useServer(h.first, h.second);
        return true;
    }
    // An unknown name is said at once where no other server is left to try:
    // the configured name would only time out again.
    const bool nameUnknown = discovery.first == UdpL2Processor::kNameNotFoundResult;
    if (NetworkConfig::getInstance()->IsTestMode == 1) {
        if (failure)
            *failure = nameUnknown ? UdpL2Processor::kNameNotFoundResult : 255;
        return false;
    }
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QStringList last = settings.value(QStringLiteral("last server")).toString().split(
        QLatin1Char(':'), Qt::KeepEmptyParts);
    if (last.size() == 2) {
        l2->useServer(last[0], static_cast<quint16>(last[1].toUInt()));
    } else if (nameUnknown) {
        if (failure)
            *failure = UdpL2Processor::kNameNotFoundResult;
        return false;
    } else {
        l2->connectConfigured();
    }
    return true;
}

QPair<quint8, quint64> resetPwdFirstStep(const QString& account, const QString& email)
{
    UserLoginProcessor p;
    return p.sendResetPwdFirstStep(account, email);
}

quint8 resetPwdSecondStep(quint64 accountId, const QString& code)
{
    UserLoginProcessor p;
    return p.sendResetPwdSecondStep(accountId, code);
}

quint8 resetPwdThirdStep(const QString& code, const QString& newPassword, quint64 accountId)
{
    UserLoginProcessor p;
    return p.sendResetPwdThirdStep(code, newPassword, accountId);
}

quint8 modifyPwd(const QString& newPassword)
{
    UserLoginProcessor p;
    return p.sendModifyPwd(newPassword);
}

quint8 modifyMailFirstStep()
{
    UserLoginProcessor p;
    return p.sendModifyMailFirstStep();
}

quint8 modifyMailSecondStep(const QString& code, const QString& email)
{
    UserLoginProcessor p;
    return p.sendModifyMailSecondStep(code, email);
}

quint8 modifyNickName(const QString& nickName)
{
    UserLoginProcessor p;
    return p.sendModifyNickName(nickName);
}

quint8 modifySignature(const QString& signature)
{
    UserLoginProcessor p;
    return p.sendModifySignature(signature);
}

quint8 modifyHeadImageId(quint8 id)
{
    UserLoginProcessor p;
    return p.sendModifyHeadImageId(id);
}

QPair<quint8, FoundUser> searchUserByName(const QString& name)
{
    UserLoginProcessor p;
    return p.sendSearchUserByName(name);
}

quint8 feedBack(const QString& text)
{
    UserLoginProcessor p;
    return p.sendFeedBack(text);
}
