/*
 * Declares the settings of an item's animation as properties, next to the run-time state its slots
 * build from them. Properties declared with MEMBER are stored without running any code, so the
 * slots see them only when the next value arrives. Writing flashing, movType or tagEnabled acts at
 * once, and tagEnabled depends on the path settings already being there. The tag slots are public,
 * to be connected from outside this class.
 */
#pragma once

#include "ShapeAppearance.h"

#include <QByteArray>
#include <QColor>
#include <QGraphicsItemAnimation>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QVariant>

class QTimer;
class QTimeLine;

// Tag-driven behaviour attached to one screen item: its colours (with
// flashing), visibility, position along a line or a path, offsets and an
// absolute start point. What a colour change or a flash step does depends
// on the item's kind.
class ShapeItemAnimation : public QGraphicsItemAnimation
{
    Q_OBJECT
    Q_PROPERTY(bool flashing READ flashing WRITE setFlashing)
    Q_PROPERTY(bool limitFlashing READ limitFlashing WRITE setLimitFlashing)
    Q_PROPERTY(bool appEnabled MEMBER m_appEnabled)
    Q_PROPERTY(int appTagId MEMBER m_appTagId)
    Q_PROPERTY(int appTagType MEMBER m_appTagType)
    Q_PROPERTY(int appBitPos MEMBER m_appBitPos)
    Q_PROPERTY(QByteArray appData MEMBER m_appData)
    Q_PROPERTY(int movType READ movType WRITE setMovType)
    Q_PROPERTY(int movTagId MEMBER m_movTagId)
    Q_PROPERTY(int movBottom MEMBER m_movBottom)
    Q_PROPERTY(int movTop MEMBER m_movTop)
    Q_PROPERTY(QPoint movEndPos MEMBER m_movEndPos)
    Q_PROPERTY(int offsetXTagId MEMBER m_offsetXTagId)
    Q_PROPERTY(int offsetYTagId MEMBER m_offsetYTagId)
    Q_PROPERTY(int startPointXTagId MEMBER m_startPointXTagId)
    Q_PROPERTY(int startPointYTagId MEMBER m_startPointYTagId)
    Q_PROPERTY(bool tagEnabled READ tagEnabled WRITE setTagEnabled)
    Q_PROPERTY(QPolygon polygon MEMBER m_polygon)
    Q_PROPERTY(int duration MEMBER m_duration)
    Q_PROPERTY(int timeTagId MEMBER m_timeTagId)
    Q_PROPERTY(int curveShape MEMBER m_curveShape)
    Q_PROPERTY(bool viEnabled MEMBER m_viEnabled)
    Q_PROPERTY(bool viStatus MEMBER m_viStatus)
    Q_PROPERTY(int viTagId MEMBER m_viTagId)
    Q_PROPERTY(bool viTagType MEMBER m_viTagType)
    Q_PROPERTY(int viBottom MEMBER m_viBottom)
    Q_PROPERTY(int viTop MEMBER m_viTop)
    Q_PROPERTY(int viBitPos MEMBER m_viBitPos)

public:
    explicit ShapeItemAnimation(QObject *owner);

    bool flashing() const { return m_flashing; }
    void setFlashing(bool on);
    bool limitFlashing() const { return m_limitFlashing; }
    // Only stores the flag; slot_setLimitFlash reads it at the next limit change.
    void setLimitFlashing(bool on) { m_limitFlashing = on; }
    int movType() const { return m_movType; }
    void setMovType(int t);
    bool tagEnabled() const { return m_tagEnabled; }
    void setTagEnabled(bool b);

    bool isFlashTimerRunning() const;
    // The time between two flash steps; tests shorten it.
    static constexpr int FlashMs = 1000;
    void setFlashMs(int ms);
    // Null until setTagEnabled(false) has built a path run. A false time tag value replaces the
    // object, so the pointer should not be kept.
    QTimeLine *pathTimeLine() const { return m_timeLine; }

public slots:
    void slot_ApptagValueChanged(const QVariant &value, int status);
    void slot_MoveTagValueChanged(const QVariant &value, int status);
    void slot_ViTagValueChanged(const QVariant &value, int status);
    void slot_offsetXTagValueChanged(const QVariant &value, int status);
    void slot_offsetYTagValueChanged(const QVariant &value, int status);
    void slot_timetagValueChanged(const QVariant &value, int status);
    void slot_startPointXTagValueChanged(const QVariant &value, int status);
    void slot_startPointYTagValueChanged(const QVariant &value, int status);
    void slot_setLimitFlash(bool on);

private slots:
    void slot_timeout();

protected:
    // True when there is an item and it lies in a scene that is not shown.
    bool guarded() const;
    // Condition of a visibility or enabling entry.
    static bool condition(const QVariant &value, bool bit, int bitPos, int bottom, int top, bool *ok);
    bool isPicture() const;

    // Null when the owner has no graphics item; the slots check this before they use it.
    QGraphicsItem *m_item = nullptr;
    QObject *m_owner = nullptr;

private:
    using Entry = ShapeAppearance::Entry;
    void applyColours(const QColor &foreground, const QColor &background);
    void flashStep();
    void buildPathKeys();
    QTimeLine *newTimeLine();
    void replaceTimeLine(QTimeLine *line);
    bool memberOfGroup();
    void offset(bool horizontal, const QVariant &value);
    void startPoint(bool horizontal, const QVariant &value);

    bool m_flashing = false;
    bool m_limitFlashing = false;
    bool m_appEnabled = false;
    int m_appTagId = -1;
    // How a value picks an entry: 0 by the value itself, 1 by the one listed bit that is set, 2 by
    // the state of the bit at m_appBitPos.
    int m_appTagType = 0;
    int m_appBitPos = 0;
    QByteArray m_appData;
    // 0 moves in x and y, 1 in x, 2 in y, 3 takes an absolute start point, 4 follows m_polygon; -1
    // is none.
    int m_movType = -1;
    int m_movTagId = -1;
    int m_movBottom = 0;
    int m_movTop = 1;
    QPoint m_movEndPos;
    int m_offsetXTagId = -1;
    int m_offsetYTagId = -1;
    int m_startPointXTagId = -1;
    int m_startPointYTagId = -1;
    // For a path, true means the tag value gives the position and false means the time line does.
    bool m_tagEnabled = true;
    QPolygon m_polygon;
    // In seconds for one pass along the path.
    int m_duration = 10;
    // With -1 the timed path starts by itself.
    int m_timeTagId = -1;
    int m_curveShape = 2;
    bool m_viEnabled = false;
    bool m_viStatus = false;
    int m_viTagId = -1;
    // True tests the bit at m_viBitPos, false the range from m_viBottom to m_viTop.
    bool m_viTagType = false;
    int m_viBottom = 0;
    int m_viTop = 0;
    int m_viBitPos = 0;

    QTimer *m_flashTimer = nullptr;
    bool m_limitActive = false;
    // Invalid until a first value has come, which tells slot_setLimitFlash that there is nothing
    // to replay.
    QVariant m_lastAppValue;
    int m_lastAppStatus = 0;
    QList<Entry> m_entries;
    QList<int> m_bitList;
    // The item's colours from before the first appearance entry was applied; invalid until then.
    QColor m_savedForeground;
    QColor m_savedBackground;
    // Looked up when the first value for tag type 1 is handled; -1 until then.
    int m_maxBit = -1;
    // Set once the origin or the path keys are taken. startPoint clears it, so that the next
    // movement takes them anew.
    bool m_originCaptured = false;
    QPointF m_origin;
    double m_startX = 0;
    double m_startY = 0;
    // Owned through its parent and by the toolkit animation, so it is changed only in
    // replaceTimeLine.
    QTimeLine *m_timeLine = nullptr;
};
