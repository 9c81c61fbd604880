#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// One row of the scene lists: the name shown, the scene key ("local_" +
// folder name or "remote_" + cloud id) and the kind (0 local, 1 cloud, 2
// cloud with alarm monitoring). The scene tab owns the records.
class HmiProjectInfo : public QObject
{
    Q_OBJECT
public:
    HmiProjectInfo() = default;

    QString displayName;
    QString key;
    int kind = 0;
};

Q_DECLARE_METATYPE(HmiProjectInfo*)
