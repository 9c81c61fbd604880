#pragma once

#include <QByteArray>
#include <QString>

// Checks a scene's translation file (".qm") before Qt's translator reads it:
// the translator believes every length and offset in the file, so a damaged
// one makes it read outside the file when a text is looked up, and it loads
// every file a Dependencies block names, wherever it is (a file naming
// itself recurses until the stack ends). A scene's translations need no
// other file, so a file with such a block is refused.
class TranslationFileCheck
{
public:
    // `why`, when given, gets what is wrong with a file that is not whole.
    static bool isWhole(const QByteArray &qm, QString *why = nullptr);
};
