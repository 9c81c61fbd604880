// The knitting tools' system functions: each forwards its arguments to the
// knitting operation of the same role.

#include "MainWin.h"

#include "ItemTargets.h"
#include "KmFiles.h"
#include "KmLines.h"
#include "KnittingMachine.h"

namespace {

// Comma-separated decimal integers, empty parts kept (as 0).
QList<int> numbers(const QString &text)
{
    QList<int> out;
    for (const QString &part : text.split(QLatin1Char(',')))
        out << part.trimmed().toInt();
    return out;
}

} // namespace

static KnittingMachine *knittingMachineOf(QGraphicsItem *item)
{
    return qobject_cast<KnittingMachine *>(ItemTargets::ofClass(item, "KnittingMachine"));
}

void MainWin::KMToConfigTag(const QString &key_name, int tag_id, const QString &args)
{
    kmToConfigTag(key_name, tag_id, args);
}

void MainWin::KMFinishConfig(const QString &key_name, const QString &args)
{
    kmFinishConfig(key_name, args);
}

int MainWin::KMFileLineCount(const QString &key_name, uchar line_bytes)
{
    return kmFileLineCount(key_name, line_bytes);
}

int MainWin::KMReadFile(const QString &key_name, ushort line, uchar read_bytes)
{
    return kmReadFile(key_name, line, read_bytes);
}

int MainWin::KMWriteLine(const QString &key_name, ushort line)
{
    return kmWriteLine(key_name, line);
}

int MainWin::KMSaveFile(const QString &key_name)
{
    return kmSaveFile(key_name);
}

int MainWin::KMCancelModifyFile(const QString &key_name)
{
    return kmCancelModifyFile(key_name);
}

int MainWin::KMSpitCount()
{
    quint8 count = 0;
    quint8 mask = 0;
    kmSpitCount(count, mask);
    return mask;
}

int MainWin::KMReplaceSpit(uint beforeBit, uint afterBit)
{
    return kmReplaceSpit(beforeBit, afterBit);
}

int MainWin::KMCheckCurrentWorkFile(const QString &name, int value)
{
    return kmCheckCurrentWorkFile(name, value);
}

QString MainWin::KMCurrentWorkFile()
{
    return kmCurrentWorkFile();
}

int MainWin::KMSendCurrentWorkFile(int objId)
{
    KnittingMachine *machine = knittingMachineOf(item(objId));
    return machine ? machine->sendCurrentWorkFile() : -5;
}

int MainWin::KMSendCurrentWorkFile(const QString &args)
{
    return KMSendCurrentWorkFile(numbers(args).value(0));
}

void MainWin::KnittingMachineDoubleClick(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->doubleClick(tagId);
}

void MainWin::KnittingMachineDoubleClick(const QString &args)
{
    const QList<int> parts = numbers(args);
    KnittingMachineDoubleClick(parts.value(0), parts.size() > 1 ? parts.at(1) : -1);
}

void MainWin::KnittingMachineRefresh(int objId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->refresh();
}

void MainWin::KnittingMachineRefresh(const QString &args)
{
    KnittingMachineRefresh(numbers(args).value(0));
}

void MainWin::KnittingMachineDeleteFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->deleteFile(tagId);
}

void MainWin::KnittingMachineEmptyFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->emptyFile(tagId);
}

void MainWin::KnittingMachineCopyFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->copyFile(tagId);
}

QString MainWin::KnittingMachineCopyFileName(int objId, int tagId)
{
    KnittingMachine *machine = knittingMachineOf(item(objId));
    if (!machine)
        return QString();
    const QString name = machine->copyFileName();
    if (tagId > 0)
        kmWriteTag(tagId, name);
    return name;
}

void MainWin::KnittingMachinePasteFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->pasteFile(tagId);
}

void MainWin::KnittingMachineExportFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->exportFile(tagId);
}

void MainWin::KnittingMachineImportFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->importFile(tagId);
}

void MainWin::KnittingMachineChangeWorkspace(int objId, int workspace, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->changeWorkspace(workspace, tagId);
}

void MainWin::KnittingMachineSetPrmPara(int group, int slot, int tagId)
{
    kmSetPrmPara(group, slot, tagId);
}

void MainWin::KnittingMachineSetSystemPara(int tagId)
{
    kmSetSystemPara(tagId);
}

void MainWin::KnittingMachineSetWorkPara(int tagId)
{
    kmSetWorkPara(tagId);
}

void MainWin::KnittingMachineSendFile(int objId, int tagId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->sendFile(tagId);
}

void MainWin::KnittingMachineAddToActFile(int objId, int tagId, int rstId)
{
    if (KnittingMachine *machine = knittingMachineOf(item(objId)))
        machine->addToActFile(tagId, rstId);
}

void MainWin::KnittingMachineOpenFile(int objId, int objId_2, int)
{
    KnittingMachine *machine = knittingMachineOf(item(objId));
    if (!machine)
        return;
    const QString name = machine->selectedFile(0);
    if (item(objId_2))
        kmOpenFile(name);
}

QString MainWin::KnittingMachineSelectedFile(int objId, int mode, int)
{
    KnittingMachine *machine = knittingMachineOf(item(objId));
    return machine ? machine->selectedFile(mode) : QString();
}
