#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

// The project's index file (":/0.sr"): its screens, fonts, object ids and
// the blocks of soft keys, bindings, alarm classes and views. Counts are
// read bounded by the bytes left; a part that cannot be read whole leaves
// it and every part after it empty.
struct ProjectIndex
{
    QByteArray header;
    QList<qint32> screenList, popupList, jobIds, tagIds, analogIds, discreteIds, alwaysRead;
    QMap<QString, QFont> fonts;
    QHash<qint32, QList<qint32>> screenTags;
    QVariant softKeyBlock, bindingBlock, alarmClasses, alarmViews;
    QHash<qint32, QString> tagTexts;

    // `older` is the first release's layout, without header, popups and
    // fonts. False when the file ended early or held a damaged count.
    bool read(const QByteArray &bytes, bool older);

    // The soft-key block holds (name, value) pairs: the keys' class names
    // and objects' names, and their numbers and flags.
    static const QVector<int> &softKeyKinds();
};
