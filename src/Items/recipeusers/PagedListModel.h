#pragma once

#include <QStandardItemModel>
#include <QString>

#include <functional>

// The "Id, DisplayName" rows of one table of the scene database as the
// items of a list (text the name, data the number), in the table's row
// order: read a page at a time, the first at once and the next when the
// list showing them asks for more, so that a table of any size costs one
// page before the screen shows. Rows are read by row id past the last one
// read, up to the last one there was at the load, so rows the view deletes
// or adds meanwhile (and adds or removes as items itself) neither shift
// nor repeat the pages still to come.
class PagedListModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int PageRows = 200;

    explicit PagedListModel(QObject *parent = nullptr);

    // The text an item shows for the name a row holds (its translation).
    void setTextOf(const std::function<QString(const QString &)> &textOf) { itemText = textOf; }

    // Empties the list and reads the first page of the table's rows that
    // meet `where` (a condition of the table's own columns, or empty). False
    // when the table cannot be read; the list is then empty.
    bool load(const QString &table, const QString &where = QString());
    // Empties the list; nothing more is read.
    void reset();

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every row not read yet.
    void fetchAll();
    // Reads pages until the item numbered `number` (or named `name`) is
    // read; false when the table holds none still to read.
    bool fetchNumber(int number);
    bool fetchName(const QString &name);
    bool fetchedAll() const { return done; }

private:
    // Appends the next `limit` rows (all of them with -1).
    bool readRows(int limit);
    // Whether a row still to read has `column` = `value`.
    bool unreadHas(const QString &column, const QVariant &value) const;
    bool fetchUntil(int role, const QVariant &value);

    std::function<QString(const QString &)> itemText;
    QString table;
    QString condition;
    qint64 lastRowId = 0;
    qint64 boundRowId = 0;
    // Tables without row ids are read whole.
    bool byRowId = true;
    bool done = true;
};
