/*
 * Moves recipe values between the data record tables of the database, the tags and the PLC, and
 * reports results through an optional status tag. The handlers at the end parse comma-separated
 * arguments and call the typed functions above them, which share RecipeAdmin::state(). A write
 * hands over its tags within the call, while a read returns early and is completed by a timer that
 * runs slot_updateRecipeTags(). The transferInProgress flag marks a combined record job, so the
 * steps it is built from skip checks meant for calls made on their own. create() has to run before
 * a PLC read, because the timer needs the instance.
 */
#include "RecipeAdmin.h"

#include "AreaPointers.h"
#include "EntryTableModel.h"
#include "RecipeCsvExport.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TagValueChangeEvent.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>

#include <limits>

namespace {
// A function-local static, so it is constructed on first use whatever the order of static
// initialisation. It stays empty until setSelectHook() fills it, which is why customEvent() tests
// it before the call.
RecipeAdmin::SelectHook &selectHook()
{
    static RecipeAdmin::SelectHook h;
    return h;
}
RecipeAdmin::RefreshHook &refreshHook()
{
    static RecipeAdmin::RefreshHook h;
    return h;
}
// While this one is empty, confirmRecipeAction() asks with a message box instead.
RecipeAdmin::ConfirmHook &confirmHook()
{
    static RecipeAdmin::ConfirmHook h;
    return h;
}
RecipeAdmin::State &s()
{
    return RecipeAdmin::state();
}

// One row of Elements. The id, not the tag number, names the element's columns in the data record
// table, and an arrayCount of 1 means a single value rather than an array.
struct Element
{
    int tag = 0;
    int arrayCount = 1;
    int id = 0;
};

// Appends to `out` without clearing it. False means the query failed; a recipe without elements
// gives true and adds nothing.
bool recipeElements(int recipe, QList<Element> *out)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select Tag, ArrayCount, Id from Elements where RecipeId = ?"));
    q.addBindValue(recipe);
    if (!q.exec())
        return false;
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return true;
}

// Argument of a system function: an integer, or a tag id followed by "%1".
int argValue(const QString &arg)
{
    // Trimmed first so that a blank after the comma does not hide the "%1" ending. "12%1" gives
    // the current value of tag 12, "12" gives 12, and text that is no number gives 0.
    const QString a = arg.trimmed();
    if (a.endsWith(QLatin1String("%1")))
        return getTagValue(a.left(a.size() - 2).toInt()).toInt();
    return a.toInt();
}

// The status tag is the last argument and may be left out; `largest` is the argument count with it
// present. With 5, "3,7,1,0,25" gives 25, while four or six arguments give 0, which setStatusTag()
// ignores.
int optionalStatus(const QStringList &parts, int largest)
{
    return parts.size() == largest ? parts.at(largest - 1).trimmed().toInt() : 0;
}
} // namespace

namespace {
// The recipes the start sets up: synchronised ones, and those that name a
// connection to synchronise with.
const char SetUpAtStart[] = "Id > 0 and ((SynchronizeOffline & 1) != 0 or ((SynchronizeOffline & 4) != 0 "
                            "and SynchronizeConnection > 0))";
// Rows of the recipe list one turn of the start looks at: finding the
// recipes to set up looks at every row, and a long list would hold the
// window for as long as that takes.
constexpr int StartSliceRows = 10000;

// Applies the bits of SynchronizeOffline: 1 synchronises the recipe, 2 takes the tags of a
// synchronised recipe offline, 4 sets its connection. Flags 7 with connection 2 do all three;
// flags 2 alone do none of them.
void setUpAtStart(int id, int flags, int connection)
{
    RecipeAdmin::State &st = s();
    // Has to be entered before the call below: setRecipeTagsOnline() returns at once when the
    // recorded state already matches, and a missing entry counts as offline, so the tags would
    // never be switched.
    st.recipeTagsOnline[id] = true;
    if (flags & 1) {
        // Entered before setRecipeTagsOnline() too, so that its knowRecipe() finds the recipe here
        // and runs no query of its own.
        st.synchronizedRecipes[id] = true;
        if (flags & 2)
            setRecipeTagsOnline(id, false);
    } else {
        st.synchronizedRecipes[id] = false;
    }
    if ((flags & 4) && connection > 0)
        setRecipeSyncConnection(short(id), connection);
}

// Sets up the recipes of the rows past row id `after`, up to `last`: a slice
// of rows now and the rest in later turns of the event loop, in row order as
// one reading of the list would, while `admin` is the one of the scene.
void setUpSlice(RecipeAdmin *admin, qint64 after, qint64 last)
{
    // A later create() has put another instance in place, so the rest of this chain must not write
    // into the state that now belongs to the new one.
    if (s().instance != admin)
        return;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select rowid from RecipeList where rowid > ? and rowid <= ? order by rowid limit 1 "
                             "offset ?"));
    q.addBindValue(after);
    q.addBindValue(last);
    q.addBindValue(StartSliceRows - 1);
    // The row id of the last row in this slice. When fewer than StartSliceRows rows remain, the
    // offset finds none and the slice runs to `last`. With row ids 1 to 25000 the slices end at
    // 10000, 20000 and 25000; gaps in the ids do not make a slice smaller.
    const qint64 until = q.exec() && q.next() ? q.value(0).toLongLong() : last;
    q.prepare(QStringLiteral("select Id, SynchronizeOffline, SynchronizeConnection from RecipeList where rowid > ? "
                             "and rowid <= ? and ")
              + QLatin1String(SetUpAtStart));
    q.addBindValue(after);
    q.addBindValue(until);
    if (!q.exec())
        return;
    while (q.next())
        setUpAtStart(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt());
    // Each slice starts past the end of the one before, so no row is set up twice and the chain
    // ends at `last`. With `admin` as the context object, Qt drops the call if it is destroyed
    // first.
    if (until < last)
        QTimer::singleShot(0, admin, [admin, until, last] { setUpSlice(admin, until, last); });
}
} // namespace

// One state for the whole process. It outlives the instances, so create() has to reset it for each
// new scene.
RecipeAdmin::State &RecipeAdmin::state()
{
    static State st;
    return st;
}

RecipeAdmin::RecipeAdmin(QObject *parent)
    : QObject(parent)
{
}

// Starts the administration for a scene: the state is emptied first, then the instance is
// registered, and the recipes are set up last. Hooks are kept from one call to the next.
RecipeAdmin *RecipeAdmin::create(QObject *parent)
{
    RecipeAdmin::State &st = s();
    st.synchronizedRecipes.clear();
    st.recipeTagsOnline.clear();
    st.missingRecipes.clear();
    st.transferInProgress = false;
    st.pendingStatusTag = st.pendingRecipe = st.pendingDataRecord = 0;
    EntryTableModel::forgetValidators();
    // Assigned before setUpSlice() runs, which returns at once for an admin that is not the
    // current instance. The object is owned by `parent`.
    st.instance = new RecipeAdmin(parent);
    setRecipeAdmin(st.instance);
    // Only the recipes that ask for something at the start: the others are
    // read when first used, so the start costs no row of a long list.
    QSqlQuery q;
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("select max(rowid) from RecipeList")) && q.next()) {
        // The first slice runs within this call. The smallest qint64 as the start lets negative
        // row ids take part as well. An empty list gives a null maximum, which reads as 0, and the
        // slice then finds no rows.
        setUpSlice(st.instance, std::numeric_limits<qint64>::min(), q.value(0).toLongLong());
    } else if (q.exec(QStringLiteral("select Id, SynchronizeOffline, SynchronizeConnection from RecipeList where ")
                      + QLatin1String(SetUpAtStart))) {
        // A list without row ids is read whole.
        while (q.next())
            setUpAtStart(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt());
    }
    return st.instance;
}

// Each setter replaces the hook set before, and passing an empty one switches it off again.
void RecipeAdmin::setSelectHook(const SelectHook &hook) { selectHook() = hook; }
void RecipeAdmin::setRefreshHook(const RefreshHook &hook) { refreshHook() = hook; }
void RecipeAdmin::setConfirmHook(const ConfirmHook &hook) { confirmHook() = hook; }

// Tells the views that a record came (`added` true) or went; without a hook nothing happens.
// Callers use it after the database has changed, so a view that reads again finds the new rows. A
// record of 0 stands for all records of the recipe.
void RecipeAdmin::refreshDataRecordLists(int recipe, int record, bool added)
{
    if (refreshHook())
        refreshHook()(recipe, record, added);
}

void RecipeAdmin::customEvent(QEvent *event)
{
    // The check has to come before the cast below, since a static_cast does not verify the event's
    // class.
    if (event->type() != QEvent::Type(TagValueChangeEvent::EventType))
        return;
    auto *e = static_cast<TagValueChangeEvent *>(event);
    if (selectHook())
        selectHook()(e->tagId, e->value);
}

// Number 0 stands for all. Untranslated, recipe 3 with record 0 reads "Do you really want to
// delete Recipe3's all DataRecords?".
QString RecipeAdmin::deleteQuestion(int recipe, int record)
{
    return tr("Do you really want to delete ")
        + (recipe == 0 ? tr("all Recipes") : tr("Recipe") + QString::number(recipe)) + tr("'s ")
        + (record == 0 ? tr("all DataRecords") : tr("DataRecord") + QString::number(record)) + tr("?");
}

QString RecipeAdmin::overwriteQuestion(int recipe, int record)
{
    return tr("Overwrite Recipe") + QString::number(recipe) + tr(" DataRecord") + QString::number(record) + tr("?");
}

// Second half of a PLC read, run by the timer that transferRecipeTags() starts. It takes its job
// from the pending fields, not from arguments.
void RecipeAdmin::slot_updateRecipeTags()
{
    RecipeAdmin::State &st = s();
    QList<int> tags;
    if (!recipeTagIds(st.pendingRecipe, &tags))
        return;
    for (int tag : qAsConst(tags))
        readTagNow(tag);
    // A plain tag read ends here, as there is no record to save.
    if (!st.transferInProgress) {
        setStatusTag(st.pendingStatusTag, RecipeAdmin::Finished);
        return;
    }
    // Saved outside the transfer so the save takes the normal checks off.
    saveDataRecord(st.pendingRecipe, st.pendingDataRecord, 1, st.pendingStatusTag);
    // Cleared only after the save: saveDataRecord() looks at this flag to pass over its
    // synchronisation and overwrite checks. The overwrite question was already settled in
    // readDataRecordFromPlc().
    st.transferInProgress = false;
    st.pendingDataRecord = 0;
}

// A tag id of 0 or below means the caller wants no status, so callers can report without checking.
void setStatusTag(int tagId, int value)
{
    if (tagId > 0)
        setTagValue(tagId, value);
}

QString dataRecordTable(int recipe)
{
    // Built from the number only, so no text reaches the statement.
    return QStringLiteral("DataRecords%1").arg(recipe);
}

// The quotes are needed in a statement because the name starts with a digit: element 12, index 3
// gives "12a3".
QString valueColumn(int elementId, int index)
{
    return QStringLiteral("\"%1a%2\"").arg(elementId).arg(index);
}

// A query that fails, for instance because the recipe has no table, also counts as not existing.
bool dataRecordExists(int recipe, int record)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select Id from %1 where Id = ?").arg(dataRecordTable(recipe)));
    q.addBindValue(record);
    return q.exec() && q.next();
}

bool deleteDataRecordRows(int recipe, int record)
{
    QSqlQuery q;
    // Emptying the table succeeds even when it holds no rows.
    if (record == 0)
        return q.exec(QStringLiteral("delete from %1").arg(dataRecordTable(recipe)));
    // Checked on its own because an SQL delete that matches no row still succeeds, and the caller
    // is to learn that the record was not there.
    if (!dataRecordExists(recipe, record))
        return false;
    q.prepare(QStringLiteral("delete from %1 where Id = ?").arg(dataRecordTable(recipe)));
    q.addBindValue(record);
    return q.exec();
}

// Adds a row with placeholder values, which storeTagsInDataRecord() then overwrites. The insert
// names no columns, so it relies on the table's order: two name columns, the id, one more text
// column, then the values. For 3 values that makes 7 marks, and SQLite rejects a count that
// differs from the table's.
bool insertDataRecordRow(int recipe, int record, int valueCount)
{
    QStringList marks;
    for (int i = 0; i < valueCount + 4; ++i)
        marks << QStringLiteral("?");
    QSqlQuery q;
    q.prepare(QStringLiteral("insert into %1 values (%2)").arg(dataRecordTable(recipe), marks.join(QLatin1Char(','))));
    const QString name = QStringLiteral("DATA_") + QString::number(record);
    q.addBindValue(name);
    q.addBindValue(name);
    q.addBindValue(record);
    q.addBindValue(QString());
    for (int i = 0; i < valueCount; ++i)
        q.addBindValue(QStringLiteral("0"));
    return q.exec();
}

// Writes the current tag values into the record, creating its row if needed. Tags are read here as
// they stand; fetching fresh values from the PLC is up to the caller.
bool storeTagsInDataRecord(int recipe, int record)
{
    QSqlQuery row;
    row.prepare(QStringLiteral("select Id from %1 where Id = ?").arg(dataRecordTable(recipe)));
    row.addBindValue(record);
    // Not done through dataRecordExists(), since a failed query must end the save here instead of
    // looking like a new record.
    if (!row.exec())
        return false;
    const bool exists = row.next();
    QList<Element> elements;
    if (!recipeElements(recipe, &elements))
        return false;
    QStringList columns;
    QStringList values;
    // `columns` and `values` grow in step; the update below pairs them by position.
    for (const Element &e : qAsConst(elements)) {
        if (e.arrayCount == 1) {
            columns << valueColumn(e.id, 0);
            values << getTagValue(e.tag).toString();
        } else {
            QList<QVariant> list;
            // An array that cannot be read adds no columns, so an existing row keeps the values it
            // has stored for it.
            if (getArrayTagValues(e.tag, &list, e.arrayCount)) {
                for (int i = 0; i < list.size(); ++i) {
                    columns << valueColumn(e.id, i);
                    values << list.at(i).toString();
                }
            }
        }
    }
    if (!exists && !insertDataRecordRow(recipe, record, columns.size()))
        return false;
    // A recipe without values is complete with its row; an update with an empty set list would be
    // invalid SQL.
    if (columns.isEmpty())
        return true;
    QStringList sets;
    for (const QString &c : qAsConst(columns))
        sets << c + QStringLiteral(" = ?");
    QSqlQuery up;
    up.prepare(QStringLiteral("update %1 set %2 where Id = ?").arg(dataRecordTable(recipe), sets.join(QStringLiteral(", "))));
    for (const QString &v : qAsConst(values))
        up.addBindValue(v);
    // Bound last because its mark stands in the where clause, after those of all the values.
    up.addBindValue(record);
    return up.exec();
}

// The counterpart of storeTagsInDataRecord(). The row and the element list are both read before
// the first tag is set, so a missing record leaves the tags unchanged.
bool loadDataRecordIntoTags(int recipe, int record)
{
    QSqlQuery row;
    row.prepare(QStringLiteral("select * from %1 where Id = ?").arg(dataRecordTable(recipe)));
    row.addBindValue(record);
    if (!row.exec() || !row.next())
        return false;
    QList<Element> elements;
    if (!recipeElements(recipe, &elements))
        return false;
    const QSqlRecord rec = row.record();
    for (const Element &e : qAsConst(elements)) {
        if (e.arrayCount == 1) {
            // The field is looked up by its bare name, without the quotes valueColumn() adds for
            // SQL.
            setTagValue(e.tag, rec.value(QStringLiteral("%1a0").arg(e.id)), false);
        } else {
            QList<QVariant> list;
            for (int i = 0; i < e.arrayCount; ++i)
                list << rec.value(QStringLiteral("%1a%2").arg(e.id).arg(i));
            setArrayTagValues(e.tag, &list, e.arrayCount, false);
        }
    }
    return true;
}

// Gives one id per element, so an array counts once however many values it has. The ids are
// appended to `tags`.
bool recipeTagIds(int recipe, QList<int> *tags)
{
    QList<Element> elements;
    if (!recipeElements(recipe, &elements))
        return false;
    for (const Element &e : qAsConst(elements))
        tags->append(e.tag);
    return true;
}

namespace {
// Whether the recipe list holds `recipe`; a recipe first asked for is read
// as the start reads those it sets up.
bool knowRecipe(int recipe)
{
    RecipeAdmin::State &st = s();
    // An entry here, true or false, means the recipe is known; the value only tells whether it is
    // synchronised.
    if (st.synchronizedRecipes.contains(recipe))
        return true;
    if (recipe <= 0 || st.missingRecipes.contains(recipe))
        return false;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select SynchronizeOffline from RecipeList where Id = ? limit 1"));
    q.addBindValue(recipe);
    if (!q.exec())
        return false;
    // Only a query that ran and found nothing marks the recipe as missing. After a failed query
    // the next call asks again.
    if (!q.next()) {
        st.missingRecipes.insert(recipe);
        return false;
    }
    st.synchronizedRecipes[recipe] = (q.value(0).toInt() & 1) != 0;
    // An online state that is already recorded is kept, so this first look does not undo an
    // earlier switch.
    if (!st.recipeTagsOnline.contains(recipe))
        st.recipeTagsOnline[recipe] = true;
    return true;
}
} // namespace

// Switches all tags of the recipe and records the new state only afterwards. If the tags cannot be
// listed, the recorded state stays as it was.
bool setRecipeTagsOnline(int recipe, bool online)
{
    // Called for its side effect: a recipe used for the first time gets its entries, without which
    // the lookup below would take it for offline.
    knowRecipe(recipe);
    if (s().recipeTagsOnline.value(recipe, false) == online)
        return true;
    QList<int> tags;
    if (!recipeTagIds(recipe, &tags))
        return false;
    for (int tag : qAsConst(tags))
        setTagOnline(tag, online);
    s().recipeTagsOnline[recipe] = online;
    return true;
}

bool isRecipeTagsOnline(int recipe)
{
    knowRecipe(recipe);
    return s().recipeTagsOnline.value(recipe, false);
}

bool isRecipeSynchronized(int recipe)
{
    knowRecipe(recipe);
    return s().synchronizedRecipes.value(recipe, false);
}

// Shared core of both directions. For a read, true only means that it was started: the status
// stays at Running until the timer's slot has finished.
bool transferRecipeTags(int recipe, int statusTag, bool toPlc)
{
    RecipeAdmin::State &st = s();
    setStatusTag(statusTag, RecipeAdmin::Running);
    // A call on its own needs a synchronised recipe; within a combined job being known is enough.
    if (!knowRecipe(recipe)
        || (!st.transferInProgress && !st.synchronizedRecipes.value(recipe))) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    QList<int> tags;
    if (!recipeTagIds(recipe, &tags)) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    addReadGroup(recipe, tags);
    if (!isDataRecordAreaFree(short(recipe), tags)) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    if (!toPlc) {
        // Without the administration nothing could complete the read.
        if (!st.instance) {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return false;
        }
        // The slot reads these when the timer fires, so they have to stay untouched until then.
        st.pendingStatusTag = statusTag;
        st.pendingRecipe = recipe;
        // In milliseconds: up to 100 tags wait 1000, beyond that it is 16 for each tag, so 250
        // tags wait 4000.
        const int delay = tags.size() <= 100 ? 1000 : 16 * tags.size();
        QTimer::singleShot(delay, st.instance, &RecipeAdmin::slot_updateRecipeTags);
        return true;
    }
    for (int tag : qAsConst(tags))
        writeTagNow(tag);
    st.pendingDataRecord = 0;
    setStatusTag(statusTag, RecipeAdmin::Finished);
    return true;
}

// Returns only once there is an answer. The message box runs its own event loop, so timers and
// other events can be handled before this call comes back.
bool confirmRecipeAction(int recipe, int record, bool overwrite)
{
    const QString text = overwrite ? RecipeAdmin::overwriteQuestion(recipe, record)
                                   : RecipeAdmin::deleteQuestion(recipe, record);
    if (confirmHook())
        return confirmHook()(text);
    return QMessageBox::question(nullptr, QString(), text) == QMessageBox::Yes;
}

bool readDataRecordTagsFromPlc(int recipe, int statusTag)
{
    return transferRecipeTags(recipe, statusTag, false);
}

bool writeDataRecordTagsToPlc(int recipe, int statusTag)
{
    return transferRecipeTags(recipe, statusTag, true);
}

// Fills the tags from the record and, for a call on its own with the tags online, sends them on to
// the PLC.
bool loadDataRecord(int recipe, int record, int statusTag)
{
    RecipeAdmin::State &st = s();
    setStatusTag(statusTag, RecipeAdmin::Running);
    // The load stands last in the condition, so a refused recipe has none of its tags changed.
    if (!knowRecipe(recipe) || (!st.transferInProgress && !st.synchronizedRecipes.value(recipe))
        || !loadDataRecordIntoTags(recipe, record)) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    // Within writeDataRecordToPlc() the flag is already set and this step is skipped, as that
    // function sends the tags itself. Otherwise they would go out twice.
    if (!st.transferInProgress && st.recipeTagsOnline.value(recipe)) {
        st.transferInProgress = true;
        transferRecipeTags(recipe, statusTag, true);
        st.transferInProgress = false;
    }
    setStatusTag(statusTag, RecipeAdmin::Finished);
    return true;
}

// The value of `overwrite` decides about an existing record: 0 refuses, 2 asks the user, and other
// values replace it without asking.
bool saveDataRecord(int recipe, int record, int overwrite, int statusTag)
{
    RecipeAdmin::State &st = s();
    setStatusTag(statusTag, RecipeAdmin::Running);
    if (!knowRecipe(recipe)) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    if (!st.transferInProgress) {
        if (!st.synchronizedRecipes.value(recipe)) {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return false;
        }
        if (dataRecordExists(recipe, record)) {
            if (overwrite == 0) {
                setStatusTag(statusTag, RecipeAdmin::Failed);
                return false;
            }
            // Declining is not an error: the status becomes Finished and the result is true,
            // though nothing was saved.
            if (overwrite == 2 && !confirmRecipeAction(recipe, record, true)) {
                setStatusTag(statusTag, RecipeAdmin::Finished);
                return true;
            }
        }
    }
    // The range holds within a transfer too. Record 0 must not be stored, as the delete functions
    // take it to mean all records.
    if (record < 1 || record > 65535 || !storeTagsInDataRecord(recipe, record)) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    setStatusTag(statusTag, RecipeAdmin::Finished);
    RecipeAdmin::refreshDataRecordLists(recipe, record, true);
    return true;
}

// Reads the tags from the PLC and saves them as a record. The overwrite question is asked before
// the read starts, so a refusal costs no transfer; the save itself happens in
// slot_updateRecipeTags().
bool readDataRecordFromPlc(int recipe, int record, int overwrite, int statusTag)
{
    RecipeAdmin::State &st = s();
    setStatusTag(statusTag, RecipeAdmin::Running);
    st.pendingDataRecord = record;
    if (record < 1 || record > 65535) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    // Every path below that starts no read has to clear this again; otherwise later calls would
    // pass over their checks.
    st.transferInProgress = true;
    if (dataRecordExists(recipe, record)) {
        if (overwrite == 0) {
            st.transferInProgress = false;
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return false;
        }
        if (overwrite == 2 && !confirmRecipeAction(recipe, record, true)) {
            st.transferInProgress = false;
            setStatusTag(statusTag, RecipeAdmin::Finished);
            return true;
        }
    }
    if (!transferRecipeTags(recipe, statusTag, false)) {
        st.transferInProgress = false;
        st.pendingDataRecord = 0;
        return false;
    }
    // The flag stays set beyond the return. The slot uses it to tell a record read from a plain
    // tag read and clears it after the save.
    return true;
}

bool writeDataRecordToPlc(int recipe, int record, int statusTag)
{
    RecipeAdmin::State &st = s();
    setStatusTag(statusTag, RecipeAdmin::Running);
    st.transferInProgress = true;
    st.pendingDataRecord = record;
    QList<int> tags;
    bool ok = recipeTagIds(recipe, &tags);
    if (ok) {
        addReadGroup(recipe, tags);
        // The area is checked before the load, so that a busy one leaves the tags as they are. The
        // conditions run from left to right, and the first failure keeps the later steps from
        // running.
        ok = isDataRecordAreaFree(short(recipe), tags) && loadDataRecord(recipe, record, statusTag)
            && transferRecipeTags(recipe, statusTag, true);
    }
    st.transferInProgress = false;
    if (!ok) {
        st.pendingDataRecord = 0;
        setStatusTag(statusTag, RecipeAdmin::Failed);
    }
    return ok;
}

// Recipe 0 means all recipes and record 0 all records, so 0 and 0 empty every listed recipe's
// table.
bool deleteDataRecord(int recipe, int record, bool confirm, int statusTag)
{
    setStatusTag(statusTag, RecipeAdmin::Running);
    // A refusal counts as a finished job, as it does for overwriting.
    if (confirm && !confirmRecipeAction(recipe, record, false)) {
        setStatusTag(statusTag, RecipeAdmin::Finished);
        return true;
    }
    if (recipe != 0) {
        if (!deleteDataRecordRows(recipe, record)) {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return false;
        }
        setStatusTag(statusTag, RecipeAdmin::Finished);
        RecipeAdmin::refreshDataRecordLists(recipe, record, false);
        return true;
    }
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select Id from RecipeList where Id > 0"))) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return false;
    }
    // Collected first, so that the list query has been read to its end before the deletes and the
    // refresh hook run.
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    for (int id : qAsConst(ids)) {
        if (!deleteDataRecordRows(id, record)) {
            setStatusTag(statusTag, record != 0 ? RecipeAdmin::Failed : RecipeAdmin::Finished);
            return record == 0;
        }
        RecipeAdmin::refreshDataRecordLists(id, record, false);
    }
    // With no recipes in the list, deleting one particular record fails, while deleting all
    // records has nothing to do and succeeds.
    const bool ok = !(record != 0 && ids.isEmpty());
    setStatusTag(statusTag, ok ? RecipeAdmin::Finished : RecipeAdmin::Failed);
    return ok;
}

// The two names are looked up independently, and both tags are written in any case. If only the
// record is missing, its tag shows "###", the recipe's tag shows the real name, and the status is
// Failed.
bool getDataRecordName(int recipe, int record, int recipeNameTag, int recordNameTag, int statusTag)
{
    setStatusTag(statusTag, RecipeAdmin::Running);
    QString recipeName = QStringLiteral("###");
    QString recordName = QStringLiteral("###");
    bool found = true;
    QSqlQuery q;
    q.prepare(QStringLiteral("select DisplayName from RecipeList where Id = ?"));
    q.addBindValue(recipe);
    if (q.exec() && q.next())
        recipeName = q.value(0).toString();
    else
        found = false;
    QSqlQuery r;
    r.prepare(QStringLiteral("select DisplayName from %1 where Id = ?").arg(dataRecordTable(recipe)));
    r.addBindValue(record);
    if (r.exec() && r.next())
        recordName = r.value(0).toString();
    else
        found = false;
    setTagValue(recipeNameTag, recipeName);
    setTagValue(recordNameTag, recordName);
    setStatusTag(statusTag, found ? RecipeAdmin::Finished : RecipeAdmin::Failed);
    return found;
}

// `offline` is the reverse of what setRecipeTagsOnline() takes. No Running status is set first, as
// the switch is done within the call.
bool setRecipeTags(int recipe, bool offline, int statusTag)
{
    const bool ok = setRecipeTagsOnline(recipe, !offline);
    setStatusTag(statusTag, ok ? RecipeAdmin::Finished : RecipeAdmin::Failed);
    return ok;
}

void importDataRecords(int, int, int, int, int statusTag)
{
    // Nothing is imported; say so instead of leaving the status unset.
    setStatusTag(statusTag, RecipeAdmin::Failed);
}

// With too few arguments this handler does nothing and sets no status; the ones below do the same.
// Recipe and record may be given as tag references, while the confirm flag is a plain number.
void recipeDeleteDataRecord(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 4)
        deleteDataRecord(argValue(p[0]), argValue(p[1]), p[2].trimmed().toInt() != 0, optionalStatus(p, 5));
}

void recipeGetDataRecordFromPLC(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 4)
        readDataRecordFromPlc(argValue(p[0]), argValue(p[1]), p[2].trimmed().toInt(), optionalStatus(p, 5));
}

void recipeGetDataRecordName(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 4)
        getDataRecordName(argValue(p[0]), argValue(p[1]), p[2].trimmed().toInt(), p[3].trimmed().toInt(),
                          optionalStatus(p, 5));
}

void recipeGetDataRecordTagsFromPLC(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    // Splitting gives at least one part even for an empty string. That asks for recipe 0, which
    // knowRecipe() refuses.
    if (p.size() >= 1)
        readDataRecordTagsFromPlc(argValue(p[0]), optionalStatus(p, 2));
}

void recipeLoadDataRecord(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 2)
        loadDataRecord(argValue(p[0]), argValue(p[1]), optionalStatus(p, 3));
}

void recipeSaveDataRecord(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 4)
        saveDataRecord(argValue(p[0]), argValue(p[1]), p[2].trimmed().toInt(), optionalStatus(p, 5));
}

void recipeSetDataRecordTagsToPLC(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 1)
        writeDataRecordTagsToPlc(argValue(p[0]), optionalStatus(p, 2));
}

void recipeSetDataRecordToPLC(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 3)
        writeDataRecordToPlc(argValue(p[0]), argValue(p[1]), optionalStatus(p, 4));
}

void recipeSetRecipeTags(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    // The second argument is nonzero for offline: "3,1" takes the tags of recipe 3 offline,
    // "3,0,0" brings them online, provided three arguments are given.
    if (p.size() >= 3)
        setRecipeTags(argValue(p[0]), p[1].trimmed().toInt() != 0, optionalStatus(p, 4));
}

void recipeExportDataRecords(const QString &args, QWidget *parent)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() < 6)
        return;
    QString fileName = p[2].trimmed();
    // The file name can come from a tag as well: "15%1" takes the text of tag 15. Tag -1 gives an
    // empty name without reading a tag. argValue() does not fit here because it returns a number.
    if (fileName.endsWith(QLatin1String("%1"))) {
        const int tag = fileName.left(fileName.size() - 2).toInt();
        fileName = tag == -1 ? QString() : getTagValue(tag).toString();
    }
    RecipeCsvExport::exportDataRecords(argValue(p[0]), argValue(p[1]), fileName, p[3].trimmed().toInt() != 0,
                                       optionalStatus(p, 7), parent);
}

// Ends in importDataRecords(), so a call with enough arguments reports Failed to its status tag,
// if it names one.
void recipeImportDataRecords(const QString &args)
{
    const QStringList p = args.split(QLatin1Char(','));
    if (p.size() >= 4)
        importDataRecords(argValue(p[0]), argValue(p[1]), p[2].toInt(), p[3].toInt(), optionalStatus(p, 5));
}
