#pragma once

#include <QBitArray>
#include <QFont>
#include <QString>
#include <QVector>

// Helpers of the G-code editors and compiler that sit with the 3-D path.

// The running scene's folder, empty while no scene runs.
QString currentSceneLocalDir();
QFont makeFont(const QString &family, int pointSize, bool bold);
QBitArray reverseBits(const QBitArray &bits);
// Bit i counts 2^i; only the low 32 bits are kept.
int bitsToInt(const QBitArray &bits);
QBitArray intToBits(unsigned int value);
// `parts` near-equal shares of `total`, the remainder to the first ones.
QVector<int> splitEvenly(int total, int parts);
// The running project's folder "cnc" of winding programs, made when missing.
QString cncFolderPath();
// A name that stays inside its folder: not empty, not "." or "..", and
// without "/" or "\".
bool isPlainFileName(const QString &name);
