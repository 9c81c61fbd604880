#ifndef DGROUPINFO_H
#define DGROUPINFO_H

#include <QObject>
#include <QString>

// The signed-in account's role in a group (or a member's role).
enum GroupRole { GroupRoleNone = 0, GroupRoleAdmin = 1, GroupRoleManager = 2, GroupRoleOperator = 3 };
GroupRole groupRoleFromValue(qint64 value);

// Bit every group id carries once parsed.
constexpr quint64 kGroupTag = 0x0200000000000000ULL;

// One device group.
class DGroupInfo : public QObject
{
    Q_OBJECT
public:
    explicit DGroupInfo(quint64 groupId = 0, QObject *parent = nullptr);
    DGroupInfo(const DGroupInfo &other);
    ~DGroupInfo() override;
    DGroupInfo &operator=(const DGroupInfo &other);
    bool operator==(const DGroupInfo &other) const;
    void copyFrom(const DGroupInfo *other);

    // Reads one record in the form the command picks (0x1A03 search, 0x1A10
    // information, else list) from at most available bytes; returns the
    // bytes used, 0 when the record does not fit.
    int parse(const char *data, int available, quint16 command);

    void setRemarks(const QString &text);
    void setDescribe(const QString &text);
    void saveToDB();
    void loadFromDB(quint64 groupId = 0);

    GroupRole userRole = GroupRoleNone;
    quint64 groupId = 0;
    QString groupName;
    QString remarks;
    QString describe;
};

bool isGroupInCache(quint64 groupId);
bool isGroupNameInCache(const QString &name);

#endif
