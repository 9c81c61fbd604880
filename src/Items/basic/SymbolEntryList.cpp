#include "SymbolEntryList.h"

#include <QDataStream>

void SymbolEntryList::read(const QByteArray &bytes, QList<int> *values, QStringList *texts)
{
    values->clear();
    texts->clear();
    QDataStream in(bytes);
    while (!in.atEnd()) {
        qint32 key = 0;
        QString text;
        in >> key >> text;
        if (in.status() != QDataStream::Ok)
            break;
        *values << key;
        *texts << text;
    }
}

QByteArray SymbolEntryList::write(const QList<int> &values, const QStringList &texts)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    for (int i = 0; i < values.size(); ++i)
        s << qint32(values.at(i)) << texts.value(i);
    return out;
}
