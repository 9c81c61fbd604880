#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Ordering of user-given names the way a Chinese reader expects.

// Ids ordered by the pinyin of their names (dictionary lookup per
// character); ascending ids when the dictionary cannot be opened.
QList<quint64> toPinyin(const QMap<quint64, QString>& names);
// Ids ordered by the GB2312 code order of their names. Also makes Chinese
// the application's default locale.
QList<quint64> sortNamesByPinyin(const QHash<quint64, QString>& names);
// Names in the GB2312 code order.
QStringList sortNamesByCollation(const QStringList& names);

// Opens the dictionary, copying it from the resources on first use.
bool openPinyinTable();
// Reading of one character, empty when the dictionary has none.
QString pinyinOfChar(QChar c);
// Whichever of a and b sorts first.
QString pinyinMin(const QString& a, const QString& b);
// Path of the copied dictionary.
QString pinyinTablePath();
