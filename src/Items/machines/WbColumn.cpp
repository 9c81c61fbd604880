#include "WbColumn.h"

#include <QStringList>

#include <cmath>

namespace {

const char *const typeKeywords[] = {"", "Char", "Int", "DInt", "Float", "String"};
const char *const homeKeywords[] = {"Not", "Liner", "ARC"};
const char *const posKeywords[] = {"Func", "Absolute", "Relative"};

int keywordIndex(const QString &value, const char *const *keywords, int count, int first)
{
    for (int i = first; i < count; ++i)
        if (value == QLatin1String(keywords[i]))
            return i;
    return -1;
}

} // namespace

QString WbColumn::typeKeyword(int type)
{
    return type >= 0 && type <= String ? QString::fromLatin1(typeKeywords[type]) : QString();
}

QString WbColumn::numberText(double value)
{
    QString t = QString::number(value, 'f', 6);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

void WbColumn::parseColumnLine(const QString &line, WbColumn &column)
{
    column = WbColumn();
    int frac = 0;
    const auto sizeFrom = [&](const QString &text) {
        column.maxLength = qMax(column.maxLength, int(text.size()));
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            frac = qMax(frac, int(text.size() - dot - 1));
    };
    for (const QString &field : line.split(QLatin1Char('\t'))) {
        const QStringList parts = field.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        const QString key = parts.at(0).trimmed().toLower();
        const QString value = parts.at(1).simplified();
        if (key == QLatin1String("name")) {
            column.name = value;
        } else if (key == QLatin1String("type")) {
            const int t = keywordIndex(value, typeKeywords, 6, 1);
            if (t > 0)
                column.type = t;
        } else if (key == QLatin1String("decimals")) {
            column.decimals = value.toInt();
        } else if (key == QLatin1String("min")) {
            column.min = value.toDouble();
            sizeFrom(value);
        } else if (key == QLatin1String("max")) {
            column.max = value.toDouble();
            sizeFrom(value);
        } else if (key == QLatin1String("homemode")) {
            const int m = keywordIndex(value, homeKeywords, 3, 0);
            if (m >= 0)
                column.homeMode = m;
        } else if (key == QLatin1String("posmode")) {
            const int m = keywordIndex(value, posKeywords, 3, 0);
            if (m >= 0)
                column.posMode = m;
        } else if (key == QLatin1String("relationcol")) {
            column.relationCol = value;
        }
    }
    if (column.type == Float && frac < column.decimals)
        column.maxLength += column.decimals - frac + (frac == 0 ? 1 : 0);
}

QList<WbColumn> WbColumn::parseColumns(const QString &text)
{
    QList<WbColumn> columns;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.simplified().isEmpty())
            continue;
        WbColumn c;
        parseColumnLine(line, c);
        columns << c;
    }
    return columns;
}

QString WbColumn::columnsText(const QList<WbColumn> &columns)
{
    QStringList lines;
    for (const WbColumn &c : columns) {
        const auto keyword = [](const char *const *keywords, int count, int i) {
            return i >= 0 && i < count ? QString::fromLatin1(keywords[i]) : QString();
        };
        lines << QStringLiteral("name:%1\ttype:%2\tdecimals:%3\tmin:%4\tmax:%5\thomemode:%6\tposmode:%7\trelationCol:%8\t")
                     .arg(c.name, typeKeyword(c.type), QString::number(c.decimals), numberText(c.min),
                          numberText(c.max), keyword(homeKeywords, 3, c.homeMode), keyword(posKeywords, 3, c.posMode),
                          c.relationCol);
    }
    return lines.join(QLatin1Char('\n'));
}

bool WbColumn::checkValue(QVariant &value) const
{
    switch (type) {
    case Char:
    case Int:
    case DInt: {
        qint64 n = 0;
        if (value.type() == QVariant::Double || value.type() == QVariant::Int || value.type() == QVariant::LongLong
            || value.type() == QVariant::UInt || value.type() == QVariant::ULongLong) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                return false;
            n = qint64(std::llround(d));
        } else {
            bool ok = false;
            n = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                n = 0;
        }
        if (!(min <= double(n) && double(n) <= max))
            return false;
        value = (n >= INT_MIN && n <= INT_MAX) ? QVariant(int(n)) : QVariant(n);
        return true;
    }
    case Float: {
        const double d = value.toDouble();
        if (!(min <= d && d <= max))
            return false;
        value = d;
        return true;
    }
    case String:
        return true;
    default:
        return false;
    }
}

QString WbColumn::defaultColumnsText()
{
    struct Row
    {
        const char *name;
        const char *type;
        int decimals;
        int min, max;
        const char *home;
        const char *pos;
    };
    static const Row rows[] = {
        {"N", "Int", 0, 1, 999, "Not", "Func"},         {"M", "Int", 0, 0, 999, "Not", "Func"},
        {"X", "Float", 2, 0, 999, "Liner", "Absolute"}, {"Y", "Float", 2, 0, 999, "Liner", "Relative"},
        {"Z", "Float", 2, 0, 999, "Liner", "Absolute"}, {"A", "Float", 2, 0, 999, "Liner", "Absolute"},
        {"B", "Float", 2, 0, 999, "Liner", "Absolute"}, {"C", "Float", 2, 0, 999, "Liner", "Absolute"},
        {"P", "Float", 2, 0, 999, "Liner", "Absolute"}, {"Q", "Float", 2, 0, 999, "Liner", "Absolute"},
        {"U", "Float", 2, 0, 999, "Liner", "Absolute"}, {"V", "Float", 2, 0, 999, "Liner", "Absolute"},
        {"W", "Float", 2, 0, 999, "Liner", "Absolute"}, {"F", "Int", 0, 0, 999, "Not", "Absolute"},
        {"Yf", "Float", 2, 0, 999, "Not", "Func"},      {"D", "Int", 0, 1, 999, "Not", "Func"},
        {"J", "Int", 0, 1, 999, "Not", "Func"},         {"L", "Int", 0, 1, 9, "Not", "Func"},
        {"T", "Int", 0, 1, 9, "Not", "Func"},
    };
    QStringList lines;
    for (const Row &r : rows)
        lines << QStringLiteral("name:%1 \t type:%2 \t decimals:%3 \t min:%4 \t max:%5 \t homemode:%6 \t posmode:%7 \t relationCol: ")
                     .arg(QLatin1String(r.name), QLatin1String(r.type))
                     .arg(r.decimals)
                     .arg(r.min)
                     .arg(r.max)
                     .arg(QLatin1String(r.home), QLatin1String(r.pos));
    return lines.join(QLatin1Char('\n'));
}
