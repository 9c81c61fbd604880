#pragma once

#include <QByteArray>
#include <QString>
#include <QTranslator>

// A translator that looks texts up only in bytes it checked: a file is
// read once, checked and handed to Qt from memory, so what Qt reads is
// what was checked (a path would let it read the file again, try other
// names beside it and follow the files the file names). The bytes stay
// with the translator for as long as it may read them.
class CheckedTranslator : public QTranslator
{
public:
    explicit CheckedTranslator(QObject *parent = nullptr);
    ~CheckedTranslator() override;

    // Reads the file at `path` and loads it when it is whole; false, with
    // the reason in `why`, when it cannot be read, is not whole or does not
    // load. Either way the translations loaded before are gone.
    bool loadChecked(const QString &path, QString *why = nullptr);
    bool loadChecked(const QByteArray &qm, QString *why = nullptr);

private:
    void unload();

    QByteArray bytes;
};
