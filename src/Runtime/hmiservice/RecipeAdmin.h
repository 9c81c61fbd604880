/*
 * Groups the recipe interface in layers. The record and tag functions work on recipe and record
 * numbers, the functions above them add a status tag for the outcome, and the last group takes the
 * argument text of a system function and is entered in the runtime's function table. State shared
 * between calls sits in one structure reached through state(), and views are reached through
 * replaceable hooks.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QWidget;

// Runtime side of recipes: the process-wide recipe state, the data record
// operations on "runtime.db" and the recipe system functions. GUI thread.
class RecipeAdmin : public QObject
{
    Q_OBJECT
public:
    // Values for a function's status tag. The CSV export sets Running first and leaves Finished or
    // Failed on every way out.
    enum Status { Running = 2, Finished = 4, Failed = 12 };

    struct State
    {
        // Recipes read so far, and numbers the recipe list lacks.
        QMap<int, bool> synchronizedRecipes;
        QMap<int, bool> recipeTagsOnline;
        QSet<int> missingRecipes;
        bool transferInProgress = false;
        int pendingStatusTag = 0;
        int pendingRecipe = 0;
        int pendingDataRecord = 0;
        RecipeAdmin *instance = nullptr;
    };
    // Gives a reference, so a change made through it is seen by every other caller.
    static State &state();

    // The constructor is private, so outside code gets its instance here.
    static RecipeAdmin *create(QObject *parent);

    // View-layer hooks: recipe views following tags and record lists, and
    // the operator's confirmation.
    using SelectHook = std::function<void(int tagId, const QVariant &value)>;
    using RefreshHook = std::function<void(int recipe, int record, bool added)>;
    using ConfirmHook = std::function<bool(const QString &question)>;
    static void setSelectHook(const SelectHook &hook);
    static void setRefreshHook(const RefreshHook &hook);
    static void setConfirmHook(const ConfirmHook &hook);
    static void refreshDataRecordLists(int recipe, int record, bool added);

    static QString deleteQuestion(int recipe, int record);
    static QString overwriteQuestion(int recipe, int record);

public slots:
    void slot_updateRecipeTags();

protected:
    void customEvent(QEvent *event) override;

private:
    explicit RecipeAdmin(QObject *parent);
};

void setStatusTag(int tagId, int value);
// The CSV export puts this name straight into its SQL text, because a table name cannot be a bound
// value.
QString dataRecordTable(int recipe);
// The CSV export takes value columns apart at the letter a into element id and index, as in 12a3.
// A column of another shape is exported under its raw name.
QString valueColumn(int elementId, int index);

bool dataRecordExists(int recipe, int record);
bool deleteDataRecordRows(int recipe, int record);
bool insertDataRecordRow(int recipe, int record, int valueCount);
bool storeTagsInDataRecord(int recipe, int record);
bool loadDataRecordIntoTags(int recipe, int record);
bool recipeTagIds(int recipe, QList<int> *tags);
bool setRecipeTagsOnline(int recipe, bool online);
bool transferRecipeTags(int recipe, int statusTag, bool toPlc);
bool confirmRecipeAction(int recipe, int record, bool overwrite);
bool isRecipeTagsOnline(int recipe);
bool isRecipeSynchronized(int recipe);

bool readDataRecordTagsFromPlc(int recipe, int statusTag);
bool writeDataRecordTagsToPlc(int recipe, int statusTag);
bool loadDataRecord(int recipe, int record, int statusTag);
bool saveDataRecord(int recipe, int record, int overwrite, int statusTag);
bool readDataRecordFromPlc(int recipe, int record, int overwrite, int statusTag);
bool writeDataRecordToPlc(int recipe, int record, int statusTag);
bool deleteDataRecord(int recipe, int record, bool confirm, int statusTag);
bool getDataRecordName(int recipe, int record, int recipeNameTag, int recordNameTag, int statusTag);
bool setRecipeTags(int recipe, bool offline, int statusTag);
void importDataRecords(int recipe, int record, int a, int b, int statusTag);

// The recipe system functions with the runtime window's argument text.
void recipeDeleteDataRecord(const QString &args);
void recipeGetDataRecordFromPLC(const QString &args);
void recipeGetDataRecordName(const QString &args);
void recipeGetDataRecordTagsFromPLC(const QString &args);
void recipeLoadDataRecord(const QString &args);
void recipeSaveDataRecord(const QString &args);
void recipeSetDataRecordTagsToPLC(const QString &args);
void recipeSetDataRecordToPLC(const QString &args);
void recipeSetRecipeTags(const QString &args);
// Needs a widget for its dialogs, unlike its neighbours, so the function table holds it wrapped in
// a lambda.
void recipeExportDataRecords(const QString &args, QWidget *parent);
void recipeImportDataRecords(const QString &args);
