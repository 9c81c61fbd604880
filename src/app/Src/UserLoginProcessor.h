#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class InputPacket;
class TcpOperator;
class UdpOperator;

// Result of a user search.
struct FoundUser
{
    quint64 userId = 0;
    QString userName;
    QString nickName;
    QString signature;
    quint8 headImageId = 0;
    quint8 filled = 0;
    quint8 trailing = 0;
};

// Every cloud request about the account itself. Each operation is run by a
// synchronous free function below that builds a processor on its stack.
class UserLoginProcessor : public QObject
{
    Q_OBJECT
public:
    explicit UserLoginProcessor(QObject* parent = nullptr);
    ~UserLoginProcessor() override;

    quint8 sendUserRegister(const QString& account, const QString& password, const QString& email);
    QPair<quint8, quint64> sendLoginFirstStep(const QString& name, const QString& password,
                                              quint8 expectedState);
    void sendLoginSecondStep();
    quint8 sendLogout(quint64 accountId);
    QPair<quint8, QStringList> sendGetValidServer(const QString& name);
    QPair<quint8, quint64> sendResetPwdFirstStep(const QString& account, const QString& email);
    quint8 sendResetPwdSecondStep(quint64 accountId, const QString& code);
    quint8 sendResetPwdThirdStep(const QString& code, const QString& newPassword, quint64 accountId);
    quint8 sendModifyPwd(const QString& newPassword);
    quint8 sendModifyMailFirstStep();
    quint8 sendModifyMailSecondStep(const QString& code, const QString& email);
    quint8 sendModifyNickName(const QString& nickName);
    quint8 sendModifySignature(const QString& signature);
    quint8 sendModifyHeadImageId(quint8 id);
    QPair<quint8, FoundUser> sendSearchUserByName(const QString& name);
    quint8 sendFeedBack(const QString& text);

    QList<quint64> takeIdList();

    // Largest inner block the 255-byte cipher areas take.
    static const int kMaxInnerBlock = 238;
    // Largest deciphered discovery reply.
    static const int kMaxDiscoveryReply = 4096;
    // A discovery reply (result byte and payload, enciphered under the
    // request's 16-byte key): its result, 1 when it does not decipher; for
    // result 1 the listed servers ("host:port") are appended to servers.
    static quint8 readDiscoveryReply(const QByteArray& raw, const QByteArray& key16,
                                     QStringList* servers);

public slots:
    void recvGetValidServer(InputPacket& packet);
    void recvLoginFirstStep(InputPacket& packet);
    void recvLoginSecondStep(InputPacket& packet);
    void recvUserRegister(InputPacket& packet);
    void recvResetPwdFirstStep(InputPacket& packet);
    void recvResetPwdSecondStep(InputPacket& packet);
    void recvResetPwdThirdStep(InputPacket& packet);
    void recvModifyPwd(InputPacket& packet);
    void recvModifyMailFirstStep(InputPacket& packet);
    void recvModifyMailSecondStep(InputPacket& packet);
    void recvModifyNickName(InputPacket& packet);
    void recvModifySignature(InputPacket& packet);
    void recvModifyHeadImageId(InputPacket& packet);
    void recvSearchUserByName(InputPacket& packet);
    void recvFeedBack(InputPacket& packet);

private:
    // Sends a payload on the TCP link and waits for the reply slot.
    quint8 requestResult(quint16 command, const char* slot, const QByteArray& payload,
                         quint8 expectedState);
    void takeResult(InputPacket& packet, const char* slot);

    quint8 m_done = 0;
    quint8 m_result = 255;
    quint8 m_discoveryResult = 1;
    QStringList m_discoveryList;
    quint8 m_searchResult = 255;
    FoundUser m_foundUser;
    quint8 m_loginResult = 255;
    quint64 m_accountId = 0;
    quint8 m_recoveryResult = 255;
    quint64 m_recoveryAccountId = 0;
    QList<quint64> m_idList;
    TcpOperator* m_operator;
    UdpOperator* m_udpOperator;
    QString m_password;
    QByteArray m_discoveryKey;
};

// Result bytes: 1 success, 255 no reply, others are service codes; 22 also
// when refused before sending (a password with non-ASCII characters, say).
quint8 userRegister(const QString& account, const QString& password, const QString& email);
QPair<quint8, quint64> userLogin(const QString& name, const QString& password,
                                 QList<quint64>& idList, quint8 expectedState);
quint8 userLogout(quint64 accountId);
QPair<quint8, QStringList> getValidServer(const QString& name);
// False when no server can be used; *failure then says why: 26 the service
// finds this client too old, 255 no server answered or was listed.
bool connectValidServer(const QString& name, quint8* failure = nullptr);
QPair<quint8, quint64> resetPwdFirstStep(const QString& account, const QString& email);
quint8 resetPwdSecondStep(quint64 accountId, const QString& code);
quint8 resetPwdThirdStep(const QString& code, const QString& newPassword, quint64 accountId);
quint8 modifyPwd(const QString& newPassword);
quint8 modifyMailFirstStep();
quint8 modifyMailSecondStep(const QString& code, const QString& email);
quint8 modifyNickName(const QString& nickName);
quint8 modifySignature(const QString& signature);
quint8 modifyHeadImageId(quint8 id);
QPair<quint8, FoundUser> searchUserByName(const QString& name);
quint8 feedBack(const QString& text);
