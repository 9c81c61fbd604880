// A knitting file of any bytes through the small readers of the knitting
// tools: its header word, its checksum, one record of it, and the pattern
// size the file list shows beside a pattern. Each hands on only what the
// file holds: the header word and the size from the file's first bytes, a
// record only when it lies inside the file, and as many bytes as asked.
// The first three bytes pick the record (its number, then its size).
#include "FileTableWidget.h"
#include "KmFiles.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir* g_dir = nullptr;
QDir* g_folder = nullptr;
FileTableWidget* g_table = nullptr;

void check(bool sound)
{
    if (!sound)
        std::abort();
}

quint32 word(const QByteArray& bytes, int at)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}
} // namespace

// Font lookup keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    g_dir = new QTemporaryDir;
    if (!g_dir->isValid())
        std::abort();
    // The file list is a table widget, shown offscreen; the folder is the
    // runtime folder too, being private as Qt wants it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(g_dir->path()));
    new QApplication(*argc, *argv);
    g_folder = new QDir(g_dir->path());
    g_table = new FileTableWidget;
    g_table->setupColumns();
    g_table->setDir(g_folder);
    // The first listing sets up fonts and styles; once here, so no run
    // counts them as its own leak.
    g_table->listFlowers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 256 * 1024)
        return 0;
    const quint16 index = quint16(data[0] | data[1] << 8);
    const quint8 recordSize = data[2];
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 3, int(size - 3));
    const QString path = g_folder->filePath(QStringLiteral("ROSE.pat"));
    for (const QString& name : {path, g_folder->filePath(QStringLiteral("ROSE.cnt"))}) {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }

    check(kmReadFileHeaderWord(path) == (bytes.size() >= 12 ? word(bytes, 8) : 0u));

    // The file's bytes summed as little-endian words, a short last word
    // padded with zeros.
    quint32 sum = 0;
    for (int i = 0; i < bytes.size(); i += 4) {
        const QByteArray w = bytes.mid(i, 4) + QByteArray(4, '\0');
        sum += word(w, 0);
    }
    check(kmFileSumIsZero(path) == (sum == 0));

    QByteArray record("before");
    const qint8 got = kmReadFileRecord(path, record, index, recordSize);
    const qint64 end = qint64(index) * recordSize + recordSize;
    if (recordSize == 0) {
        check(got == 0 && record == bytes);
    } else if (end > bytes.size()) {
        check(got == -3 && record == "before");
    } else {
        check(got == 0 && record == bytes.mid(int(end - recordSize), recordSize));
    }

    qint16 width = 0;
    qint16 height = 0;
    const bool sized = g_table->readFlowerSize(QStringLiteral("ROSE.pat"), width, height);
    check(sized == (bytes.size() >= 4));
    if (sized)
        check(quint16(width) == quint16(word(bytes + QByteArray(4, '\0'), 0))
              && quint16(height) == quint16(word(bytes + QByteArray(4, '\0'), 0) >> 16));
    // The list shows the pattern once, with that size.
    check(g_table->listFlowers());
    check(g_table->rowCount() == 1);
    const QTableWidgetItem* shown = g_table->item(0, 3);
    const QString expected = sized ? QStringLiteral("[%1 x %2]").arg(width).arg(height) : QStringLiteral("[Unknow]");
    check(shown && shown->text() == expected);
    return 0;
}
