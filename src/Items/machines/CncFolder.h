#pragma once

#include <QString>

// The program folder "~/cnc" the wire-bending and spring-machine items
// share: program file paths, the next free program number and the texts
// "index.ini" keeps per program number.
class CncFolder
{
public:
    // The folder, created when it is missing.
    static QString path();
    // The file of a program name; ".wb" is appended when missing.
    static QString programPath(const QString &name);
    // True for a program number: a decimal integer, optionally with ".wb".
    // Nothing else names a program, so no name reaches outside the folder.
    static bool isProgramName(const QString &name);
    // One more than the largest number among the "*.wb" files, 0 for none.
    static int nextFreeNumber();
    static QString iniPath();
    static QString fileName(int number);
    static void setFileName(int number, const QString &text);
    static void removeFileName(int number);
};
