// The window's data record, recipe, user, system and window functions.
// Recipes and users are the tag service's; these slots only hand them the
// argument text.

#include "MainWin.h"

#include "AbstractIOField.h"
#include "Group.h"
#include "ItemUtils.h"
#include "ItemTargets.h"
#include "LogonDialog.h"
#include "RecipeAdmin.h"
#include "TagApi.h"
#include "UserTables.h"

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QMessageBox>
#include <QTimer>

#include <cmath>

namespace {

using Question = std::function<bool(QWidget *, const QString &, const QString &)>;

Question defaultQuestion()
{
    return [](QWidget *parent, const QString &title, const QString &text) {
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
               == QMessageBox::Yes;
    };
}

Question &question()
{
    static Question q = defaultQuestion();
    return q;
}

void raiseOnTop(QGraphicsItem *item)
{
    item->setZValue(std::trunc(item->zValue() + 131071));
}

} // namespace

void MainWin::setQuestionPrompt(std::function<bool(QWidget *, const QString &, const QString &)> ask)
{
    question() = ask ? std::move(ask) : defaultQuestion();
}

void MainWin::LoadDataRecord(const QString &args)
{
    recipeLoadDataRecord(args);
}

void MainWin::SaveDataRecord(const QString &args)
{
    recipeSaveDataRecord(args);
}

void MainWin::DeleteDataRecord(const QString &args)
{
    recipeDeleteDataRecord(args);
}

void MainWin::GetDataRecordFromPLC(const QString &args)
{
    recipeGetDataRecordFromPLC(args);
}

void MainWin::SetDataRecordToPLC(const QString &args)
{
    recipeSetDataRecordToPLC(args);
}

void MainWin::GetDataRecordTagsFromPLC(const QString &args)
{
    recipeGetDataRecordTagsFromPLC(args);
}

void MainWin::SetDataRecordTagsToPLC(const QString &args)
{
    recipeSetDataRecordTagsToPLC(args);
}

void MainWin::GetDataRecordName(const QString &args)
{
    recipeGetDataRecordName(args);
}

void MainWin::SetRecipeTags(const QString &args)
{
    recipeSetRecipeTags(args);
}

void MainWin::ExportDataRecords(const QString &args)
{
    recipeExportDataRecords(args, this);
}

void MainWin::ImportDataRecords(const QString &args)
{
    recipeImportDataRecords(args);
}

void MainWin::Logon(const QString &args)
{
    userLogon(args);
}

void MainWin::Logoff()
{
    logoffUser();
}

void MainWin::ShowLogonDialog()
{
    showLogonDialog();
}

void MainWin::GetUserNameww(const QString &tagId)
{
    userGetUserName(tagId);
}

void MainWin::GetPassword(const QString &tagId)
{
    userGetPassword(tagId);
}

void MainWin::GetGroupNumber(const QString &tagId)
{
    userGetGroupNumber(tagId);
}

void MainWin::RemoveUser(const QString &tagId)
{
    userRemoveUser(tagId);
}

void MainWin::SetPassword(const QString &args)
{
    userSetPassword(args);
}

void MainWin::slot_reboot()
{
    if (question()(this, tr("HMI runtime"), tr("Do you want to reboot the system?")))
        QTimer::singleShot(1000, qApp, &QCoreApplication::quit);
}

void MainWin::Reboot()
{
    slot_reboot();
}

void MainWin::ShutdownPC()
{
    // A script or a button never switches the PC off unasked.
    if (!question()(this, tr("HMI runtime"), tr("Do you want to shut down the PC?")))
        return;
    // The system may take long to answer; the window goes on meanwhile. The
    // box's answer is not used: it only tells the operator to do it by hand.
    shutdownWindows(this, [this](bool started) {
        if (!started)
            question()(this, tr("HMI runtime"), tr("Failed to shutdown PC! Please shutdown PC manually!"));
    });
}

void MainWin::StayOnTop(const QString &itemId)
{
    const QStringList parts = itemId.split(QLatin1Char(','));
    if (parts.isEmpty())
        return;
    const int id = parts.at(0).toInt();
    QGraphicsItem *item = items.value(id);
    if (!item)
        return;
    if (item->type() == 10) {
        QObject *group = ItemTargets::object(item);
        const QStringList children = group ? group->property("childIds").toString().split(QLatin1Char(','))
                                           : QStringList();
        for (const QString &child : children) {
            if (child.isEmpty())
                continue;
            const int childId = child.toInt();
            QGraphicsItem *childItem = items.value(childId);
            if (!childItem || onTopItems.contains(childId))
                continue;
            raiseOnTop(childItem);
            onTopItems << childId;
        }
        return;
    }
    if (onTopItems.contains(id))
        return;
    raiseOnTop(item);
    onTopItems << id;
}

void MainWin::ShowAlarmWindow(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    QObject *window = alarmWindows.value(parts.at(0).toInt());
    auto *graphics = qobject_cast<QGraphicsObject *>(window);
    if (!graphics)
        return;
    const int mode = parts.at(1).toInt();
    graphics->setVisible(mode == 0 || mode == 1 ? mode == 1 : !graphics->isVisible());
}

void MainWin::SymbolicIOFieldCurrentText(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    if (auto *field = qobject_cast<AbstractIOField *>(ItemTargets::object(items.value(parts.at(0).toInt()))))
        ::setTagValue(parts.at(1).toInt(), field->currentText());
}

void MainWin::RemoveScreenshots()
{
}

void MainWin::ExportScreenshots()
{
}

void MainWin::PrintPreviewRuntimeScreen()
{
}

void MainWin::PrintRuntimeScreen()
{
}
