/*
 * Keeps the run-time state of analog and discrete alarms and passes each change on to signals,
 * views, indicator and log. Posted events arrive in customEvent; analogEvent and discreteEvent run
 * a transition table over the buffered entry, then refresh the indicator, count, emit, log and
 * update the models. Analog alarms with a delay wait in delayTable until slot_timeout releases
 * them. Classes, entries and models sit in one process-wide set of tables, which loadAlarmClasses
 * empties, so it has to run before createAlarmViewModels.
 */
#include "AlarmAdmin.h"
#include "BoundedStream.h"
#include "SceneDamage.h"
#include "ScreenPropertyReader.h"

#include "AlarmEvaluation.h"
#include "AlarmEvent.h"
#include "AlarmIndicatorControl.h"
#include "AlarmLogModel.h"
#include "AlarmLogPayload.h"
#include "AlarmModel.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "SystemAlarmEvent.h"
#include "TagApi.h"
#include "TagServiceState.h"

#include <QDataStream>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QSettings>
#include <QUrl>
#include <QVariant>

#include <cstring>
#include <memory>

namespace {
// classes and buffer own what they point to; the models belong to their QObject parent and are
// only referenced here. buffer is keyed by 2 x id for analog and 2 x id + 1 for discrete alarms,
// which keeps equal ids of the two kinds apart.
struct Tables
{
    QHash<int, AlarmClass *> classes;
    QHash<int, BufferedAlarm *> buffer;
    // Ordered, so that first() in createAlarmViewModels is the view with the lowest item id.
    QMap<int, AlarmModel *> models;
    QMap<int, AlarmLogModel *> logModels;
};

Tables &tables()
{
    static Tables t;
    return t;
}

// Marks a table cell where the event changes nothing. Real states end at 5, so the value cannot
// collide with one.
constexpr quint8 Ignored = 0xff;

// Whole characters only, cut to fit `width` bytes with the terminating NUL.
void copyLocal(char *dest, int width, const QString &text)
{
    QString t = text;
    QByteArray bytes = t.toLocal8Bit();
    // Drops characters and encodes again instead of cutting bytes, so a multi-byte character is
    // not split. With width 4, "abcd" needs 4 bytes where 3 are allowed and becomes "abc".
    while (bytes.size() > width - 1 && !t.isEmpty()) {
        t.chop(t.size() > 1 && t.at(t.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = t.toLocal8Bit();
    }
    // Clearing the whole field supplies the NUL and leaves no stale bytes behind a short text.
    std::memset(dest, 0, size_t(width));
    std::memcpy(dest, bytes.constData(), size_t(bytes.size()));
}
} // namespace

AlarmAdmin::AlarmAdmin(QObject *parent) : QObject(parent), delayTimer(this)
{
    connect(&delayTimer, &QTimer::timeout, this, &AlarmAdmin::slot_timeout);
}

AlarmAdmin::~AlarmAdmin()
{
    clearTables();
}

// Frees classes and entries but only forgets the models, which live on as children of their
// AlarmAdmin. Pointers obtained earlier from getAlarmClass or findBufferedAlarm dangle after this.
void AlarmAdmin::clearTables()
{
    Tables &t = tables();
    qDeleteAll(t.classes);
    t.classes.clear();
    qDeleteAll(t.buffer);
    t.buffer.clear();
    t.models.clear();
    t.logModels.clear();
}

AlarmClass *AlarmAdmin::getAlarmClass(int classNumber)
{
    return tables().classes.value(classNumber, nullptr);
}

BufferedAlarm *AlarmAdmin::findBufferedAlarm(int key)
{
    return tables().buffer.value(key, nullptr);
}

AlarmModel *AlarmAdmin::getAlarmModel(int itemId)
{
    return tables().models.value(itemId, nullptr);
}

AlarmLogModel *AlarmAdmin::getAlarmLogModel(int itemId)
{
    return tables().logModels.value(itemId, nullptr);
}

void AlarmAdmin::customEvent(QEvent *event)
{
    if (event->type() == AlarmEvent::EventType) {
        const auto *e = static_cast<AlarmEvent *>(event);
        // The lowest bit tells the kind: key 14 is analog alarm 7, key 15 is discrete alarm 7.
        if (e->key & 1)
            discreteEvent(e->key, e->state);
        else
            analogEvent(e->key, e->state);
    } else if (event->type() == SystemAlarmEvent::EventType) {
        const auto *e = static_cast<SystemAlarmEvent *>(event);
        systemMessage(e->number, e->text, e->text2);
    }
}

// Event d is 0 for came and 1 for went, as evaluateAnalog posts it. An id without a definition is
// dropped before the buffer is touched.
void AlarmAdmin::analogEvent(int key, quint8 d)
{
    const int id = key / 2;
    const AnalogAlarm *def = getAnalogAlarm(id);
    if (!def)
        return;
    Tables &t = tables();
    BufferedAlarm *entry = t.buffer.value(key, nullptr);
    // The code written to the log: 1 came, 0 went, 3 acknowledged while active, 2 went after
    // acknowledgement, 6 acknowledged after it went. AlarmLogModel picks status text and colour by
    // the same numbers.
    quint8 status;
    if (!entry) {
        entry = new BufferedAlarm;
        entry->key = key;
        entry->kind = 0;
        entry->state = d;
        entry->classNumber = def->classNumber;
        entry->group = def->group;
        t.buffer.insert(key, entry);
        status = d == 0 ? 1 : 0;
    } else {
        // Indexed by present state, then event; a cell holds the new state and the log status.
        // States are 0 active, 1 gone unacknowledged, 2 active and acknowledged, 3 gone after
        // acknowledgement, 4 acknowledged after going. State 2 with event 1 gives {3, 2}, while
        // event 0 is ignored there, so the acknowledgement is not lost.
        static const quint8 next[5][2][2] = {
            {{0, 1}, {1, 0}}, {{0, 1}, {Ignored, 0}}, {{Ignored, 0}, {3, 2}}, {{0, 1}, {Ignored, 0}},
            {{0, 1}, {Ignored, 0}}};
        // The range tests must stay ahead of the lookup, as d and state index the array directly.
        if (d > 1 || entry->state > 4 || next[entry->state][d][0] == Ignored)
            return;
        status = next[entry->state][d][1];
        entry->state = next[entry->state][d][0];
    }
    updateAlarmIndicator();
    countEvent();
    if (d == 0 && def->delay == 0)
        emit activate(true, id);
    else if (d == 1)
        emit deactivate(true, id);
    logChange(entry, status);
    // For a delayed alarm, indicator and log have already followed at once; activate and the
    // models wait for slot_timeout, hence the early return.
    if (d == 0 && def->delay != 0) {
        // The timer is shared. Starting it again would push back the tick for alarms that are
        // already waiting.
        if (!delayTimerRunning) {
            delayTimer.start(DelayTickMs);
            delayTimerRunning = true;
        }
        // A repeated came keeps the time already waited instead of starting the delay afresh.
        if (!delayTable.contains(key))
            delayTable.insert(key, def->delay);
        return;
    }
    // An alarm that went while its delay ran is never shown as active.
    if (d == 1)
        delayTable.remove(key);
    refreshModels(entry);
}

// Event d is 0 came, 1 went, 2 active with acknowledgement, 3 acknowledged with the alarm bit off,
// as evaluateDiscrete posts it.
void AlarmAdmin::discreteEvent(int key, quint8 d)
{
    const int id = (key - 1) / 2;
    const DiscreteAlarm *def = getDiscreteAlarm(id);
    if (!def || d > 3)
        return;
    Tables &t = tables();
    BufferedAlarm *entry = t.buffer.value(key, nullptr);
    quint8 status;
    // Stays -1 for a new entry, so the switch below can tell a first arrival from the
    // acknowledgement of a known alarm.
    int before = -1;
    if (!entry) {
        entry = new BufferedAlarm;
        entry->key = key;
        entry->kind = 1;
        entry->state = d;
        entry->classNumber = def->classNumber;
        entry->group = def->group;
        t.buffer.insert(key, entry);
        status = d == 2 ? 3 : 1;
    } else {
        // Laid out like the analog table, with four events. State 0 with event 2 gives {2, 3};
        // event 1 after that gives {3, 2}. State 5 is reached only from state 0 with event 3.
        static const quint8 next[6][4][2] = {
            {{0, 1}, {1, 0}, {2, 3}, {5, 0}},
            {{0, 1}, {Ignored, 0}, {2, 3}, {4, 6}},
            {{Ignored, 0}, {3, 2}, {2, 3}, {3, 2}},
            {{0, 1}, {Ignored, 0}, {2, 3}, {Ignored, 0}},
            {{0, 1}, {Ignored, 0}, {2, 3}, {4, 6}},
            {{0, 1}, {Ignored, 0}, {2, 3}, {Ignored, 0}}};
        if (entry->state > 5 || next[entry->state][d][0] == Ignored)
            return;
        before = entry->state;
        status = next[entry->state][d][1];
        entry->state = next[entry->state][d][0];
    }
    updateAlarmIndicator();
    countEvent();
    switch (d) {
    case 0:
        emit activate(false, id);
        break;
    case 1:
        emit deactivate(false, id);
        break;
    case 2:
        // Event 2 is an acknowledgement only if the alarm was still unacknowledged. From another
        // state, or for a new entry, it counts as an arrival.
        if (before == 0 || before == 1)
            emit acknowledge(false, id);
        else
            emit activate(false, id);
        break;
    default:
        // State 1 is gone but unacknowledged, so here event 3 can only be the acknowledgement; in
        // other cases the alarm is reported as gone.
        if (before == 1)
            emit acknowledge(false, id);
        else
            emit deactivate(false, id);
        break;
    }
    logChange(entry, status);
    refreshModels(entry);
}

// System messages bypass the buffer, the event count and the indicator. Class 3 supplies their log
// settings; without it nothing is logged, but the views still get the message.
void AlarmAdmin::systemMessage(int number, const QString &text, const QString &text2)
{
    const AlarmClass *cls = getAlarmClass(3);
    if (tagState().loggingEnabled && cls) {
        AlarmLogPayload p;
        p.classNumber = quint8(cls->logCode);
        p.messageProcedure = 0;
        p.status = 1;
        p.number = number;
        p.group = 0;
        p.alarmLogId = cls->alarmLogNumber;
        copyLocal(p.text, sizeof(p.text), text);
        copyLocal(p.connectionName, sizeof(p.connectionName), text2);
        postAlarmLogEvent(p);
    }
    for (AlarmModel *m : qAsConst(tables().models))
        m->addSystemAlarm(number, text, text2);
}

void AlarmAdmin::logChange(const BufferedAlarm *entry, quint8 status)
{
    if (!tagState().loggingEnabled)
        return;
    const AlarmClass *cls = getAlarmClass(entry->classNumber);
    if (!cls)
        return;
    // Integer division drops the extra 1 of a discrete key: 14 / 2 and 15 / 2 both give 7.
    const int id = entry->key / 2;
    AlarmLogPayload p;
    p.classNumber = quint8(entry->classNumber);
    p.status = status;
    p.alarmLogId = cls->alarmLogNumber;
    QString connection;
    QString text;
    if (entry->kind == 0) {
        const AnalogAlarm *a = getAnalogAlarm(id);
        if (!a)
            return;
        // 7 marks analog and 2 discrete records. AlarmLogModel finds the definition again by these
        // numbers, so both places must agree.
        p.messageProcedure = 7;
        p.number = a->id;
        p.group = a->group;
        connection = a->connectionName;
        text = a->text;
    } else {
        const DiscreteAlarm *a = getDiscreteAlarm(id);
        if (!a)
            return;
        p.messageProcedure = 2;
        p.number = a->id;
        p.group = a->group;
        connection = a->connectionName;
        text = a->text;
    }
    copyLocal(p.text, sizeof(p.text), AlarmModel::alarmText(entry->kind, text));
    copyLocal(p.connectionName, sizeof(p.connectionName), connection);
    postAlarmLogEvent(p);
}

void AlarmAdmin::refreshModels(const BufferedAlarm *entry)
{
    // slot_timeout passes the result of a lookup, which can be null.
    if (!entry)
        return;
    for (AlarmModel *m : qAsConst(tables().models))
        m->updateAlarm(entry);
}

void AlarmAdmin::countEvent()
{
    // The signal first fires at event 512. Falling back to 461 makes it fire again after 51 more
    // events; no buffer entry is removed here.
    if (++counter >= 512) {
        emit exceedAlarmBuffer();
        counter = 461;
    }
}

// Takes a buffer key. State 0 becomes 2 and state 1 becomes 4, with the same log statuses the
// discrete table gives for events 2 and 3. Other states return early, so a second acknowledgement
// emits and logs nothing.
void AlarmAdmin::slot_ackAlarm(int key)
{
    BufferedAlarm *entry = findBufferedAlarm(key);
    if (!entry)
        return;
    quint8 status;
    if (entry->state == 0) {
        entry->state = 2;
        status = 3;
    } else if (entry->state == 1) {
        entry->state = 4;
        status = 6;
    } else {
        return;
    }
    emit acknowledge(key % 2 == 0, key / 2);
    updateAlarmIndicator();
    countEvent();
    logChange(entry, status);
    refreshModels(entry);
}

void AlarmAdmin::slot_ackAlarmGroup(int groupId)
{
    // Keys are collected first because slot_ackAlarm emits signals, and a connected slot could
    // change the buffer during the loop.
    QList<int> keys;
    for (const BufferedAlarm *e : qAsConst(tables().buffer))
        if (e->group == groupId)
            keys.append(e->key);
    for (int key : qAsConst(keys))
        slot_ackAlarm(key);
}

// Each tick takes 1000 from every waiting delay and releases those with 1999 or less left. A delay
// of 5000 goes to 4000, 3000 and 2000 and is released on the fourth tick; one of up to 2999 on the
// first.
void AlarmAdmin::slot_timeout()
{
    for (auto it = delayTable.begin(); it != delayTable.end();) {
        const int remaining = it.value() - DelayTickMs;
        if (remaining <= 1999) {
            // The key must be read before erase invalidates the iterator.
            const int key = it.key();
            it = delayTable.erase(it);
            emit activate(true, key / 2);
            refreshModels(findBufferedAlarm(key));
        } else {
            it.value() = remaining;
            ++it;
        }
    }
    // Timer and flag change together; with a stale flag analogEvent would not start the timer
    // again.
    if (delayTable.isEmpty() && delayTimerRunning) {
        delayTimer.stop();
        delayTimerRunning = false;
    }
}

void AlarmAdmin::slot_logDatabaseCreated(int)
{
    for (AlarmLogModel *m : qAsConst(tables().logModels))
        m->slot_updateModel();
}

// Forgets all alarm states but keeps classes and view models. Entry pointers obtained earlier
// dangle afterwards.
void AlarmAdmin::clearAlarmBuffer()
{
    Tables &t = tables();
    qDeleteAll(t.buffer);
    t.buffer.clear();
    for (AlarmModel *m : qAsConst(t.models))
        m->clearAlarms();
    counter = 0;
}

// The indicator stays hidden until the next updateAlarmIndicator. It is not owned here, and null
// detaches it.
void AlarmAdmin::setAlarmIndicator(AlarmIndicatorControl *i)
{
    indicator = i;
    if (indicator)
        indicator->hideIndicator();
}

void AlarmAdmin::updateAlarmIndicator()
{
    if (!indicator)
        return;
    int count = 0;
    bool flashing = false;
    for (const BufferedAlarm *e : qAsConst(tables().buffer)) {
        // The count takes active alarms, acknowledged or not, while flashing looks for
        // unacknowledged ones, active or gone. With their classes in both sets, an alarm in state
        // 2 and one in state 1 that requires acknowledgement give count 1 and flashing.
        if (indicator->containsArrClass(e->classNumber) && (e->state == 0 || e->state == 2))
            ++count;
        if (!flashing && indicator->containsAckClass(e->classNumber) && (e->state == 0 || e->state == 1)) {
            const AlarmClass *cls = getAlarmClass(e->classNumber);
            flashing = cls && cls->ackRequired;
        }
    }
    // A count of 0 still shows the indicator while a gone alarm waits for acknowledgement.
    if (count > 0 || flashing) {
        indicator->setAlarmCount(count);
        indicator->setFlashing(flashing);
        indicator->showIndicator();
    } else {
        indicator->setFlashing(false);
        indicator->setAlarmCount(0);
        indicator->hideIndicator();
    }
}

void AlarmAdmin::loadAlarmClasses(const QByteArray &block, SceneDamage &damage)
{
    clearTables();
    QDataStream in(block);
    in.setVersion(QDataStream::Qt_5_12);
    Tables &t = tables();
    while (!in.atEnd()) {
        auto c = std::make_unique<AlarmClass>();
        // dropped only steps the stream past a field that is not kept; without it the status texts
        // would be read from the wrong place.
        qint8 ack = 0, dropped = 0;
        in >> c->number >> c->firstText >> c->displayName >> ack >> c->alarmLogNumber >> c->colourCame
           >> c->flagCame >> c->colourWent >> c->flagWent >> c->colourAcknowledged >> c->flagAcknowledged
           >> c->colourWentAcknowledged >> dropped >> c->statusCame >> c->statusWent >> c->statusAcknowledged
           >> c->logCode;
        if (in.status() != QDataStream::Ok) {
            damage.add(QStringLiteral("0.sr"), QStringLiteral("alarm class record cut short, dropped"));
            break;
        }
        c->ackRequired = ack != 0;
        const int number = c->number;
        // A repeated class number replaces the earlier class, which is freed first because insert
        // would only overwrite the pointer.
        delete t.classes.value(number, nullptr);
        t.classes.insert(number, c.release());
    }
}

// Works on a flat list of name and value pairs: each className closes the item before it and opens
// a new one. The models are built after the loop, so items read before any damage still get
// theirs.
void AlarmAdmin::createAlarmViewModels(const QByteArray &block, SceneDamage &damage)
{
    QList<AlarmViewConfig> items;
    AlarmViewConfig current;
    bool collecting = false;
    int lastId = 0;
    QDataStream in(block);
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd()) {
        QString name;
        QVariant value;
        in >> name;
        // The pairs are the alarm view items' properties, as in a screen file.
        if (!BoundedStream::read(in, value, ScreenPropertyReader::kinds())) {
            damage.add(QStringLiteral("0.sr"), QStringLiteral("alarm view settings read only in part"));
            break;
        }
        if (name == QLatin1String("className")) {
            if (collecting) {
                items.append(current);
                lastId = current.itemId;
            }
            collecting = true;
            current = AlarmViewConfig();
            // An item without an Id takes the id of the item before it, or 0 if it is the first.
            current.itemId = lastId;
            const QString cls = value.toString();
            // These are defaults by item type; alarmMode and alarmClasses pairs that follow
            // override them.
            if (cls == QLatin1String("AlarmView")) {
                current.alarmMode = 0;
                current.alarmClasses = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
            } else if (cls == QLatin1String("AlarmWindow")) {
                current.alarmMode = 1;
                current.alarmClasses = QStringList{QStringLiteral("1")};
            }
        } else if (!collecting) {
            continue;
        } else if (name == QLatin1String("Id")) {
            current.itemId = value.toInt();
        } else if (name == QLatin1String("alarmMode")) {
            current.alarmMode = value.toInt();
        } else if (name == QLatin1String("alarmClasses")) {
            current.alarmClasses = value.toStringList();
        } else if (name == QLatin1String("isNewestAlarmFirst")) {
            current.isNewestAlarmFirst = value.toBool();
        } else if (name == QLatin1String("alarmLogId")) {
            current.alarmLogId = value.toInt();
        }
    }
    // The last item has no className after it to close it, so it is added here.
    if (collecting)
        items.append(current);

    Tables &t = tables();
    for (const AlarmViewConfig &c : qAsConst(items)) {
        QObject *model;
        // -1 selects a live view fed from the buffer; other values select a view of a stored log.
        if (c.alarmLogId == -1) {
            auto *m = new AlarmModel(0, 10, this);
            t.models.insert(c.itemId, m);
            connect(m, &AlarmModel::ackAlarm, this, &AlarmAdmin::slot_ackAlarm);
            connect(m, &AlarmModel::ackAlarmGroup, this, &AlarmAdmin::slot_ackAlarmGroup);
            model = m;
        } else {
            auto *m = new AlarmLogModel(this);
            t.logModels.insert(c.itemId, m);
            model = m;
        }
        model->setProperty("alarmMode", c.alarmMode);
        model->setProperty("alarmClasses", c.alarmClasses);
        model->setProperty("isNewestAlarmFirst", c.isNewestAlarmFirst);
        model->setProperty("alarmLogId", c.alarmLogId);
    }
    // Only one model drives the sound, so several views do not each request it. first() needs a
    // non-empty map.
    if (!t.models.isEmpty())
        connect(t.models.first(), &AlarmModel::discreteAlarmAudioPlay, this, &AlarmAdmin::playAlarmAudio,
                Qt::UniqueConnection);
}

void AlarmAdmin::playAlarmAudio(bool play)
{
    // Settings are read on every call, so a change takes effect at the next request.
    QSettings settings(QStringLiteral("dunmarsh"), QStringLiteral("Orvo"));
    const QVariant start = settings.value(QStringLiteral("startAlarmAudio"));
    if (!start.isValid() || start.toString() == QLatin1String("no")) {
        if (player) {
            player->stop();
            delete player;
            player = nullptr;
        }
        // The playlist must go with the player: a kept one would take the else branch below and
        // never be attached to the next player.
        delete playlist;
        playlist = nullptr;
        return;
    }
    if (!player) {
        player = new QMediaPlayer(this);
        if (!play)
            return;
    }
    if (player->state() == QMediaPlayer::PlayingState) {
        if (!play) {
            // No alarm asks for the sound any more: stop it here, not only
            // through the close button, which may not be on any screen.
            stopAlarmAudio();
            emit showColseAudioBttn(false);
        }
        return;
    }
    if (!play)
        return;
    const QString path = settings.value(QStringLiteral("alarmAudio")).toString();
    // Without a usable file nothing plays, so the close button is hidden.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        emit showColseAudioBttn(false);
        return;
    }
    if (!playlist) {
        playlist = new QMediaPlaylist(this);
        playlist->setPlaybackMode(QMediaPlaylist::CurrentItemInLoop);
        player->setPlaylist(playlist);
    } else {
        // The old entry is removed because the configured file may have changed since the last
        // start.
        playlist->clear();
    }
    playlist->addMedia(QUrl::fromLocalFile(path));
    playlist->setCurrentIndex(0);
    player->setVolume(100);
    player->play();
    emit showColseAudioBttn(true);
}

// Keeps player and playlist for the next start and emits nothing; the caller updates the close
// button.
void AlarmAdmin::stopAlarmAudio()
{
    if (!player || player->state() == QMediaPlayer::StoppedState)
        return;
    player->stop();
}
