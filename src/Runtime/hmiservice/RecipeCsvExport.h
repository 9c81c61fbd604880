#pragma once

#include <QString>

#include <functional>

class QWidget;

// Writes data records of one recipe or of every recipe into CSV files.
class RecipeCsvExport
{
public:
    enum Answer { Yes, No, Cancel };
    // The operator's side of an export; message boxes and file dialogs by default.
    struct Prompts
    {
        std::function<QString(QWidget *parent, const QString &startFolder)> chooseFolder;
        std::function<Answer(QWidget *parent, const QString &text)> askOverwrite;
        std::function<void(QWidget *parent, const QString &text)> warnExists;
        std::function<QString(QWidget *parent, const QString &suggested)> chooseSaveName;
        // Tells the operator where a finished export went.
        std::function<void(QWidget *parent, const QString &text)> tellSaved;
    };
    static void setPrompts(const Prompts &prompts);
    static void resetPrompts();

    static void exportDataRecords(int recipe, int record, const QString &fileName, bool singleFile, int statusTag,
                                  QWidget *parent);
    static bool writeRecipeCsv(int recipe, int record, const QString &path, bool append);

    // A name safe to use as one part of a file name.
    static QString cleanFileName(const QString &name);
    static QString csvCell(const QString &text);
    static QString &lastExportFolder();
};
