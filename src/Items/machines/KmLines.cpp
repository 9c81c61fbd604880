/*
 * Moves fixed-length lines of the current work file to and from tags, following a tag map stored
 * for each file type key. kmToConfigTag collects the map and kmFinishConfig stores it. kmReadFile
 * then brings a line into the cache and its fields into tags, and kmWriteLine composes a line from
 * tags in the cache. The work file itself changes only in kmSaveFile, which writes cached lines,
 * common fields and spit bytes and then renews the count file's checksum; kmCancelModifyFile drops
 * them instead. All this state is process-wide and held by key, without locks.
 */
#include "KmLines.h"

#include "ConfinedSettings.h"
#include "KmFiles.h"
#include "SettingsWriter.h"

#include <QDebug>
#include <QFile>
#include <QSettings>

#include <memory>

namespace {

const QString countKey = QStringLiteral("cnt");
// kmWriteLine composes every key's line at this length, and the count file's lines are addressed
// by it.
constexpr int countLineBytes = 128;
constexpr int spitByte = 81;

// Holds the tag ids in the order they were announced, from the first kmToConfigTag for a key until
// kmFinishConfig removes the key.
QHash<QString, QList<int>> &configTagLists()
{
    static QHash<QString, QList<int>> lists;
    return lists;
}

QHash<QString, QHash<int, QString>> &configTagInfos()
{
    static QHash<QString, QHash<int, QString>> infos;
    return infos;
}

// Lines composed from tags per key: unlike lines only read they must reach
// the file, so composing another line keeps them.
QHash<QString, QSet<quint16>> &composedLines()
{
    static QHash<QString, QSet<quint16>> lines;
    return lines;
}

QString tagMapPath(const QString &key)
{
    return QStringLiteral("%1%2.ini").arg(kmRootPath(), key);
}

// Empty means that no scene has set a folder, and the maps in the knitting root are used.
QString &sceneTagMapFolder()
{
    static QString folder;
    return folder;
}

// A key's tag map: a running scene's own file, read and written through its
// checked folder, or the knitting root's.
class TagMapFile
{
public:
    // Exactly one of the two pointers is set here and stays set, which is what settings() and
    // change() rely on. The folder is looked up at construction, so a later kmSetTagMapFolder does
    // not redirect an existing object.
    explicit TagMapFile(const QString &key)
    {
        if (!sceneTagMapFolder().isEmpty())
            confined = std::make_unique<ConfinedSettings>(sceneTagMapFolder(), QStringLiteral("km/%1.ini").arg(key));
        else
            plain = std::make_unique<QSettings>(tagMapPath(key), QSettings::IniFormat);
    }
    QSettings &settings() { return confined ? confined->settings() : *plain; }
    bool change(const QVariantMap &values)
    {
        return confined ? confined->change(values) : SettingsWriter::change(*plain, values);
    }

private:
    std::unique_ptr<ConfinedSettings> confined;
    std::unique_ptr<QSettings> plain;
};

// A pattern name from outside must not widen the folder's name filter or
// leave the folder.
bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    // Both pass the character check above but name folders, not files.
    return name != QLatin1String(".") && name != QLatin1String("..");
}

QList<int> intList(const QVariant &value)
{
    QList<int> list;
    const QVariantList items = value.toList();
    for (const QVariant &v : items)
        list << v.toInt();
    // A map with a single tag may come back as one scalar instead of a list, which toList turns
    // into nothing; this keeps its id. A missing value has empty text and gives an empty list.
    if (items.isEmpty() && !value.toString().isEmpty())
        list << value.toInt();
    return list;
}

QVariantList variantList(const QList<int> &list)
{
    QVariantList out;
    for (int id : list)
        out << id;
    return out;
}

// INI values holding commas may come back split into a list.
QString infoText(const QVariant &value)
{
    // Joining restores the text: the parts "4", "2" and "100" become "4,2,100" again, which tagMap
    // can split and kmFinishConfig can compare.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// One tag's place in a line: `width` bytes from `position`. `offset` is added on the way to the
// tag and taken off on the way back; `common` marks a field whose value is shared between lines.
struct FieldInfo
{
    int tagId = -1;
    int position = 0;
    int width = 0;
    qint64 offset = 0;
    bool common = false;
};

// The fields of a key's tag map, in the configured order; tags with fewer
// than two information fields take no part.
QList<FieldInfo> tagMap(const QString &key)
{
    TagMapFile file(key);
    QSettings &ini = file.settings();
    const QList<int> ids = intList(ini.value(key + QStringLiteral("_TagId")));
    ini.beginGroup(key + QStringLiteral("_TagId_Info"));
    QList<FieldInfo> fields;
    for (int id : ids) {
        const QStringList parts = infoText(ini.value(QString::number(id))).split(QLatin1Char(','));
        if (parts.size() < 2)
            continue;
        // The text "4,2,100,1" gives position 4, width 2, offset 100 and a common field. With only
        // "4,2" the offset stays 0 and the field belongs to its own line.
        FieldInfo f;
        f.tagId = id;
        f.position = parts.at(0).trimmed().toInt();
        f.width = parts.at(1).trimmed().toInt();
        bool ok = false;
        if (parts.size() > 2) {
            const int offset = parts.at(2).trimmed().toInt(&ok);
            f.offset = ok ? offset : 0;
        }
        if (parts.size() > 3) {
            const int common = parts.at(3).trimmed().toInt(&ok);
            f.common = ok && common > 0;
        }
        fields << f;
    }
    // Closes the group opened above, since further keys would otherwise be looked up inside it.
    ini.endGroup();
    return fields;
}

// Cuts or pads with zero bytes to the given length.
void fitTo(QByteArray &bytes, int length)
{
    if (bytes.size() < length)
        bytes.append(QByteArray(length - bytes.size(), '\0'));
    else
        bytes.resize(length);
}

// Seeking past the end and writing would make the file longer, so kmSaveFile checks the positions
// beforehand.
bool writeAt(QFile &file, qint64 position, const QByteArray &bytes)
{
    return file.seek(position) && file.write(bytes) == bytes.size();
}

// The count file's checksum at bytes 8..11: the wrapping sum of all
// little-endian words of the file becomes 0.
bool renewChecksum(QFile &file)
{
    // The old checksum is zeroed first so that it does not enter the new sum, and the flush puts
    // earlier buffered writes into the file before it is read back.
    if (!writeAt(file, 8, QByteArray(4, '\0')) || !file.flush() || !file.seek(0))
        return false;
    const qint64 size = file.size();
    quint32 acc[4] = {0, 0, 0, 0};
    qint64 done = 0;
    while (done < size) {
        const QByteArray block = file.read(qMin<qint64>(4096, size - done));
        if (block.isEmpty())
            return false;
        const auto *b = reinterpret_cast<const uchar *>(block.constData());
        // Each byte goes to the lane of its position modulo 4 in the file, so short reads do not
        // disturb the sum. The shifts below put the four lanes together as little-endian words.
        for (int i = 0; i < block.size(); ++i)
            acc[(done + i) % 4] += b[i];
        done += block.size();
    }
    const quint32 sum = acc[0] + (acc[1] << 8) + (acc[2] << 16) + (acc[3] << 24);
    // The two's complement cancels the sum: a sum of 5 gives 0xFFFFFFFB, stored as FB FF FF FF,
    // and both together wrap to 0. kmFileSumIsZero tests for exactly that.
    const quint32 checksum = 0u - sum;
    QByteArray word(4, '\0');
    for (int i = 0; i < 4; ++i)
        word[i] = char((checksum >> (8 * i)) & 0xff);
    return writeAt(file, 8, word);
}

} // namespace

// Key, then line number, then the line's bytes. kmSaveFile places a line at its number times its
// own size, so the lines of one key should share one size.
QHash<QString, QMap<quint16, QByteArray>> &kmLineCache()
{
    static QHash<QString, QMap<quint16, QByteArray>> cache;
    return cache;
}

// Key, then byte position in the line, then the bytes that kmSaveFile repeats at that position in
// every line from 1 on.
QHash<QString, QMap<quint16, QByteArray>> &kmCommonFieldValues()
{
    static QHash<QString, QMap<quint16, QByteArray>> values;
    return values;
}

// Line number to the full spit byte of that line. kmSpitCount fills it for all lines from 1 on,
// changed or not, and kmReplaceSpit edits it; the file sees the result at the next save of the
// count file.
QMap<quint16, quint8> &kmSpitChanges()
{
    static QMap<quint16, quint8> changes;
    return changes;
}

// The OR of all the spit bytes, one bit per spit in use. It outlives a save, which empties only
// the changes.
quint8 &kmSpitMask()
{
    static quint8 mask = 0;
    return mask;
}

// Lowest byte first: 0x1234 at width 2 becomes 34 12, and -1 becomes FF FF. Higher bytes that do
// not fit are cut off, and an invalid value gives zeros.
QByteArray kmValueToBytes(const QVariant &value, int width)
{
    const quint32 v = quint32(value.toLongLong());
    QByteArray bytes;
    for (int i = 0; i < width && i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xff));
    return bytes;
}

// The reverse of kmValueToBytes, but always unsigned: FF FF at width 2 reads as 65535, not -1.
// Other widths or too few bytes give an invalid QVariant rather than a partial number.
QVariant kmBytesToValue(const QByteArray &bytes, int width)
{
    if ((width != 1 && width != 2 && width != 4) || bytes.size() < width)
        return QVariant();
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v |= quint32(uchar(bytes.at(i))) << (8 * i);
    return QVariant(v);
}

void kmSetTagMapFolder(const QString &sceneFolder)
{
    sceneTagMapFolder() = sceneFolder;
}

QString kmTagMapFolder()
{
    return sceneTagMapFolder();
}

// Only gathers in memory; nothing reaches the map file until kmFinishConfig is called for the same
// key.
void kmToConfigTag(const QString &key, int tagId, const QString &info)
{
    if (!kmIsPlainKey(key))
        return;
    QList<int> &list = configTagLists()[key];
    if (!list.contains(tagId))
        list << tagId;
    // This is a copy, so the changes below count only once it is inserted again at the end.
    QHash<int, QString> infos = configTagInfos().value(key);
    auto it = infos.find(tagId);
    if (it == infos.end()) {
        if (!info.isEmpty())
            infos.insert(tagId, info);
    } else if (it.value() != info) {
        it.value() = info;
    }
    configTagInfos().insert(key, infos);
}

// Compares the gathered map with the stored one and writes only the differences, so an unchanged
// configuration causes no write. Without a preceding kmToConfigTag for the key it does nothing.
void kmFinishConfig(const QString &key, const QString &args)
{
    if (!kmIsPlainKey(key) || !configTagLists().contains(key))
        return;
    QDir root;
    if (kmTagMapFolder().isEmpty() && !kmMakeRootDir(root))
        return;
    TagMapFile file(key);
    QSettings &ini = file.settings();
    QVariantMap changes;
    const QList<int> list = configTagLists().value(key);
    const QHash<int, QString> infos = configTagInfos().value(key);
    const QString listKey = key + QStringLiteral("_TagId");
    // The second test covers an absent key, whose empty value could otherwise pass for an equal
    // list.
    const bool listChanged = intList(ini.value(listKey)) != list || !ini.contains(listKey);
    if (listChanged)
        changes.insert(listKey, variantList(list));
    if (!infos.isEmpty()) {
        const QString group = key + QStringLiteral("_TagId_Info/");
        // A new list starts its information afresh.
        if (listChanged) {
            ini.beginGroup(group);
            const QStringList old = ini.allKeys();
            ini.endGroup();
            // Every old entry is first entered with an invalid value, which stands for removal;
            // the loop below then replaces that mark for tags that still have information, so only
            // dropped tags lose theirs.
            for (const QString &name : old)
                changes.insert(group + name, QVariant());
        }
        for (auto it = infos.cbegin(); it != infos.cend(); ++it) {
            const QString name = group + QString::number(it.key());
            if (listChanged || !ini.contains(name) || infoText(ini.value(name)) != it.value())
                changes.insert(name, it.value());
        }
    }
    if (!args.isEmpty()) {
        const QString first = args.split(QLatin1Char(',')).first();
        bool ok = false;
        // Only the first part of the arguments counts, and only if it is a number: "128,5" stores
        // 128, while "x,5" stores nothing.
        first.toInt(&ok);
        const QString bytesKey = key + QStringLiteral("_LineBytes");
        if (ok && ini.value(bytesKey).toString() != first)
            changes.insert(bytesKey, first);
    }
    // A disk that refuses the map keeps the old one whole.
    if (!changes.isEmpty() && !file.change(changes))
        qWarning().noquote() << "knitting tag map not written:" << key;
    // Removed whether or not the write succeeded, so the next configuration of this key starts
    // from an empty list.
    configTagLists().remove(key);
    configTagInfos().remove(key);
}

// Sets `path` only when it returns 0. The name is read from the configuration on each call, so a
// change of the current work file takes effect at once.
int kmFindWorkFile(const QString &key, QString &path)
{
    const QString name = readCurWorkFlower();
    qDebug().noquote() << "fileName:" << name;
    if (!kmIsPlainKey(key) || !isPlainName(name))
        return -1;
    QDir *dir = kmWorkFileDir();
    if (!dir)
        return -1;
    const QFileInfoList list =
        dir->entryInfoList({QStringLiteral("%1.%2").arg(name, key)}, QDir::Files, QDir::Unsorted);
    if (list.isEmpty())
        return -1;
    path = list.first().absoluteFilePath();
    return 0;
}

int kmReadLine(const QString &key, quint16 line, quint8 lineBytes, QByteArray &out)
{
    // A cached line wins over the file, so lines composed but not yet saved are seen; `lineBytes`
    // is then ignored and `out` has the cached length.
    const auto cached = kmLineCache().value(key);
    if (cached.contains(line)) {
        out = cached.value(line);
    } else {
        QString path;
        const int found = kmFindWorkFile(key, path);
        if (found != 0)
            return found;
        const int read = kmReadFileRecord(path, out, line, lineBytes);
        if (read != 0)
            return read;
    }
    // Changed spits belong to the count file alone.
    if (key == countKey && kmSpitChanges().contains(line) && out.size() > spitByte)
        out[spitByte] = char(kmSpitChanges().value(line));
    return 0;
}

int kmLineToTags(const QString &key, const QByteArray &line)
{
    const QList<FieldInfo> fields = tagMap(key);
    for (const FieldInfo &f : fields) {
        // mid returns fewer bytes when the field reaches past the line's end, and kmBytesToValue
        // then gives an invalid value instead of reading beyond it.
        QByteArray bytes = f.position >= 0 ? line.mid(f.position, qMax(f.width, 0)) : QByteArray();
        if (f.common) {
            QMap<quint16, QByteArray> &commons = kmCommonFieldValues()[key];
            const quint16 position = quint16(f.position);
            // The first line read supplies the shared value, and later lines show that value
            // instead of their own bytes until a save or cancel forgets it.
            if (commons.contains(position))
                bytes = commons.value(position);
            else
                commons.insert(position, bytes);
        }
        QVariant value = kmBytesToValue(bytes, f.width);
        if (f.offset != 0 && value.isValid())
            value = QVariant(quint32(f.offset) + value.toUInt());
        kmWriteTag(f.tagId, value);
    }
    return 0;
}

// Returns -1 without a work file and -3 for a line length of 0, which could not be divided by. A
// trailing partial line is logged but not counted: 300 bytes at 128 give 2.
int kmFileLineCount(const QString &key, quint8 lineBytes)
{
    QString path;
    if (kmFindWorkFile(key, path) != 0)
        return -1;
    if (lineBytes == 0)
        return -3;
    const qint64 size = QFileInfo(path).size();
    if (size % lineBytes != 0)
        qDebug().noquote() << key + QStringLiteral(" file data error");
    return int(size / lineBytes);
}

int kmReadFile(const QString &key, quint16 line, quint8 readBytes)
{
    if (!kmIsPlainKey(key))
        return -1;
    // With 0 bytes the whole file is read just to report whether that works; no tag and no cached
    // line changes.
    if (readBytes == 0) {
        QString path;
        const int found = kmFindWorkFile(key, path);
        if (found != 0)
            return found;
        QByteArray all;
        return kmReadFileRecord(path, all, 0, 0);
    }
    QByteArray buffer;
    const int r = kmReadLine(key, line, readBytes, buffer);
    if (buffer.size() != readBytes) {
        qDebug().noquote() << QString::fromLatin1(buffer.toHex(' '));
        // Brings a short or long line to the requested length. After a failed read the padded
        // buffer is thrown away by the check below, so neither the cache nor a tag receives it.
        fitTo(buffer, readBytes);
    }
    if (r != 0)
        return r;
    kmLineCache()[key].insert(line, buffer);
    return kmLineToTags(key, buffer);
}

int kmWriteLine(const QString &key, quint16 line)
{
    if (!kmIsPlainKey(key))
        return -1;
    QByteArray buffer;
    // The result is not needed: a line that cannot be read leaves the buffer empty, and fitTo
    // turns that into 128 zero bytes. Bytes that no field covers keep what was read.
    kmReadLine(key, line, countLineBytes, buffer);
    fitTo(buffer, countLineBytes);
    if (key == countKey) {
        const QList<FieldInfo> fields = tagMap(key);
        for (const FieldInfo &f : fields) {
            // Other widths would shrink or stretch the line.
            if (f.width != 1 && f.width != 2 && f.width != 4)
                continue;
            // replace would lengthen the line for a field that crosses its end, so such a field is
            // left out.
            if (f.position < 0 || f.position + f.width > buffer.size())
                continue;
            QVariant value = kmReadTag(f.tagId);
            if (f.offset != 0)
                value = QVariant(qint32(quint32(value.toLongLong()) - quint32(f.offset)));
            const QByteArray bytes = kmValueToBytes(value, f.width);
            if (f.common)
                kmCommonFieldValues()[key].insert(quint16(f.position), bytes);
            buffer.replace(f.position, f.width, bytes);
        }
    }
    // Lines only read may go; lines composed earlier wait for the save.
    QMap<quint16, QByteArray> &cache = kmLineCache()[key];
    QSet<quint16> &composed = composedLines()[key];
    for (auto it = cache.begin(); it != cache.end();) {
        if (it.key() != line && !composed.contains(it.key()))
            it = cache.erase(it);
        else
            ++it;
    }
    cache.insert(line, buffer);
    composed.insert(line);
    return 0;
}

// Returns 0 when saved, -1 without a file, -2 when opening, reading or writing fails and -3 when a
// change lies outside the file. The file never grows here.
int kmSaveFile(const QString &key)
{
    QString path;
    if (!kmIsPlainKey(key) || kmFindWorkFile(key, path) != 0)
        return -1;
    QFile file(path);
    if (!file.exists())
        return -1;
    if (!file.open(QIODevice::ReadWrite))
        return -2;
    const qint64 size = file.size();
    qDebug().noquote() << "fileSize:" << size;

    // Copies, so the loops below can go on using them after the key has been removed from the
    // shared tables.
    const QMap<quint16, QByteArray> lines = kmLineCache().value(key);
    const QMap<quint16, QByteArray> commons = kmCommonFieldValues().value(key);
    const bool count = key == countKey;

    // Every position is checked before the first byte is written, so a
    // refused save leaves the file as it was.
    qint64 lineSize = count ? countLineBytes : 0;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const qint64 position = qint64(it.key()) * it.value().size();
        if (position + it.value().size() > size)
            return -3;
        lineSize = it.value().size();
    }
    const qint64 lineCount = lineSize > 0 ? size / lineSize : 0;
    if (!commons.isEmpty()) {
        if (lineSize <= 0)
            return -3;
        for (auto it = commons.cbegin(); it != commons.cend(); ++it) {
            // Checking the last full line is enough, since the same field ends earlier in every
            // line before it.
            if (lineCount > 1 && (lineCount - 1) * lineSize + it.key() + it.value().size() > size)
                return -3;
        }
    }
    if (count) {
        // The checksum occupies bytes 8 to 11, so a shorter count file has no room for it.
        if (size < 12)
            return -3;
        for (auto it = kmSpitChanges().cbegin(); it != kmSpitChanges().cend(); ++it) {
            if (qint64(it.key()) * countLineBytes + spitByte >= size)
                return -3;
        }
    }

    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        if (!writeAt(file, qint64(it.key()) * it.value().size(), it.value()))
            return -2;
    }
    kmLineCache().remove(key);
    composedLines().remove(key);
    for (auto it = commons.cbegin(); it != commons.cend(); ++it) {
        for (qint64 i = 1; i < lineCount; ++i) {
            if (!writeAt(file, i * lineSize + it.key(), it.value()))
                return -2;
        }
    }
    kmCommonFieldValues().remove(key);
    if (count) {
        for (auto it = kmSpitChanges().cbegin(); it != kmSpitChanges().cend(); ++it) {
            if (!writeAt(file, qint64(it.key()) * countLineBytes + spitByte, QByteArray(1, char(it.value()))))
                return -2;
        }
        kmSpitChanges().clear();
        // Must come last, as the checksum covers every byte written above.
        if (!renewChecksum(file))
            return -2;
    }
    file.close();
    // Buffered bytes may reach the disk only at close, so the error is looked at afterwards; a
    // full disk can show up here first.
    return file.error() == QFileDevice::NoError ? 0 : -2;
}

// Forgets the pending changes without touching the file or the tags, so the next kmReadLine takes
// the line from the file again.
int kmCancelModifyFile(const QString &key)
{
    if (!kmIsPlainKey(key))
        return -1;
    kmLineCache().remove(key);
    composedLines().remove(key);
    kmCommonFieldValues().remove(key);
    if (key == countKey)
        kmSpitChanges().clear();
    return 0;
}

int kmSpitCount(quint8 &count, quint8 &mask)
{
    // Pending spit bytes mean that the mask is already known and may hold replacements not yet
    // saved; reading the file again would lose them.
    if (!kmSpitChanges().isEmpty()) {
        mask = kmSpitMask();
    } else {
        mask = 0;
        QString path;
        if (kmFindWorkFile(countKey, path) != 0)
            return -1;
        QFile file(path);
        if (!file.exists())
            return -1;
        if (!file.open(QIODevice::ReadOnly))
            return -2;
        const qint64 size = file.size();
        if (size % countLineBytes != 0)
            qDebug().noquote() << "cnt file error";
        const quint16 lines = quint16(size / countLineBytes);
        if (lines < 2) {
            kmSpitMask() = 0;
        } else {
            for (quint16 line = 1; line < lines; ++line) {
                const qint64 position = qint64(line) * countLineBytes + spitByte;
                if (position >= size)
                    return -3;
                char b = 0;
                if (!file.seek(position) || !file.getChar(&b))
                    return -4;
                kmSpitChanges().insert(line, quint8(b));
                // Collects the bits in use on any line: bytes 0x02 and 0x06 give the mask 0x06,
                // which the loop at the end counts as 2.
                mask |= quint8(b);
            }
            kmSpitMask() = mask;
        }
    }
    count = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (mask & (1u << bit))
            ++count;
    }
    return 0;
}

// Gives the work of one spit to another, in memory only. If the second is in use too, the two
// trade places; otherwise the bit simply moves.
int kmReplaceSpit(uint beforeBit, uint afterBit)
{
    if (beforeBit == afterBit)
        return 0;
    // Bits past 7 name no spit: their mask is empty, so nothing matches.
    const quint8 before = beforeBit < 8 ? quint8(1u << beforeBit) : 0;
    const quint8 after = afterBit < 8 ? quint8(1u << afterBit) : 0;
    // The mask has to be filled by kmSpitCount first; while it is 0, every replacement is refused
    // with -1.
    if (before == 0 || after == 0 || !(kmSpitMask() & before))
        return -1;
    const bool afterInUse = kmSpitMask() & after;
    // A save empties the changes but leaves the mask, so the bytes are loaded again before they
    // are edited.
    if (kmSpitChanges().isEmpty()) {
        quint8 count = 0;
        quint8 mask = 0;
        kmSpitCount(count, mask);
    }
    for (auto it = kmSpitChanges().begin(); it != kmSpitChanges().end(); ++it) {
        quint8 &b = it.value();
        const bool hasBefore = b & before;
        const bool hasAfter = b & after;
        // Trading bits 1 and 3 turns 0x02 into 0x08 and 0x08 into 0x02. A line with both bits or
        // neither stays the same, since a trade makes no difference to it.
        if (afterInUse) {
            if (hasBefore && !hasAfter)
                b = quint8((b & ~before) | after);
            else if (hasAfter && !hasBefore)
                b = quint8((b & ~after) | before);
        } else if (hasBefore) {
            b = quint8((b & ~before) | after);
        }
    }
    // After a trade both bits are still in use and the mask holds as it is. After a move it must
    // follow: moving bit 1 to bit 3 turns 0x06 into 0x0C.
    if (!afterInUse)
        kmSpitMask() = quint8((kmSpitMask() & ~before) | after);
    return 0;
}

// Returns 0 when the named file is the current one and intact, -4 when it is not found, -1 when
// another name is current, -2 when the word at bytes 8 to 11 differs from `value` and -3 when the
// sum is not 0. A save that alters the count file's content renews that word, so a `value` noted
// before it no longer matches.
int kmCheckCurrentWorkFile(const QString &name, int value)
{
    if (!isPlainName(name))
        return -4;
    QDir *dir = kmWorkFileDir();
    if (!dir)
        return -4;
    const QFileInfoList list = dir->entryInfoList({name + QStringLiteral(".cnt")}, QDir::Files, QDir::Unsorted);
    if (list.isEmpty())
        return -4;
    const QString path = list.first().absoluteFilePath();
    if (name != readCurWorkFlower())
        return -1;
    // Compared as unsigned, so a checksum with its top bit set matches the negative int it
    // becomes: -1 equals 0xFFFFFFFF.
    if (quint32(value) != kmReadFileHeaderWord(path))
        return -2;
    if (!kmFileSumIsZero(path))
        return -3;
    return 0;
}

// Drops pending work for all keys without saving it. The scene folder set by kmSetTagMapFolder is
// left in place.
void kmResetLineState()
{
    configTagLists().clear();
    configTagInfos().clear();
    composedLines().clear();
    kmLineCache().clear();
    kmCommonFieldValues().clear();
    kmSpitChanges().clear();
    kmSpitMask() = 0;
}
