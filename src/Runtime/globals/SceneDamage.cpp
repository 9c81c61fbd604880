#include "SceneDamage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>

namespace {
QMutex mutex;
QStringList &entries()
{
    static QStringList list;
    return list;
}
QStringList &files()
{
    static QStringList list;
    return list;
}
} // namespace

void SceneDamage::note(const QString &file, const QString &dropped)
{
    qWarning().noquote() << "scene file" << file << "damaged:" << dropped;
    QMutexLocker lock(&mutex);
    entries().append(file + QStringLiteral(": ") + dropped);
    if (!files().contains(file))
        files().append(file);
}

QStringList SceneDamage::notes()
{
    QMutexLocker lock(&mutex);
    return entries();
}

void SceneDamage::clear()
{
    QMutexLocker lock(&mutex);
    entries().clear();
    files().clear();
}

QString SceneDamage::message()
{
    QMutexLocker lock(&mutex);
    if (files().isEmpty())
        return QString();
    return QCoreApplication::translate("SceneDamage",
                                       "Some files of this scene are damaged and were read only in part: %1. "
                                       "The scene runs without what could not be read.")
        .arg(files().join(QStringLiteral(", ")));
}
