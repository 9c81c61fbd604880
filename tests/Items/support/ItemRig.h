#pragma once

#include "ProjectFixture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>

class TagObj;

// A shown, active screen on a running project: items put in `scene` get
// their tag values from the tag service through TagObj updates, as the
// runtime window hands them on.
class ItemRig
{
public:
    ItemRig();
    ~ItemRig();

    // Adds a tag; connection 0 is internal, connection 1 the memory PLC.
    void addTag(int id, int dataType, int connection = 0, const QString &address = QString(), int length = 4);
    // Grants `authorization` to the logged-on group when `granted`.
    void setRight(int authorization, bool granted);
    bool start();
    // The scene becomes active as a shown screen does.
    void activate();
    TagObj *tagObject(int tagId);
    // Connects the tag's update to the item's slot.
    void bind(int tagId, QObject *item, const char *slot = SLOT(slot_tagValueChanged(QVariant, int)));
    // One distribution pass and the updates on to the bound items.
    void deliver();
    void setPlcBytes(int tagId, const QByteArray &bytes);
    PlcMemoryDriver *plc() const;

    ProjectFixture fixture;
    QGraphicsScene scene{0, 0, 800, 480};
    QGraphicsView *view = nullptr;
    int logonPrompts = 0;

private:
    QHash<int, TagObj *> objects;
    QHash<int, int> types;
    int delivered = 0;
};
