#pragma once

// Shared by the group tests: the stand-in service with a few accounts, a
// signed-in client and the cache tables of the signed-in account.

#include "CloudStandinProcess.h"
#include "MemoryTempDir.h"

#include "ClientSession.h"
#include "DGroupProcessor.h"
#include "GroupDevInfoTable.h"
#include "GroupInfoTable.h"
#include "GroupUserInfoTable.h"
#include "NetworkConfig.h"
#include "UserLoginProcessor.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

struct GroupStandinFixture
{
    CloudStandinProcess standin;
    QTemporaryDir workDir{memoryTempTemplate(QStringLiteral("orvo-groups"))};
    QHash<QString, quint64> ids;

    bool start(const QStringList& accounts)
    {
        if (!workDir.isValid() || !QDir::setCurrent(workDir.path()) || !standin.start())
            return false;
        NetworkConfig* cfg = NetworkConfig::getInstance();
        cfg->ServerName = cfg->ServerNameTest = standin.host();
        cfg->ServerPort = cfg->ServerPortTest = standin.port();
        cfg->IsTestMode = 0;
        QSettings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo")).clear();
        for (const QString& a : accounts) {
            QString rest;
            // The reply to adduser is the new account's id, kept in ids under the account name.
            if (!standin.commandOk(QStringLiteral("adduser %1 pw-%1 %1@example.test").arg(a), &rest))
                return false;
            ids.insert(a, rest.toULongLong());
        }
        return true;
    }

    // Signs the client in as that account and opens its cache tables.
    bool signIn(const QString& name)
    {
        enterLocalMode();
        QList<quint64> loginIds;
        if (!connectValidServer(name))
            return false;
        const auto r = userLogin(name, QStringLiteral("pw-") + name, loginIds, 0);
        if (r.first != 1)
            return false;
        enterOnlineMode();
        setCurrentUserId(r.second);
        setCurrentUserName(name);
        createGroupInfoTable(r.second);
        createGroupUserInfoTable(r.second);
        createGroupDevInfoTable(r.second);
        return true;
    }

    quint64 newGroup(const QString& name, const QString& describe = QString())
    {
        // A refused creation gives 0 in place of a group id.
        const auto r = createGroup(name, describe);
        return r.first == 1 ? r.second : 0;
    }

    bool addMember(quint64 gid, const QString& account, int role)
    {
        return standin.commandOk(QStringLiteral("addmember %1 %2 %3").arg(gid).arg(account).arg(role));
    }

    // user id -> role on the service
    QHash<quint64, int> members(quint64 gid)
    {
        QString rest;
        QHash<quint64, int> out;
        if (!standin.commandOk(QStringLiteral("members %1").arg(gid), &rest))
            return out;
        // A reply of "12:3 15:1" becomes {12: 3, 15: 1}. A failed command and a group without
        // members both give an empty hash.
        for (const QString& pair : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out.insert(pair.section(QLatin1Char(':'), 0, 0).toULongLong(), pair.section(QLatin1Char(':'), 1).toInt());
        return out;
    }

    // name, describe and the account's remark as the service holds them
    QStringList groupInfo(quint64 gid, const QString& account)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("groupinfo %1 %2").arg(gid).arg(account), &rest))
            return {};
        QStringList out;
        // The first character of each field is dropped before decoding, so what follows
        // "Front%20hall" style encoding may contain spaces although the reply is split at them.
        for (const QString& f : rest.split(QLatin1Char(' ')))
            out << QUrl::fromPercentEncoding(f.mid(1).toLatin1());
        return out;
    }

    // Only the first word of the reply is the number. A failed command gives -1, which can't be
    // taken for "no requests yet".
    int count(const QString& cmd)
    {
        QString rest;
        if (!standin.commandOk(QStringLiteral("count ") + cmd, &rest))
            return -1;
        return rest.section(QLatin1Char(' '), 0, 0).toInt();
    }
};
