// A scene's runtime.db of any bytes, opened by the runtime's own open
// (through the confined file layer, with the link and journal checks and
// the guard against the views and triggers it brings) and read as the
// runtime reads it at the start: rights, groups and users, the user view's
// table, the recipes and their elements and data records. Every input ends
// within a few seconds, whatever views, triggers or rows it holds, and the
// file is left for the next one.
#include "../InputFile.h"
#include "RecipeAdmin.h"
#include "RuntimeDatabase.h"
#include "UserModel.h"
#include "UserTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
QString dbPath;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    dbPath = dir.path() + QStringLiteral("/runtime.db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    QFile::remove(dbPath);
    for (const char *journal : {"-journal", "-wal", "-shm"})
        QFile::remove(dbPath + QLatin1String(journal));
    if (!writeInputFile(dbPath, data, size))
        return 0;
    QElapsedTimer clock;
    clock.start();
    {
        if (RuntimeDatabase::open(dbPath)) {
            resetUserTables();
            loadUserTables();
            if (UserModel *m = getUserModel())
                m->configure();
            RecipeAdmin *admin = RecipeAdmin::create(nullptr);
            QSqlQuery q;
            QList<int> recipes;
            if (q.exec(QStringLiteral("select Id from RecipeList"))) {
                while (q.next() && recipes.size() < 64)
                    recipes << q.value(0).toInt();
            }
            for (int recipe : qAsConst(recipes)) {
                QList<int> tags;
                recipeTagIds(recipe, &tags);
                dataRecordExists(recipe, 1);
            }
            delete admin;
            // As the window does when it closes.
            deleteUserModel();
            resetUserTables();
        }
    }
    RuntimeDatabase::close();
    // The guard leaves nothing of the file that runs long.
    if (clock.elapsed() > 20000)
        std::abort();
    return 0;
}
