#include "HMIService.h"
#include "BoundedStream.h"
#include "SceneDamage.h"

#include "AlarmEvaluation.h"
#include "AreaPointers.h"
#include "CConnectionInfo.h"
#include "CommConnection.h"
#include "CommRegistry.h"
#include "CommVariable.h"
#include "ConnectIni.h"
#include "DataLogBackend.h"
#include "PlcAddress.h"
#include "PlcLogonPolicy.h"
#include "ProjectLoader.h"
#include "RunningScene.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "TagServiceState.h"
#include "TagValueCodec.h"
#include "ValueDistribution.h"

#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

HMIService::Clock &logClock()
{
    static HMIService::Clock clock;
    return clock;
}

QDateTime logClockNow()
{
    return logClock() ? logClock()() : QDateTime::currentDateTime();
}

struct PortSettings
{
    QString name;
    qint32 valueA = 0;
    qint32 baud = 0;
    qint32 valueC = 0;
    qint32 parity = 0;
    qint32 dataBits = 0;
    qint32 stopBits = 0;
    qint32 valueG = 0;
    qint32 valueH = 0;
};

// Port records of the connection block, by record index, and port number -> record.
QList<PortSettings> portRecords;
QHash<int, int> portRecordOfPort;

const PortSettings &portSettingsFor(int port)
{
    const int index = portRecordOfPort.value(port, 0);
    if (index >= 0 && index < portRecords.size())
        return portRecords.at(index);
    static const PortSettings none;
    return portRecords.isEmpty() ? none : portRecords.at(0);
}

// Number of port records the header announces, records 0 and 1 included.
int announcedPortRecords(const QString &header)
{
    const int dash = header.indexOf(QLatin1Char('-'));
    if (dash < 0 || header.left(dash) != QLatin1String("ANDROID HMI PROJECT V1.0"))
        return 0;
    const QString rest = header.mid(dash + 1);
    const QString number = rest.section(QLatin1Char('-'), 0, 0);
    bool ok = false;
    const qint64 n = number.toLongLong(&ok);
    if (!ok)
        return 0;
    if (n < 0 || n > 256)
        return 256;
    return int(n);
}

QHash<int, QString> networkAddresses;
QHash<int, int> networkPorts;

} // namespace

HMIService::HMIService(const QString &projectDir, QObject *runtimeWindow, QObject *alarmAdmin, SceneDamage &damage)
    : QObject(nullptr)
{
    TagServiceState &s = tagState();
    s.projectDir = projectDir;
    s.runtimeWindow = runtimeWindow;
    s.alarmAdmin = alarmAdmin;

    loadConnections(damage);
    loadTags(damage);
    loadAlarms();
    startDataLogging(damage);

    s.connectionStateFlags = QVector<quint8>(s.connectionCount, 2);
    s.connectionFailCount = QVector<int>(s.connectionCount, 0);
    if (!projectDir.isEmpty())
        QDir().mkpath(projectDir + QStringLiteral("/Logs"));

    s.logCycleTimer = new QTimer(this);
    connect(s.logCycleTimer, SIGNAL(timeout()), this, SLOT(slot_logCycle()));
    s.logCycleTimer->start(1000);
    s.logStartTime = logClockNow();

    if (runtimeWindow) {
        connect(runtimeWindow, SIGNAL(screenChanged(int, bool)), this, SLOT(slot_activateScreen(int, bool)));
        connect(this, SIGNAL(screenChanged(int)), runtimeWindow, SLOT(slot_activateScreen(int)));
        connect(this, SIGNAL(logOn(int)), runtimeWindow, SLOT(slot_logOn(int)));
        connect(this, SIGNAL(logOff()), runtimeWindow, SLOT(slot_logOff()));
        connect(this, SIGNAL(readRecipeFromPLC(int, int, bool)), runtimeWindow,
                SLOT(slot_readRecipeFromPLC(int, int, bool)));
        connect(this, SIGNAL(writeRecipeToPLC(int, int)), runtimeWindow, SLOT(slot_writeRecipeToPLC(int, int)));
    }

    s.distributionTimer = new QTimer(this);
    s.distributionTimer->setSingleShot(true);
    connect(s.distributionTimer, SIGNAL(timeout()), this, SLOT(slot_ComMsgDistribute()));
    s.distributionTimer->start(200);

    s.offlineTimer = new QTimer(this);
    s.offlineTimer->setSingleShot(true);
    connect(s.offlineTimer, SIGNAL(timeout()), this, SLOT(slot_setOffLine()));

    if (runtimeWindow) {
        connect(runtimeWindow, SIGNAL(popupAboutToShow(int, bool)), this, SLOT(slot_popupAboutToShow(int, bool)),
                Qt::QueuedConnection);
        connect(runtimeWindow, SIGNAL(popupAboutToHide(int, bool)), this, SLOT(slot_popupAboutToHide(int, bool)),
                Qt::QueuedConnection);
    }
    s.serviceReady = true;

    for (int id : qAsConst(s.alwaysReadTags)) {
        if (!s.cyclicTags.contains(id))
            s.cyclicTags.append(id);
    }
    for (int id : qAsConst(s.cyclicTags))
        holdTagReading(cyclicHolder(), id, false);
}

namespace {
bool registering = false;
}

HMIService::HMIService(const QString &projectDir, RegistrationOnly, bool withTables)
    : QObject(nullptr)
{
    tagState().projectDir = projectDir;
    // Nobody is told of what a registration finds damaged: it is logged.
    SceneDamage damage;
    loadConnections(damage);
    if (withTables) {
        loadTags(damage);
        loadAlarms();
    }
}

bool HMIService::isRegistering()
{
    return registering;
}

bool HMIService::registerProject(const QString &projectDir, bool withTables, const std::function<void()> &whileLoaded)
{
    TagServiceState &s = tagState();
    if (registering || s.runtimeWindow || s.serviceReady)
        return false;
    registering = true;
    {
        HMIService loaded(projectDir, RegistrationOnly(), withTables);
        if (whileLoaded)
            whileLoaded();
    }
    registering = false;
    return true;
}

HMIService::~HMIService()
{
    TagServiceState &s = tagState();
    shutdownCommServices();
    if (s.dataLogThread) {
        s.dataLogThread->stopLogging();
        delete s.dataLogThread;
    }
    delete s.distributionTimer;
    s.distributionTimer = nullptr;
    s.dataLogThread = nullptr;
    s.loggingEnabled = false;
    s.offlineTimer = nullptr;
    s.logCycleTimer = nullptr;
    s.serviceReady = false;
    s.releaseProjectRecords();
}

void HMIService::watchJobMailbox(int key, int connectId)
{
    const int var = tagState().tagVariable.value(key, -1);
    if (var < 0)
        return;
    jobMailboxes.insert(var, qMakePair(key, connectId));
    holdTagReading(cyclicHolder(), key, false);
}

void HMIService::startDataLogging(SceneDamage &damage)
{
    TagServiceState &s = tagState();
    if (!QFile::exists(QStringLiteral(":/log.dat")) || s.projectDir.isEmpty())
        return;
    QDir().mkpath(s.projectDir + QStringLiteral("/Logs"));
    DataLogBackend *backend = DataLogBackend::create(s.projectDir, s.alarmAdmin, damage);
    if (!backend)
        return;
    s.dataLogThread = backend;
    backend->start();
    s.loggingEnabled = true;
}

void HMIService::loadConnections(SceneDamage &damage)
{
    TagServiceState &s = tagState();
    portRecords.clear();
    portRecordOfPort.clear();
    networkAddresses.clear();
    networkPorts.clear();

    QFile file(QStringLiteral(":/connect.dat"));
    QVariant areaValue, optionalValue, blockValue;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_5_12);
        // Three blocks of bytes.
        const BoundedStream::Kinds block{QMetaType::QByteArray};
        if (!BoundedStream::read(in, areaValue, block) || !BoundedStream::read(in, optionalValue, block)
            || !BoundedStream::read(in, blockValue, block))
            damage.add(QStringLiteral("connect.dat"), QStringLiteral("connection blocks read only in part"));
    }

    const QByteArray block = blockValue.toByteArray();
    QDataStream b(block);
    b.setVersion(QDataStream::Qt_5_12);
    PortSettings p0, p1;
    QHash<qint32, QString> names;
    QHash<qint32, qint32> stations;
    QMap<qint32, QString> drivers;
    QMap<qint32, qint32> ports;
    qint32 count = 0;
    QString header;
    b >> p0.name >> p0.valueA >> p0.baud >> p0.valueC >> count >> names >> stations >> header >> p0.parity
      >> p0.dataBits >> p0.stopBits >> p0.valueG >> p0.valueH >> drivers >> ports;
    b >> p1.name >> p1.valueA >> p1.baud >> p1.valueC >> p1.parity >> p1.dataBits >> p1.stopBits >> p1.valueG
      >> p1.valueH;
    QHash<qint32, QString> addresses;
    QHash<qint32, qint32> netPorts;
    b >> addresses >> netPorts;
    portRecords << p0 << p1;
    portRecordOfPort.insert(0, 0);
    portRecordOfPort.insert(1, 1);
    const int n = announcedPortRecords(header);
    for (int i = n - 1; i >= 2; --i) {
        qint32 portNumber = 0;
        PortSettings r;
        b >> portNumber >> r.name >> r.valueA >> r.baud >> r.valueC >> r.parity >> r.dataBits >> r.stopBits
          >> r.valueG >> r.valueH;
        while (portRecords.size() <= i)
            portRecords.append(PortSettings());
        portRecords[i] = r;
        portRecordOfPort.insert(portNumber, i);
    }
    if (b.status() != QDataStream::Ok && !block.isEmpty())
        damage.add(QStringLiteral("connect.dat"), QStringLiteral("connection settings read only in part"));

    // Connection ids are 16-bit downstream; a damaged count must not size
    // the state tables negative or loop for billions of empty positions.
    s.connectionCount = qBound(0, int(count), 65535);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        s.connectionNames.insert(it.key(), it.value());
    for (auto it = stations.cbegin(); it != stations.cend(); ++it)
        s.connectionStations.insert(it.key(), it.value());
    for (auto it = drivers.cbegin(); it != drivers.cend(); ++it)
        s.connectionDrivers.insert(it.key(), it.value());
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
        s.connectionPorts.insert(it.key(), it.value());
    for (auto it = addresses.cbegin(); it != addresses.cend(); ++it)
        networkAddresses.insert(it.key(), it.value());
    for (auto it = netPorts.cbegin(); it != netPorts.cend(); ++it)
        networkPorts.insert(it.key(), it.value());
    s.headerText = header;

    const RunningScene *scene = RunningScene::current();
    if (scene && scene->sceneKind() == 2)
        readReplacementAddresses(newAddresses, newPorts);

    s.connectionNumbers = s.connectionNames.keys();
    std::sort(s.connectionNumbers.begin(), s.connectionNumbers.end());

    for (int p = 0; p < s.connectionCount; ++p)
        createConnection(p);

    registerAreaRecords(areaValue.toByteArray(), false);
    registerAreaRecords(optionalValue.toByteArray(), true);
}

void HMIService::createConnection(int position)
{
    TagServiceState &s = tagState();
    const int number = s.connectionNumbers.value(position, 0);
    const QString driver = s.connectionDrivers.value(number);
    const int port = s.connectionPorts.value(number, 0);
    const int station = s.connectionStations.value(number, 0);
    const PortSettings &ps = portSettingsFor(port);

    CommConnection c;
    c.id = position;
    c.port = quint8(port & 0xFF);
    c.baud = ps.baud;
    const auto asModbus = [&] {
        c.serialBytes[0] = 0;
        c.serialBytes[1] = quint8(station);
        c.serialBytes[2] = quint8(ps.parity);
        c.serialBytes[3] = quint8(ps.dataBits);
        c.serialBytes[4] = quint8(ps.stopBits);
    };

    enum Form { Serial, Printer, Gateway, ModbusTcp, None } form = None;
    if (driver == QLatin1String("SIMATIC S7 200") || driver == QLatin1String("DUNMARSH ZEMB 200")) {
        if (ps.baud == 187500)
            c.baud = driver == QLatin1String("DUNMARSH ZEMB 200") ? 187501 : 187600;
        c.serialBytes[0] = quint8(ps.valueC);
        c.serialBytes[1] = quint8(ps.valueA);
        c.serialBytes[2] = quint8(station);
        c.serialBytes[3] = 1;
        c.serialBytes[4] = ps.name == QLatin1String("MPI") ? 1 : 0;
        form = Serial;
    } else if (driver == QLatin1String("SIMATIC S7 300") || driver == QLatin1String("DUNMARSH ZEMB 300")) {
        if (ps.baud == 187500 && driver == QLatin1String("DUNMARSH ZEMB 300"))
            c.baud = 187501;
        c.serialBytes[0] = quint8(ps.valueC);
        c.serialBytes[1] = quint8(ps.valueA);
        c.serialBytes[2] = quint8(station);
        c.serialBytes[3] = 1;
        c.serialBytes[4] = 1;
        form = Serial;
    } else if (driver == QLatin1String("Modicon MODBUS") || driver == QLatin1String("Omron Hostlink / Multilink")
               || driver == QLatin1String("Omron Finslink") || driver == QLatin1String("Panasonic Mewtocol")
               || driver == QLatin1String("Delta DVP") || driver == QLatin1String("Fatek FBs")
               || driver == QLatin1String("LS MASTER-K Cnet")) {
        asModbus();
        form = Serial;
    } else if (driver == QLatin1String("Mitsubishi Protocol 4")) {
        asModbus();
        c.serialBytes[5] = quint8(ps.valueG);
        c.serialBytes[6] = quint8(ps.valueH);
        form = Serial;
    } else if (driver == QLatin1String("Mitsubishi FX")) {
        c.serialBytes[0] = 0;
        c.serialBytes[1] = 1;
        c.serialBytes[2] = quint8(ps.parity);
        c.serialBytes[3] = quint8(ps.dataBits);
        c.serialBytes[4] = quint8(ps.stopBits);
        c.serialBytes[5] = 1;
        c.serialBytes[6] = 2;
        form = Serial;
    } else if (driver == QLatin1String("BRIGHTEK Micro Printer")) {
        c.serialBytes[0] = quint8(ps.parity);
        c.serialBytes[1] = quint8(ps.dataBits);
        c.serialBytes[2] = quint8(ps.stopBits);
        form = Printer;
    } else if (driver == QLatin1String("DUNMARSH Gateway")) {
        form = Gateway;
    } else if (driver == QLatin1String("Modicon MODBUS TCP/IP")) {
        form = ModbusTcp;
    }
    if (form == None)
        return;

    QString address;
    quint16 netPort = 0;
    bool replaced = false;
    if (form == Gateway || form == ModbusTcp) {
        address = networkAddresses.value(number);
        netPort = quint16(networkPorts.value(number, 0));
        if (form == Gateway && !newAddresses.value(number).isEmpty()) {
            address = newAddresses.value(number);
            netPort = quint16(newPorts.value(number, 0));
            replaced = true;
        }
        c.ipText = address;
        c.ipPort = netPort;
        c.station = quint8(station);
    } else {
        address = QString::fromLatin1(defaultDeviceAddress);
        netPort = quint16(3636 + (port & 0xFF));
        registerSerialConnectIniEntry(quint16(port & 0xFF), number, driver);
    }

    // Registration opens no link: the connection only goes into the files.
    const int taken = registering ? 1 : openCommConnection(driver, c);
    if (form == Gateway)
        registerConnectIniEntry(address, netPort, number, driver, replaced);
    else if (form == ModbusTcp)
        registerConnectIniEntry(address, netPort, number, driver, false);

    if (!taken || !collectConnectionInfos)
        return;
    auto *info = new CConnectionInfo;
    info->setDriverName(driver);
    CConnectionInfo::SerialBlock serial;
    serial.connectionId = c.id;
    serial.port = c.port;
    serial.baudRate = c.baud;
    std::copy(c.serialBytes, c.serialBytes + 8, serial.b);
    switch (CConnectionInfo::driverIndexOf(driver)) {
    case 0: info->gateway = {c.id, address, int(netPort), quint8(station)}; break;
    case 1: case 2: info->s7200 = serial; break;
    case 3: info->s7300 = serial; break;
    case 4: info->modbus = serial; break;
    case 5: info->modbusTcp = {c.id, address, netPort, quint8(station)}; break;
    case 6: info->hostlink = serial; break;
    case 7: info->protocol4 = serial; break;
    case 8: info->fx = serial; break;
    case 9: info->finslink = serial; break;
    case 10: info->mewtocol = serial; break;
    case 11: info->dvp = serial; break;
    case 12: info->fatek = serial; break;
    case 13: info->cnet = serial; break;
    case 14:
        info->printer = {c.id, c.port, c.baud, c.serialBytes[0], c.serialBytes[1], c.serialBytes[2]};
        break;
    default:
        // "DUNMARSH ZEMB 300" has no index of its own; it shares the S7 300 block.
        if (driver == QLatin1String("DUNMARSH ZEMB 300"))
            info->s7300 = serial;
        break;
    }
    info->connectionNumber = number;
    connectionInfos.append(info);
    registerMonitorIniEntry(address, netPort, number, driver, position);
}

void HMIService::registerAreaRecords(const QByteArray &list, bool optional)
{
    TagServiceState &s = tagState();
    QDataStream in(list);
    in.setVersion(QDataStream::Qt_5_12);
    while (!in.atEnd()) {
        qint32 key = 0, number = 0, length = 0;
        bool enabled = true;
        QString address;
        qint8 unused = 0;
        qint64 cycle = 0;
        in >> key >> number;
        if (optional)
            in >> enabled;
        in >> address >> length >> unused >> cycle;
        if (in.status() != QDataStream::Ok)
            break;
        if (number == 0 || address.isEmpty() || !enabled)
            continue;
        const QString driver = s.connectionDrivers.value(number);
        CommVariable h;
        h.id = s.nextVariableId++;
        h.connectId = s.connectionNumbers.indexOf(number);
        h.cycle = qint32(cycle & 0xFFFFFFFF);
        h.length = length;
        const bool wordArea = driver == QLatin1String("Mitsubishi Protocol 4") || driver == QLatin1String("Delta DVP")
                              || driver == QLatin1String("LS MASTER-K Cnet")
                              || driver == QLatin1String("SIMATIC S7 300")
                              || driver == QLatin1String("DUNMARSH ZEMB 300");
        h.dataType = wordArea ? 22 : 10;
        parsePlcAddress(driver, address, h, 10);
        addTagServiceVariable(h);
        if (!s.tagVariable.contains(key)) {
            s.tagVariable.insert(key, h.id);
            s.variableTag.insert(h.id, key);
        }
    }
}

void HMIService::slot_popupAboutToShow(int screen, bool isPopup)
{
    if (!isPopup)
        refreshScreenTags(screen);
    else
        slot_activateScreen(screen, true);
}

void HMIService::slot_popupAboutToHide(int screen, bool isPopup)
{
    if (screen != -1)
        releaseHolder(popupHolder(screen));
    if (isPopup)
        tagState().currentPopup = -1;
}

void HMIService::slot_activateScreen(int screen, bool isPopup)
{
    if (screen <= 0)
        return;
    TagServiceState &s = tagState();
    if (!isPopup) {
        if (screen == s.currentScreen)
            return;
        QMutexLocker lock(&s.screenMutex);
        if (s.currentScreen != -1) {
            releaseHolder(screenHolder(s.currentScreen));
            for (auto it = s.readGroups.cbegin(); it != s.readGroups.cend(); ++it)
                releaseHolder(readGroupHolder(it.key()));
            s.readGroups.clear();
        }
        s.currentScreen = screen;
        announceAndHold(screenHolder(screen), s.screenTags.value(screen));
        for (int id : qAsConst(s.alwaysReadTags))
            announceTag(id);
    } else {
        if (screen == s.currentPopup)
            return;
        QMutexLocker lock(&s.screenMutex);
        s.currentPopup = screen;
        announceAndHold(popupHolder(screen), s.screenTags.value(screen));
        for (int id : qAsConst(s.alwaysReadTags))
            announceTag(id);
    }
}

void HMIService::slot_ComMsgDistribute()
{
    TagServiceState &s = tagState();
    if (s.distributionTimer)
        s.distributionTimer->stop();
    QList<ValueUpdate> updates;
    if (takeCommUpdates(updates) <= 0) {
        if (s.distributionTimer)
            s.distributionTimer->start(10);
        return;
    }
    QList<int> mailboxesToRun;
    // Taken once for the pass rather than once per value: nothing the pass
    // calls takes it again.
    QMutexLocker screenLock(&s.screenMutex);
    for (const ValueUpdate &u : qAsConst(updates)) {
        if (u.variableId > 65534 || s.variableTag.isEmpty())
            continue;
        const int tagId = s.variableTag.value(u.variableId, 0);
        if (tagId <= 0)
            continue;
        if (u.kind == ValueUpdate::ReadResult) {
            if (jobMailboxes.contains(u.variableId) && u.status != 3 && !mailboxesToRun.contains(u.variableId))
                mailboxesToRun.append(u.variableId);
            if (s.currentScreen < 0)
                continue;
            if (u.status == 3) {
                if (!s.failedVariables.contains(u.variableId))
                    s.failedVariables.insert(u.variableId, tagId);
                if (s.offlineTimer && !s.offlineTimer->isActive())
                    s.offlineTimer->start(3000);
            } else {
                s.failedVariables.remove(u.variableId);
                if (s.arrayElementBase.contains(tagId))
                    updateArrayTag(tagId);
                else if (TagRecord *tag = findTag(tagId))
                    updateTagRecord(tag);
            }
        } else if (u.kind == ValueUpdate::WriteResult) {
            if (u.status != 0 && tagId != 10000)
                postSystemAlarm(100008, tr("Tag") + QString::number(tagId) + tr("write to  PLC err"));
        }
    }
    screenLock.unlock();
    for (int var : qAsConst(mailboxesToRun)) {
        const QPair<int, int> m = jobMailboxes.value(var);
        slot_processWorkMailAreaPointer(m.first, m.second);
    }

    for (int i = 0; i < s.connectionCount && i < s.connectionStateFlags.size(); ++i) {
        if (getConnectionState(i) == 2 && s.connectionStateFlags[i] != 0) {
            s.connectionStateFlags[i] = 0;
            reportConnection(i, true);
        }
    }
    if (s.distributionTimer)
        s.distributionTimer->start(10);
}

void HMIService::reportConnection(int position, bool online)
{
    TagServiceState &s = tagState();
    const int number = s.connectionNumbers.value(position, 0);
    const QString name = s.connectionNames.value(number);
    const int station = s.connectionStations.value(number, 0);
    const QString text = online ? tr("Connect successfully: %1, Station %2.").arg(name).arg(station)
                                : tr("Connect failed: %1, Station %2.").arg(name).arg(station);
    emit signal_showConnectStatus(text, name, station);
    postSystemAlarm(online ? 100003 : 100004, text);
}

void HMIService::slot_setOffLine()
{
    TagServiceState &s = tagState();
    if (s.offlineTimer)
        s.offlineTimer->stop();
    const QHash<int, int> failed = s.failedVariables;
    for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
        s.variableLastStatus.insert(it.key(), 1);
        applyPlcValue(it.value(), QVariant(0), false);
    }
    for (int i = 0; i < s.connectionCount && i < s.connectionStateFlags.size(); ++i) {
        const int state = getConnectionState(i);
        bool down = false;
        if (state == 1) {
            down = true;
        } else if (state == 3) {
            if (++s.connectionFailCount[i] >= 2)
                down = true;
        }
        if (!down)
            continue;
        s.connectionFailCount[i] = 0;
        if (s.connectionStateFlags[i] == 1)
            continue;
        s.connectionStateFlags[i] = 1;
        reportConnection(i, false);
    }
}

void HMIService::slot_processWorkMailAreaPointer(int workMailPointerId, int connectId)
{
    quint8 box[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    readTagBytes(workMailPointerId, box, 8, true);
    const int job = box[1];
    if (job == 0)
        return;
    const auto word = [&box](int i) { return int((box[i] << 8) | box[i + 1]); };
    const int p1 = word(2), p2 = word(4), p3 = word(6);
    switch (job) {
    case 14: {
        // The clock of the computer stays as it is; the values are only checked.
        const QTime t(TagValueCodec::fromBcd(box[3]), TagValueCodec::fromBcd(box[4]), TagValueCodec::fromBcd(box[5]));
        Q_UNUSED(t.isValid());
        break;
    }
    case 15: {
        const int yy = TagValueCodec::fromBcd(box[6]);
        const int year = yy < 0 ? -1 : yy <= 29 ? 2000 + yy : yy >= 80 ? 1900 + yy : 2000;
        const QDate d(year, TagValueCodec::fromBcd(box[5]), TagValueCodec::fromBcd(box[4]));
        Q_UNUSED(d.isValid());
        break;
    }
    case 23:
        if (PlcLogonPolicy::allows(p1)) {
            postSystemAlarm(PlcLogonPolicy::MessageNumber, tr("PLC logon: group %1").arg(p1));
            emit logOn(p1);
        } else {
            postSystemAlarm(PlcLogonPolicy::MessageNumber, tr("PLC logon refused: group %1").arg(p1));
        }
        break;
    case 24:
        emit logOff();
        break;
    case 40:
        writePlcDateTime(connectId);
        break;
    case 41:
        writePanelDateTime(connectId);
        break;
    case 46:
        readTagNow(p1 - 1);
        break;
    case 49:
    case 50:
        break;
    case 51:
        emit screenChanged(p1);
        break;
    case 69:
        emit readRecipeFromPLC(p1, p2, p3 != 0);
        break;
    case 70:
        emit writeRecipeToPLC(p1, p2);
        break;
    default:
        postSystemAlarm(100009, tr("PLC job no:") + QString::number(job) + tr(" invalid."));
        break;
    }
    const quint8 zero[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    writeTagBytes(workMailPointerId, zero, 8, true);
}

void HMIService::slot_readPLCDateTimeAreaPointer() {}

void HMIService::slot_writeCorrespondAreaPointer(int) {}

void HMIService::slot_writePageAreaPointer() {}

void HMIService::setLogClock(const Clock &clock)
{
    logClock() = clock;
}

QDateTime HMIService::logClockTime()
{
    return logClockNow();
}

void HMIService::slot_logCycle()
{
    TagServiceState &s = tagState();
    // Each cycle is stamped with the time it actually ran, so a late timer
    // delays a row but never shifts the rows after it.
    s.logStartTime = logClockNow();
    for (CyclicLogEntry *e : qAsConst(s.cyclicLogEntries)) {
        if (e->remainingMs > 1000) {
            e->remainingMs -= 1000;
        } else {
            postDataLogEvent(e->tag, e->tag ? e->tag->value : QVariant(), s.logStartTime);
            e->remainingMs = e->periodMs;
        }
    }
}
