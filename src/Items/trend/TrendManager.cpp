/*
 * Loads trends from a resource file and then drives them in two ways: one timer samples them, and
 * tag change events hand them trigger words. Both ways collect the keys of the trends that
 * changed, and repaint turns those keys into updates of the registered items. createInstance loads
 * first, then starts the timer and tells the tag service last, so that events meet a filled list.
 * Views have to register after loading, because registerView matches against the trends already in
 * the list.
 */
#include "TrendManager.h"
#include "SceneDamage.h"

#include "ArrayTagValueChangeEvent.h"
#include "BufferBitTrend.h"
#include "ItemTypes.h"
#include "ItemUtils.h"
#include "LogTrend.h"
#include "RealTimeCycleBitTrend.h"
#include "RealtimeBitTrend.h"
#include "RealtimeCycleTrend.h"
#include "RealtimeLogTrend.h"
#include "ReflowRealtimeTrend.h"
#include "TagApi.h"
#include "TagValueChangeEvent.h"

#include <QDataStream>
#include <QFile>
#include <QGraphicsItem>
#include <QMutexLocker>
#include <QPoint>
#include <QTimer>

#include <numeric>

namespace {
TrendManager *g_instance = nullptr;
const char *const TrendFile = ":/trends.dat";
// Longest timer step in seconds; keeps the interval in ms inside an int.
constexpr int LongestStep = 2000000;

// The numbers are the kind field stored in the trend file, so existing ones must keep their
// meaning. The caller owns the new trend; null for an unknown kind ends the loading.
Trend *makeTrend(int kind)
{
    switch (kind) {
    case 0: return new BufferBitTrend;
    case 1: return new RealtimeBitTrend;
    case 2: return new RealtimeCycleTrend;
    case 3: return new LogTrend;
    case 4: return new RealTimeCycleBitTrend;
    case 5: return new RealtimeLogTrend;
    case 6: return new ReflowRealtimeTrend;
    default: return nullptr;
    }
}
} // namespace

TrendManager::TrendManager(QObject *parent) : QObject(parent) {}

// The trends are deleted, the view items only forgotten. After destroyInstance the global pointer
// is already null, so the branch below serves a manager deleted another way, such as by its
// QObject parent.
TrendManager::~TrendManager()
{
    qDeleteAll(trends);
    trends.clear();
    views.clear();
    if (g_instance == this) {
        // The tag service must not post to a manager that is gone.
        g_instance = nullptr;
        setTrendManager(nullptr);
    }
}

void TrendManager::createInstance(QObject *parent, SceneDamage &damage)
{
    // Without a trend file nothing changes, and a manager that already exists stays in place.
    if (!QFile::exists(QString::fromLatin1(TrendFile)))
        return;
    destroyInstance();
    g_instance = new TrendManager(parent);
    // When load fails the instance remains, but with no trends, no timer and no link to the tag
    // service.
    if (g_instance->load(damage)) {
        g_instance->startSampling();
        setTrendManager(g_instance);
    }
}

TrendManager *TrendManager::instance()
{
    return g_instance;
}

void TrendManager::destroyInstance()
{
    if (!g_instance)
        return;
    TrendManager *m = g_instance;
    // Cleared before the delete, so instance() cannot return a half destroyed manager and the
    // destructor does not detach a second time.
    g_instance = nullptr;
    setTrendManager(nullptr);
    delete m;
}

bool TrendManager::load(SceneDamage &damage)
{
    QFile file(QString::fromLatin1(TrendFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    QDataStream stream(data);
    loadFrom(stream, damage);
    return true;
}

void TrendManager::loadFrom(QDataStream &stream, SceneDamage &damage)
{
    while (!stream.atEnd()) {
        qint32 kind = -1;
        stream >> kind;
        Trend *trend = makeTrend(kind);
        // A record carries no length and each kind reads its own fields, so after an unknown kind
        // the start of the next record cannot be found.
        if (!trend) {
            damage.add(QStringLiteral("trends.dat"),
                              QStringLiteral("trend of unknown kind %1 and the trends after it dropped").arg(kind));
            break;
        }
        trend->read(stream);
        if (stream.status() != QDataStream::Ok) {
            damage.add(QStringLiteral("trends.dat"),
                              QStringLiteral("trend %1 cut short, it and the trends after it dropped")
                                  .arg(trends.size() + 1));
            delete trend;
            break;
        }
        if (trend->isValid())
            trends.append(trend);
        else
            delete trend;
    }
}

void TrendManager::startSampling()
{
    int smallest = 6553;
    int largest = 1;
    int step = 0;
    qint64 lcm = 1;
    for (Trend *t : qAsConst(trends)) {
        // Cycles of 4 and 6 s give a step of 2 and a wrap of 12: the ticks run 0, 2, 4, 6, 8, 10
        // and begin again at 0.
        const int c = qMin(Trend::effectiveCycle(t->cycle()), LongestStep);
        smallest = qMin(smallest, c);
        largest = qMax(largest, c);
        step = std::gcd(step, c);
        if (lcm > 0) {
            // Dividing first keeps the product inside 64 bits: at most 1000000000 times 2000000. A
            // multiple above the limit becomes 0, which stays 0 for the remaining trends and means
            // that the tick never wraps.
            lcm = lcm / std::gcd<qint64>(lcm, c) * c;
            if (lcm > 1000000000)
                lcm = 0;
        }
    }
    // Only an empty trend list leaves 0 here, as gcd(0, c) is c.
    if (step == 0)
        step = smallest;
    delete timer;
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TrendManager::slot_update);
    timer->start(step * 1000);
    tickStep = step;
    wrap = trends.isEmpty() ? 0 : lcm;
    maxCycle = largest;
    minCycle = smallest;
    tick = 0;
}

int TrendManager::timerInterval() const
{
    return timer && timer->isActive() ? timer->interval() : 0;
}

void TrendManager::slot_update()
{
    QList<int> changed;
    // The trends get the count from before the step is added, so the first timeout passes 0.
    const int given = int(tick);
    for (Trend *t : qAsConst(trends))
        t->sample(given, &changed);
    tick += tickStep;
    // Every cycle divides the wrap, so each trend keeps its rhythm.
    if (wrap > 0 && tick >= wrap)
        tick -= wrap;
    repaint(changed);
}

void TrendManager::repaint(const QList<int> &keys)
{
    if (views.isEmpty())
        return;
    for (int key : keys) {
        QGraphicsItem *item = views.value(key, nullptr);
        if (item)
            item->update();
    }
}

void TrendManager::registerView(QGraphicsItem *item, const QPoint &trendId)
{
    if (!item)
        return;
    // Id (3, 2) gives 2 * 65536 + 3 = 131075. An x above 65535 would run into the bits of y.
    const int key = int((quint32(trendId.y()) << 16) | quint32(trendId.x()));
    QObject *object = graphicsItemToObject(item);
    if (!object)
        object = item->toGraphicsObject();
    static const char *const receivers[] = {"RealtimeBitTrendView", "BufferTrendView", "LogChart", "ReflowChart"};
    bool accepts = item->type() == ItemType::Chart;
    for (const char *name : receivers)
        accepts = accepts || (object && object->inherits(name));
    int index = 0;
    for (Trend *t : qAsConst(trends)) {
        if (t->key() != key)
            continue;
        // Called by name, so a receiver must declare addTrend(Trend *, int) as a slot or
        // invokable. The index counts the trends sharing this key from 0, in file order.
        if (accepts && object)
            QMetaObject::invokeMethod(object, "addTrend", Qt::DirectConnection, Q_ARG(Trend *, t), Q_ARG(int, index));
        ++index;
    }
    // One item is kept per key: a later registration replaces the earlier one. This happens even
    // if no trend has the key.
    views.insert(key, item);
}

void TrendManager::customEvent(QEvent *event)
{
    if (event->type() == TagValueChangeEvent::EventType) {
        auto *e = static_cast<TagValueChangeEvent *>(event);
        int value = e->value;
        // Bit 15 marks a word as a trigger. The write below clears it, so 0x8005 left unaltered by
        // the trends goes back as 0x0005, and a change event for that value ends here.
        if (!(value & 0x8000))
            return;
        QMutexLocker lock(Trend::mutex());
        QList<int> changed;
        for (Trend *t : qAsConst(trends))
            t->onTriggerWord(e->tagId, &value, &changed);
        if (!changed.isEmpty()) {
            repaint(changed);
            setTagValue(e->tagId, QVariant(value & 0x7FFF));
        }
    } else if (event->type() == ArrayTagValueChangeEvent::EventType) {
        auto *e = static_cast<ArrayTagValueChangeEvent *>(event);
        const int count = e->count;
        if (count < 1)
            return;
        QList<QVariant> list;
        getArrayTagValues(e->tagId, &list, count);
        // Pads a short answer with zeros, so that each index below count can be read.
        while (list.size() < count)
            list.append(QVariant(0));
        QList<int> changed;
        for (Trend *t : qAsConst(trends)) {
            // Trigger bit 35 lies in word 2, as 35 / 16 is 2.
            const int index = t->triggerBit() / 16;
            if (index < 0 || index >= count)
                continue;
            int word = list.at(index).toInt();
            t->onTriggerWord(e->tagId, &word, &changed);
            // Stored back so that the next trend using this word sees the bits this one altered.
            list[index] = QVariant(word);
        }
        if (!changed.isEmpty()) {
            repaint(changed);
            list[count - 1] = QVariant(list.at(count - 1).toInt() & 0x7FFF);
            setArrayTagValues(e->tagId, &list, count, true);
        }
    }
}
