/*
 * Hosts one child widget chosen by a selection number and passes file operations on to it when it
 * is a B_KMWidget. kmWidget() yields null for a child of another class, so an operation then ends
 * as Failed or returns an empty or stored value. Most operations run through withStatus, which
 * writes a start value and an end value to a status tag, while doubleClick leaves the end value to
 * the widget. The free functions at the end need no item and reach the work file and the tag
 * tables directly.
 */
#include "KnittingMachine.h"

#include "B_KMWidget.h"
#include "FlowerFileWidget.h"
#include "KmFiles.h"
#include "WorkFileSelectWdgt.h"

#include <QGridLayout>
#include <QLabel>

KnittingMachine::KnittingMachine(QWidget *parent) : QWidget(parent)
{
    buildChild();
}

KnittingMachine::~KnittingMachine() = default;

void KnittingMachine::setWidgetSelection(int value)
{
    // Setting the same number again keeps the present widget and its stored blob.
    if (value == selection)
        return;
    // Deleted at once rather than later, so the old widget has left the layout before buildChild()
    // adds the new one. The grid layout is no QWidget, so this search does not find it and it
    // stays for reuse.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    selection = value;
    // The blob belonged to the old widget. Without clearing it, setWidgetData() would take the
    // same non-empty blob for a repeat and not pass it to the new widget.
    data.clear();
    buildChild();
}

void KnittingMachine::buildChild()
{
    QWidget *made = nullptr;
    switch (selection) {
    case 0: {
        auto *label = new QLabel(tr("This is use for knitting machine, choose the widget which do you want to build"),
                                 this);
        label->setWordWrap(true);
        made = label;
        break;
    }
    case 1:
        made = new WorkFileSelectWdgt(this);
        break;
    case 2:
    case 3:
    case 4:
        // Selections 2, 3 and 4 reach the constructor as 0, 1 and 2.
        made = new FlowerFileWidget(selection - 2, this);
        break;
    // Any other number leaves the item without a child, and operations with a status tag then
    // report Failed.
    default:
        break;
    }
    child = made;
    if (!made)
        return;
    // Created for the first widget only; later selections find the grid still in place.
    if (!layout()) {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(made);
}

B_KMWidget *KnittingMachine::kmWidget() const
{
    // The class name is checked through the meta object before the cast, as the child may also be
    // the plain hint label. The test of child covers a widget that is already deleted.
    if (child && child->inherits("B_KMWidget"))
        return static_cast<B_KMWidget *>(child.data());
    return nullptr;
}

QByteArray KnittingMachine::widgetData()
{
    // The widget's present state replaces the stored blob; without a file widget the last stored
    // blob is returned.
    if (B_KMWidget *w = kmWidget())
        data = w->widgetData();
    return data;
}

void KnittingMachine::setWidgetData(const QByteArray &blob)
{
    // Compares with the blob last set or read, so writing back an unchanged value does not reach
    // the widget.
    if (blob == data)
        return;
    data = blob;
    if (B_KMWidget *w = kmWidget())
        w->setWidgetData(blob);
}

void KnittingMachine::setDisplay(bool on)
{
    shown = on;
    if (B_KMWidget *w = kmWidget())
        w->setDisplay(on);
}

// Runs the operation between two status writes. With statusTag 40, tag 40 gets 2 first, then 4 if
// the operation returns true, or 12 if it returns false or there is no file widget. A tag of 0 or
// less still runs the operation but reports nothing.
template <typename Operation>
void KnittingMachine::withStatus(int statusTag, Operation operation)
{
    if (statusTag > 0)
        kmWriteTag(statusTag, int(Started));
    int result = Failed;
    if (B_KMWidget *w = kmWidget())
        result = operation(w) ? Done : Failed;
    if (statusTag > 0)
        kmWriteTag(statusTag, result);
}

void KnittingMachine::doubleClick(int statusTag)
{
    if (statusTag > 0)
        kmWriteTag(statusTag, int(Started));
    if (B_KMWidget *w = kmWidget()) {
        // The background copy writes the end status itself.
        w->setStatusTagId(statusTag);
        // The tag id has to be set before this call, which may start the copy that reports to it.
        w->doubleClick();
    } else if (statusTag > 0) {
        kmWriteTag(statusTag, int(Failed));
    }
}

void KnittingMachine::refresh()
{
    if (B_KMWidget *w = kmWidget())
        w->refresh();
}

void KnittingMachine::deleteFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->deleteFile(); });
}

void KnittingMachine::emptyFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->emptyFile(); });
}

void KnittingMachine::copyFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->copyFile(); });
}

QString KnittingMachine::copyFileName()
{
    B_KMWidget *w = kmWidget();
    return w ? w->copyFileName() : QString();
}

void KnittingMachine::pasteFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->pasteFile(); });
}

void KnittingMachine::exportFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->exportFile(); });
}

void KnittingMachine::importFile(int statusTag)
{
    withStatus(statusTag, [](B_KMWidget *w) { return w->importFile(); });
}

void KnittingMachine::changeWorkspace(int workspace, int statusTag)
{
    withStatus(statusTag, [workspace](B_KMWidget *w) { return w->changeWorkspace(workspace); });
}

void KnittingMachine::sendFile(int statusTag)
{
    // The lambda runs before withStatus returns, so it sees the tag ids as they are at this call.
    withStatus(statusTag, [this](B_KMWidget *w) { return w->sendFile(sendTagId, nameTagId); });
}

void KnittingMachine::addToActFile(int valueTag, int statusTag)
{
    withStatus(statusTag, [valueTag](B_KMWidget *w) { return w->addToActFile(valueTag); });
}

QString KnittingMachine::selectedFile(int mode)
{
    B_KMWidget *w = kmWidget();
    return w ? w->selectedFile(mode != 0) : QString();
}

int KnittingMachine::sendCurrentWorkFile()
{
    return kmSendWorkFile(sendTagId, readCurWorkFlower(), curWorkFlowerTypes(), nameTagId);
}

int KnittingMachine::sendWorkFile(const QString &name, const QStringList &types)
{
    return kmSendWorkFile(sendTagId, name, types, nameTagId);
}

void KnittingMachine::slot_tagValueChanged(const QVariant &, int) {}

QString kmCurrentWorkFile()
{
    return readCurWorkFlower();
}

// A negative tagId gives -1 and writes nothing. With tagId 0 and fileNameTagId 12, the name goes
// to tag 12 and the result is 0.
int kmSendWorkFile(int tagId, const QString &name, const QStringList &, int fileNameTagId)
{
    if (tagId < 0)
        return -1;
    if (fileNameTagId > 0)
        kmWriteTag(fileNameTagId, name);
    return 0;
}

void kmSetPrmPara(int group, int slot, int tagId)
{
    storePrmParaTag(group, slot, tagId);
}

void kmSetSystemPara(int tagId)
{
    addSystemParaTag(tagId);
}

void kmSetWorkPara(int tagId)
{
    addWorkParaTag(tagId);
}

int kmOpenFile(const QString &)
{
    return 0;
}
