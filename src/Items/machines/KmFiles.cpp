/*
 * Supplies the knitting tools with their folders, the name of the current work file, tag access,
 * and readers for checksums and fixed-size records. Folder paths and QDir objects are built on
 * first use and kept in function-local statics, which kmResetFileState empties again. The current
 * name lives in config.ini under the root folder and is read anew on each request, so it is not
 * part of that cache. kmKnittingFilePath decides whether a path belongs to the knitting folders,
 * and kmIsKnittingPath merely asks whether its answer is empty.
 */
#include "KmFiles.h"

#include "SettingsWriter.h"
#include "TagApi.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace {

// An empty string means "not worked out yet", so clearing it is enough to make kmRootPath look up
// the home folder again.
QString &rootPathCache()
{
    static QString path;
    return path;
}

QString &workFilePathCache()
{
    static QString path;
    return path;
}

std::unique_ptr<QDir> &storageCardObject()
{
    static std::unique_ptr<QDir> dir;
    return dir;
}

std::unique_ptr<QDir> &workFileObject()
{
    static std::unique_ptr<QDir> dir;
    return dir;
}

struct ParaTables
{
    QList<int> prm;
    QList<int> system;
    QList<int> work;
};

ParaTables &paraTables()
{
    static ParaTables tables;
    return tables;
}

// Keeps the order of first arrival; repeated ids and ids of 0 or less are dropped silently.
void addOnce(QList<int> &list, int tagId)
{
    if (tagId > 0 && !list.contains(tagId))
        list << tagId;
}

QString configPath()
{
    // Plain joining works because the root path ends in a slash; a root without one would name a
    // file beside the folder.
    return kmRootPath() + QStringLiteral("config.ini");
}

bool makePath(QDir &dir, const QString &path)
{
    dir.setPath(path);
    if (!dir.exists())
        dir.mkpath(path);
    // Reports whether the folder exists now rather than what mkpath returned, so a folder that
    // something else made in the meantime counts as success.
    return dir.exists();
}

} // namespace

QString kmRootPath()
{
    QString &path = rootPathCache();
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/km/");
    return path;
}

bool kmMakeRootDir(QDir &dir)
{
    return makePath(dir, kmRootPath());
}

QString kmWorkFilePath()
{
    QString &path = workFilePathCache();
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/km/workfile/");
    return path;
}

bool kmMakeWorkFileDir(QDir &dir)
{
    return makePath(dir, kmWorkFilePath());
}

QString kmStorageCardPath()
{
    return QDir::homePath() + QStringLiteral("/mnt/");
}

QDir *kmStorageCardDir()
{
    auto &dir = storageCardObject();
    if (!dir)
        dir.reset(new QDir(kmStorageCardPath()));
    // The cache keeps ownership: callers must not delete the pointer, and it dangles after
    // kmResetFileState.
    return dir.get();
}

QDir *kmWorkFileDir()
{
    auto &dir = workFileObject();
    if (!dir) {
        dir.reset(new QDir(QString()));
        if (!kmMakeWorkFileDir(*dir)) {
            // Dropping the object after a failure makes the next call try again, instead of
            // handing out a folder that does not exist.
            dir.reset();
            return nullptr;
        }
    }
    return dir.get();
}

// For an id of 0 or less the result is an invalid QVariant, which kmValueToBytes later turns into
// zero bytes.
QVariant kmReadTag(int tagId)
{
    if (tagId <= 0)
        return QVariant();
    return getTagValue(tagId);
}

void kmWriteTag(int tagId, const QVariant &value)
{
    if (tagId > 0)
        setTagValue(tagId, value, false);
}

QStringList kmFileTypes()
{
    static const QStringList types{QStringLiteral("cnt"), QStringLiteral("pat"), QStringLiteral("prm"),
                                   QStringLiteral("ytx"), QStringLiteral("sav")};
    return types;
}

void storePrmParaTag(int group, int slot, int tagId)
{
    if (group < 1 || group > 8 || tagId <= 0 || slot < 0 || slot > 2)
        return;
    // Three slots per group: group 2, slot 1 lands at (2 - 1) * 3 + 1 = 4, and the highest index
    // is 23. Gaps below a new index are filled with -1, so -1 marks a slot without a tag.
    const int index = (group - 1) * 3 + slot;
    QList<int> &table = paraTables().prm;
    while (table.size() <= index)
        table << -1;
    table[index] = tagId;
}

void addSystemParaTag(int tagId)
{
    addOnce(paraTables().system, tagId);
}

void addWorkParaTag(int tagId)
{
    addOnce(paraTables().work, tagId);
}

QList<int> prmParaTags()
{
    return paraTables().prm;
}

QList<int> systemParaTags()
{
    return paraTables().system;
}

QList<int> workParaTags()
{
    return paraTables().work;
}

QString readCurWorkFlower()
{
    QSettings ini(configPath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("WORKFILE/CurWorkFlower")).toString();
}

void writeCurWorkFlower(const QString &name)
{
    QSettings ini(configPath(), QSettings::IniFormat);
    SettingsWriter::change(ini, {{QStringLiteral("WORKFILE/CurWorkFlower"), name}});
}

QStringList curWorkFlowerTypes()
{
    QDir dir;
    if (!kmMakeWorkFileDir(dir))
        return {};
    const QString name = readCurWorkFlower();
    QStringList types;
    const QStringList entries =
        dir.entryList({QStringLiteral("%1.*").arg(name)}, QDir::Files, QDir::Type);
    // For the name "rose" the entry "rose.cnt" gives "cnt"; the extra 1 skips the dot.
    for (const QString &entry : entries)
        types << entry.mid(name.size() + 1);
    return types;
}

quint32 kmReadFileHeaderWord(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() < 12)
        return 0;
    const QByteArray head = file.read(12);
    if (head.size() < 12)
        return 0;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    return quint32(b[8]) | quint32(b[9]) << 8 | quint32(b[10]) << 16 | quint32(b[11]) << 24;
}

// Adds the file's little-endian 32-bit words, wrapping at 2^32. The bytes FF FF FF FF 01 00 00 00
// are the words 0xFFFFFFFF and 1, whose sum wraps to 0 and passes.
bool kmFileSumIsZero(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    quint32 acc[4] = {0, 0, 0, 0};
    qint64 done = 0;
    while (done < size) {
        const QByteArray block = file.read(4096);
        // A file that ends early (truncated while read, or a read error)
        // cannot pass.
        if (block.isEmpty())
            return false;
        const auto *b = reinterpret_cast<const uchar *>(block.constData());
        // The position in the whole file, not in the block, picks the byte lane, so a read that
        // returns a length not divisible by 4 does not shift the lanes.
        for (int i = 0; i < block.size(); ++i)
            acc[(done + i) % 4] += b[i];
        done += block.size();
    }
    const quint32 sum = acc[0] + (acc[1] << 8) + (acc[2] << 16) + (acc[3] << 24);
    return sum == 0;
}

// On any failure `out` keeps its former content. A recordSize of 0 asks for the whole file and
// ignores the index.
qint8 kmReadFileRecord(const QString &path, QByteArray &out, quint16 index, quint8 recordSize)
{
    QFile file(path);
    if (!file.exists())
        return -1;
    if (!file.open(QIODevice::ReadOnly))
        return -2;
    if (recordSize == 0) {
        out = file.readAll();
        return 0;
    }
    // Record 3 of 128 bytes starts at 384, so the file must hold at least 512 bytes.
    const qint64 offset = qint64(index) * recordSize;
    if (file.size() < offset + recordSize)
        return -3;
    if (!file.seek(offset))
        return -2;
    const QByteArray record = file.read(recordSize);
    if (record.size() != recordSize)
        return -2;
    out = record;
    return 0;
}

bool kmIsPlainKey(const QString &key)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(key).hasMatch();
}

bool kmIsKnittingPath(const QString &path)
{
    return !kmKnittingFilePath(path).isEmpty();
}

QString kmKnittingFilePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // canonicalFilePath is empty for a path that does not exist, so a file still to be created is
    // never accepted here.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    const QStringList folders{kmRootPath(), kmStorageCardPath()};
    // A resolved path holds no links, so a folder that begins it as written
    // (with no ".", ".." or doubled slash) is that folder itself and needs
    // no resolving of its own.
    for (const QString &folder : folders) {
        const QString plain = QDir::cleanPath(folder);
        // The added slash stops a sibling such as "/home/u/kmx" from matching "/home/u/km", and
        // means that the folder itself does not count as inside.
        if ((folder == plain || folder == plain + QLatin1Char('/')) && canonical.startsWith(plain + QLatin1Char('/')))
            return canonical;
    }
    // Second try for folders reached through a link, for example a linked home folder: the
    // resolved path then begins with the link's target, not with the folder as written.
    for (const QString &folder : folders) {
        const QString base = QFileInfo(folder).canonicalFilePath();
        if (!base.isEmpty() && canonical.startsWith(base + QLatin1Char('/')))
            return canonical;
    }
    return QString();
}

// Pointers obtained earlier from kmStorageCardDir and kmWorkFileDir are invalid after this call.
void kmResetFileState()
{
    rootPathCache().clear();
    workFilePathCache().clear();
    storageCardObject().reset();
    workFileObject().reset();
    paraTables() = ParaTables();
}
