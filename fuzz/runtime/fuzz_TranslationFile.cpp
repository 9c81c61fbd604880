// A scene's translation file (".qm") of any bytes, as the runtime takes it:
// checked and, when whole, loaded by Qt from the checked bytes, then looked
// up for texts of its own. A file with a block naming other files to load
// is never loaded, a refusal always says why, and no lookup reads outside
// the bytes (the sanitizers watch that).
#include "CheckedTranslator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The blocks after the 16-byte magic: a tag byte and a big-endian 32-bit
// length each; true when one of them is a Dependencies block (0x96).
bool namesOtherFiles(const QByteArray &qm)
{
    const auto *p = reinterpret_cast<const uchar *>(qm.constData());
    qint64 at = 16;
    while (at + 5 <= qm.size()) {
        if (p[at] == 0x96)
            return true;
        const quint32 len = (quint32(p[at + 1]) << 24) | (quint32(p[at + 2]) << 16) | (quint32(p[at + 3]) << 8)
                            | quint32(p[at + 4]);
        at += 5 + qint64(len);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray qm(reinterpret_cast<const char *>(data), int(size));
    CheckedTranslator translator;
    QString why;
    const bool loaded = translator.loadChecked(qm, &why);
    if (loaded && namesOtherFiles(qm))
        std::abort();
    if (!loaded && why.isEmpty())
        std::abort();
    if (!loaded)
        return 0;
    QCoreApplication::installTranslator(&translator);
    // Texts a screen asks for, and pieces of the file taken as contexts and
    // sources, with and without a count for the plural rules.
    QCoreApplication::translate("ScreenScene", "3_text");
    for (int i = 16; i + 2 <= qm.size() && i < 4096; i += 5) {
        const QByteArray context = qm.mid(i, 1 + i % 13);
        const QByteArray source = qm.mid(i + 1, 1 + i % 7);
        for (int n : {-1, 0, 1, 2, 5, 11, 101})
            translator.translate(context.constData(), source.constData(), nullptr, n);
    }
    QCoreApplication::removeTranslator(&translator);
    return 0;
}
