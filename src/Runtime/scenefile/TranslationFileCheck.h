#pragma once

#include <QByteArray>

// Checks a scene's translation file (".qm") before Qt's translator reads it:
// the translator believes every length and offset in the file, so a damaged
// one makes it read outside the file when a text is looked up.
class TranslationFileCheck
{
public:
    static bool isWhole(const QByteArray &qm);
};
