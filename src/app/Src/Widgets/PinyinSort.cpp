/*
 * Orders names in two separate ways. toPinyin() looks up a reading for each character in an SQLite
 * table, opened on first use, and builds its result by binary insertion with pinyinMin() as the
 * comparison. sortNamesByPinyin() and sortNamesByCollation() do not touch that table: they go
 * through gbOrder(), which sorts by GB2312 bytes. The two ways can therefore order the same names
 * differently.
 */
#include "PinyinSort.h"

#include "FileLocations.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTextCodec>
#include <algorithm>
#include <cstring>

namespace {
const char* const kConnection = "pinyin";
// Doubles as the flag that the table is open. It stays null after a failed open, and
// pinyinOfChar() then returns an empty reading.
QSqlTableModel* pinyinModel = nullptr;

QString projectsFolder()
{
    return FileLocations::documents() + QStringLiteral("/Projects/");
}

// A name sorts first against another when pinyinMin picks it.
bool sortsFirst(const QString& x, const QString& y)
{
    // Equal names count as sorting first, because pinyinMin() returns its first argument on a tie.
    return pinyinMin(x, y) == x;
}

QByteArray gbKey(QTextCodec* codec, const QString& name)
{
    QByteArray bytes = codec->fromUnicode(name);
    // Bytes from the first NUL on do not count for the order.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

bool bytesLess(const QByteArray& a, const QByteArray& b)
{
    const int n = qMin(a.size(), b.size());
    // memcmp compares unsigned bytes, so ASCII sorts before the two-byte characters. When one key
    // is a prefix of the other, the shorter goes first: "ab" before "abc".
    const int c = std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n));
    if (c != 0)
        return c < 0;
    return a.size() < b.size();
}

QStringList gbOrder(const QStringList& names)
{
    // GB2312 lays out its common characters by pinyin, so plain byte order already gives pinyin
    // order for those; the rarer ones follow by radical. Without the codec, a Chinese collator
    // decides instead.
    QTextCodec* codec = QTextCodec::codecForName("GB2312");
    if (!codec) {
        QStringList out = names;
        QCollator collator(QLocale(QLocale::Chinese, QLocale::AnyCountry));
        std::sort(out.begin(), out.end(), [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        return out;
    }
    QList<QByteArray> keys;
    QList<QByteArray> remainingKeys;
    QStringList remaining = names;
    for (const QString& n : names) {
        keys.append(gbKey(codec, n));
        remainingKeys.append(keys.last());
    }
    // Stable, and the lookup below takes the first match, so names with equal keys keep their
    // given order.
    std::stable_sort(keys.begin(), keys.end(), bytesLess);
    QStringList out;
    for (const QByteArray& k : qAsConst(keys)) {
        // Maps each sorted key back to its name. The name and its key are removed at the same
        // index to keep both lists parallel and to use each name only once, even among duplicates.
        const int i = remainingKeys.indexOf(k);
        if (i < 0)
            continue;
        out.append(remaining.takeAt(i));
        remainingKeys.removeAt(i);
    }
    return out;
}
}

QString pinyinTablePath()
{
    return projectsFolder() + QStringLiteral("data.db");
}

bool openPinyinTable()
{
    if (pinyinModel)
        return true;
    QDir().mkpath(projectsFolder());
    const QString file = pinyinTablePath();
    // An existing file is kept as it is; the built-in table is copied out only when there is none.
    if (!QFile::exists(file)) {
        // A file copied from Qt resources is read-only, so the owner is given write access.
        if (QFile::copy(QStringLiteral(":/database/data.db"), file))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A failed open leaves its connection registered without a model; the next attempt clears it
    // here before adding it again.
    if (QSqlDatabase::contains(QLatin1String(kConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(file);
    if (!db.open())
        return false;
    pinyinModel = new QSqlTableModel(nullptr, db);
    pinyinModel->setTable(QStringLiteral("pinyin"));
    pinyinModel->select();
    return true;
}

QString pinyinOfChar(QChar c)
{
    if (!pinyinModel)
        return QString();
    // The character travels as a bound value, never as SQL text.
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kConnection), false));
    // If a character has several rows, the one with the highest rowid wins.
    if (!q.prepare(QStringLiteral("SELECT py FROM pinyin WHERE chn = ? ORDER BY rowid DESC LIMIT 1")))
        return QString();
    q.addBindValue(QString(c));
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

// Returns whichever name sorts first, comparing position by position. An empty name comes first,
// and a character without a reading comes before one with a reading. Different characters with the
// same reading count as equal, so the next position decides. A name that is a prefix of the other
// comes first, and a full tie returns a.
QString pinyinMin(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return a;
    if (b.isEmpty())
        return b;
    for (int i = 0;; ++i) {
        const QString ra = pinyinOfChar(a.at(i));
        const QString rb = pinyinOfChar(b.at(i));
        if (!ra.isEmpty() && rb.isEmpty())
            return b;
        if (ra.isEmpty() && !rb.isEmpty())
            return a;
        if (!ra.isEmpty()) {
            if (ra != rb)
                return ra < rb ? a : b;
        } else if (a.at(i).toLower() != b.at(i).toLower()) {
            // Neither character has a reading, so the whole names are compared without regard to
            // case: "A1" against "a2" differs at the second position and gives "A1".
            return a.toLower() < b.toLower() ? a : b;
        }
        // These two checks also keep at() within both names on the next round.
        if (i + 1 >= a.size())
            return a;
        if (i + 1 >= b.size())
            return b;
    }
}

QList<quint64> toPinyin(const QMap<quint64, QString>& names)
{
    // Without the table the ids come back in ascending order, the key order of QMap.
    if (!openPinyinTable())
        return names.keys();
    QList<quint64> result;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QString& name = it.value();
        const int n = result.size();
        int place = 0;
        if (n == 1) {
            place = sortsFirst(name, names.value(result.at(0))) ? 0 : 1;
        } else if (n > 1) {
            // Narrows the range until at most one candidate is left. With two names placed, mid is
            // 0: sorting before it makes hi -1 and the place 0, otherwise lo and hi meet at 1 and
            // one more comparison picks 1 or 2.
            int lo = 0, hi = n - 1;
            bool exact = false;
            while (true) {
                const int mid = (lo + hi) / 2;
                const QString& other = names.value(result.at(mid));
                if (name == other) {
                    // A name that is already there gets the new id inserted right before it.
                    place = mid;
                    exact = true;
                    break;
                }
                if (sortsFirst(name, other))
                    hi = mid - 1;
                else
                    lo = mid + 1;
                if (lo >= hi)
                    break;
            }
            if (!exact) {
                if (hi < lo)
                    place = lo;
                else
                    place = sortsFirst(name, names.value(result.at(lo))) ? lo : lo + 1;
            }
        }
        result.insert(place, it.key());
    }
    return result;
}

QList<quint64> sortNamesByPinyin(const QHash<quint64, QString>& names)
{
    // Changes the default locale of the whole program, not just of this sort.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    QList<quint64> ids = names.keys();
    QStringList ordered = gbOrder(names.values());
    QList<quint64> result;
    while (!ordered.isEmpty()) {
        const QString first = ordered.takeFirst();
        for (int i = 0; i < ids.size(); ++i) {
            // Finds an id for each sorted name. The id is taken out of the list, so ids that share
            // a name each appear once, in the order the hash gave them.
            if (names.value(ids.at(i)) == first) {
                result.append(ids.takeAt(i));
                break;
            }
        }
    }
    return result;
}

QStringList sortNamesByCollation(const QStringList& names)
{
    // Same order as sortNamesByPinyin(), for names without ids and without changing the default
    // locale.
    return gbOrder(names);
}
