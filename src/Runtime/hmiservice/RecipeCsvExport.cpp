/*
 * Exports recipe data records to CSV files and reports the outcome in a status tag. An export
 * picks a folder and file names with the operator, then has one block written per recipe: an empty
 * line, the recipe name, a header and the record rows. All operator contact goes through a
 * replaceable set of prompts, so the same path runs without real dialogs. The prompts and the last
 * chosen folder are kept for the life of the process.
 */
#include "RecipeCsvExport.h"

#include "ConfinedPath.h"
#include "RecipeAdmin.h"
#include "TagApi.h"
#include "WholeFileWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QtDebug>

namespace {
// The translation context is fixed to RecipeAdmin, so these texts are looked up among that class's
// translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("RecipeAdmin", text);
}

RecipeCsvExport::Prompts defaultPrompts()
{
    RecipeCsvExport::Prompts p;
    // A cancelled dialog gives an empty string, which the export takes as a refusal.
    p.chooseFolder = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
    };
    p.askOverwrite = [](QWidget *parent, const QString &text) {
        const auto b = QMessageBox::warning(parent, QString(), text,
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
        // Closing the box or pressing Escape counts as its Cancel button, so whatever is neither
        // Yes nor No ends up as Cancel.
        return b == QMessageBox::Yes ? RecipeCsvExport::Yes
                                     : b == QMessageBox::No ? RecipeCsvExport::No : RecipeCsvExport::Cancel;
    };
    p.warnExists = [](QWidget *parent, const QString &text) {
        QMessageBox::warning(parent, QString(), text, QMessageBox::Yes);
    };
    p.chooseSaveName = [](QWidget *parent, const QString &suggested) {
        return QFileDialog::getSaveFileName(parent, tr("Save as"), suggested, tr("CSV file(*.csv)"));
    };
    p.tellSaved = [](QWidget *parent, const QString &text) {
        QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
    };
    return p;
}

RecipeCsvExport::Prompts &prompts()
{
    // Filled with the dialogs on first use, so an export works without a call to setPrompts.
    static RecipeCsvExport::Prompts p = defaultPrompts();
    return p;
}

// Reads the first column of the row with this id. False means the query failed or found no row,
// and the name then keeps its old value. Where several rows share the id, the first one counts, or
// the last one with lastRow.
bool lookUpName(const QString &sql, int id, QString *name, bool lastRow = false)
{
    QSqlQuery q;
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec())
        return false;
    bool found = false;
    while (q.next()) {
        *name = q.value(0).toString();
        found = true;
        if (!lastRow)
            break;
    }
    return found;
}

bool recipeName(int recipe, QString *name)
{
    return lookUpName(QStringLiteral("select DisplayName from RecipeList where Id = ?"), recipe, name);
}
} // namespace

void RecipeCsvExport::setPrompts(const Prompts &p)
{
    // Replaces the whole set. A missing tellSaved is tolerated by the export; the other prompts
    // are called without a check.
    prompts() = p;
}

void RecipeCsvExport::resetPrompts()
{
    prompts() = defaultPrompts();
}

// The reference is writable: the export stores the operator's choice through it, and the next
// export offers that folder first.
QString &RecipeCsvExport::lastExportFolder()
{
    static QString folder;
    return folder;
}

// Replaces control characters, separators and reserved characters one for one, then each pair of
// dots. For example a/b:c becomes a#b#c, and x..y becomes x#y.
QString RecipeCsvExport::cleanFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool unsafe = c < QChar(0x20) || QStringLiteral("\\/:*?\"<>|").contains(c);
        out += unsafe ? QChar('#') : c;
    }
    // No part may climb out of the chosen folder.
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("#"));
    return out;
}

// Quotes a cell only where a comma, quote or line break would split it. Inner quotes are doubled
// before the outer ones are added, so a"b becomes "a""b".
QString RecipeCsvExport::csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Builds the whole block in memory and hands it over in one piece. When the record query fails,
// the block holds just the empty line and the recipe name, and the result is false even if the
// write succeeds.
bool RecipeCsvExport::writeRecipeCsv(int recipe, int record, const QString &path, bool append)
{
    QString name;
    lookUpName(QStringLiteral("select DisplayName from RecipeList where Id = ?"), recipe, &name, true);
    QByteArray out;
    out += "\n";
    out += csvCell(name).toLocal8Bit() + "\n";

    QSqlQuery q;
    const QString table = dataRecordTable(recipe);
    bool ran;
    // One record is selected only when both numbers are set; otherwise all records with a positive
    // id are taken.
    if (recipe != 0 && record != 0) {
        q.prepare(QStringLiteral("select * from %1 where Id = ?").arg(table));
        q.addBindValue(record);
        ran = q.exec();
    } else {
        ran = q.exec(QStringLiteral("select * from %1 where Id > 0").arg(table));
    }
    if (ran) {
        // Element names by id, for the header of the value columns.
        QHash<int, QPair<QString, int>> elements;
        QSqlQuery e;
        // ArrayCount decides later whether a column's header needs an index.
        e.prepare(QStringLiteral("select Id, DisplayName, ArrayCount from Elements where RecipeId = ?"));
        e.addBindValue(recipe);
        if (e.exec()) {
            while (e.next())
                elements.insert(e.value(0).toInt(), {e.value(1).toString(), e.value(2).toInt()});
        }
        // The column names are known once the query has run, so a table without records still gets
        // its header line.
        const QSqlRecord rec = q.record();
        QList<int> fields;
        QStringList header;
        for (int i = 0; i < rec.count(); ++i) {
            const QString col = rec.fieldName(i);
            if (col.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0
                || col.compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0
                || col.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0)
                continue;
            // The kept column positions are remembered here and used again for each row, so cells
            // and headers stay in step.
            fields << i;
            if (col.compare(QLatin1String("DisplayName"), Qt::CaseInsensitive) == 0) {
                // The record's own name goes into the file under an empty header, which holds its
                // place in the line.
                header << QString();
                continue;
            }
            // Column 12a3 gives element 12 and index 3. If that element is called Speed, the
            // header is Speed[3] for an array and Speed for a single value.
            const int a = col.indexOf(QLatin1Char('a'));
            bool okId = false, okIndex = false;
            const int id = col.left(a).toInt(&okId);
            const int index = col.mid(a + 1).toInt(&okIndex);
            // The test on the position is needed: without the letter, a column named 12 would be
            // taken whole both as id and as index, and both conversions would succeed.
            if (a > 0 && okId && okIndex && elements.contains(id)) {
                QString h = elements.value(id).first;
                if (elements.value(id).second > 1)
                    h += QStringLiteral("[%1]").arg(index);
                header << csvCell(h);
            } else {
                header << csvCell(col);
            }
        }
        out += header.join(QStringLiteral(", ")).toLocal8Bit() + "\n";
        while (q.next()) {
            QStringList cells;
            for (int i : qAsConst(fields))
                cells << csvCell(q.value(i).toString());
            out += cells.join(QStringLiteral(", ")).toLocal8Bit() + "\n";
        }
    }
    // Inside the scene folder only into its real folders, never over a link
    // or a file with a second link: the scene brought what lies there.
    QString refused;
    if (!ConfinedPath::writableIfBelow(projectDirectory(), path, &refused)) {
        qWarning().noquote() << "recipe file refused:" << refused;
        return false;
    }
    // A whole file replaces the old one only once it is on disk; a recipe
    // added to a file must be written whole, or the export failed.
    // An append the disk refuses leaves no cut record behind.
    const bool written = append ? WholeFileWriter::append(path, out, nullptr, QIODevice::Text)
                                : WholeFileWriter::write(path, out, nullptr, QIODevice::Text);
    // A recipe without its record table exported nothing.
    return ran && written;
}

// Recipe 0 means every recipe, and record 0 every record of the recipe; with recipe 0 the record
// number is not used. The call stays here while the prompts are open, and each early return sets
// the status to Failed first, so the tag is not left at Running.
void RecipeCsvExport::exportDataRecords(int recipe, int record, const QString &fileName, bool singleFile,
                                        int statusTag, QWidget *parent)
{
    setStatusTag(statusTag, RecipeAdmin::Running);
    // A given name is cleaned because it becomes part of a path; without one, the current time
    // serves as the name.
    const QString base = fileName.isEmpty()
        ? QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss"))
        : cleanFileName(fileName);
    const QString project = projectDirectory();
    // The offered folder is a real one of the scene, or the scene's own.
    const bool recipeFolder = ConfinedPath::makeFolders(project, QStringLiteral("recipe"));
    QString &last = lastExportFolder();
    // The remembered folder may have been removed since the last export, so it is checked again
    // before it is offered.
    if (last.isEmpty() || !QFileInfo(last).isDir())
        last = project + (recipeFolder ? QStringLiteral("/recipe/") : QStringLiteral("/"));
    QString folder = prompts().chooseFolder(parent, last);
    if (folder.isEmpty()) {
        setStatusTag(statusTag, RecipeAdmin::Failed);
        return;
    }
    // Stored only after a choice, so a cancelled dialog does not empty the remembered folder.
    last = folder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // File names are appended as plain text: without the slash, folder /out and name run would
    // give /outrun.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString prefix = folder + base;

    QString single = prefix + QStringLiteral(".csv");
    if (singleFile && QFile::exists(single)) {
        // Yes removes the old file, No asks for another name, and Cancel ends the export as
        // Failed.
        const Answer a = prompts().askOverwrite(parent, tr("%1 has already exists,overwrite it?").arg(single));
        if (a == No) {
            single = prompts().chooseSaveName(parent, single);
            if (single.isEmpty()) {
                setStatusTag(statusTag, RecipeAdmin::Failed);
                return;
            }
        } else if (a == Yes) {
            if (!QFile::remove(single)) {
                setStatusTag(statusTag, RecipeAdmin::Failed);
                return;
            }
        } else {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return;
        }
    }

    // Per-recipe names must not exist yet; the first part is checked too.
    auto taken = [&](const QString &first, const QString &full) {
        // Stops at the first name that exists, after warning the operator about that one.
        for (const QString &p : {first, full}) {
            if (QFile::exists(p)) {
                prompts().warnExists(parent, tr("%1 has already exists!").arg(p));
                return true;
            }
        }
        return false;
    };

    bool allOk = true;
    QStringList written;
    if (recipe != 0) {
        QString rName;
        if (!recipeName(recipe, &rName)) {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return;
        }
        // In single-file mode this target stands; otherwise a name is built from the recipe and,
        // if given, the record.
        QString target = single;
        if (record != 0) {
            QString recName;
            // Runs in single-file mode too, where the name is not used, because it also proves
            // that the record exists before anything is written.
            if (!lookUpName(QStringLiteral("select DisplayName from %1 where Id = ?").arg(dataRecordTable(recipe)),
                            record, &recName)) {
                setStatusTag(statusTag, RecipeAdmin::Failed);
                return;
            }
            if (!singleFile) {
                // With prefix /out/run, recipe Dough and record Rye, the first part is
                // /out/run_Dough and the file /out/run_Dough_Rye.csv.
                const QString first = prefix + QLatin1Char('_') + cleanFileName(rName);
                target = first + QLatin1Char('_') + cleanFileName(recName) + QStringLiteral(".csv");
                if (taken(first, target)) {
                    setStatusTag(statusTag, RecipeAdmin::Failed);
                    return;
                }
            }
        } else if (!singleFile) {
            const QString first = prefix + QLatin1Char('_') + cleanFileName(rName);
            target = first + QStringLiteral(".csv");
            if (taken(first, target)) {
                setStatusTag(statusTag, RecipeAdmin::Failed);
                return;
            }
        }
        allOk = writeRecipeCsv(recipe, record, target, false);
        written << target;
    } else {
        QSqlQuery q;
        // The list is read completely first, so an empty one ends the export before any file is
        // made.
        QList<QPair<int, QString>> recipes;
        if (q.exec(QStringLiteral("select Id, DisplayName from RecipeList where Id > 0"))) {
            while (q.next())
                recipes.append({q.value(0).toInt(), q.value(1).toString()});
        }
        if (recipes.isEmpty()) {
            setStatusTag(statusTag, RecipeAdmin::Failed);
            return;
        }
        // A recipe that cannot be written does not stop the ones after it, but allOk then turns
        // the final status to Failed.
        bool first = true;
        for (const auto &r : qAsConst(recipes)) {
            QString target = single;
            if (!singleFile) {
                const QString firstPart = prefix + QLatin1Char('_') + cleanFileName(r.second);
                target = firstPart + QStringLiteral(".csv");
                // Two recipes whose cleaned names are equal do not share a file: the second finds
                // the file of the first and ends the export. Files already written stay.
                if (taken(firstPart, target)) {
                    setStatusTag(statusTag, RecipeAdmin::Failed);
                    return;
                }
            }
            // One file for every recipe: the first block starts it afresh.
            if (!writeRecipeCsv(r.first, 0, target, singleFile && !first))
                allOk = false;
            else if (!written.contains(target))
                written << target;
            first = false;
        }
    }
    // Set before the message, which may wait for the operator, so that a screen following the tag
    // sees the result at once.
    setStatusTag(statusTag, allOk ? RecipeAdmin::Finished : RecipeAdmin::Failed);
    // The status tag tells a screen that asks; the operator who pressed the
    // button is told on the screen where the file went.
    if (allOk && prompts().tellSaved) {
        // One path names the file itself, also when many recipes went into it, since a target is
        // listed once. Several paths name the folder.
        const QString where = written.size() == 1 ? QDir::toNativeSeparators(written.first())
                                                  : QDir::toNativeSeparators(folder);
        prompts().tellSaved(parent, written.size() == 1 ? tr("The data records were saved to %1").arg(where)
                                                        : tr("The data records were saved in %1").arg(where));
    }
}
