/*
 * Declares the indicator item, which holds the class lists, the count and the flash state that its
 * owner sets. The two lists answer which alarm classes count; the flash state and m_phase choose
 * the picture, and m_pressed lives from a press to its release or the loss of focus.
 */
#pragma once

#include "AbstractItem.h"
#include "AlarmIndicatorControl.h"
#include "ItemTypes.h"

#include <QImage>
#include <QStringList>
#include <memory>

class QTimer;

// The screen's pending-alarm sign: a warning triangle over the number of
// pending alarms; the picture flashes while alarms wait for acknowledgement.
// Shown, hidden and fed by the alarm administration alone.
class AlarmIndicator : public AbstractItem, public AlarmIndicatorControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList alarmArrList READ alarmArrList WRITE setAlarmArrList)
    Q_PROPERTY(QStringList alarmAckList READ alarmAckList WRITE setAlarmAckList)

public:
    static constexpr int PictureSize = 38;
    static constexpr int FlashMs = 1000;

    explicit AlarmIndicator(QGraphicsItem *parent = nullptr);
    // Defined in the source file, where QTimer is complete: unique_ptr cannot delete the type only
    // declared above.
    ~AlarmIndicator() override;

    QStringList alarmArrList() const { return m_arrList; }
    void setAlarmArrList(const QStringList &list) { m_arrList = list; }
    QStringList alarmAckList() const { return m_ackList; }
    void setAlarmAckList(const QStringList &list) { m_ackList = list; }

    void setAlarmCount(int count) override;
    int alarmCount() const { return m_count; }
    // Asks for no repaint itself: the next timer tick starts the flashing or brings back the first
    // picture.
    void setFlashing(bool on) override { m_flashing = on; }
    bool isFlashing() const { return m_flashing; }
    bool flashPhase() const { return m_phase; }
    bool isPressed() const { return m_pressed; }
    bool containsArrClass(int classNumber) const override;
    bool containsAckClass(int classNumber) const override;
    void showIndicator() override { show(); }
    void hideIndicator() override { hide(); }
    // The picture of phase false (blue ground) or true (white ground).
    const QImage &picture(bool phase) const { return phase ? m_second : m_first; }
    QTimer *flashTimer() const { return m_timer.get(); }

    int type() const override { return ItemType::AlarmIndicator; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void clicked();
    void flashingClicked();

public slots:
    void slot_timeout();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void releasePress();

    // Class numbers as decimal text, since containsArrClass and containsAckClass look up
    // QString::number of the class; "01" does not match class 1.
    QStringList m_arrList;
    QStringList m_ackList;
    int m_count = 0;
    bool m_flashing = false;
    bool m_phase = false;
    bool m_pressed = false;
    // The timer is made without a QObject parent, so this pointer alone deletes it.
    std::unique_ptr<QTimer> m_timer;
    QImage m_first;
    QImage m_second;
};
