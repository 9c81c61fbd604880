#include "CheckedTranslator.h"

#include "TranslationFileCheck.h"

#include <QCoreApplication>
#include <QFile>

CheckedTranslator::CheckedTranslator(QObject *parent) : QTranslator(parent) {}

CheckedTranslator::~CheckedTranslator()
{
    // Out of the application's lookups, and Qt's pointers into the bytes
    // dropped, before the bytes go.
    QCoreApplication::removeTranslator(this);
    unload();
}

void CheckedTranslator::unload()
{
    // An empty load clears the translator and reads nothing.
    QTranslator::load(static_cast<const uchar *>(nullptr), 0);
    bytes.clear();
}

bool CheckedTranslator::loadChecked(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        unload();
        if (why)
            *why = QStringLiteral("it cannot be read: ") + file.errorString();
        return false;
    }
    return loadChecked(file.readAll(), why);
}

bool CheckedTranslator::loadChecked(const QByteArray &qm, QString *why)
{
    unload();
    QString reason;
    if (!TranslationFileCheck::isWhole(qm, &reason)) {
        if (why)
            *why = reason;
        return false;
    }
    // Qt keeps pointers into the data it is given: into our own copy, kept
    // until the next load or the end. No folder: nothing is looked up beside.
    bytes = qm;
    bytes.detach();
    if (!QTranslator::load(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size())) {
        unload();
        if (why)
            *why = QStringLiteral("Qt's translator refused it");
        return false;
    }
    return true;
}
