#pragma once

#include <QStandardItemModel>

class QValidator;

// One recipe's elements and one data record's values, editable and
// checked against each element's data type and tag limits.
class EntryTableModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit EntryTableModel(QObject *parent = nullptr);

    bool loadRecipe(int recipe);
    bool loadRecipeElements(int recipe);
    bool loadDataRecordValues(const QString &recipe, const QString &record);
    void loadDefaultValues();
    void setEntryText(const QModelIndex &index, const QString &text);
    bool entryKind(int row) const;
    QValidator *validatorForRow(int row) const;
    bool saveDataRecord(const QString &recipe, const QString &record, const QString &displayName);
    bool saveAsDataRecord(const QString &recipe, const QString &record);
    bool deleteDataRecord(const QString &recipe, const QString &record);
    void elementTagIds(QList<int> *tags) const;
    bool isTransferReady(int recipe) const;
    void writeEntriesToTags(bool force);
    void transferDataRecord(bool fromPlc, int recipe);
    bool synchronizeWithTags(int recipe);
    void setEditable(bool readOnlyFlag) { readOnly = readOnlyFlag; }
    void setEditState(bool modifiedFlag) { modified = modifiedFlag; }
    bool editState() const { return modified; }
    QString infoText() const { return info; }
    int syncConnection() const { return connection; }
    // The (Id, DisplayName) of each element of the recipe last loaded, in
    // the table's order.
    const QList<QPair<int, QString>> &elementNames() const { return names; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString formatEntryValue(int decimals, int dataType, const QVariant &value);
    static QString rawEntryValue(int decimals, int dataType, const QString &text);
    // Forgets the shared validators (a new project load).
    static void forgetValidators();

signals:
    void isReadingRecord();

private:
    int firstRow(int row) const;
    int cellInt(int row, int column) const;
    QString rawValue(int row) const;
    void setCell(int row, int column, const QVariant &value);

    bool readOnly = false;
    bool modified = false;
    int connection = 0;
    QString info;
    int loadedRecipe = 0;
    QList<QPair<int, QString>> names;
};
