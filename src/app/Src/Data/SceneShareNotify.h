#pragma once

#include <QObject>
#include <QString>

// A scene shared with the user (0x1C12), unshared (0x1C13), its share
// permission changed (0x1C16) or its content changed (0x1C18).
class SceneShareNotify : public QObject
{
    Q_OBJECT
public:
    explicit SceneShareNotify(QObject* parent = nullptr);
    ~SceneShareNotify() override;

    // False when the payload is missing or too short; title and text then
    // stay empty.
    bool parse(const char* data, quint16 type, int length);

    quint64 userId = 0;
    QString userName;
    quint64 sceneId = 0;
    QString sceneName;
    // 1 read only, 2 read and write.
    quint8 permission = 0;
    QString title;
    QString text;
};
