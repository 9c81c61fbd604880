// Builds the pinyin dictionary "data.db" from the Unihan readings at build
// time: table "pinyin" (py, chn) stored in ascending py order, index "id".
//   PinyinTableGenerator <Unihan_Readings.txt> <data.db>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVector>
#include <algorithm>

namespace {

// Tone marks dropped; u with diaeresis written as v, as keyboards type it.
QString plainReading(const QString& toned)
{
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        const QString groups[] = {
            QStringLiteral("aāáǎà"), QStringLiteral("eēéěè"), QStringLiteral("iīíǐì"),
            QStringLiteral("oōóǒò"), QStringLiteral("uūúǔù"), QStringLiteral("vüǖǘǚǜ"),
            QStringLiteral("mḿ"), QStringLiteral("nńňǹ")};
        for (const QString& g : groups)
            for (int i = 1; i < g.size(); ++i)
                m.insert(g.at(i), g.at(0));
        m.insert(QChar(0x1EBF), QLatin1Char('e')); // ế
        m.insert(QChar(0x1EC1), QLatin1Char('e')); // ề
        m.insert(QChar(0x00EA), QLatin1Char('e')); // ê
        return m;
    }();
    QString out;
    for (QChar c : toned.toLower()) {
        // Combining marks (U+0300..U+036F) carry tones in a few entries.
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F)
            continue;
        const QChar m = map.value(c, c);
        if (m.unicode() >= 'a' && m.unicode() <= 'z')
            out.append(m);
        else
            return QString();
    }
    return out;
}

struct Row {
    QString py;
    QString chn;
};

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        QTextStream(stderr) << "usage: PinyinTableGenerator <Unihan_Readings.txt> <data.db>\n";
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "cannot read " << in.fileName() << "\n";
        return 1;
    }
    QVector<Row> rows;
    QTextStream ts(&in);
    ts.setCodec("UTF-8");
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        if (!line.startsWith(QLatin1String("U+")))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 3 || f.at(1) != QLatin1String("kMandarin"))
            continue;
        bool ok = false;
        const uint cp = f.at(0).mid(2).toUInt(&ok, 16);
        // One QChar per dictionary entry: the lookup works on UTF-16 units.
        if (!ok || cp > 0xFFFF)
            continue;
        const QString chn(QChar(static_cast<ushort>(cp)));
        QSet<QString> seen;
        for (const QString& r : f.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString py = plainReading(r);
            if (py.isEmpty() || py.size() > 11)
                continue;
            const QString initial = py.left(1);
            if (!seen.contains(initial)) {
                seen.insert(initial);
                rows.append({initial, chn});
            }
            if (py != initial && !seen.contains(py)) {
                seen.insert(py);
                rows.append({py, chn});
            }
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.py != b.py)
            return a.py < b.py;
        return a.chn < b.chn;
    });

    const QString dbPath = QString::fromLocal8Bit(argv[2]);
    QFile::remove(dbPath);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(dbPath);
        if (!db.open()) {
            QTextStream(stderr) << "cannot open " << dbPath << ": " << db.lastError().text() << "\n";
            return 1;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE pinyin (py varchar(10), chn varchar(10))"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO pinyin (py, chn) VALUES (?, ?)"));
        for (const Row& r : rows) {
            q.addBindValue(r.py);
            q.addBindValue(r.chn);
            if (!q.exec()) {
                QTextStream(stderr) << q.lastError().text() << "\n";
                return 1;
            }
        }
        db.commit();
        q.exec(QStringLiteral("CREATE INDEX id ON pinyin (py)"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    QTextStream(stdout) << rows.size() << " rows\n";
    return 0;
}
