/*
 * Declares a key that turns its two slots into the signals pressed and released, the latter
 * delayed by a timer. The assignment settings are plain stored properties: writing them emits
 * nothing and does not affect how the key reacts here.
 */
#pragma once

#include <QObject>
#include <QVariant>

// The function-key object of a screen or of the whole project; the key
// dispatch finds it by object name and drives its two slots.
class SoftKey : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool useGlobalAssignment READ useGlobalAssignment WRITE setUseGlobalAssignment)
    Q_PROPERTY(int authorizationId READ authorizationId WRITE setAuthorizationId)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int bitPos READ bitPos WRITE setBitPos)
    Q_PROPERTY(bool hasFunc READ hasFunc WRITE setHasFunc)
    Q_PROPERTY(bool isKType READ isKType WRITE setIsKType)

public:
    explicit SoftKey(QObject *parent = nullptr);

    bool useGlobalAssignment() const { return m_useGlobalAssignment; }
    void setUseGlobalAssignment(bool on) { m_useGlobalAssignment = on; }
    int authorizationId() const { return m_authorizationId; }
    void setAuthorizationId(int id) { m_authorizationId = id; }
    int tagId() const { return m_tagId; }
    void setTagId(int id) { m_tagId = id; }
    int bitPos() const { return m_bitPos; }
    void setBitPos(int b) { m_bitPos = b; }
    bool hasFunc() const { return m_hasFunc; }
    void setHasFunc(bool on) { m_hasFunc = on; }
    bool isKType() const { return m_isKType; }
    void setIsKType(bool on) { m_isKType = on; }

signals:
    void pressed();
    void released();

public slots:
    void slot_pressed();
    void slot_released();
    void slot_tagValueChanged(const QVariant &value, int status);

protected:
    // Handles the release timer only and leaves the timers with other ids to QObject.
    void timerEvent(QTimerEvent *event) override;

private:
    bool m_useGlobalAssignment = false;
    // Like the tag id, -1 until a real id is set.
    int m_authorizationId = -1;
    int m_tagId = -1;
    int m_bitPos = 0;
    bool m_hasFunc = false;
    bool m_isKType = false;
    // Id of the pending release timer. 0 means that none is running, which holds because
    // startTimer returns 0 only on failure.
    int m_releaseTimer = 0;
};
