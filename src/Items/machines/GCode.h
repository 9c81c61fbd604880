#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVector3D>
#include <QWidget>

class GMainWindow;
class OpenGLItem;

// The G-code screen item: the editor window, the download of the program
// in 6160-byte blocks through one array tag with the PLC's handshake in a
// flag tag, and the tool path drawn into a 3-D path view.
class GCode : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariantList gCodeDataTag READ gCodeDataTag WRITE setGCodeDataTag)

public:
    static constexpr int SegmentLines = 69;
    static constexpr int BlockSize = 6160;
    static constexpr int TrailerOffset = 6072;

    explicit GCode(QWidget *parent = nullptr);

    QVariantList gCodeDataTag() const;
    void setGCodeDataTag(const QVariantList &ids);

    GMainWindow *editorWindow() const { return m_editorWindow; }
    // The view the path is drawn into; none draws nothing.
    void setPathView(OpenGLItem *view);
    OpenGLItem *pathView() const;

    int segmentCount() const { return m_segmentCount; }
    int blockRecordCount() const { return m_blockRecordCount; }
    int monitorState() const { return m_monitorState; }
    int simulationState() const { return m_simulationState; }
    int pathIndex() const { return m_pathIndex; }
    int pendingRecords() const { return m_pathRecords.size() / 88; }
    double pathScale() const { return m_pathScale; }
    QVector3D pausePoint() const { return m_pausePoint; }
    QTimer *drawTimer() { return &m_drawTimer; }
    // The tick that draws one monitored record; tests shorten it.
    static constexpr int MonitorTickMs = 100;
    void setMonitorTick(int ms) { m_monitorTickMs = ms > 0 ? ms : MonitorTickMs; }

    // The block a segment's records travel in.
    static QByteArray buildBlock(const QByteArray &records);

signals:
    void signal_viewportUpdate();

public slots:
    void newFile();
    void open();
    bool save();
    bool download(bool loop);
    bool download();
    void operation(int mode);
    void simulator(int mode);
    void returnBack();
    void slot_timeout();
    void slot_startSimulator();
    void slot_flagValueChanged(const QVariant &value, int status);
    void slot_XYZValueChanged(const QVariant &value, int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void resumeMonitoring();
    void drawToPausePoint();
    void syncPausePoint();
    void writeAxisTags(double x, double y, double z);
    void resetDrawing();

    GMainWindow *m_editorWindow;
    QPointer<OpenGLItem> m_pathView;
    int m_blockRecordCount = 0;
    int m_segmentCount = 0;
    QList<int> m_tagIds;
    QTimer m_drawTimer;
    int m_monitorTickMs = MonitorTickMs;
    QByteArray m_pathRecords;
    int m_pathIndex = 0;
    int m_monitorState = 0;
    int m_simulationState = 0;
    QVector3D m_pausePoint;
    int m_stepsPerTick = 25;
    double m_pathScale = 1.0;
};
