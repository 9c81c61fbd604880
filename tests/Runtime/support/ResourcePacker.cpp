/*
 * Collects files in a map sorted by path and serializes them in QResource's binary format. addFile
 * keeps the map free of names that are both file and folder, which pack relies on when it splits
 * the paths into nodes. pack orders the nodes breadth first, then fills separate data, name and
 * node buffers, because the header states offsets that follow from their sizes. write puts the
 * packed bytes on disk.
 */
#include "ResourcePacker.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// The hash QResource looks names up by, over UTF-16 units.
quint32 nameHash(const QString &name)
{
    quint32 h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        // Folds the top four bits back into bits 5 to 8 before the mask drops them. Short names
        // never reach them: "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

constexpr quint32 FormatVersion = 2; // nodes carry a last-modified time
constexpr quint16 DirectoryFlag = 0x02;
constexpr quint16 AnyCountry = 0;
constexpr quint16 LanguageC = 1; // with AnyCountry: found under every locale
constexpr int HeaderSize = 4 + 4 * 4;

struct TreeNode
{
    QString name;
    quint32 hash = 0;
    const QByteArray *data = nullptr; // null for a folder
    qint64 lastModified = 0;
    std::vector<int> children;
};

} // namespace

bool ResourcePacker::addFile(const QString &path, const QByteArray &data, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return fail(QStringLiteral("no file name"));
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return fail(QStringLiteral("\".\" and \"..\" cannot be resource names"));
    }
    const QString key = parts.join(QLatin1Char('/'));
    QString folder;
    // Checks each parent folder, so "a/b/c.png" fails if "a" or "a/b" is already a file.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        folder += (i ? QStringLiteral("/") : QString()) + parts.at(i);
        if (files.contains(folder))
            return fail(folder + QStringLiteral(" is a file"));
    }
    const QString asFolder = key + QLatin1Char('/');
    // Keys starting with "images/" sort together from this position on, so looking at the first
    // one is enough.
    const auto below = files.lowerBound(asFolder);
    if (below != files.cend() && below.key().startsWith(asFolder))
        return fail(QStringLiteral("is a folder"));
    files.insert(key, File{data, QDateTime::currentMSecsSinceEpoch()});
    return true;
}

QByteArray ResourcePacker::pack() const
{
    // Nodes refer to each other by index, since push_back may move them.
    std::vector<TreeNode> tree(1); // the root folder
    QHash<QString, int> folders;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QStringList parts = it.key().split(QLatin1Char('/'));
        int parent = 0;
        QString folder;
        for (int i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            folder += (i ? QStringLiteral("/") : QString()) + parts.at(i);
            // Only folders are shared between paths; the last part is a new node for each key.
            if (!last && folders.contains(folder)) {
                parent = folders.value(folder);
                continue;
            }
            TreeNode node;
            node.name = parts.at(i);
            node.hash = nameHash(node.name);
            if (last) {
                node.data = &it.value().data;
                node.lastModified = it.value().lastModified;
            }
            tree.push_back(std::move(node));
            const int index = int(tree.size()) - 1;
            tree[parent].children.push_back(index);
            if (!last)
                folders.insert(folder, index);
            parent = index;
        }
    }

    // Breadth first from the root: each folder's children take consecutive
    // places, ordered by hash for QResource's binary search.
    std::vector<int> order{0};
    // Indexed by position in `tree`, but holds a position in `order`, which is the numbering the
    // file uses. With images/a.png and images/b.png the root's first child is 1 and that of
    // "images" is 2.
    std::vector<int> firstChild(tree.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
        TreeNode &node = tree[order[i]];
        std::sort(node.children.begin(), node.children.end(), [&](int a, int b) {
            if (tree[a].hash != tree[b].hash)
                return tree[a].hash < tree[b].hash;
            // Names with equal hashes still get a fixed order.
            return tree[a].name < tree[b].name;
        });
        firstChild[order[i]] = int(order.size());
        order.insert(order.end(), node.children.begin(), node.children.end());
    }

    QByteArray data, names, nodes;
    QDataStream dataOut(&data, QIODevice::WriteOnly);
    QDataStream namesOut(&names, QIODevice::WriteOnly);
    QDataStream nodesOut(&nodes, QIODevice::WriteOnly);
    for (const int index : order) {
        const TreeNode &node = tree[index];
        quint32 nameOffset = 0;
        if (index != 0) {
            // The root has no name entry and keeps offset 0.
            nameOffset = quint32(names.size());
            namesOut << quint16(node.name.size()) << node.hash;
            for (const QChar c : node.name)
                namesOut << quint16(c.unicode());
        }
        nodesOut << nameOffset;
        if (node.data) {
            const quint32 dataOffset = quint32(data.size());
            // The length goes in front of the bytes, where QResource reads it.
            dataOut << quint32(node.data->size());
            dataOut.writeRawData(node.data->constData(), node.data->size());
            nodesOut << quint16(0) << AnyCountry << LanguageC << dataOffset;
        } else {
            // Both branches write ten bytes, so each node takes 22 and can be found by multiplying
            // its index.
            nodesOut << DirectoryFlag << quint32(node.children.size()) << quint32(firstChild[index]);
        }
        nodesOut << quint64(node.lastModified);
    }

    QByteArray out;
    out.reserve(HeaderSize + data.size() + names.size() + nodes.size());
    {
        QDataStream header(&out, QIODevice::WriteOnly);
        const quint32 dataOffset = HeaderSize;
        // A single 5-byte file takes 9 data bytes with its length, so the names start at 20 + 9 =
        // 29.
        const quint32 namesOffset = dataOffset + quint32(data.size());
        const quint32 treeOffset = namesOffset + quint32(names.size());
        header.writeRawData("qres", 4);
        header << FormatVersion << treeOffset << dataOffset << namesOffset;
    }
    out += data;
    out += names;
    out += nodes;
    return out;
}

bool ResourcePacker::write(const QString &fileName, QString *error) const
{
    const QByteArray bytes = pack();
    QFile f(fileName);
    // Opening empties an existing file, so a failed or short write does not leave the old content
    // in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("cannot write ") + fileName;
        return false;
    }
    return true;
}
