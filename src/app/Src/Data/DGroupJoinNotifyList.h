#pragma once

#include <QList>
#include <QObject>

class DGroupJoinNotify;

// Group requests still waiting for the signed-in user's answer, in arrival
// order, mirrored in "DT_GroupNotify" so they survive a restart.
class DGroupJoinNotifyList : public QObject
{
    Q_OBJECT
public:
    explicit DGroupJoinNotifyList(QObject* parent = nullptr);
    ~DGroupJoinNotifyList() override;

    DGroupJoinNotify* findNotify(quint64 notifyId) const;
    // Takes ownership and stores the request's row.
    void addNotify(DGroupJoinNotify* notify);
    // Takes ownership; memory only (the request's row is stored already).
    void appendToList(DGroupJoinNotify* notify);
    // Removes (and deletes) the listed request with the same notify id.
    void removeNotify(DGroupJoinNotify* notify);
    void removeAllNotify(quint64 accountId);
    // Appends the account's stored requests that are not listed yet. Loading
    // another account than the last one first empties the memory list.
    void loadFromDB(quint64 accountId);

    const QList<DGroupJoinNotify*>& getNotifyList() const { return m_notifies; }

    // Sends the answer (0x7D agree, 0x7E refuse) to a listed request back to
    // where it came from and returns the reply's result byte. A request not
    // addressed to the signed-in account is refused here with
    // NotAddressedToUs and nothing is sent; an unknown request or decision
    // gives InvalidAnswer.
    quint8 answerNotify(const DGroupJoinNotify* notify, quint8 decision) const;

    static constexpr quint8 NotAddressedToUs = 21;
    static constexpr quint8 InvalidAnswer = 22;

private:
    QList<DGroupJoinNotify*> m_notifies;
    quint64 m_loadedAccount = 0;
};
