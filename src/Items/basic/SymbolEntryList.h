#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// A symbolic field's own entries as the scene streams them: pairs of a
// value and the text shown for it.
class SymbolEntryList
{
public:
    // The whole pairs up to the first that does not read.
    static void read(const QByteArray &bytes, QList<int> *values, QStringList *texts);
    static QByteArray write(const QList<int> &values, const QStringList &texts);
};
