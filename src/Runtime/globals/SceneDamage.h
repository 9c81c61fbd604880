#pragma once

#include <QString>
#include <QStringList>

// What the readers of a scene's files had to leave out while it opened: a
// damaged file still opens with what could be read, and this is where the
// window learns that it should tell the operator. One list for the scene
// being opened, emptied when the next one opens.
class SceneDamage
{
public:
    // Logs which file lost what, and keeps it for the operator's message.
    static void note(const QString &file, const QString &dropped);
    static QStringList notes();
    static void clear();
    // One text for the operator, naming the files; empty when all were read.
    static QString message();
};
