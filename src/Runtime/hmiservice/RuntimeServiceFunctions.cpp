/*
 * Binds system function names to the recipe and user functions that carry them out. The table
 * calls an entry with the argument text, so functions of that shape are entered directly and the
 * others are wrapped in lambdas.
 */
#include "RuntimeServiceFunctions.h"

#include "LogonDialog.h"
#include "RecipeAdmin.h"
#include "SystemFunctionTable.h"
#include "UserTables.h"

#include <QPointer>

void RuntimeServiceFunctions::addTo(SystemFunctionTable &table, QWidget *parent)
{
    table.add(QStringLiteral("DeleteDataRecord"), recipeDeleteDataRecord);
    table.add(QStringLiteral("GetDataRecordFromPLC"), recipeGetDataRecordFromPLC);
    table.add(QStringLiteral("GetDataRecordName"), recipeGetDataRecordName);
    table.add(QStringLiteral("GetDataRecordTagsFromPLC"), recipeGetDataRecordTagsFromPLC);
    table.add(QStringLiteral("LoadDataRecord"), recipeLoadDataRecord);
    table.add(QStringLiteral("SaveDataRecord"), recipeSaveDataRecord);
    table.add(QStringLiteral("SetDataRecordTagsToPLC"), recipeSetDataRecordTagsToPLC);
    table.add(QStringLiteral("SetDataRecordToPLC"), recipeSetDataRecordToPLC);
    table.add(QStringLiteral("SetRecipeTags"), recipeSetRecipeTags);
    // The table may outlive the widget. The guarded pointer turns null when the widget is
    // destroyed, so a later export gets no parent instead of a dangling one.
    QPointer<QWidget> owner = parent;
    table.add(QStringLiteral("ExportDataRecords"), [owner](const QString &args) { recipeExportDataRecords(args, owner); });
    table.add(QStringLiteral("ImportDataRecords"), recipeImportDataRecords);
    table.add(QStringLiteral("GetGroupNumber"), userGetGroupNumber);
    table.add(QStringLiteral("GetPassword"), userGetPassword);
    table.add(QStringLiteral("GetUserNameww"), userGetUserName);
    // Both spellings lead to one entry, added just before its alias.
    table.addAlias(QStringLiteral("GetUserName"), QStringLiteral("GetUserNameww"));
    table.add(QStringLiteral("Logoff"), userLogoff);
    table.add(QStringLiteral("Logon"), userLogon);
    table.add(QStringLiteral("RemoveUser"), userRemoveUser);
    table.add(QStringLiteral("SetPassword"), userSetPassword);
    // The dialog takes no arguments, so the text is dropped here.
    table.add(QStringLiteral("ShowLogonDialog"), [](const QString &) { showLogonDialog(); });
}
