/*
 * Runs a project fixture with a visible graphics scene and carries recorded tag events to the
 * items under test. Tags are added first, start() brings up screen 1, bind() ties an item to a
 * tag's TagObj, and deliver() passes on the events recorded since its last call. Rights live in
 * the shared UserTables instance, which the constructor sets up and the destructor empties.
 */
#include "ItemRig.h"

#include "CommRegistry.h"
#include "OutOfLimitEvent.h"
#include "TagObj.h"
#include "UserTables.h"

#include <QApplication>
#include <QEvent>

ItemRig::ItemRig()
{
    fixture.writer.connections << ProjectWriter::Connection{1, QStringLiteral("plc"), 2,
                                                            QStringLiteral("SIMATIC S7 200"), 0, {}, 0};
    UserTables &u = UserTables::instance();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    // Group 7 is logged on without rights until setRight() grants some.
    u.currentGroup = 7;
    u.groupRights[7] = 0;
    UserTables::setLogonPrompt([this] { ++logonPrompts; });
}

ItemRig::~ItemRig()
{
    // The prompt captures this, so it must not outlive the rig.
    UserTables::setLogonPrompt({});
    UserTables &u = UserTables::instance();
    u.authorizationNumbers.clear();
    u.groupRights.clear();
    u.currentGroup = 0;
    delete view;
    qDeleteAll(objects);
}

void ItemRig::addTag(int id, int dataType, int connection, const QString &address, int length)
{
    ProjectWriter::Tag t;
    t.id = id;
    t.name = QStringLiteral("tag%1").arg(id);
    t.connection = connection;
    t.dataType = qint8(dataType);
    t.length = length;
    t.address = address;
    fixture.writer.tags << t;
    fixture.screenTags[1] << id;
    types.insert(id, dataType);
}

void ItemRig::setRight(int authorization, bool granted)
{
    UserTables &u = UserTables::instance();
    // Bits count from 1: authorization 5 gets bit 6, hence the mask 1 << 5 = 32.
    const int bit = authorization % 32 + 1;
    u.authorizationNumbers[authorization] = bit;
    if (granted)
        u.groupRights[7] |= quint32(1) << (bit - 1);
    else
        u.groupRights[7] &= ~(quint32(1) << (bit - 1));
}

bool ItemRig::start()
{
    if (!fixture.start())
        return false;
    view = new QGraphicsView(&scene);
    view->resize(820, 500);
    view->show();
    activate();
    emit fixture.window.screenChanged(1, false);
    EventRecorder::flush();
    fixture.window.clear();
    return true;
}

void ItemRig::activate()
{
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &e);
}

TagObj *ItemRig::tagObject(int tagId)
{
    // A reference into the hash, so the object made on first use is stored and later calls return
    // the same one.
    TagObj *&o = objects[tagId];
    if (!o)
        o = new TagObj(nullptr);
    return o;
}

void ItemRig::bind(int tagId, QObject *item, const char *slot)
{
    QObject::connect(tagObject(tagId), SIGNAL(update(QVariant, int)), item, slot);
}

void ItemRig::deliver()
{
    fixture.distribute();
    // The list is a copy that still holds earlier events: with delivered at 3 and five events,
    // indexes 3 and 4 go out.
    const auto events = fixture.window.ofType(OutOfLimitEvent::EventType);
    for (int i = delivered; i < events.size(); ++i) {
        const auto &e = events.at(i);
        if (TagObj *o = objects.value(e.a))
            o->notify(e.value, e.b, types.value(e.a) == 9);
    }
    delivered = events.size();
}

void ItemRig::setPlcBytes(int tagId, const QByteArray &bytes)
{
    plc()->setBytes(ProjectFixture::variableOf(tagId), bytes);
}

PlcMemoryDriver *ItemRig::plc() const
{
    return fixture.driver(ProtoPpiMpi);
}
