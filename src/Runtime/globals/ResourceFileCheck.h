#pragma once

#include <QByteArray>
#include <QString>

// Checks a binary resource file ("rcc -binary", format versions 1 to 3)
// before it is registered. Qt's resource code checks only the header and
// then trusts every offset in the tree, so a damaged scene file would make
// it read outside the file. A file passes when every node, name and data
// block lies inside it, the tree has no loops or shared nodes and each
// compressed size is one its data could unpack to.
class ResourceFileCheck
{
public:
    static bool check(const QByteArray &bytes, QString *why = nullptr);
    static bool checkFile(const QString &fileName, QString *why = nullptr);
    // Registers the file under ":/" only when it passes the check.
    static bool registerChecked(const QString &fileName);
};
