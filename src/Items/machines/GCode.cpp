/*
 * Sends a G-code program to the PLC one block at a time and draws its tool path, either alongside
 * the download or as a simulation. download() compiles a segment, packs it and writes it to the
 * array tag; the acknowledgement in the flag value then calls for the next one. Monitoring and
 * simulation each have a state of 0 for stopped, 1 for running and 2 for paused. They share the
 * record buffer, its read index, the pause point and one timer, so neither starts while the other
 * is active.
 */
#include "GCode.h"

#include "GMainWindow.h"
#include "MotionRecord.h"
#include "OpenGLItem.h"
#include "TagApi.h"

#include <QDebug>
#include <QGridLayout>
#include <QToolButton>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// Shared by every G-code item: the simulation's burst countdown and the
// bursts left until the axis tags are written.
int burstCountdown = 25;
int axisTagCountdown = 10;

// Gives the bytes per array element for a tag's data type. Codes not listed count as 4, so the
// result is never 0 and download() can divide by it.
int elementSize(int dataType)
{
    switch (dataType) {
    case 1: case 2: case 9: case 14: case 15: return 1;
    case 3: case 4: case 16: case 17: return 2;
    default: return 4;
    }
}

} // namespace

GCode::GCode(QWidget *parent) : QWidget(parent)
{
    m_editorWindow = new GMainWindow(this);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_editorWindow, 0, 0);
    m_editorWindow->installEventFilter(this);
    // The list keeps these five entries, which lets at(0) and at(2) to at(4) be read without a
    // size check. An entry of -1 means no tag.
    for (int i = 0; i < 5; ++i)
        m_tagIds << -1;
    // The lambda picks the overload without arguments, so the button's checked flag cannot end up
    // as the loop argument.
    connect(m_editorWindow->downloadButton, &QToolButton::clicked, this, [this] { download(); });
    m_drawTimer.setParent(this);
    connect(&m_drawTimer, &QTimer::timeout, this, &GCode::slot_timeout, Qt::QueuedConnection);
    resetDrawing();
}

bool GCode::eventFilter(QObject *watched, QEvent *event)
{
    return QWidget::eventFilter(watched, event);
}

void GCode::setPathView(OpenGLItem *view)
{
    m_pathView = view;
}

OpenGLItem *GCode::pathView() const
{
    return m_pathView;
}

QVariantList GCode::gCodeDataTag() const
{
    QVariantList list;
    for (const int id : m_tagIds)
        list << id;
    return list;
}

void GCode::setGCodeDataTag(const QVariantList &ids)
{
    for (int i = 0; i < ids.size() && i < m_tagIds.size(); ++i) {
        bool ok = false;
        const int id = ids.at(i).toInt(&ok);
        if (ok && id >= -1)
            m_tagIds[i] = id;
    }
}

void GCode::newFile()
{
    m_editorWindow->newFile();
}

void GCode::open()
{
    m_editorWindow->open();
}

bool GCode::save()
{
    return m_editorWindow->save();
}

bool GCode::download()
{
    return download(false);
}

// Packs up to 69 records of 88 bytes, fills the rest up to offset 6072 with spaces and puts the
// record count into the first trailer byte. Two records take 176 bytes, so 5896 spaces follow,
// then the bytes 2, 1, 0, 0 and 84 zeros up to 6160.
QByteArray GCode::buildBlock(const QByteArray &records)
{
    QByteArray block = records.left(TrailerOffset);
    const int count = block.size() / MotionRecord::Size;
    block.append(QByteArray(TrailerOffset - block.size(), 0x20));
    block.append(char(count & 0xFF));
    block.append(char(1));
    block.append(char(0));
    block.append(char(0));
    block.append(QByteArray(BlockSize - block.size(), 0));
    return block;
}

bool GCode::download(bool loop)
{
    if (!loop) {
        m_segmentCount = 0;
        if (m_pathView)
            resumeMonitoring();
    }
    const QByteArray data = m_editorWindow->compile(m_segmentCount, SegmentLines);
    ++m_segmentCount;
    // A segment in error ends the download here: a block of count 0 would
    // tell the PLC the program ended, and it would run a truncated one.
    if (m_editorWindow->lastCompileFailed()) {
        m_segmentCount = 0;
        qDebug() << "False";
        return false;
    }
    m_blockRecordCount = data.size() / MotionRecord::Size;
    // Records are queued for drawing only while monitoring runs. The timer stops itself once the
    // queue is drained, so a new segment has to restart it.
    if (m_monitorState == 1) {
        m_pathRecords.append(data);
        if (!m_drawTimer.isActive())
            m_drawTimer.start(m_monitorTickMs);
    }
    const QByteArray block = buildBlock(data);

    const int dataTag = m_tagIds.at(0);
    if (dataTag == -1) {
        qDebug() << "False";
        return false;
    }
    const int size = elementSize(getTagDataType(dataTag));
    // The bound keeps the loop below inside the block: a tag of 2000 four-byte elements would need
    // 8000 bytes, is cut to 6160 and receives 1540 values.
    const int bytes = qBound(0, size * getTagArrayCount(dataTag), BlockSize);
    const int count = bytes / size;
    QList<QVariant> values;
    values.reserve(count);
    const char *p = block.constData();
    for (int i = 0; i < count; ++i) {
        const char *e = p + i * size;
        if (size == 1)
            values << int(quint8(*e));
        else if (size == 2)
            values << int(qFromLittleEndian<quint16>(e));
        else
            values << int(qFromLittleEndian<qint32>(e));
    }
    const bool ok = forceArrayTagValues(dataTag, &values, count, true);
    qDebug() << (ok ? "True" : "False");
    return ok;
}

// The upper 16 bits of the flag carry the acknowledged segment. After the first block the counter
// is 1, so a value of 65536 brings the second block. The zero test keeps a cleared flag from
// starting a download while the counter is 0.
void GCode::slot_flagValueChanged(const QVariant &value, int)
{
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (!ok)
        return;
    const int acknowledged = int((quint32(v) >> 16) & 0xFFFF);
    if (acknowledged == m_segmentCount && m_segmentCount != 0)
        download(true);
}

void GCode::slot_XYZValueChanged(const QVariant &, int) {}

void GCode::slot_timeout()
{
    for (;;) {
        if ((m_monitorState != 1 && m_simulationState != 1) || !m_pathView) {
            m_drawTimer.stop();
            return;
        }
        if (m_pathIndex >= m_pathRecords.size() / MotionRecord::Size) {
            // The simulation needs its segment counter back at 0; a
            // monitored download keeps it for the blocks still to come.
            const bool simulating = m_simulationState == 1;
            // Writes the path's last position to the axis tags, which would otherwise keep the
            // position of the last periodic write.
            syncPausePoint();
            m_simulationState = 0;
            m_pausePoint = QVector3D();
            // The index counts into the records just dropped; the next
            // monitored segment is drawn from its own first record.
            m_pathRecords.clear();
            m_pathIndex = 0;
            if (simulating)
                m_segmentCount = 0;
            m_drawTimer.stop();
            return;
        }
        const MotionRecord r = MotionRecord::readFrom(m_pathRecords, m_pathIndex * MotionRecord::Size);
        m_pathView->addMotionPathPoint(r.motionCode, r.x, r.y, r.z, m_pathScale);
        ++m_pathIndex;
        bool again = false;
        if (m_simulationState == 1) {
            // The old value is tested, so a countdown from 25 draws 26 records in one tick: 25
            // that loop again and one that ends the burst. The axis tags follow after ten bursts,
            // or 260 records. Monitoring skips this and draws one record per tick.
            const int taken = burstCountdown--;
            if (taken != 0) {
                again = true;
            } else {
                burstCountdown = m_stepsPerTick;
                if (--axisTagCountdown == 0) {
                    axisTagCountdown = 10;
                    writeAxisTags(r.x, r.y, r.z);
                }
            }
        }
        emit signal_viewportUpdate();
        if (!again)
            return;
    }
}

// Runs one second after simulator(1). If the simulation was stopped or paused meanwhile, the first
// tick finds no running state and stops the timer again.
void GCode::slot_startSimulator()
{
    if (!m_drawTimer.isActive())
        m_drawTimer.start(10);
}


void GCode::simulator(int mode)
{
    switch (mode) {
    case 1:
        if (m_simulationState == 1 || m_monitorState != 0 || !m_pathView)
            return;
        if (m_simulationState == 2) {
            const QVector3D last = m_pathView->lastPathPoint();
            if (last != m_pausePoint)
                drawToPausePoint();
            m_simulationState = 1;
            m_drawTimer.start();
            return;
        }
        m_drawTimer.stop();
        m_simulationState = 1;
        resetDrawing();
        m_pathRecords = m_editorWindow->compile(m_segmentCount, -1);
        ++m_segmentCount;
        {
            // Scales the longest extent to 1: extents of 200, 100 and 50 give 0.005.
            const double largest = std::max({m_editorWindow->extentX, m_editorWindow->extentY,
                                             m_editorWindow->extentZ});
            // A program without extents (none loaded, or no X, Y or Z
            // words) is drawn unscaled.
            m_pathScale = largest > 0 && std::isfinite(largest) ? 1.0 / largest : 1.0;
        }
        m_pathView->setPathScale(m_pathScale);
        QTimer::singleShot(1000, this, &GCode::slot_startSimulator);
        return;
    case 2:
        syncPausePoint();
        m_simulationState = 2;
        m_drawTimer.stop();
        if (m_pathView)
            m_pausePoint = m_pathView->lastPathPoint();
        return;
    case 0:
        syncPausePoint();
        m_simulationState = 0;
        m_drawTimer.stop();
        m_pausePoint = QVector3D();
        m_pathRecords.clear();
        m_segmentCount = 0;
        m_pathIndex = 0;
        return;
    default:
        return;
    }
}

void GCode::operation(int mode)
{
    switch (mode) {
    case 0:
        // The segment counter is left alone, so stopping the drawing does not break off a download
        // in progress.
        m_monitorState = 0;
        m_drawTimer.stop();
        m_pausePoint = QVector3D();
        m_pathRecords.clear();
        m_pathIndex = 0;
        return;
    case 1:
        resumeMonitoring();
        return;
    case 2:
        m_monitorState = 2;
        m_drawTimer.stop();
        if (m_pathView)
            m_pausePoint = m_pathView->lastPathPoint();
        return;
    default:
        return;
    }
}

void GCode::resumeMonitoring()
{
    if (m_monitorState == 1 || m_simulationState != 0 || !m_pathView)
        return;
    if (m_monitorState == 2) {
        const QVector3D last = m_pathView->lastPathPoint();
        if (last != m_pausePoint)
            drawToPausePoint();
        m_monitorState = 1;
        m_drawTimer.start();
        return;
    }
    // The timer stays stopped here; download() starts it when it queues the first records.
    m_drawTimer.stop();
    m_pathView->resetPath();
    m_pathIndex = 0;
    m_monitorState = 1;
}

void GCode::returnBack()
{
    if (m_monitorState == 2 || m_simulationState == 2)
        drawToPausePoint();
}

void GCode::drawToPausePoint()
{
    if (!m_pathView)
        return;
    // The pause point was read from the view and is already scaled, hence the factor 1.0.
    m_pathView->addPathPoint(m_pausePoint.x(), m_pausePoint.y(), m_pausePoint.z(), false, 1.0);
    emit signal_viewportUpdate();
}

void GCode::syncPausePoint()
{
    if (!m_pathView)
        return;
    m_pausePoint = m_pathView->lastPathPoint();
    // Dividing by the scale turns view coordinates back into program units: 0.5 at a scale of
    // 0.005 is 100.
    writeAxisTags(m_pausePoint.x() / m_pathScale, m_pausePoint.y() / m_pathScale, m_pausePoint.z() / m_pathScale);
}

void GCode::writeAxisTags(double x, double y, double z)
{
    const double values[] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        const int id = m_tagIds.at(2 + i);
        if (id != -1)
            setTagValue(id, QVariant(values[i]), false);
    }
}

void GCode::resetDrawing()
{
    if (m_pathView)
        m_pathView->resetPath();
    m_pathRecords.clear();
    m_pathIndex = 0;
    m_pathScale = 1.0;
}
