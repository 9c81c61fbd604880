#pragma once

#include <QObject>
#include <QString>

// A scene deleted (0x1C14), handed to the user (0x1C15) or its device list
// changed (0x1C29).
class SceneTransferNotify : public QObject
{
    Q_OBJECT
public:
    explicit SceneTransferNotify(QObject* parent = nullptr);
    ~SceneTransferNotify() override;

    // False when the payload is missing or too short; title and text then
    // stay empty.
    bool parse(const char* data, quint16 type, int length);

    quint64 userId = 0;
    QString userName;
    quint64 sceneId = 0;
    QString sceneName;
    QString title;
    QString text;
};
