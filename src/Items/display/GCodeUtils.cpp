/*
 * Collects small independent functions for fonts, bit arrays, even splitting, folders and file
 * names; they share no state.
 */
#include "GCodeUtils.h"

#include "RunningScene.h"
#include "RuntimeGlobals.h"

#include <QDir>

QString currentSceneLocalDir()
{
    // A local scene's folder text starts with "Local/" itself: the folder
    // is taken as the scene page keeps it, not below a second "Local".
    return RunningScene::folder();
}

QFont makeFont(const QString &family, int pointSize, bool bold)
{
    QFont f;
    f.setFamily(family);
    f.setPointSize(pointSize);
    // 75 and 50 are bold and normal on Qt 5's weight scale.
    f.setWeight(bold ? 75 : 50);
    return f;
}

QBitArray reverseBits(const QBitArray &bits)
{
    const int n = bits.size();
    QBitArray out(n);
    for (int i = 0; i < n; ++i)
        out.setBit(n - 1 - i, bits.testBit(i));
    return out;
}

int bitsToInt(const QBitArray &bits)
{
    // Reversed so that the highest bit is shifted in first: bits 1, 0, 1, 1 from index 0 give 1 +
    // 4 + 8 = 13. With all 32 bits set the result is -1.
    const QBitArray reversed = reverseBits(bits);
    quint32 value = 0;
    for (int i = 0; i < reversed.size(); ++i)
        value = (value << 1) | (reversed.testBit(i) ? 1u : 0u);
    return int(value);
}

QBitArray intToBits(unsigned int value)
{
    QBitArray bits(32);
    for (int i = 0; i < 32; ++i)
        bits.setBit(i, (value >> i) & 1u);
    return bits;
}

QVector<int> splitEvenly(int total, int parts)
{
    if (parts < 1)
        return {};
    if (parts == 1)
        return {total};
    // Sharing 10 among 4 starts with 2 each; the remainder of 2 raises the first two, giving 3, 3,
    // 2, 2.
    QVector<int> out(parts, total / parts);
    const int rest = total % parts;
    for (int i = 0; i < rest; ++i)
        ++out[i];
    return out;
}

QString cncFolderPath()
{
    const QString path = getProjectPath() + QStringLiteral("/cnc");
    // An existing folder counts as success, so repeated calls do no harm.
    QDir().mkpath(path);
    return path;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
