#include "EntryTableModel.h"

#include "AreaPointers.h"
#include "EntryIntegerValidator.h"
#include "RecipeAdmin.h"
#include "ScreenReading.h"
#include "TagApi.h"

#include <QColor>
#include <QCoreApplication>
#include <QDoubleValidator>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QtMath>

namespace {
enum Column { NameCol, ValueCol, DecimalCol, TagCol, TypeCol, CountCol, DefaultCol, IdCol, InfoCol };

bool isFloat(int type)
{
    return type == 7 || type == 8;
}

QPointer<QValidator> &dateValidator()
{
    static QPointer<QValidator> v;
    return v;
}
QPointer<QValidator> &doubleValidator()
{
    static QPointer<QValidator> v;
    return v;
}
QPointer<QValidator> &integerValidator()
{
    static QPointer<QValidator> v;
    return v;
}

QString dateTimePattern()
{
    const QString hms = QStringLiteral(" ([01]?\\d|2[0-3]):[0-5]?\\d:[0-5]?\\d");
    const QString year = QStringLiteral("(1[6-9]\\d\\d|[2-9]\\d\\d\\d)");
    const QString leapYear = QStringLiteral("((1[6-9]|[2-9]\\d)(0[48]|[2468][048]|[13579][26])|(16|[2468][048]|[3579][26])00)");
    const QString days = QStringLiteral("((0?[13578]|1[02])-(0?[1-9]|[12]\\d|3[01])|(0?[469]|11)-(0?[1-9]|[12]\\d|30)"
                                        "|0?2-(0?[1-9]|1\\d|2[0-8]))");
    return QStringLiteral("(%1-%2|%3-0?2-29)%4").arg(year, days, leapYear, hms);
}
} // namespace

EntryTableModel::EntryTableModel(QObject *parent)
    : QStandardItemModel(parent)
{
    setColumnCount(9);
}

void EntryTableModel::forgetValidators()
{
    dateValidator() = nullptr;
    doubleValidator() = nullptr;
    integerValidator() = nullptr;
}

QString EntryTableModel::formatEntryValue(int decimals, int dataType, const QVariant &value)
{
    if (decimals != 0) {
        if (isFloat(dataType))
            return QString::number(value.toDouble(), 'f', decimals);
        return QString::number(value.toDouble() * qPow(10, -decimals), 'f', decimals);
    }
    if (dataType == 9)
        return value.toBool() && value.toString() != QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    if (isFloat(dataType))
        return QString::number(value.toDouble(), 'f', 0);
    return value.toString();
}

QString EntryTableModel::rawEntryValue(int decimals, int dataType, const QString &text)
{
    if (decimals != 0 && !isFloat(dataType))
        return QString::number(qPow(10, decimals) * text.toDouble(), 'f', 0);
    return text;
}

int EntryTableModel::firstRow(int row) const
{
    const int c = cellInt(row, CountCol);
    return c > 2000 ? row - (c - 2000) : row;
}

int EntryTableModel::cellInt(int row, int column) const
{
    return QStandardItemModel::data(index(row, column), Qt::EditRole).toInt();
}

void EntryTableModel::setCell(int row, int column, const QVariant &value)
{
    QStandardItemModel::setData(index(row, column), value, Qt::EditRole);
}

QString EntryTableModel::rawValue(int row) const
{
    const int first = firstRow(row);
    return rawEntryValue(cellInt(first, DecimalCol), cellInt(first, TypeCol),
                         QStandardItemModel::data(index(row, ValueCol), Qt::EditRole).toString());
}

bool EntryTableModel::loadRecipe(int recipe)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select SynchronizeConnection, InfomationText from RecipeList where Id = ? limit 1"));
    q.addBindValue(recipe);
    if (!q.exec() || !q.next())
        return false;
    connection = q.value(0).toInt();
    info = q.value(1).toString();
    return loadRecipeElements(recipe);
}

bool EntryTableModel::loadRecipeElements(int recipe)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select DisplayName, DefaultValue, Decimal, Tag, TagType, ArrayCount, Id, InformationText "
                             "from Elements where RecipeId = ?"));
    q.addBindValue(recipe);
    if (!q.exec())
        return false;
    loadedRecipe = recipe;
    names.clear();
    struct E { QVariant v[8]; };
    QList<E> elements;
    int rows = 0;
    while (q.next()) {
        E e;
        for (int i = 0; i < 8; ++i)
            e.v[i] = q.value(i);
        // The row encoding holds 1 to 1999 values per element.
        const int n = qBound(1, e.v[5].toInt(), 1999);
        e.v[5] = n;
        rows += n;
        elements << e;
        names << qMakePair(e.v[6].toInt(), e.v[0].toString());
    }
    setRowCount(0);
    setRowCount(rows);
    QList<int> tags;
    int row = 0;
    for (const E &e : qAsConst(elements)) {
        const QString name = e.v[0].toString();
        const int decimals = e.v[2].toInt();
        const int type = e.v[4].toInt();
        const int n = e.v[5].toInt();
        const QString shown = formatEntryValue(decimals, type, e.v[1]);
        setCell(row, ValueCol, shown);
        setCell(row, DecimalCol, decimals);
        setCell(row, TagCol, e.v[3].toInt());
        setCell(row, TypeCol, type);
        setCell(row, CountCol, n);
        setCell(row, DefaultCol, e.v[1]);
        setCell(row, IdCol, e.v[6].toInt());
        setCell(row, InfoCol, e.v[7]);
        tags << e.v[3].toInt();
        setCell(row, NameCol, n < 2 ? name : name + QStringLiteral("[0]"));
        for (int i = 1; i < n; ++i) {
            setCell(row + i, NameCol, QStringLiteral("%1[%2]").arg(name).arg(i));
            setCell(row + i, ValueCol, shown);
            setCell(row + i, CountCol, 2000 + i);
        }
        row += n;
    }
    addReadGroup(recipe, tags);
    if (isRecipeSynchronized(recipe))
        writeEntriesToTags(isRecipeTagsOnline(recipe));
    return true;
}

bool EntryTableModel::loadDataRecordValues(const QString &recipe, const QString &record)
{
    QStringList columns;
    for (int row = 0; row < rowCount(); ++row) {
        const int first = firstRow(row);
        columns << valueColumn(cellInt(first, IdCol), row - first);
    }
    const int recipeId = recipe.toInt();
    QSqlQuery q;
    q.prepare(QStringLiteral("select %1 from %2 where Id = ?")
                  .arg(columns.isEmpty() ? QStringLiteral("Id") : columns.join(QStringLiteral(", ")),
                       dataRecordTable(recipeId)));
    q.addBindValue(record.toInt());
    if (!q.exec())
        return false;
    if (q.next()) {
        for (int row = 0; row < columns.size(); ++row) {
            const int first = firstRow(row);
            setCell(row, ValueCol, formatEntryValue(cellInt(first, DecimalCol), cellInt(first, TypeCol), q.value(row)));
        }
        if (isRecipeSynchronized(recipeId))
            writeEntriesToTags(isRecipeTagsOnline(recipeId));
    }
    modified = false;
    return true;
}

void EntryTableModel::loadDefaultValues()
{
    for (int row = 0; row < rowCount(); ++row) {
        const int first = firstRow(row);
        setCell(row, ValueCol,
                formatEntryValue(cellInt(first, DecimalCol), cellInt(first, TypeCol),
                                 QStandardItemModel::data(index(first, DefaultCol), Qt::EditRole)));
    }
    modified = true;
}

void EntryTableModel::setEntryText(const QModelIndex &idx, const QString &input)
{
    if (!idx.isValid())
        return;
    const int first = firstRow(idx.row());
    const int decimals = cellInt(first, DecimalCol);
    const int tag = cellInt(first, TagCol);
    const int type = cellInt(first, TypeCol);
    QString text = input;
    bool check = true;
    double number = 0;
    if (decimals != 0) {
        if (type == 10 || type == 11)
            check = false;
        else
            number = isFloat(type) ? text.toDouble() : text.toDouble() * qPow(10, decimals);
    } else if (isFloat(type)) {
        number = text.toDouble();
        text = QString::number(number, 'f', 0);
        number = text.toDouble();
    } else if (type == 11) {
        if (text.size() != 19)
            return;
        check = false;
    } else if (type == 10) {
        check = false;
    } else {
        number = text.toDouble();
    }
    if (check) {
        double high = 0, low = 0;
        getTagLimits(tag, &high, &low);
        if (number < low || number > high)
            return;
    }
    if (QStandardItemModel::setData(idx, text, Qt::EditRole))
        modified = true;
}

bool EntryTableModel::entryKind(int row) const
{
    const int type = cellInt(firstRow(row), TypeCol);
    return type != 10 && type != 11;
}

QValidator *EntryTableModel::validatorForRow(int row) const
{
    const int first = firstRow(row);
    const int type = cellInt(first, TypeCol);
    const int decimals = cellInt(first, DecimalCol);
    QObject *app = QCoreApplication::instance();
    if (type == 11) {
        if (!dateValidator())
            dateValidator() = new QRegularExpressionValidator(QRegularExpression(dateTimePattern()), app);
        return dateValidator();
    }
    if (type == 10)
        return nullptr;
    if (isFloat(type) || decimals != 0) {
        if (!doubleValidator()) {
            auto *v = new QDoubleValidator(app);
            v->setRange(-3.40282347e+37, 3.40282347e+37, v->decimals());
            doubleValidator() = v;
        }
        return doubleValidator();
    }
    if (!integerValidator())
        integerValidator() = new EntryIntegerValidator(-2147483648LL, 4294967295LL, app);
    return integerValidator();
}

bool EntryTableModel::saveDataRecord(const QString &recipe, const QString &record, const QString &displayName)
{
    QStringList sets{QStringLiteral("DisplayName = ?")};
    QStringList values{displayName};
    for (int row = 0; row < rowCount(); ++row) {
        const int first = firstRow(row);
        sets << valueColumn(cellInt(first, IdCol), row - first) + QStringLiteral(" = ?");
        values << rawValue(row);
    }
    QSqlQuery q;
    q.prepare(QStringLiteral("update %1 set %2 where Id = ?").arg(dataRecordTable(recipe.toInt()), sets.join(QStringLiteral(", "))));
    for (const QString &v : qAsConst(values))
        q.addBindValue(v);
    q.addBindValue(record.toInt());
    if (!q.exec())
        return false;
    modified = false;
    return true;
}

bool EntryTableModel::saveAsDataRecord(const QString &recipe, const QString &record)
{
    return insertDataRecordRow(recipe.toInt(), record.toInt(), rowCount());
}

bool EntryTableModel::deleteDataRecord(const QString &recipe, const QString &record)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("delete from %1 where Id = ?").arg(dataRecordTable(recipe.toInt())));
    q.addBindValue(record.toInt());
    if (!q.exec())
        return false;
    modified = false;
    return true;
}

void EntryTableModel::elementTagIds(QList<int> *tags) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (firstRow(row) == row)
            tags->append(cellInt(row, TagCol));
    }
}

bool EntryTableModel::isTransferReady(int recipe) const
{
    QList<int> tags;
    elementTagIds(&tags);
    return isDataRecordAreaFree(short(recipe), tags);
}

void EntryTableModel::writeEntriesToTags(bool force)
{
    int row = 0;
    while (row < rowCount()) {
        const int tag = cellInt(row, TagCol);
        const int n = qMax(1, cellInt(row, CountCol));
        if (n == 1) {
            setTagValue(tag, rawValue(row), force);
        } else {
            QList<QVariant> values;
            for (int i = 0; i < n; ++i)
                values << rawValue(row + i);
            setArrayTagValues(tag, &values, n, force);
        }
        row += n;
    }
}

void EntryTableModel::transferDataRecord(bool fromPlc, int recipe)
{
    int row = 0;
    while (row < rowCount()) {
        const int tag = cellInt(row, TagCol);
        const int n = qMax(1, cellInt(row, CountCol));
        const int decimals = cellInt(row, DecimalCol);
        const int type = cellInt(row, TypeCol);
        if (fromPlc && !isRecipeTagsOnline(recipe))
            readTagNow(tag);
        if (n == 1) {
            setCell(row, ValueCol, formatEntryValue(decimals, type, getTagValue(tag)));
        } else {
            QList<QVariant> values;
            if (!getArrayTagValues(tag, &values, n))
                return;
            for (int i = 0; i < n && i < values.size(); ++i)
                setCell(row + i, ValueCol, formatEntryValue(decimals, type, values.at(i)));
        }
        row += n;
    }
    modified = true;
}

bool EntryTableModel::synchronizeWithTags(int recipe)
{
    if (!isRecipeSynchronized(recipe))
        return false;
    transferDataRecord(false, recipe);
    return true;
}

QVariant EntryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::ForegroundRole && !(flags(index) & Qt::ItemIsEditable))
        return QColor(128, 128, 128);
    return QStandardItemModel::data(index, role);
}

Qt::ItemFlags EntryTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QStandardItemModel::flags(index) | Qt::ItemIsSelectable;
    if (index.column() == NameCol || (index.column() == ValueCol && readOnly))
        f &= ~Qt::ItemIsEditable;
    return f;
}
